// The calibration and verification scale windows after a whole run on bench targets: they show
// what the engine holds (shapes, results, thumbnails, check grids) and chart every point, the
// depth differences as bars at their check's number.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTableWidget>
#include <QTest>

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
    ASSERT_NE(chart->secondBars(), nullptr);
    for (const QPointF& p : frm.DepthDiffSeries)
        EXPECT_DOUBLE_EQ(chart->secondBars()->at(int(p.x())), p.y()) << p.x();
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
    if (auto* grid = child<QTableWidget>(w, "ActGrid")) {
        for (int r = 1; r <= 7; ++r)
            EXPECT_EQ(grid->item(r, 0)->text(), scale.ActGrid[size_t(r)][0]) << r;
    }
}

}  // namespace
}  // namespace qp
