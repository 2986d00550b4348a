// Washboard measurement of rendered liners: the five frames of a virtual scan go through the
// stitching, the extraction and the wave evaluation with the program's default settings, and the
// results are compared with the geometry the frames were rendered from.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "core/scanline.h"
#include "device/bench_test_util.h"
#include "device/calibration_store.h"
#include "device/virtual_bench.h"
#include "modes/washboard.h"

namespace qp {
namespace {

using bench::testing::defaultCalibration;
using bench::testing::setupFor;

struct Measured {
    std::int32_t L = 0;
    LongLineArray aLine{};
    LongLineArray sLine{};
    TWashboardWave wave;
    double wbe = 0;             // pixels of the scale
    std::vector<double> truth;  // rendered line row per column of the stitched scan
};

Measured measure(const bench::BenchSetup& s) {
    static const TImgCalibration cal = defaultCalibration();
    bench::FrameRenderer r;
    const bench::BenchCapture capture = bench::renderCapture(s, r);
    const std::vector<QImage> frames = bench::captureBuffers(s, capture);
    Measured out;
    // The settings of a fresh installation: wave evaluation, tilt correction, no washboard
    // filter, filter slider 5 (a liner material chosen in washboard mode).
    ScanLineSettings settings;
    settings.mode = CR_WASHBOARD;
    settings.filterPosition = 5;
    settings.NewWBE = true;
    settings.ImgRotate = true;
    settings.WBEFilter = 0;
    settings.WBFilerM = 1.03;
    settings.angle = cal.angle;
    ScanDisplay display;
    long double m = 0, c = 0, kx = 0, ky = 0, kr = 0;
    AnalyzeScan(frames, out.aLine, out.sLine, out.L, m, c, kx, ky, kr, s.scan.offsets, settings,
                display);
    out.wave = WashboardWave(out.aLine, out.sLine, out.L);
    out.wbe = WBEFromRaw(cal, out.wave.value, 0);
    out.truth = bench::outputLineRows(s, capture);
    return out;
}

bench::BenchSetup washboard(double depth, double period, quint64 seed = 1) {
    return setupFor("washboard", {{"depth", QString::number(depth)},
                                  {"period", QString::number(period, 'g', 12)},
                                  {"seed", QString::number(seed)}});
}

TEST(WashboardBench, FlatLinerGivesNoWashboard) {
    for (quint64 seed : {1, 2, 3}) {
        const Measured m = measure(washboard(0, 8, seed));
        EXPECT_EQ(m.wbe, 0) << seed;
        EXPECT_TRUE(m.wave.crests.empty()) << seed;
    }
}

TEST(WashboardBench, WbeGrowsStrictlyWithTheDepth) {
    double last = 0;
    for (double depth : {0.03, 0.06, 0.1, 0.15, 0.2, 0.3, 0.4}) {
        const Measured m = measure(washboard(depth, 8));
        EXPECT_GT(m.wbe, last) << depth;
        last = m.wbe;
    }
}

TEST(WashboardBench, DominantFrequencyIsTheNumberOfRenderedPeriods) {
    const double colsPerMm = 3600 / 25.4;
    for (int periods : {4, 5, 7, 10, 14}) {
        // Whole periods over the scan (5680 columns, all of them with a value).
        const double period = 5680 / colsPerMm / periods;
        const Measured m = measure(washboard(0.15, period));
        EXPECT_EQ(m.wave.l, 0);
        EXPECT_EQ(m.wave.freq, periods) << period;
        EXPECT_GE(int(m.wave.crests.size()), periods - 1) << period;
    }
}

// The stitching aligns each frame on the line height in its first columns and in the previous
// frame's columns one to the left of the overlapping ones, rounded to whole rows. Where the line
// is level at the seams and lies near a whole row there, that alignment is exact, and the long
// profile must follow the rendered one: periods of 1100, 550 and 2200 columns put crests or
// troughs on every seam, and the depths put them on whole rows (2 k rows peak to peak).
TEST(WashboardBench, StitchedProfileFollowsTheRenderedOne) {
    const double colsPerMm = 3600 / 25.4, rowsPerMm = colsPerMm / 0.6;
    auto mm = [](double v, double perMm) { return QString::number(v / perMm, 'g', 12); };
    const struct {
        QString depth, period;
        quint64 seed;
        QMap<QString, QString> more;
    } cases[] = {
        {mm(48, rowsPerMm), mm(1100, colsPerMm), 1, {}},
        {mm(70, rowsPerMm), mm(550, colsPerMm), 2, {{"jitter", "6"}}},
        {mm(24, rowsPerMm), mm(2200, colsPerMm), 3, {{"colour", "gray"}}},
        {mm(60, rowsPerMm), mm(1100, colsPerMm), 4, {{"colour", "black"}, {"jitter", "1"}}},
        {mm(40, rowsPerMm) + "," + mm(8, rowsPerMm),
         mm(550, colsPerMm) + "," + mm(275, colsPerMm),
         5,
         {}},
    };
    for (const auto& c : cases) {
        QMap<QString, QString> values = c.more;
        values["depth"] = c.depth;
        values["period"] = c.period;
        values["seed"] = QString::number(c.seed);
        const bench::BenchSetup s = setupFor("washboard", values);
        const Measured m = measure(s);
        ASSERT_EQ(m.L, bench::scanLength(s.scan));
        ASSERT_EQ(int(m.truth.size()), m.L);
        double sq = 0;
        int n = 0;
        for (int x = 10; x < m.L - 10; ++x, ++n) {
            const double e = m.aLine[size_t(x)] / 10.0 - m.truth[size_t(x)];
            sq += e * e;
        }
        EXPECT_LT(std::sqrt(sq / n), 0.3) << c.seed;
    }
}

// On a sloping seam the one-column difference moves the alignment by the slope, and rounding
// to whole pixels can leave a frame a pixel high or low: each frame still follows the rendered
// profile, offset by whole pixels that change by at most one from seam to seam.
TEST(WashboardBench, FramesOnSlopingSeamsAreOffByWholePixelsAtMost) {
    for (quint64 seed : {1, 2, 3, 4, 5}) {
        bench::BenchSetup s = washboard(0.3, 8, seed);
        if (seed == 5) s = setupFor("washboard", {{"tilt", "0.3"}, {"seed", "5"}});
        const Measured m = measure(s);
        long long lastStep = 0;
        for (int k = 0; k < bench::kScanFrames; ++k) {
            const int from = bench::framePlacement(s.scan, k) + 30;
            const int to =
                (k + 1 < bench::kScanFrames ? bench::framePlacement(s.scan, k + 1) : m.L) - 30;
            double sum = 0, sq = 0;
            for (int x = from; x < to; ++x) {
                const double e = m.aLine[size_t(x)] / 10.0 - m.truth[size_t(x)];
                sum += e, sq += e * e;
            }
            const int n = to - from;
            const double offset = sum / n;
            const long long step = std::llround(offset);
            EXPECT_NEAR(offset, double(step), 0.15) << seed << " frame " << k;
            EXPECT_LE(std::llabs(step - lastStep), 1) << seed << " frame " << k;
            EXPECT_LT(std::sqrt(sq / n - offset * offset), 0.3) << seed << " frame " << k;
            lastStep = step;
        }
    }
}

}  // namespace
}  // namespace qp
