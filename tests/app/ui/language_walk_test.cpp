// Every text the windows show comes from the language texts: under a marker language every
// caption carries its marker, under German none is left in English.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "../fake_camera.h"
#include "../washboard_scan.h"
#include "app/session_history.h"
#include "app/ui/main_window.h"
#include "app/ui/settings_dialog.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/sample_image.h"
#include "device/simulated_camera.h"
#include "device/ui/calib_frm.h"
#include "device/ui/simulated_panel.h"
#include "device/ui/verify_frm.h"
#include "history/history_export.h"
#include "history/ui/history_window.h"
#include "main_window_fixture.h"
#include "references/ui/ref_window.h"
#include "results/ui/grid_table_widget.h"
#include "results/ui/roll_chart_view.h"
#include "results/ui/roll_stat_window.h"
#include "test_support.h"

namespace qp {
namespace {

struct Shown {
    QString path;
    QString text;
};

QString pathOf(const QObject* o) {
    QStringList parts;
    for (; o; o = o->parent())
        parts.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                : o->objectName());
    return parts.join(u'/');
}

// Every caption, title, hint and fixed grid cell of a window and its children. Values the
// operator typed or chose (edit fields, lists, value cells) are not captions.
QList<Shown> shownTexts(QWidget* root) {
    QList<Shown> out;
    auto add = [&](const QObject* o, const QString& what, const QString& text) {
        if (!text.isEmpty()) out.append({pathOf(o) + " [" + what + "]", text});
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (w->isWindow() || qobject_cast<QDockWidget*>(w) || qobject_cast<QToolBar*>(w))
            add(w, "title", w->windowTitle());
        add(w, "hint", w->toolTip());
        if (auto* l = qobject_cast<QLabel*>(w)) add(w, "text", l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) add(w, "text", b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) add(w, "title", g->title());
        if (auto* m = qobject_cast<QMenu*>(w)) {
            add(w, "title", m->title());
            for (const QAction* a : m->actions())
                add(w, "action", a->text());
        }
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                add(w, QStringLiteral("tab %1").arg(i), t->tabText(i));
        if (auto* c = qobject_cast<QChartView*>(w)) add(w, "chart", c->chart()->title());
        if (auto* c = qobject_cast<TRollChartView*>(w)) add(w, "chart", c->title());
        // A table fed by a model (the history's) has its captions in the model's header.
        if (auto* v = qobject_cast<QTableView*>(w); v && !qobject_cast<QTableWidget*>(w))
            for (int c = 0; c < v->model()->columnCount(); ++c)
                add(w, QStringLiteral("header %1").arg(c),
                    v->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        if (auto* g = qobject_cast<QTableWidget*>(w)) {
            for (int c = 0; c < g->columnCount(); ++c)
                if (const QTableWidgetItem* h = g->horizontalHeaderItem(c))
                    add(w, QStringLiteral("header %1").arg(c), h->text());
            // Fixed cells: the first row and, in grids with row captions, the first column.
            for (int r = 0; r < g->rowCount(); ++r)
                for (int c = 0; c < g->columnCount(); ++c)
                    if (const QTableWidgetItem* it = g->item(r, c))
                        if (!(it->flags() & Qt::ItemIsEditable) && (r == 0 || c == 0))
                            add(w, QStringLiteral("cell %1,%2").arg(c).arg(r), it->text());
        }
    }
    return out;
}

// Shown texts that are data, not language: numbers, unit names, the product's names, file
// names, flute and standard IDs, and symbols.
bool isData(const QString& text) {
    static const QRegularExpression data(QStringLiteral(
        "^(---|mm|Inch|mil|QUALIPROF|PROFILINE|NONE|M|DIN55468-1|ALG[1-4]"
        "|[0-9.,]+ (mm|Inch|mil)|[A-Z]{1,3}|.*\\.(QPI|INI|PDF|txt|TXT)"
        "|QUALIPROF Board Profile Analyzer.*|PROFILINE.*|DEFAULT|QUALIPROF \\([23]\\)"
        "|40<G<120|<a href=\"#\">[^ ]+</a>)$"));
    if (!text.contains(QRegularExpression(QStringLiteral("\\p{L}")))) return true;
    return data.match(text).hasMatch();
}

// The English file with every text replaced by its section and number, keeping line breaks
// ("#") and placeholders, so a text shown anywhere names where it came from.
QStringList markerLanguage() {
    const LanguageTable& en = englishTexts();
    QStringList lines = en.lines();
    static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
    for (const char* section : kLanguageSections)
        for (int k = 1; k <= sectionTextCount(section); ++k) {
            const int i = en.sectionLine(section) + k;
            const QString marker = QStringLiteral("<%1.%2>").arg(section).arg(k);
            QString m = marker;
            if (lines[i].contains(u'#')) m += "#" + marker;
            for (auto it = placeholder.globalMatch(lines[i]); it.hasNext();)
                m += " " + it.next().captured();
            lines[i] = m;
        }
    return lines;
}

class LanguageWalk : public testing::MainWindowFixture {
  protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        // A measurement and a series fill the grids; the reference window is open beside.
        const QString file = home.filePath("wb.QPI");
        ASSERT_TRUE(SaveBmpAsPNG(testing::washboardScan(5680, 12), file));
        prompts.openNames = {file};
        QTest::mouseClick(w->Loadbtn, Qt::LeftButton);
        // "+" adds the shown value to the series.
        QTest::mouseClick(w->statRows[size_t(ResultPage::Washboarding)].add, Qt::LeftButton);
        w->ReferencebtnClick();
        panel = new SimulatedPanel(simulated, w.get());
        // The loaded scan is recorded in the history; its window lists and charts it.
        QCoreApplication::processEvents();
        ASSERT_NE(w->historyRecorder(), nullptr);
        w->historyRecorder()->waitForImages();
        w->History1->trigger();
        ASSERT_NE(w->FrmHistory, nullptr);
        ASSERT_EQ(w->FrmHistory->model->total(), 1);
        ASSERT_EQ(w->FrmHistory->chart().n, 1);
    }
    void TearDown() override {
        w.reset();
        LoadLanguage("English");
        MainWindowFixture::TearDown();
    }
    // The calibration and verification windows are made at each opening, in the language then.
    void openCalibrationWindows() {
        new CalibFrmWindow(w->session().CalibFrm(), {}, w.get());
        new FrmVerifyWindow(w->session().FrmVerify(), w.get());
        new FrmVerifyScaleWindow(w->session().FrmVerifyScale(), w->session().ProductName, w.get());
    }
    void relabel(QStringList lines) {
        langStrings().setLines(std::move(lines));
        emit w->session().languageChanged();
        panel->SetLanguage();
    }

    SimulatedCamera simulated;
    SimulatedPanel* panel = nullptr;
};

TEST_F(LanguageWalk, EveryCaptionComesFromTheLanguageTexts) {
    const QString wbeBefore = w->WBELabel->text();
    const int seriesBefore = w->session().stats.WBEStatCount;
    const QString listBefore = w->WBEStatGrid->item(0, 0)->text();
    relabel(markerLanguage());
    openCalibrationWindows();
    const QList<Shown> texts = shownTexts(w.get());
    ASSERT_GT(texts.size(), 200);
    for (const Shown& s : texts) {
        if (!isData(s.text)) {
            EXPECT_TRUE(s.text.contains(QRegularExpression("<[A-Z]+\\.\\d+>")))
                << s.path.toStdString() << ": \"" << s.text.toStdString() << "\"";
        }
    }
    // Relabelling changes captions only.
    EXPECT_EQ(w->WBELabel->text(), wbeBefore);
    EXPECT_EQ(w->session().stats.WBEStatCount, seriesBefore);
    EXPECT_EQ(seriesBefore, 1);
    EXPECT_EQ(w->WBEStatGrid->item(0, 0)->text(), listBefore);
    EXPECT_FALSE(listBefore.isEmpty());
}

TEST_F(LanguageWalk, GermanLeavesNoEnglishCaption) {
    LanguageTable german;
    ASSERT_TRUE(german.loadFile(LanguageFilePath("German")));
    // The English texts whose German differs must not be seen under German.
    QSet<QString> english;
    for (const char* section : kLanguageSections)
        for (int k = 1; k <= sectionTextCount(section); ++k) {
            ASSERT_EQ(textProblem(german, section, k), LanguageProblem::None) << section << k;
            const QString en = EnglishText(section, k);
            if (german.lines()[german.sectionLine(section) + k] != en) {
                english.insert(en);
                english.insert(QString(en).replace(u'#', u'\n'));
            }
        }
    relabel(german.lines());
    openCalibrationWindows();
    for (const Shown& s : shownTexts(w.get()))
        EXPECT_FALSE(english.contains(s.text))
            << s.path.toStdString() << ": \"" << s.text.toStdString() << "\"";
    // The history's exports are captioned in German too.
    EXPECT_TRUE(history::historyCsv(w->FrmHistory->exportRecords(), w->FrmHistory->exportCaptions())
                    .startsWith("ID,Zeit (UTC),Ortszeit,Gerät,Bediener,Proben-ID,Auftrag,"));
}

// Each line a German text can make: its fragments between line breaks, with the placeholders
// open. Fragments of a few letters (a bare "%1: %2") would let anything through and are left out;
// a German text that equals its English one is left out too, so a line only it makes is found.
QList<QRegularExpression> germanLines(const LanguageTable& german) {
    QList<QRegularExpression> out;
    static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    for (const char* section : kLanguageSections)
        for (int k = 1; k <= sectionTextCount(section); ++k) {
            const QString text = german.lines()[german.sectionLine(section) + k];
            if (text == EnglishText(section, k)) continue;
            for (const QString& fragment : text.split(u'#')) {
                if (QString(fragment).remove(placeholder).count(letter) < 4) continue;
                QStringList literals;
                for (const QString& literal : fragment.split(placeholder))
                    literals << QRegularExpression::escape(literal);
                out << QRegularExpression(
                    QRegularExpression::anchoredPattern(literals.join(QStringLiteral(".*"))));
            }
        }
    return out;
}

// The message boxes and questions an operator meets, under German: every line of each comes
// from a German text that differs from its English one. A line none makes is English left in
// the code or in the German file (a path alone on its line, the product's name and numbers are
// data).
TEST_F(LanguageWalk, GermanMessageBoxesLeaveNoEnglish) {
    LanguageTable german;
    ASSERT_TRUE(german.loadFile(LanguageFilePath("German")));
    relabel(german.lines());
    prompts.messages.clear();
    prompts.captions.clear();
    prompts.questions.clear();
    auto load = [&](const QString& file) {
        prompts.openNames = {file};
        QTest::mouseClick(w->Loadbtn, Qt::LeftButton);
    };
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(home.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // Sample images that cannot be loaded.
    load(home.filePath("missing.QPI"));
    load(write("text.QPI", "no picture"));
    load(write("result.json", "{}"));
    // A sample image that cannot be written: its folder does not exist.
    prompts.saveNames = {home.filePath("no such folder/wb.QPI")};
    w->session().SavebtnClick();
    // Exporting a page without values; clearing a series that was not exported.
    w->ResultPages->setCurrentIndex(int(ResultPage::SingleFace));
    QTest::mouseClick(w->statRows[size_t(ResultPage::SingleFace)].save, Qt::LeftButton);
    prompts.answerYes = false;
    QTest::mouseClick(w->statRows[size_t(ResultPage::Washboarding)].fresh, Qt::LeftButton);

    const QStringList said = prompts.messages + prompts.questions + prompts.captions;
    ASSERT_GE(prompts.messages.size(), 5) << prompts.messages.join(" | ").toStdString();
    ASSERT_GE(prompts.questions.size(), 1);
    const QList<QRegularExpression> lines = germanLines(german);
    static const QRegularExpression data(
        QStringLiteral("^(QUALIPROF|(/|[A-Za-z]:[/\\\\])[^ ]*|[^\\p{L}]*)$"));
    for (const QString& text : said)
        for (const QString& line : text.split(u'\n')) {
            if (data.match(line).hasMatch()) continue;
            EXPECT_TRUE(
                std::any_of(lines.begin(), lines.end(),
                            [&](const QRegularExpression& r) { return r.match(line).hasMatch(); }))
                << "not German: \"" << line.toStdString() << "\"";
        }
}

// A click in the open settings dialog relabels the other windows at once.
TEST_F(LanguageWalk, ChoosingGermanRelabelsTheOpenWindows) {
    TFrmSettings* dlg = w->FrmSettings;
    dlg->prepare();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    auto* list = dlg->findChild<QListWidget*>("LanguageList");
    const auto items = list->findItems("German", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items[0]).center());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(w->session().Sprache, "German");
    EXPECT_EQ(dlg->windowTitle(), "Einstellungen");
    EXPECT_EQ(w->Washboardbtn->text(), "Waschbrett");
    EXPECT_EQ(w->File1->title(), "&Datei");
    EXPECT_EQ(w->FrmRef->windowTitle(), "Referenz");
    EXPECT_EQ(w->RollStatFrm->windowTitle(), "Riffelwalzen");
    EXPECT_EQ(w->SetupGrid->item(1, 0)->text(), QString::fromUtf8("Höhe"));
    dlg->reject();
}

}  // namespace
}  // namespace qp
