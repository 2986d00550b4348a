// The auxiliary windows as the operator uses them: full screen, about, help, comment, overwrite
// question and Connect.

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>
#include <functional>

#include "../fake_camera.h"
#include "app/ui/about_window.h"
#include "app/ui/full_screen.h"
#include "app/ui/help_window.h"
#include "app/ui/main_window.h"
#include "app/ui/prompt_windows.h"
#include "app/ui/qt_prompts.h"
#include "main_window_fixture.h"
#include "test_support.h"

namespace qp {
namespace {

// Runs `act` once the modal window `w` is shown (exec() returns when it closes).
void whenShown(QWidget* w, std::function<void()> act) {
    // The timer is a child of w, so it is freed with the window. Because exec() blocks, it checks
    // every 10 ms whether w is visible yet, then stops and deletes itself before acting, so act
    // runs only once.
    auto* t = new QTimer(w);
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, w, [w, t, act] {
        if (!w->isVisible()) return;
        t->stop();
        t->deleteLater();
        act();
    });
    t->start();
}

TEST(FullScreenWindow, EscapeOrTheExitButtonCloses) {
    TFrmFullScreen f;
    QImage img(1280, 640, QImage::Format_BGR888);
    img.fill(Qt::red);
    f.setImage(img);
    // Escape on the window, Escape on the exit button, a click on the exit button.
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        whenShown(&f, [&] {
            if (how == 0) QTest::keyClick(&f, Qt::Key_Escape);
            if (how == 1) QTest::keyClick(f.ExitBtn, Qt::Key_Escape);
            if (how == 2) QTest::mouseClick(f.ExitBtn, Qt::LeftButton);
        });
        // If the action fails to close the window, the guard ends exec() after 10 s with 42, so
        // the test fails instead of hanging.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &f, [&] { f.done(42); });
        guard.start(10000);
        EXPECT_EQ(f.exec(), QDialog::Rejected);
    }
    // The image keeps its proportions inside the window.
    f.resize(1600, 1000);
    // The 1280x640 image is 2:1, so in 1600x1000 the width limits it: 1600 wide and 800 high,
    // centred with (1000-800)/2 = 100 above.
    const QRect r = f.imageRect();
    EXPECT_EQ(r.width(), 1600);
    EXPECT_EQ(r.height(), 800);
    EXPECT_EQ(r.top(), 100);
}

TEST(AboutWindow, LinksOpenBrowserAndMail) {
    MeasurementSession s;
    s.Serial = "01234";
    TAboutFrm about(makerBranding(), s);
    QList<QUrl> opened;
    // openUrl is replaced so the links are recorded instead of opened; the expected order is web,
    // mail, then upgrade.
    about.openUrl = [&](const QUrl& u) { opened.append(u); };
    emit about.WebLabel->linkActivated("#");
    emit about.MailLabel->linkActivated("#");
    about.UpgradeBtn->click();
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[0], QUrl(makerBranding().web));
    EXPECT_EQ(opened[1].scheme(), "mailto");
    EXPECT_EQ(opened[1].path(), makerBranding().mail);
    const QUrlQuery q(opened[1]);
    EXPECT_EQ(q.queryItemValue("subject", QUrl::FullyDecoded), "QUALIPROF question");
    EXPECT_EQ(q.queryItemValue("body", QUrl::FullyDecoded), "insert your question here...");
    EXPECT_EQ(opened[2], QUrl(makerBranding().upgrade));
    EXPECT_EQ(about.windowTitle(), "About QUALIPROF");
    EXPECT_EQ(about.size(), QSize(620, 489));
    about.refresh();
    EXPECT_TRUE(about.Instrument->toPlainText().contains("01234"));
    EXPECT_TRUE(about.Version->text().contains(s.ProgramVersion()));
    EXPECT_TRUE(about.Licences->toPlainText().contains("Lesser General Public License"));
}

TEST(HelpWindow, ShowsADocumentOrSaysWhatIsMissing) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("m.PDF");
    {
        QPdfWriter w(pdf);
        QPainter p(&w);
        p.drawText(100, 100, "Manual");
        w.newPage();
        p.drawText(100, 100, "Page 2");
    }
    TFrmHelp help;
    EXPECT_EQ(help.windowTitle(), "HELP");
    EXPECT_TRUE(help.Navigate(pdf));
    EXPECT_TRUE(help.showsDocument());
    EXPECT_EQ(help.pageCount(), 2);
    // A missing file and a file that is not a PDF each make Navigate fail, hide the document and
    // put the reason in NotFound.
    EXPECT_FALSE(help.Navigate(dir.filePath("none.PDF")));
    EXPECT_FALSE(help.showsDocument());
    EXPECT_TRUE(help.NotFound->text().contains("none.PDF"));
    test::writeAll(dir.filePath("bad.PDF"), "not a pdf");
    EXPECT_FALSE(help.Navigate(dir.filePath("bad.PDF")));
    EXPECT_TRUE(help.NotFound->text().contains("could not be opened"));
}

