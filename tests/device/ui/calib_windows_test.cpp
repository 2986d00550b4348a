// The calibration and verification scale windows after a whole run on bench targets: they show
// what the engine holds (shapes, results, thumbnails, check grids) and chart every point, the
// depth differences as bars at their check's number.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QValueAxis>

#include "../calibration_bench.h"
#include "device/ui/calib_frm.h"
#include "device/ui/verify_frm.h"

namespace qp {
namespace {

using CalibWindows = test::CalibBench;

template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

bool showsPicture(QWidget& w, const char* name) {
    const QLabel* l = child<QLabel>(w, name);
    return l && !l->pixmap().isNull();
}

TEST_F(CalibWindows, CalibrationWindowShowsAWholeCalibration) {
    frm.FormActivate();
    live = test::benchLiveFrame("calib-flat");
    frm.FindMaxPos1(live);
    frm.FindMaxPos2(live);
    frm.CalibrationCapture(capture("calib-bead"));
    for (int g = 1; g <= 3; ++g)
        frm.CalibrationCapture(capture("calib-groove", {{"groove", QString::number(g)}}));
    // The depth check of the "Verify" page: five grooves of the check depths.
    frm.page = CalibPage::Verify;
    answerYes = true;
    for (const char* d : {"0.1", "0.2", "0.3", "0.4", "0.5"})
        frm.CalibrationCapture(capture("calib-groove", {{"depth", d}}));
    ASSERT_EQ(frm.DepthSeries.size(), 5);

    CalibFrmWindow w(frm, {});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.pages()->count(), 3);
    EXPECT_EQ(w.pages()->currentIndex(), int(CalibPage::Verify));
    for (const char* lamp : {"BRTolShape", "DimShape", "DepthShape"})
        if (auto* s = child<ShapeLamp>(w, lamp)) {
            EXPECT_EQ(s->state(), TShapeState::Green) << lamp;
        }
    for (auto [name, text] : {std::pair{"PPIRes", frm.PPIRes},
                              {"ZFactorRes", frm.ZFactorRes},
                              {"BWidth", frm.BWidth},
                              {"CountDLabel", frm.CountDLabel}}) {
        EXPECT_FALSE(text.isEmpty()) << name;
        if (auto* l = child<QLabel>(w, name)) {
            EXPECT_EQ(l->text(), text) << name;
        }
    }
    for (const char* thumb : {"BeadImage", "CreaseImage1", "CreaseImage2", "CreaseImage3"})
        EXPECT_TRUE(showsPicture(w, thumb)) << thumb;

    CheckChart* chart = child<CheckChart>(w, "Chart1");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->firstSeries()->points(), frm.DepthSeries);
    // One x axis: each difference stands at its check's reference depth, not at its number.
    EXPECT_EQ(chart->chart()->axes(Qt::Horizontal).size(), 1);
    const QList<QPointF> diffs = chart->secondSeries()->points();
    ASSERT_EQ(diffs.size(), frm.DepthDiffSeries.size());
    for (qsizetype k = 0; k < diffs.size(); ++k) {
        EXPECT_DOUBLE_EQ(diffs[k].x(), frm.DepthSeries[k].x()) << k;
        EXPECT_DOUBLE_EQ(diffs[k].y(), frm.DepthDiffSeries[k].y()) << k;
    }
    if (auto* grid = child<QTableWidget>(w, "VeryGridNeg")) {
        for (int r = 1; r <= 5; ++r)
            EXPECT_EQ(grid->item(r, 1)->text(), store.VeryGridNeg.cell(1, r)) << r;
    }
}

