#include "app/ui/settings_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/user_prompts.h"
#include "core/inifile.h"
#include "test_support.h"

namespace qp {
namespace {

using test::readAll;
using test::writeAll;

class SettingsDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        QDir(home.path()).mkdir("LANGUAGE");
        // A name over 14 characters is never offered: stored, it would come back cut.
        for (const char* f : {"English.txt", "GERMAN.TXT", "Espanol.txt", "notes.md",
                              "Exactly14Chars.txt", "Fifteen15Chars_.txt"})
            writeAll(home.filePath(QString("LANGUAGE/") + f), "");
        InitConfigFiles(s, home.path());
        writeAll(s.cf_inifile, "[QUALIPROF]\r\nUNITS_mm=1\r\nDIGITS=5\r\nSAVEFORMAT=1\r\n");
        ReadMainSettings(s);
        dlg = std::make_unique<TFrmSettings>(s, prompts);
        dlg->languageFolder = home.filePath("LANGUAGE");
        dlg->loadLanguage = [this](const QString& name, QString* error) {
            loaded << name;
            if (name == "Espanol") {
                *error = "Language file missing";
                return false;
            }
            return true;
        };
    }
    template <class T>
    T* child(const char* name) {
        T* w = dlg->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void clickLanguage(const QString& name) {
        auto* list = child<QListWidget>("LanguageList");
        const auto items = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        list->scrollToItem(items[0]);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(items[0]).center());
    }
    // Widgets of a page get their geometry once the page is shown and laid out.
    void showPage(int index) {
        child<QTabWidget>("PageControl")->setCurrentIndex(index);
        QTest::qWait(20);
    }
    // A check or radio button reacts to its indicator and label, not to the space beside them.
    template <class T>
    void click(const char* name) {
        T* b = child<T>(name);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    QString key(const char* k) const {
        return IniFile(s.cf_inifile).readText("QUALIPROF", k, "<none>", 255);
    }

    QTemporaryDir home;
    TMainSettings s;
    SilentPrompts prompts;
    QStringList loaded;
    std::unique_ptr<TFrmSettings> dlg;
};

TEST_F(SettingsDialogTest, ClickingThroughChangesTheSettingsAndTheFile) {
    dlg->prepare();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));

    // Opened from the settings: inch, the widest decimals for a stored 5, header from the file.
    EXPECT_TRUE(child<QRadioButton>("UnitInch")->isChecked());
    EXPECT_TRUE(child<QRadioButton>("Digits2")->isChecked());
    EXPECT_EQ(child<QRadioButton>("Digits2")->text(), "0.0000 Inch");
    EXPECT_TRUE(child<QCheckBox>("OutputHeaderCheck")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("HistOnCheck")->isChecked());
    EXPECT_EQ(dlg->FluteImgs(), 3);
    auto* pages = child<QTabWidget>("PageControl");
    EXPECT_EQ(pages->count(), 5);          // the last one: the history
    EXPECT_FALSE(pages->isTabVisible(3));  // "Roll"

    // The language page lists the ".txt" files, case kept, and marks the current one.
    auto* list = child<QListWidget>("LanguageList");
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    EXPECT_EQ(names, (QStringList{"English", "Espanol", "Exactly14Chars", "GERMAN"}));
    EXPECT_EQ(list->currentItem()->text(), "English");

    // A unit click acts at once.
    QSignalSpy unitSpy(dlg.get(), &TFrmSettings::unitsChanged);
    showPage(1);
    click<QRadioButton>("UnitMil");
    EXPECT_EQ(s.Units, 1000);
    EXPECT_EQ(unitSpy.count(), 1);
    EXPECT_EQ(child<QRadioButton>("Digits0")->text(), "0 mil");

    QSignalSpy langSpy(dlg.get(), &TFrmSettings::languageChanged);
    showPage(0);
    clickLanguage("GERMAN");
    EXPECT_EQ(s.Sprache, "GERMAN");
    EXPECT_EQ(langSpy.count(), 1);
    // A language that does not load is refused with a message; the program keeps running.
    clickLanguage("Espanol");
    EXPECT_EQ(s.Sprache, "GERMAN");
    EXPECT_EQ(prompts.messages, QStringList{"Language file missing"});
    EXPECT_EQ(loaded, (QStringList{"GERMAN", "Espanol"}));

    showPage(1);
    click<QRadioButton>("Digits0");
    click<QCheckBox>("HistOnCheck");
    child<QSpinBox>("WBEFilterSpin")->setValue(4);
    showPage(2);
    click<QRadioButton>("Separator1");
    click<QCheckBox>("OutputHeaderCheck");
    click<QCheckBox>("OutputFilenameCheck");
    child<QPlainTextEdit>("ReportText")->setPlainText("Board Lab\nQuality");

    QSignalSpy applied(dlg.get(), &TFrmSettings::settingsApplied);
    QTest::mouseClick(child<QPushButton>("Closebtn"), Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(s.digits, 0);
    EXPECT_FALSE(s.HistOn);
    EXPECT_EQ(s.WBEFilter, 4);
    EXPECT_EQ(s.Komma, 1);
    EXPECT_FALSE(s.OutputFilename);
    EXPECT_EQ(key("UNITS_mm"), "2");
    EXPECT_EQ(key("DIGITS"), "0");
    EXPECT_EQ(key("KOMMA"), "1");
    EXPECT_EQ(key("SAVEFORMAT"), "0");
    EXPECT_EQ(key("Language"), "GERMAN");
    EXPECT_EQ(key("HISTON"), "0");
    EXPECT_EQ(key("WBEFILTER"), "4");
    EXPECT_TRUE(readAll(s.cf_inifile).contains("Outputfilename=0\r\n"));
    EXPECT_EQ(readAll(home.filePath("PRLOGO.txt")), "Board Lab\r\nQuality\r\n");
}

