// The roll type window driven as a user does: unlock, add, edit, confirm, cancel, delete.

#include "references/ui/roll_ref_window.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "test_support.h"

namespace qp {
namespace {

// Each test gets a fresh temporary home and a window over the fixture's own TRollTypes, so a test
// can check the widgets, the list in memory and ROLLTYPELIST.TXT in that home side by side.
class RollRefWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        w = std::make_unique<TFrmRollRef>(types, home.path(), home.filePath("QUALIPROF.INI"));
        // No dialog is shown: the answer is always reported as given, so only the text in password
        // decides whether the panel unlocks.
        w->askPassword = [this](bool* ok) {
            *ok = true;
            return password;
        };
        // Messages are collected instead of shown, so a test counts them to tell whether a confirm
        // or a delete was refused.
        w->showMessage = [this](const QString& m) { messages.append(m); };
    }
    QString listFile() const { return home.filePath("ROLLTYPELIST.TXT"); }
    // Uses the password accepted when the INI holds no SUPPORTPASSWORD setting, and asserts the
    // unlock so later steps never run against a locked panel.
    void unlock() {
        password = "servicegrade";
        w->Label11Click();
        ASSERT_TRUE(w->panelUnlocked());
    }
    // Fills the boxes as a user would, with comma and point decimals and positions out of order
    // (300, 50, 1200), so confirming shows the sorting: the first position becomes 50 and the
    // yellow tolerance "0,080" becomes 80 in the list and 80000 in the file.
    void typeR7() {
        w->TypeIDEdit->setText("R7");
        w->RollWidthEdit->setText("1000");
        w->FluteHEdit->setText("4,7");
        w->FlutePitchEdit->setText("8.5");
        w->NoMessEdit->setValue(3);
        const char* pos[] = {"300", "50", "1200"};
        for (int i = 0; i < 3; ++i)
            w->MessPosGrid->setItem(i, 0, new QTableWidgetItem(pos[i]));
        w->YFlagEdit->setText("0,080");
    }

    QTemporaryDir home;
    TRollTypes types;
    std::unique_ptr<TFrmRollRef> w;
    QString password;
    QStringList messages;
};

TEST_F(RollRefWindow, PasswordUnlocksThePanel) {
    EXPECT_FALSE(w->panelUnlocked());
    password = "wrong";
    w->Label11Click();
    EXPECT_FALSE(w->panelUnlocked());
    unlock();
}

TEST_F(RollRefWindow, AddAndConfirmWritesTheSortedTypeAndShowsIt) {
    unlock();
    w->MAddbtnClick();
    EXPECT_TRUE(w->editing());
    EXPECT_FALSE(w->MTypeListBox->isEnabled());
    typeR7();
    w->MOKBtnClick();
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    EXPECT_FALSE(w->editing());
    EXPECT_FALSE(w->TypeIDEdit->isEnabled());
    ASSERT_EQ(types.MTypeCount, 1);
    EXPECT_EQ(types.MTypeList[0].MPos[0], 50);
    EXPECT_EQ(types.MTypeList[0].YTol, 80);
    // Each line ends with a TAB, so split gives one piece more than there are fields; field 6 is
    // the flute height 4.7 written in thousandths as 4700, field 9 the first sorted position.
    const QStringList fields = QString::fromLatin1(test::readAll(listFile())).split('\t');
    EXPECT_EQ(fields.size(), 63);  // 62 fields and what follows the last TAB
    EXPECT_EQ(fields[6], "4700");
    EXPECT_EQ(fields[9], "50");
    EXPECT_EQ(fields[60], "80000");
    EXPECT_EQ(w->YFlagEdit->text(), "0.080");
    EXPECT_EQ(w->MessPosGrid->item(0, 0)->text(), "50");
    ASSERT_EQ(w->MTypeListBox->count(), 1);
    EXPECT_EQ(w->MTypeListBox->item(0)->text(), "R7");
}

// A refused confirm adds one message and keeps the window editing; cancelling then drops the entry
// that MAddbtnClick added, so the count stays at 1.
TEST_F(RollRefWindow, EmptyOrDuplicateIdsAndCancelledAdditionsAreNotKept) {
    unlock();
    w->MAddbtnClick();
    w->MOKBtnClick();  // no ID
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(w->editing());
    typeR7();
    w->MOKBtnClick();
    ASSERT_EQ(types.MTypeCount, 1);
    w->MAddbtnClick();
    typeR7();
    w->MOKBtnClick();  // R7 again
    EXPECT_EQ(messages.size(), 2);
    w->MCancelbtnClick();
    EXPECT_EQ(types.MTypeCount, 1);
    EXPECT_EQ(w->MTypeListBox->count(), 1);
    // Text the 8-bit file cannot hold is refused.
    w->MAddbtnClick();
    w->TypeIDEdit->setText(QString::fromUtf8("ロール"));
    w->MOKBtnClick();
    EXPECT_EQ(messages.size(), 3);
    w->MCancelbtnClick();
    EXPECT_EQ(types.MTypeCount, 1);
    // A pasted line break becomes a blank.
    w->MAddbtnClick();
    w->TypeIDEdit->setText("R\t8\n");
    // The TAB is replaced too, each character by one blank, so the length is kept.
    EXPECT_EQ(w->TypeIDEdit->text(), "R 8 ");
    w->MCancelbtnClick();
}

TEST_F(RollRefWindow, DeleteSavesAndAFailedSaveKeepsTheFile) {
    unlock();
    w->MAddbtnClick();
    typeR7();
    w->MOKBtnClick();
    const QByteArray saved = test::readAll(listFile());
    // With home read-only the save after the delete fails; the test then requires the entry to
    // stay in memory and the file bytes to stay unchanged.
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::ExeOwner);
    // ActMType chooses the entry that MDeletebtnClick removes.
    types.ActMType = 0;
    w->MDeletebtnClick();
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!messages.isEmpty()) {  // not when run as root
        EXPECT_EQ(types.MTypeCount, 1);
        EXPECT_EQ(test::readAll(listFile()), saved);
    }
    // With write permission back, the same delete empties the list, the file and the list box.
    types.ActMType = 0;
    w->MDeletebtnClick();
    EXPECT_EQ(types.MTypeCount, 0);
    EXPECT_TRUE(test::readAll(listFile()).isEmpty());
    EXPECT_EQ(w->MTypeListBox->count(), 0);
}

TEST_F(RollRefWindow, EnterInThePositionGridRedrawsThePicture) {
    unlock();
    w->MAddbtnClick();
    typeR7();
    w->MOKBtnClick();
    w->MEditbtnClick();
    w->MessPosGrid->setItem(1, 0, new QTableWidgetItem("500"));
    // Focus goes to the grid first, as when a user types in it, before Return is sent there.
    w->MessPosGrid->setFocus();
    QTest::keyClick(w->MessPosGrid, Qt::Key_Return);
    EXPECT_EQ(types.MTypeList[0].MPos[1], 500);  // the entry took the boxes at once
    const QImage pic = w->MTypeImg->pixmap().toImage();
    const QColor c = pic.pixelColor(200, 10);  // 500 mm of 1000 at column 200
    EXPECT_GT(c.green(), 100);
    EXPECT_LT(c.red(), 60);
}

}  // namespace
}  // namespace qp