TEST_F(CalibWindows, ScaleWindowChartsTheSevenSteps) {
    // A truly calibrated bench: the steps read their height.
    cal.PixelPerInch = 3600;
    cal.ZFaktor = 1 / 0.6;
    cal.ZPFaktor = 1;
    cal.ZSlope = cal.XSlope = cal.ZNSlope = 1;
    scale.FormActivate();
    for (int k = 1; k <= 7; ++k)
        scale.SetValues(capture("verify-step", {{"step", QString::number(k)}}).dy);
    ASSERT_EQ(scale.stepCount, 7);

    FrmVerifyScaleWindow w(scale, "QUALIPROF");
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    CheckChart* chart = child<CheckChart>(w, "Chart1");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->firstSeries()->points(), scale.HeightSeries);
    ASSERT_NE(chart->secondSeries(), nullptr);
    EXPECT_EQ(chart->secondSeries()->points(), scale.HeightDiffSeries);
    EXPECT_EQ(chart->chart()->axes(Qt::Horizontal).size(), 1);
    if (auto* grid = child<QTableWidget>(w, "ActGrid")) {
        for (int r = 1; r <= 7; ++r)
            EXPECT_EQ(grid->item(r, 0)->text(), scale.ActGrid[size_t(r)][0]) << r;
    }
}

TEST_F(CalibWindows, WindowsFitASmallScreenAndShowEveryGridRow) {
    // The test screen is small (below 1500 x 900): the windows take their compact layout and
    // must fit 1366 x 768 with a title bar; in one row the check buttons made the calibration
    // window 1762 pixels wide, and grids of 26-pixel rows hid their last rows behind scroll
    // bars where the style's rows are higher.
    frm.FormActivate();
    CalibFrmWindow calib(frm, {});
    FrmVerifyWindow verifyWindow(verify, nullptr);
    FrmVerifyScaleWindow scaleWindow(scale, "QUALIPROF");
    for (QDialog* w : std::initializer_list<QDialog*>{&calib, &verifyWindow, &scaleWindow}) {
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_LE(w->width(), 1366) << w->metaObject()->className();
        EXPECT_LE(w->height(), 730) << w->metaObject()->className();
        for (QTableWidget* t : w->findChildren<QTableWidget*>()) {
            int rows = 0;
            for (int r = 0; r < t->rowCount(); ++r)
                rows += t->rowHeight(r);
            EXPECT_GE(t->viewport()->height(), rows) << t->objectName().toStdString();
        }
    }
    EXPECT_EQ(calib.findChildren<QTableWidget*>().size(), 2);
    EXPECT_EQ(scaleWindow.findChildren<QTableWidget*>().size(), 2);
}

TEST_F(CalibWindows, LeavingByEscapeDropsWhatWasNotSaved) {
    // Escape (and the close button) leave as Cancel does: the stored record is loaded again,
    // so a half-done calibration is not measured with.
    frm.FormActivate();
    const double stored = cal.PixelPerInch;
    ASSERT_NE(stored, 1234);
    for (bool byEscape : {true, false}) {
        cal.PixelPerInch = 1234;
        CalibFrmWindow w(frm, {});
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        if (byEscape)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(cal.PixelPerInch, stored) << (byEscape ? "Escape" : "close");
    }
}

TEST_F(CalibWindows, BrandChoiceNamesWhatTheCertificateWillCarry) {
    // The choice read "Brand 2 / 3 / 4 / NONE": placeholders an operator could not tell apart.
    // Brands 2 and 3 carry brand 0's name; they are offered only while one of them is stored.
    frm.FormActivate();
    CalibFrmWindow::Dialogs d;
    d.brandNames = {"QUALIPROF", "PROFILINE", "QUALIPROF", "QUALIPROF", "LABPROF"};
    for (int stored : {0, 3}) {
        store.BrandIndex = stored;
        CalibFrmWindow w(frm, d);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QStringList shown;
        for (QRadioButton* b : w.findChildren<QRadioButton*>())
            if (b->isVisible() && b->parentWidget()->inherits("QGroupBox")) shown << b->text();
        for (const QString& t : shown)
            EXPECT_FALSE(t.startsWith("Brand")) << t.toStdString();
        EXPECT_TRUE(shown.contains("PROFILINE"));
        EXPECT_EQ(shown.filter("LABPROF").size(), 1);
        EXPECT_EQ(shown.contains("QUALIPROF (3)"), stored == 3) << stored;
        EXPECT_FALSE(shown.contains("QUALIPROF (2)"));
    }
}

