#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/records.h"
#include "modes/washboard.h"

namespace qp {
namespace {

constexpr std::int32_t kLevel = 4000;  // row 400 in tenths

// A long line of constant level plus `amplitude` (tenths) times cos(2 pi periods x / L + phase).
LongLineArray waveLine(std::int32_t L, double periods, double amplitude, double phase = 0) {
    LongLineArray line{};
    for (std::int32_t x = 0; x <= L && x < kLongLineSize; ++x)
        line[x] =
            kLevel + std::int32_t(std::lround(
                         amplitude * std::cos(2 * std::numbers::pi * periods * x / L + phase)));
    return line;
}

LongLineArray flatLine() {
    LongLineArray line{};
    line.fill(kLevel);
    return line;
}

TEST(Washboard, FlatProfileHasNoWave) {
    const LongLineArray a = flatLine();
    QImage dbmp;
    double freq = -1, amp = -1;
    EXPECT_EQ(CalcWashbrettHSeg(dbmp, a, a, 5680, 0, 1, freq, amp), 0);
    EXPECT_EQ(freq, 2);
    EXPECT_EQ(amp, 0);
    EXPECT_EQ(WBEFromRaw(TImgCalibration{}, 0, 0), 0);
}

// The deviation resampled over 4096 samples with L = 4096 (every column, dx = 1).
TEST(Washboard, EightPeriodCosineGivesCrestsOnePeriodApart) {
    const std::int32_t L = kWaveSamples;
    const double amplitude = 50;  // 5 pixels
    const LongLineArray a = waveLine(L, 8, amplitude), s = flatLine();
    const TWashboardWave w = WashboardWave(a, s, L);
    EXPECT_EQ(w.l, 0);
    EXPECT_EQ(w.freq, 8);
    EXPECT_NEAR(w.amp, amplitude / 2, 0.5);  // half in the positive, half in the negative bin
    ASSERT_EQ(w.crests.size(), 8u);
    // The first of the lowest samples of each trough: the integer profile is flat within
    // +-11 samples of the true crest at 256.
    EXPECT_NEAR(w.crests[0], 256, 11);
    for (size_t i = 1; i < w.crests.size(); ++i)
        EXPECT_EQ(w.crests[i] - w.crests[i - 1], 512) << i;
    // The crests lie at -50, so each sample lies (deviation + 50) below the crest line: the mean
    // depth below the line is the amplitude; every sample adds 5, plus 5/512 for the end sample.
    EXPECT_NEAR(double(w.value), 0.15 * (amplitude + 5 + 5.0 / 512), 0.05);
}

TEST(Washboard, QuarterShiftedCosineIsNotFound) {
    const std::int32_t L = kWaveSamples;
    const LongLineArray a = waveLine(L, 8, 50, -std::numbers::pi / 2), s = flatLine();
    const TWashboardWave w = WashboardWave(a, s, L);
    EXPECT_EQ(w.value, 0);
    EXPECT_TRUE(w.crests.empty());
    EXPECT_LE(std::fabs(w.amp), 5.0 / 8);
}

TEST(Washboard, SpanStartsAtTheFirstColumnWithBothLines) {
    LongLineArray a = waveLine(5680, 8, 50), s = flatLine();
    for (int x = 0; x < 37; ++x)
        a[x] = 0;
    EXPECT_EQ(WashboardWave(a, s, 5680).l, 37);
    for (int x = 0; x < 100; ++x)
        a[x] = 0;
    const TWashboardWave w = WashboardWave(a, s, 5680);
    EXPECT_EQ(w.l, 100);
    EXPECT_DOUBLE_EQ(w.dx, 5580.0 / 4096);
}

TEST(Washboard, LengthsOutsideTheLineReadOnlyInsideIt) {
    const LongLineArray a = waveLine(6400, 8, 50), s = flatLine();
    for (std::int32_t L : {0, 1, 99, 100, 6401, 100000}) {
        QImage dbmp(1280, 830, QImage::Format_BGR888);
        double freq = 0, amp = 0;
        EXPECT_GE(CalcWashbrettHSeg(dbmp, a, s, L, 0.01L, 0.99995L, freq, amp), 0) << L;
        EXPECT_GE(CalcWashbrett(a, L, 0, kLevel, 100, 100, 50), 0) << L;
    }
}

TEST(Washboard, CrestLinesAreDrawnOnTheProfile) {
    const std::int32_t L = kWaveSamples;
    const LongLineArray a = waveLine(L, 8, 50), s = flatLine();
    QImage dbmp(1280, 830, QImage::Format_BGR888);
    dbmp.fill(Qt::black);
    double freq = 0, amp = 0;
    const long double v = CalcWashbrettHSeg(dbmp, a, s, L, 0, 1, freq, amp);
    EXPECT_GT(v, 0);
    // First crest at column 256 of the long image -> 80 in the 1280-wide image, row 395.
    const QColor c = dbmp.pixelColor(80, 395);
    EXPECT_GT(c.red(), 100);
    EXPECT_LT(c.green(), c.red());
    EXPECT_EQ(dbmp.pixelColor(80, 300), QColor(Qt::black));
}

TEST(Washboard, ClassicEvaluationNeedsAtLeast1024Columns) {
    LongLineArray a{};
    for (int x = 0; x < kLongLineSize; ++x)
        a[x] = kLevel + (x % 2 ? 20 : -20);
    EXPECT_EQ(CalcWashbrett(a, 1023, 0, kLevel, 0, 0, 0), 0);
    // +-2 pixels about the base line: 1.5 x (2 + 2).
    EXPECT_NEAR(double(CalcWashbrett(a, 5680, 0, kLevel, 0, 0, 0)), 6.0, 1e-9);
}

TEST(Washboard, ClassicEvaluationTakesTheNearerCircle) {
    LongLineArray a{};
    a[512] = 4020;  // 2 pixels below the base line at row 400, the only column of L = 1024
    EXPECT_NEAR(double(CalcWashbrett(a, 1024, 0, kLevel, 0, 0, 0)), 3.0, 1e-9);
    // A circle through (512, 402) takes the distance to 0.
    EXPECT_NEAR(double(CalcWashbrett(a, 1024, 0, kLevel, 512, 500, 98)), 0.0, 1e-9);
    // A point above the line counts in the other mean; both enter as they are.
    a[512] = 3970;
    EXPECT_NEAR(double(CalcWashbrett(a, 1024, 0, kLevel, 0, 0, 0)), 4.5, 1e-9);
}

TEST(Washboard, OffsetDepthCurveAndTable) {
    TImgCalibration cal;
    cal.ZNFaktor = 1;
    EXPECT_DOUBLE_EQ(WBEFromRaw(cal, 10, 0), 10);
    EXPECT_DOUBLE_EQ(WBEFromRaw(cal, 10, 20), 8);  // "WBOFFSET" 20 takes 2 off the raw value
    EXPECT_DOUBLE_EQ(WBEFromRaw(cal, 1, 20), 0);   // below zero reads as zero
    cal.ZNFaktor = 0.6L;
    EXPECT_NEAR(WBEFromRaw(cal, 100, 0), 60, 1e-9);
    cal.ZNFaktor = 1;
    cal.LUTXW = {0, 0, 5, 10};  // entry 1 is 0: the table is not in use
    cal.LUTYW = {0, 1, 2, 3};
    EXPECT_DOUBLE_EQ(WBEFromRaw(cal, 7, 0), 7);
    cal.LUTXW = {0, 10, 20, 0};
    cal.LUTYW = {0, 1, 3, 0};
    EXPECT_DOUBLE_EQ(WBEFromRaw(cal, 15, 0), 17);
}

}  // namespace
}  // namespace qp
