// Rendering speed of the virtual bench: the simulated camera renders one frame per live-view
// frame (15 per second), so a frame must take well under 67 ms; the target is 30 ms.

#include <benchmark/benchmark.h>

#include <cstring>

#include "device/virtual_bench.h"

namespace {

qp::bench::BenchSetup setupOf(const char* mode) {
    qp::bench::BenchSetup s;
    QString error;
    qp::bench::makeBenchSetup(mode, {}, &s, &error);
    return s;
}

// Floor: one plain pass writing a frame's bytes.
void BM_FrameFill(benchmark::State& state) {
    QImage img(qp::kFrameWidth, qp::kFrameHeight, QImage::Format_BGR888);
    int v = 0;
    for (auto _ : state) {
        std::memset(img.bits(), ++v & 0xFF, size_t(img.sizeInBytes()));
        benchmark::DoNotOptimize(img.bits());
    }
}
BENCHMARK(BM_FrameFill)->Unit(benchmark::kMillisecond);

void renderFrames(benchmark::State& state, const char* mode, bool trapezoid) {
    const qp::bench::BenchSetup s = setupOf(mode);
    qp::bench::FrameRenderer r;
    const qp::bench::Exposure e =
        qp::bench::modeExposure(s.mode, s.camera, s.sample.colour, s.brightness, s.calibration);
    qp::bench::FrameView v;
    v.trapezoid = trapezoid;
    quint64 seed = 1;
    for (auto _ : state) {
        QImage img = r.render(s.sample, s.camera, e, v, ++seed);
        benchmark::DoNotOptimize(img.bits());
    }
}

// The live view of the washboard mode (the program's start mode).
void BM_RenderFrame(benchmark::State& state) {
    renderFrames(state, "washboard", false);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

// The heaviest frame: a roll face filling half the frame, through the trapezoid distortion.
void BM_RenderRollFrame(benchmark::State& state) {
    renderFrames(state, "rollp", true);
}
BENCHMARK(BM_RenderRollFrame)->Unit(benchmark::kMillisecond);

}  // namespace