TEST(PromptWindows, CommentOverwriteAndConnectAnswer) {
    QWidget parent;
    QtPrompts prompts(&parent);

    // OK copies the edited text back into text; reject returns false and leaves text as it was.
    QString text = "Roll A - 17";
    whenShown(prompts.FrmComment, [&] {
        EXPECT_EQ(prompts.FrmComment->Edit1->text(), "Roll A - 17");
        prompts.FrmComment->Edit1->setText("Roll A - 18 checked");
        QTest::mouseClick(prompts.FrmComment->OKBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(prompts.comment(text));
    EXPECT_EQ(text, "Roll A - 18 checked");
    whenShown(prompts.FrmComment, [&] { prompts.FrmComment->reject(); });
    EXPECT_FALSE(prompts.comment(text));
    EXPECT_EQ(text, "Roll A - 18 checked");

    // YES is the default button: Enter answers yes.
    whenShown(prompts.SaveQuestionFrm,
              [&] { QTest::keyClick(prompts.SaveQuestionFrm, Qt::Key_Return); });
    EXPECT_TRUE(prompts.overwriteQuestion("exists"));
    EXPECT_EQ(prompts.SaveQuestionFrm->windowTitle(), "Save?");
    whenShown(prompts.SaveQuestionFrm,
              [&] { QTest::mouseClick(prompts.SaveQuestionFrm->NoBtn, Qt::LeftButton); });
    EXPECT_FALSE(prompts.overwriteQuestion("exists"));

    // chooseDevice returns the chosen row, here 1, and -1 when the dialog is cancelled.
    const QStringList names{"11111_QUALIPROF", "22222_QUALIPROF"};
    whenShown(prompts.FrmConnect, [&] {
        prompts.FrmConnect->FileList->setCurrentRow(1);
        QTest::mouseClick(prompts.FrmConnect->OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(prompts.chooseDevice(names, "Connect"), 1);
    whenShown(prompts.FrmConnect, [&] {
        prompts.FrmConnect->FileList->clearSelection();
        QTest::mouseClick(prompts.FrmConnect->OKBtn, Qt::LeftButton);
    });
    EXPECT_EQ(prompts.chooseDevice(names, "Connect"), -1);  // OK without a choice: cancel
    whenShown(prompts.FrmConnect,
              [&] { QTest::mouseClick(prompts.FrmConnect->CancelBtn, Qt::LeftButton); });
    EXPECT_EQ(prompts.chooseDevice(names, "Connect"), -1);
}

class MainWindowAux : public testing::MainWindowFixture {};

TEST_F(MainWindowAux, MenuEntriesWorkAndConnectIsHiddenWithoutDevices) {
    for (QAction* a : {w->Info1, w->Manual1, w->RollManual1, w->FullScreen})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_FALSE(w->Connect1->isVisible());  // no device configurations in the home folder

    // A language without a manual of its own opens the English one.
    QDir(home.path()).mkpath("MANUALS");
    test::writeAll(home.filePath("MANUALS/QUALIPROF Manual English.PDF"), "%PDF-1.4\n");
    w->session().Sprache = "Deutsch";
    w->Manual1->trigger();
    EXPECT_TRUE(w->FrmHelp->isVisible());
    EXPECT_EQ(w->FrmHelp->currentFile(), home.filePath("MANUALS/QUALIPROF Manual English.PDF"));
    w->FrmHelp->close();

    whenShown(w->FrmFullScreen, [&] { QTest::keyClick(w->FrmFullScreen, Qt::Key_Escape); });
    w->FullScreen->trigger();
    EXPECT_FALSE(w->FrmFullScreen->isVisible());
    EXPECT_EQ(w->FrmFullScreen->image().size(), QSize(1280, 640));  // washboard mode

    // With Brand set to 1, Info1 opens PartnerAboutFrm rather than the maker's about window.
    w->session().Brand = 1;
    whenShown(w->PartnerAboutFrm, [&] { w->PartnerAboutFrm->accept(); });
    w->Info1->trigger();
    EXPECT_FALSE(w->PartnerAboutFrm->isVisible());
}

}  // namespace
}  // namespace qp
