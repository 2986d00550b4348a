// The calibration's work per capture and per live frame. The floor (BM_FrameCopyFloor, one plain
// copy of a frame) runs in the same program; a camera frame lasts 66.7 ms at 15 frames per second.

#include <benchmark/benchmark.h>

#include "app/session.h"
#include "app/session_camera.h"
#include "device/calibration_lines.h"
#include "device/virtual_bench.h"

namespace {

QImage benchTarget(const char* mode, bool capture) {
    qp::bench::BenchSetup s;
    QString error;
    qp::bench::makeBenchSetup(mode, {}, &s, &error);
    qp::bench::FrameRenderer r;
    if (!capture) return qp::bench::renderBenchFrame(r, s, {}, 0, 3);
    return qp::bench::captureImage(s, qp::bench::renderCapture(s, r));
}

// One bead capture of 1280 x 1024: the filters, the lines, the bead's feet and the analysis
// picture, as CalcCalib runs them.
void BM_CalcCalib(benchmark::State& state) {
    const QImage capture = benchTarget("calib-bead", true);
    qp::TRilloxMess m;
    for (auto _ : state) {
        QImage d = capture, i;
        const qp::TCalibCapture c = qp::AnalyseCalibrationCapture(d, i, m);
        benchmark::DoNotOptimize(c.dy);
    }
}
BENCHMARK(BM_CalcCalib)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The calibration window's work per live frame: the half-size view, the brightness under the
// marker and the marker.
void BM_CalibrationPreview(benchmark::State& state) {
    const QImage frame = benchTarget("calib-flat", false);
    qp::MeasurementSession s;
    qp::SessionCamera& cam = qp::SessionCamera::install(s);
    s.calibactive = 1;
    s.CalibFrm().SetCalEllipse();
    for (auto _ : state) {
        cam.PreviewImage(frame);
        benchmark::DoNotOptimize(s.CalibFrm().CALImg.constBits());
    }
}
BENCHMARK(BM_CalibrationPreview)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
