// The live view: every camera frame (15 per second) goes through PreviewImage and is converted
// for the screen on the GUI thread, so together they must stay well inside a frame period; the
// target is 10 ms of CPU per frame. The floor is one plain copy of the frame's bytes.

#include <benchmark/benchmark.h>

#include <cstring>

#include "app/session.h"
#include "app/session_camera.h"
#include "device/virtual_bench.h"

namespace {

QImage washboardFrame() {
    qp::bench::BenchSetup s;
    QString error;
    qp::bench::makeBenchSetup("washboard", {}, &s, &error);
    qp::bench::FrameRenderer r;
    return qp::bench::renderBenchFrame(r, s, qp::bench::Exposure{}, 0, 1);
}

void BM_FrameCopyFloor(benchmark::State& state) {
    const QImage frame = washboardFrame();
    QImage copy(frame.size(), frame.format());
    for (auto _ : state) {
        std::memcpy(copy.bits(), frame.constBits(), size_t(frame.sizeInBytes()));
        benchmark::DoNotOptimize(copy.bits());
    }
}
BENCHMARK(BM_FrameCopyFloor)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// PreviewImage of a washboard frame in the enlarged live view, then the conversion of the
// picture to the 32-bit format the screen is painted from.
void BM_PreviewImage(benchmark::State& state) {
    const QImage frame = washboardFrame();
    qp::MeasurementSession s;
    qp::SessionCamera& cam = qp::SessionCamera::install(s);
    s.creasetype = qp::CR_WASHBOARD;
    s.MaxPrev = true;
    s.ImgCalibration.top = 192;
    s.ImgCalibration.CorrTop = 292;
    for (auto _ : state) {
        cam.PreviewImage(frame);
        const QImage shown = s.AnalyseImg.convertToFormat(QImage::Format_RGB32);
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_PreviewImage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