TEST_F(SettingsDialogTest, ANumberOutOfRangeIsRefusedVisiblyWithTheRange) {
    // "999" in the WBE filter stayed "9" without a word.
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    dlg->findChild<QTabWidget*>("PageControl")->setCurrentIndex(1);
    auto* spin = child<QSpinBox>("WBEFilterSpin");
    auto* message = child<QLabel>("RangeMessage");
    ASSERT_TRUE(spin && message);
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, "999");
    EXPECT_EQ(spin->value(), 9);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().contains("0") && message->text().contains("10"))
        << message->text().toStdString();
    // The next value the field takes clears the refusal.
    spin->selectAll();
    QTest::keyClicks(spin, "4");
    EXPECT_EQ(spin->value(), 4);
    EXPECT_FALSE(message->isVisible());
}

TEST_F(SettingsDialogTest, EscapeAppliesTheSettingsButNotTheReportText) {
    dlg->prepare();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
    showPage(1);
    click<QRadioButton>("UnitMM");
    child<QPlainTextEdit>("ReportText")->setPlainText("not saved");
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(key("UNITS_mm"), "0");
    EXPECT_EQ(key("DIGITS"), "2");  // the stored 5 becomes the widest entry
    EXPECT_EQ(s.digits, 2);
    EXPECT_FALSE(QFile::exists(home.filePath("PRLOGO.txt")));
}

TEST_F(SettingsDialogTest, LogoIsFittedAndSaved) {
    QImage pic(100, 100, QImage::Format_RGB32);
    pic.fill(Qt::blue);
    ASSERT_TRUE(pic.save(home.filePath("logo.png")));
    writeAll(home.filePath("logo.gif"), "GIF89a");
    dlg->prepare();
    dlg->show();
    prompts.openNames = {home.filePath("logo.gif"), home.filePath("logo.png")};
    QTest::mouseClick(child<QPushButton>("OpenLogobtn"), Qt::LeftButton);
    EXPECT_EQ(dlg->LogoBmp.size(), QSize(200, 78));  // unchanged
    EXPECT_FALSE(QFile::exists(home.filePath("PRLOGO.bmp")));
    EXPECT_EQ(prompts.messages.size(), 1);
    QTest::mouseClick(child<QPushButton>("OpenLogobtn"), Qt::LeftButton);
    EXPECT_EQ(dlg->LogoBmp.size(), QSize(256, 100));
    EXPECT_EQ(dlg->LogoBmp.pixelColor(155, 0), QColor(Qt::blue));
    EXPECT_EQ(QImage(home.filePath("PRLOGO.bmp")).size(), QSize(256, 100));

    // The next start finds it.
    TFrmSettings again(s, prompts);
    again.LoadReportFiles(QImage(200, 78, QImage::Format_RGB32));
    EXPECT_EQ(again.LogoBmp.size(), QSize(256, 100));
}

// The history's keys on their own page: images kept or not and for how long, and the plant
// database's connection, which is stored only when it is one and holds no password.
TEST_F(SettingsDialogTest, HistorySettingsAreStoredAndAPasswordNever) {
    struct Case {
        QString uri;
        QString stored;  // what HISTORYDB holds afterwards
        bool refused;
    } cases[] = {
        {"postgresql://qc@plant-db/history", "postgresql://qc@plant-db/history", false},
        {"postgresql://qc:secret@plant-db/history", "postgresql://qc@plant-db/history", true},
        {"postgresql://qc@plant-db/history?password=secret", "postgresql://qc@plant-db/history",
         true},
        {"plant-db", "postgresql://qc@plant-db/history", true},  // no connection URI
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri.toStdString());
        prompts.messages.clear();
        dlg->prepare();
        dlg->show();
        child<QCheckBox>("HistoryImagesCheck")->setChecked(false);
        child<QSpinBox>("HistoryDaysSpin")->setValue(30);
        EXPECT_FALSE(child<QSpinBox>("HistoryDaysSpin")->isEnabled());
        child<QLineEdit>("HistoryDbEdit")->setText(c.uri);
        QTest::mouseClick(child<QPushButton>("Closebtn"), Qt::LeftButton);
        EXPECT_EQ(key("HISTORYIMAGES"), "0");
        EXPECT_EQ(key("HISTORYIMAGEDAYS"), "30");
        EXPECT_EQ(key("HISTORYDB"), c.stored);
        EXPECT_FALSE(readAll(s.cf_inifile).contains("secret"));
        EXPECT_EQ(prompts.messages.size(), c.refused ? 1 : 0);
        if (c.refused) {
            EXPECT_TRUE(prompts.messages.value(0).contains("was not changed"));
        }
    }
}

TEST_F(SettingsDialogTest, AConfigurationThatCannotBeWrittenIsReported) {
    s.cf_inifile = home.filePath("gone/QUALIPROF.INI");
    dlg->prepare();
    dlg->show();
    QTest::mouseClick(child<QPushButton>("Closebtn"), Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].contains("could not be saved"));
}

}  // namespace
}  // namespace qp
