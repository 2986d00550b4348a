// The whole washboard analysis of a stored 5680-column scan, from the decoded image to the WBE
// label, as loading it in the main window runs it. Compare with BM_FloorTwoPass (two plain
// reading passes over a scan of the same size) in the same run.

#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <numbers>
#include <utility>

#include "app/session.h"
#include "core/sample_image.h"
#include "scan_images.h"

namespace {

constexpr int kW = 5680;

// A stored scan as the instrument writes it: washboard waves on a slight bow, sensor noise, the
// mode and length markers.
const QImage& storedScan() {
    static const QImage img = [] {
        QImage im = qpbench::noisyWaveScan(5, 710, std::numbers::pi / 2, 7);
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
