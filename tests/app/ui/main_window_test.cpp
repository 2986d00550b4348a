/*
 * Exercises the main window as a whole through the shared fixture. It covers the starting mode,
 * the mode buttons and result tabs with the panels each shows, and loading and saving sample
 * images through the scripted dialogs. It also covers the washboard value and its unit, the modes
 * that cannot yet measure, the window's size beside the simulated instrument's dock, closing while
 * the camera streams, the capture shortcut and the settings dialog. Modal dialogs are answered
 * from zero-delay timers that fire inside their event loops. A last test builds a window without
 * the fixture to check the fallback when the configured language file is missing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "../fake_camera.h"
#include "../washboard_scan.h"
#include "app/pending_modes.h"
#include "app/ui/image_view.h"
#include "app/ui/main_window.h"
#include "app/ui/settings_dialog.h"
#include "core/inifile.h"
#include "core/sample_image.h"
#include "device/camera_selector.h"
#include "device/simulated_camera.h"
#include "device/ui/simulated_panel.h"
#include "main_window_fixture.h"
#include "test_support.h"

namespace qp {
namespace {

using testing::FakeCamera;

// A main window in a fresh home folder, with a camera that never blocks and scripted dialogs.
class MainWindowTest : public testing::MainWindowFixture {};

// The fixture's home holds no files, so the window is expected in washboard mode on the
// Washboarding page, with the calibration entry hidden and serial 00000 in the title.
TEST_F(MainWindowTest, StartsInWashboardModeOnItsPage) {
    EXPECT_TRUE(w->Washboardbtn->isChecked());
    EXPECT_EQ(w->ResultPages->currentWidget(), w->Washboarding);
    EXPECT_EQ(w->session().creasetype, CR_WASHBOARD);
    EXPECT_FALSE(w->Calibrate1->isVisible());
    EXPECT_TRUE(w->Settings1->isEnabled());
    EXPECT_TRUE(w->LoadImage1->isEnabled());
    EXPECT_TRUE(w->windowTitle().contains(" SN 00000"));
}

TEST_F(MainWindowTest, ModeButtonClicksSwitchModePageAndPanels) {
    // Each case names a mode button and a page as pointers to TFrmMain members, so one loop can
    // click any of them; progress and material say whether ScanProgress and Panel8 should be
    // visible in that mode.
    struct Case {
        QToolButton* TFrmMain::*button;
        TCREASETYPE mode;
        QWidget* TFrmMain::*page;  // null: the page stays as it was
        bool progress, material;
    } cases[] = {
        {&TFrmMain::Flutebtn, CR_FLUTE, &TFrmMain::SingleFace, true, true},
        {&TFrmMain::Creasebtn, CR_CREASE, &TFrmMain::CreasePage, true, true},
        {&TFrmMain::Embossingbtn, CR_EMBOSSING, nullptr, false, true},
        {&TFrmMain::Rollbtn, CR_ROLL, &TFrmMain::ROLLtab, true, false},
        {&TFrmMain::RollPBtn, CR_ROLLP, &TFrmMain::ROLLtab, true, false},
        {&TFrmMain::RollBSbtn, CR_ROLLBS, &TFrmMain::ROLLtab, true, false},
        {&TFrmMain::Washboardbtn, CR_WASHBOARD, &TFrmMain::Washboarding, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        QWidget* pageBefore = w->ResultPages->currentWidget();
        QTest::mouseClick(w.get()->*c.button, Qt::LeftButton);
        EXPECT_EQ(w->session().creasetype, c.mode);
        EXPECT_TRUE((w.get()->*c.button)->isChecked());
        // The cases run in order on one window, so for embossing the page stays the one the crease
        // case left.
        EXPECT_EQ(w->ResultPages->currentWidget(), c.page ? w.get()->*c.page : pageBefore);
        EXPECT_EQ(w->ScanProgress->isVisible(), c.progress);
        EXPECT_EQ(w->Panel8->isVisible(), c.material);
        // The result picture's visibility must match the session's view flag in every mode,
        // whichever way it goes.
        EXPECT_EQ(w->ResImg->isVisible(), w->session().view.resImgVisible);
    }
    // The last case is washboard, so the loop ends with the result picture hidden.
    EXPECT_FALSE(w->ResImg->isVisible());  // washboard hides the result picture
}

TEST_F(MainWindowTest, SelectingAPageRunsItsModeButNotTheReportPage) {
    QTabBar* tabs = w->ResultPages->tabBar();
    // Clicks land on tab centres taken from the tab bar, so the tabs' order must match ResultPage.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(int(ResultPage::Creasing)).center());
    EXPECT_EQ(w->session().creasetype, CR_CREASE);
    EXPECT_TRUE(w->Creasebtn->isChecked());
    // The PDF report tab switches the page but leaves crease mode in force.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(int(ResultPage::PdfReport)).center());
    EXPECT_EQ(w->ResultPages->currentWidget(), w->PDF);
    EXPECT_EQ(w->session().creasetype, CR_CREASE);
    QTest::mouseClick(tabs, Qt::LeftButton, {},
                      tabs->tabRect(int(ResultPage::CorrugatedRoll)).center());
    EXPECT_EQ(w->session().creasetype, CR_ROLL);
}

TEST_F(MainWindowTest, LoadShowsTheImageAndTheFileNameInTheFourthPanel) {
    QImage img(1280, 830, QImage::Format_BGR888);
    img.fill(QColor(10, 20, 30));
    // Only the first pixel differs from the unmarked image of the next test, which is refused;
    // this one loads and puts the window in flute mode.
    img.setPixelColor(0, 0, QColor(2, 0, 0));
    const QString file = home.filePath("sample.QPI");
    ASSERT_TRUE(SaveBmpAsPNG(img, file));
    prompts.openNames = {file};
    QTest::mouseClick(w->Loadbtn, Qt::LeftButton);
    EXPECT_TRUE(w->Flutebtn->isChecked());
    // The file panel shows the path with the platform's separators.
    EXPECT_EQ(w->StatusPanels[kFilePanel]->text(), QDir::toNativeSeparators(file));
    EXPECT_EQ(w->AnalyseImg->picture().pixelColor(640, 400), QColor(10, 20, 30));

    // A damaged file: a message, and everything stays.
    QFile bad(home.filePath("bad.QPI"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Begins with the PNG signature but holds nothing decodable after it.
    bad.write("\x89PNG\r\n\x1a\n garbage");
    bad.close();
    prompts.openNames = {bad.fileName()};
    QTest::mouseClick(w->Loadbtn, Qt::LeftButton);
    // Exactly one message, while mode, file panel and picture all stay as after the good load.
    EXPECT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(w->Flutebtn->isChecked());
    EXPECT_EQ(w->StatusPanels[kFilePanel]->text(), QDir::toNativeSeparators(file));
    EXPECT_EQ(w->AnalyseImg->picture().pixelColor(640, 400), QColor(10, 20, 30));
}

TEST_F(MainWindowTest, AnImageWithoutAModeMarkerIsRefusedAndSaveWritesWhatIsShown) {
    QImage shown(1280, 830, QImage::Format_BGR888);
    shown.fill(QColor(10, 20, 30));
    shown.setPixelColor(0, 0, QColor(2, 0, 0));
    const QString file = home.filePath("sample.QPI");
    ASSERT_TRUE(SaveBmpAsPNG(shown, file));
    QImage unmarked(1280, 830, QImage::Format_BGR888);
    unmarked.fill(QColor(200, 100, 50));
    unmarked.setPixelColor(0, 0, QColor(0, 0, 0));
    ASSERT_TRUE(SaveBmpAsPNG(unmarked, home.filePath("unmarked.QPI")));

    // Each Load click takes the next scripted name: the marked file first, then the unmarked one,
    // which alone produces a message naming it.
    prompts.openNames = {file, home.filePath("unmarked.QPI")};
    QTest::mouseClick(w->Loadbtn, Qt::LeftButton);
    QTest::mouseClick(w->Loadbtn, Qt::LeftButton);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].contains("unmarked.QPI"));
    EXPECT_TRUE(w->Flutebtn->isChecked());
    EXPECT_EQ(w->StatusPanels[kFilePanel]->text(), QDir::toNativeSeparators(file));
    EXPECT_EQ(w->AnalyseImg->picture().pixelColor(640, 400), QColor(10, 20, 30));

    // Save writes the picture still shown, the first file's, so reading it back gives the original
    // image.
    prompts.saveNames = {home.filePath("again.QPI")};
    QTest::mouseClick(w->Savebtn, Qt::LeftButton);
    QImage saved;
    ASSERT_TRUE(LoadBmpAsPng(saved, home.filePath("again.QPI")));
    EXPECT_EQ(saved, shown);
}

// Nothing measured is not a flat liner: the box shows "---" and the status bar says why.
TEST_F(MainWindowTest, AScanWithoutALineShowsNoWBEAndTheReason) {
    EXPECT_EQ(w->WBELabel->text(), "---");  // before any measurement
    EXPECT_TRUE(w->NoResultLabel->text().isEmpty());
    // An all-black washboard scan of full length, marked with the mode and scan length so it
    // loads, yet with no light to measure.
    QImage black(5680, 830, QImage::Format_BGR888);
    black.fill(Qt::black);
    WriteModeMarker(black, CR_WASHBOARD);
    WriteScanLength(black, 5680);
    ASSERT_TRUE(SaveBmpAsPNG(black, home.filePath("black.QPI")));
    prompts.openNames = {home.filePath("black.QPI")};
    QTest::mouseClick(w->Loadbtn, Qt::LeftButton);
    EXPECT_EQ(w->WBELabel->text(), "---");
    EXPECT_TRUE(w->NoResultLabel->text().contains("No line of light"))
        << w->NoResultLabel->text().toStdString();
    // The missing line goes to the status label, not to a message box.
    EXPECT_TRUE(prompts.messages.isEmpty());
    // Another mode starts without the old reason.
    QTest::mouseClick(w->Flutebtn, Qt::LeftButton);
    EXPECT_TRUE(w->NoResultLabel->text().isEmpty());
}

// A mode this version cannot measure says so on its page and after a capture.
TEST_F(MainWindowTest, ModesNotBuiltYetSaySoOnTheirPage) {
    EXPECT_FALSE(w->PendingModeLabel->isVisible());
    for (QToolButton* b : {w->Flutebtn, w->Creasebtn, w->Embossingbtn, w->Rollbtn, w->RollPBtn,
                           w->RollBSbtn, w->Washboardbtn}) {
        SCOPED_TRACE(b->objectName().toStdString());
        QTest::mouseClick(b, Qt::LeftButton);
        // An empty pending text means the mode can measure, and the label must then be hidden.
        const QString pending = PendingModeText(w->session().creasetype);
        EXPECT_EQ(w->PendingModeLabel->isVisible(), !pending.isEmpty());
        EXPECT_EQ(w->PendingModeLabel->text(), pending);
    }
}

// A shown value follows the unit as soon as it is chosen, not at the next measurement.
TEST_F(MainWindowTest, TheWBEValueIsRewrittenInTheNewUnitAtOnce) {
    ASSERT_TRUE(SaveBmpAsPNG(testing::washboardScan(5680, 8), home.filePath("wb.QPI")));
    prompts.openNames = {home.filePath("wb.QPI")};
    QTest::mouseClick(w->Loadbtn, Qt::LeftButton);
    ASSERT_TRUE(w->WBELabel->text().endsWith(" mm")) << w->WBELabel->text().toStdString();
    QString whileOpen;
    // Settings1 opens the dialog modally and blocks; this timer, owned by the dialog, fires inside
    // its loop, picks mil on the second tab and reads the value label before Close.
    QTimer::singleShot(0, w->FrmSettings, [&] {
        w->FrmSettings->findChild<QTabWidget*>("PageControl")->setCurrentIndex(1);
        w->FrmSettings->findChild<QRadioButton*>("UnitMil")->click();
        whileOpen = w->WBELabel->text();
        w->FrmSettings->findChild<QPushButton*>("Closebtn")->click();
    });
    w->Settings1->trigger();
    // whileOpen proves the label changed before the dialog closed.
    EXPECT_TRUE(whileOpen.endsWith(" mil")) << whileOpen.toStdString();
    EXPECT_TRUE(w->WBELabel->text().endsWith(" mil"));
}

// Whatever the mode, the window with the simulated instrument's panel fits the screen (the
// offscreen screen is 800 x 600): the parts that do not fit scroll.
TEST_F(MainWindowTest, TheWindowStaysWithinTheScreenInEveryMode) {
    SimulatedCamera real, sim;
    // The chooser always returns Simulated, so the dock shows the simulated instrument's panel.
    CameraSelector selector(real, sim, [] { return CameraChoice::Simulated; });
    QDockWidget* dock = addSimulatedInstrumentDock(w.get(), sim, selector);
    dock->show();
    const QRect screen = w->screen()->availableGeometry();
    // The window's own minimum size must fit the offscreen screen, or no mode could.
    ASSERT_LE(TFrmMain::kMinimumSize.width(), screen.width());
    ASSERT_LE(TFrmMain::kMinimumSize.height(), screen.height());
    for (QToolButton* b : {w->Flutebtn, w->Creasebtn, w->Embossingbtn, w->Rollbtn, w->RollPBtn,
                           w->RollBSbtn, w->Washboardbtn}) {
        SCOPED_TRACE(b->objectName().toStdString());
        QTest::mouseClick(b, Qt::LeftButton);
        // The simulated panel follows the mode just clicked before any size is read.
        sim.followMode(w->session().creasetype);
        // Lets pending layout events run so the size hints are current.
        QCoreApplication::processEvents();
        EXPECT_LE(w->minimumSizeHint().width(), screen.width());
        EXPECT_LE(w->minimumSizeHint().height(), screen.height());
        EXPECT_LE(w->width(), screen.width());
        EXPECT_LE(w->height(), screen.height());
    }
}

// While a calibration or verification window is open, the operator places its targets in the
// simulated instrument's panel: the window must not block the panel (a floating dock of the main
// window was blocked with it), and the panel is back in its dock afterwards.
TEST_F(MainWindowTest, ThePanelTakesInputWhileAVerificationWindowIsOpen) {
    SimulatedCamera real, sim;
    CameraSelector selector(real, sim, [] { return CameraChoice::Simulated; });
    QDockWidget* dock = addSimulatedInstrumentDock(w.get(), sim, selector);
    dock->show();
    QWidget* scroll = dock->widget();
    int presses = 0;
    // presses grows by one for each buttonChanged with down true; releases add nothing.
    QObject::connect(&sim, &SimulatedCamera::buttonChanged, [&](bool down) { presses += down; });
    bool opened = false;
    // Runs inside the verification window's modal loop that Verify1 starts below; opened records
    // whether a modal window was up.
    QTimer::singleShot(0, [&] {
        QWidget* dlg = QApplication::activeModalWidget();
        opened = dlg != nullptr;
        auto* panel = scroll->findChild<SimulatedPanel*>();
        // Through the panel's window, as the window system delivers it: input to a window that
        // a modal window blocks is dropped there.
        if (panel && dlg) {
            QWidget* top = panel->window();
            // The click goes to the panel's top-level window handle, at the snapshot button's
            // centre mapped into that window.
            QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                              panel->Snapshotbtn->mapTo(top, panel->Snapshotbtn->rect().center()));
        }
        // Closing the dialog ends its modal loop so trigger returns.
        if (dlg) dlg->close();
    });
    w->Verify1->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(presses, 1);
    // After the dialog the dock holds the same scroll widget and is still shown.
    EXPECT_EQ(dock->widget(), scroll);
    EXPECT_TRUE(dock->isVisible());
}

TEST_F(MainWindowTest, CloseIsRefusedWhileStreamingAndCompletedByTheTimer) {
    camera->status = videostatus::Live;
    camera->ignoreStops = 2;  // the camera takes two more requests to stop
    // While the camera is live, close is refused and CloseTimer starts at 500 ms instead.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->CloseTimer->isActive());
    EXPECT_EQ(w->CloseTimer->interval(), 500);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, test::kOuterLimitMs));
    // Two refused timer ticks, then the close on the third: about 1.5 s.
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_FALSE(w->CloseTimer->isActive());
    // Once closed, the camera is idle and the session is no longer active.
    EXPECT_EQ(camera->status, videostatus::Idle);
    EXPECT_FALSE(w->session().AppActive);
}

TEST_F(MainWindowTest, CaptureShortcutAndExitMenu) {
    // MaxPrev is set so the test can see F2 clear it along with the single capture.
    w->session().MaxPrev = true;
    QTest::keyClick(w.get(), Qt::Key_F2);
    EXPECT_EQ(camera->captures, 1);
    EXPECT_FALSE(w->session().MaxPrev);
    w->Exit1->trigger();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MainWindowTest, SettingsMenuOpensTheDialogAndClosingAppliesIt) {
    ASSERT_NE(w->FrmSettings, nullptr);
    // Without "PRLOGO.bmp" the report logo is the brand's logo.
    const QImage& logo = w->FrmSettings->LogoBmp;
    // No PRLOGO.bmp is in the home folder, so the dialog holds a built-in logo of 200 x 78 with
    // more than 100 non-white pixels.
    EXPECT_EQ(logo.size(), QSize(200, 78));
    int drawn = 0;
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            drawn += logo.pixelColor(x, y) != Qt::white;
    EXPECT_GT(drawn, 100);
    // The dialog is modal: answer it once it is up.
    QTimer::singleShot(0, w->FrmSettings, [this] {
        auto* mil = w->FrmSettings->findChild<QRadioButton*>("UnitMil");
        w->FrmSettings->findChild<QTabWidget*>("PageControl")->setCurrentIndex(1);
        mil->click();
        w->FrmSettings->findChild<QPushButton*>("Closebtn")->click();
    });
    w->Settings1->trigger();
    EXPECT_FALSE(w->FrmSettings->isVisible());
    // After Close, the session's Units and the UNITS_mm key must hold the values the mil choice
    // gives, with no message shown.
    EXPECT_EQ(w->session().Units, 1000);
    EXPECT_EQ(IniFile(w->session().cf_inifile).readInteger("QUALIPROF", "UNITS_mm", 0), 2);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

}  // namespace
}  // namespace qp

namespace qp {
namespace {

// Uses no fixture: the INI naming a language with no file is written before the window is built,
// and no fake camera is set.
TEST(MainWindowStart, AMissingLanguageFileIsToldAndTheProgramGoesOnInEnglish) {
    QTemporaryDir home;
    const QString old = QDir::currentPath();
    QDir::setCurrent(home.path());
    QFile ini(home.filePath("QUALIPROF.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Names a language for which no Klingon.txt exists in the temporary home.
    ini.write("[QUALIPROF]\r\nLanguage=Klingon\r\n");
    ini.close();
    {
        // The inner block destroys the window before the current directory is restored.
        TFrmMain w;
        SilentPrompts prompts;
        w.setPrompts(&prompts);
        w.show();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !w.session().FirstActivate; }, test::kOuterLimitMs));
        // Exactly one message, naming the missing language file, while the window stays up with
        // English button texts.
        ASSERT_EQ(prompts.messages.size(), 1) << prompts.messages.join("|").toStdString();
        EXPECT_TRUE(prompts.messages[0].contains("Klingon.txt was not found"));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.Washboardbtn->text(), "Washboard");
    }
    QDir::setCurrent(old);
}

}  // namespace
}  // namespace qp
