// The whole washboard analysis of a stored 5680-column scan, from the decoded image to the WBE
// label, as loading it in the main window runs it. Compare with BM_FloorTwoPass (two plain
// reading passes over a scan of the same size) in the same run.

#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <numbers>
#include <random>
#include <utility>

#include "app/session.h"
#include "core/sample_image.h"

namespace {

constexpr int kW = 5680, kH = 830;

// A stored scan as the instrument writes it: washboard waves on a slight bow, a line about five
// rows wide, sensor noise, the mode and length markers. Decoding is not timed, so the pixels
// are made here directly.
const QImage& storedScan() {
    static const QImage img = [] {
        QImage im(kW, kH, QImage::Format_BGR888);
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> noise(0, 40);
        for (int y = 0; y < kH; ++y) {
            std::uint8_t* row = im.scanLine(y);
            for (int i = 0; i < 3 * kW; ++i)
                row[i] = std::uint8_t(noise(rng));
        }
        for (int x = 0; x < kW; ++x) {
            const double centre = 420 + 5 * std::cos(2 * std::numbers::pi * x / 710.0) +
                                  2e-6 * (x - 2840.0) * (x - 2840.0);
            for (int y = int(centre) - 6; y <= int(centre) + 6; ++y) {
                const double d = (y - centre) / 2.0;
                const int v = int(240 * std::exp(-d * d)) + noise(rng);
                std::uint8_t* p = im.scanLine(y) + 3 * x;
                p[0] = p[1] = p[2] = std::uint8_t(std::min(255, v));
            }
        }
        qp::WriteModeMarker(im, qp::CR_WASHBOARD);
        qp::WriteScanLength(im, kW);
        return im;
    }();
    return img;
}

// The load path of a stored washboard scan after decoding, with the settings of a fresh
// configuration (the tilt correction on) or with the tilt correction off.
void washboardAnalysis(benchmark::State& state, bool rotate) {
    qp::MeasurementSession s;
    s.ImgRotate = rotate;
    s.ImgCalibration.PixelPerInch = 3600;
    s.ImgCalibration.ZNFaktor = 0.6L;
    s.WashboardbtnClick();
    const auto ddx = s.ScanOffsets();
    storedScan();  // generated and decoded once, outside the timing
    for (auto _ : state) {
        // What the load path does once the file is decoded.
        s.ibmp = storedScan();
        QImage extraction = s.ibmp, rotation = s.ibmp;
        s.scan = qp::TScanValues{};
        s.scan.L = qp::ReadScanLength(s.ibmp);
        s.LongLine.fill(0);
        s.GetScanLine(extraction, rotation, s.LongLine, s.SLongLine, s.scan, ddx);
        s.AnalyzeWaschbrett(s.LongLine, s.SLongLine, s.scan);
        // Read-only: the read-write form lets GCC write a stale register back into the double.
        benchmark::DoNotOptimize(std::as_const(s.WBEValue));
    }
    state.counters["wbe_px"] = s.WBEValue;
}
void BM_WashboardAnalysis(benchmark::State& state) {
    washboardAnalysis(state, true);
}
BENCHMARK(BM_WashboardAnalysis)->Unit(benchmark::kMillisecond);

void BM_WashboardAnalysisNoTilt(benchmark::State& state) {
    washboardAnalysis(state, false);
}
BENCHMARK(BM_WashboardAnalysisNoTilt)->Unit(benchmark::kMillisecond);

}  // namespace