QStringList* gWarnings = nullptr;
void collectWarnings(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (gWarnings) gWarnings->append(text);
}

// The checks of the calibration window's "Verify" page have their own capture button (with F2),
// so they no longer depend on the instrument's button; and redrawing the windows with each live
// frame before any report exists makes Qt print nothing (it printed a warning about a file
// without a name on every frame).
TEST_F(CalibWindows, VerifyPageCapturesAndFramesPrintNothing) {
    frm.FormActivate();
    verify.FormActivate();
    int captures = 0;
    for (CalibHost* h : {&frm.host, &verify.host})
        h->startCapture = [&] { ++captures; };
    CalibFrmWindow w(frm, {});
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.pages()->setCurrentIndex(int(CalibPage::Verify));
    auto* capture = child<QPushButton>(w, "VerifyCapturebtn");
    ASSERT_NE(capture, nullptr);
    EXPECT_TRUE(capture->isVisible());
    capture->click();
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(capture->shortcut(), QKeySequence(Qt::Key_F2));

    FrmVerifyWindow v(verify);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    QStringList warnings;
    gWarnings = &warnings;
    const QtMessageHandler before = qInstallMessageHandler(collectWarnings);
    for (int frame = 0; frame < 5; ++frame) {
        w.refresh();
        v.refresh();
    }
    qInstallMessageHandler(before);
    gWarnings = nullptr;
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

TEST(CheckChartAxes, FitThePointsWithLabelsThatFit) {
    // Empty, an axis spans its nominal range; with points, the points' own range, so five checks
    // of 0.1-0.5 mm do not huddle in a corner of a 0-5 mm axis. More than five intervals on the
    // value axis leave no room for the labels of a small chart (all were shown as "...").
    struct Case {
        const char* name;
        CheckChart::Range y;
        QList<QPointF> points;
        double maxSpan;
    } cases[] = {
        {"depth, empty", {-0.3, 3, 0.05}, {}, 5},
        {"scale, empty", {-0.3, 0.6, 0.05}, {}, 1.5},
        {"five checks on the depth axis", {-0.3, 3, 0.05}, {{0.1, 0.1}, {0.5, 0.49}}, 0.8},
        {"scale, heights to 0.72", {-0.3, 0.6, 0.05}, {{0.1, 0.11}, {0.7, 0.72}}, 1},
        {"far point", {0, 1, 0.1}, {{1, 250}}, 300},
        {"one point", {0, 0.2, 0.05}, {{0.1, 0.12}}, 0.2},
        {"differences only", {-0.3, 0.6, 0.05}, {{1, -0.004}, {2, 0.003}}, 0.05},
    };
    for (const auto& c : cases) {
        CheckChart chart("a", Qt::blue, "b", Qt::red, {0, 0.7, 0.1}, c.y);
        chart.setPoints(c.points, {});
        const auto axes = chart.chart()->axes(Qt::Vertical);
        ASSERT_EQ(axes.size(), 1) << c.name;
        const auto* y = qobject_cast<QValueAxis*>(axes[0]);
        ASSERT_NE(y, nullptr);
        ASSERT_GT(y->tickInterval(), 0) << c.name;
        const double intervals = (y->max() - y->min()) / y->tickInterval();
        EXPECT_LE(intervals, 5 + 1e-9) << c.name;
        EXPECT_GE(intervals, 2 - 1e-9) << c.name;
        EXPECT_LE(y->max() - y->min(), c.maxSpan) << c.name;
        if (c.points.isEmpty()) {
            EXPECT_LE(y->min(), c.y.min) << c.name;
            EXPECT_GE(y->max(), c.y.max) << c.name;
        }
        for (const QPointF& p : c.points) {
            EXPECT_LT(y->min(), p.y()) << c.name;
            EXPECT_GT(y->max(), p.y()) << c.name;
        }
    }
}

}  // namespace
}  // namespace qp
