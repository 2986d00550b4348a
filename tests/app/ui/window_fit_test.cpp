// Every window fits a bench PC's 1366 x 768 screen with a task bar, and keeps its place.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "app/ui/about_window.h"
#include "app/ui/help_window.h"
#include "app/ui/main_window.h"
#include "app/ui/qt_prompts.h"
#include "app/ui/settings_dialog.h"
#include "core/ui/window_place.h"
#include "device/simulated_camera.h"
#include "device/ui/calib_frm.h"
#include "device/ui/simulated_panel.h"
#include "device/ui/verify_frm.h"
#include "main_window_fixture.h"
#include "references/ui/ref_window.h"
#include "references/ui/roll_ref_window.h"
#include "results/ui/roll_stat_window.h"

namespace qp {
namespace {

using WindowFit = testing::MainWindowFixture;

TEST_F(WindowFit, EveryWindowFitsTheSmallBenchScreen) {
    // The screen less a task bar, less a title bar and a border.
    const QSize room(1366 - 8, 728 - 34);
    SimulatedCamera simulated;
    new SimulatedPanel(simulated, w.get());
    new CalibFrmWindow(w->session().CalibFrm(), {}, w.get());
    new FrmVerifyWindow(w->session().FrmVerify(), w.get());
    new FrmVerifyScaleWindow(w->session().FrmVerifyScale(), w->session().ProductName, w.get());
    w->FrmSettings->prepare();
    QList<QWidget*> windows = w->findChildren<QWidget*>();
    windows.prepend(w.get());
    int seen = 0;
    for (QWidget* win : windows) {
        if (!win->isWindow()) continue;
        ++seen;
        const QSize least = win->minimumSizeHint().expandedTo(win->minimumSize());
        EXPECT_LE(least.width(), room.width())
            << win->metaObject()->className() << " " << win->objectName().toStdString();
        EXPECT_LE(least.height(), room.height())
            << win->metaObject()->className() << " " << win->objectName().toStdString();
    }
    EXPECT_GE(seen, 8);  // the walk found the windows
}

TEST(WindowPlace, FitsAFrameIntoTheFreeArea) {
    const QRect area(0, 0, 1366, 728);
    struct Case {
        QRect frame;
        QSize minimum;
        QRect expected;
    } cases[] = {
        {{100, 100, 600, 400}, {0, 0}, {100, 100, 600, 400}},  // fits: stays
        {{0, 20, 1440, 980}, {760, 520}, {0, 0, 1366, 728}},   // too large: shrunk
        {{900, 500, 600, 400}, {0, 0}, {766, 328, 600, 400}},  // off the right and bottom
        {{-50, -30, 400, 300}, {0, 0}, {0, 0, 400, 300}},      // off the left and top
        {{0, 0, 900, 800}, {900, 800}, {0, 0, 900, 800}},      // never below its minimum
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitIntoArea(c.frame, area, c.minimum), c.expected)
            << c.frame.x() << "," << c.frame.y();
}

// A window opens where the operator left it, maximised too; the file is in the home folder.
TEST(WindowPlace, AWindowKeepsItsPlaceBetweenRuns) {
    QTemporaryDir home;
    KeepWindowPlaces(home.filePath("QUALIPROFWIN.INI"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect placed(area.left() + 40, area.top() + 50, 300, 200);
    {
        QWidget first;
        first.setObjectName("SomeWindow");
        first.show();
        first.setGeometry(placed);
        first.hide();
        QWidget big;
        big.setObjectName("BigWindow");
        big.show();
        big.showMaximized();
        ASSERT_TRUE(QTest::qWaitFor([&] { return big.isMaximized(); }));
        big.hide();
    }
    QWidget second;
    second.setObjectName("SomeWindow");
    second.resize(700, 500);
    second.show();
    EXPECT_EQ(second.geometry(), placed);
    QWidget big;
    big.setObjectName("BigWindow");
    big.show();
    EXPECT_TRUE(big.isMaximized());
    // A window never seen before keeps its own size where it fits.
    QWidget fresh;
    fresh.setObjectName("FreshWindow");
    fresh.resize(320, 240);
    fresh.show();
    EXPECT_EQ(fresh.size(), QSize(320, 240));
    KeepWindowPlaces({});
}

// Esc closes the reference window as it closes a dialog.
TEST_F(WindowFit, EscClosesTheReferenceWindow) {
    w->ReferencebtnClick();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->FrmRef));
    QTest::keyClick(w->FrmRef, Qt::Key_Escape);
    EXPECT_FALSE(w->FrmRef->isVisible());
}

}  // namespace
}  // namespace qp
