// The roll analysis of a 1280 x 1300 roll capture rendered by the virtual bench. Compare
// BM_RollEdgeSearch (the edge search of every column) with BM_FloorRollRead (one pass summing
// channel 0 of rows 0 .. 1020 per column) in the same run; BM_RollAnalysis (GetRoll whole) must
// fit in one camera frame (66.7 ms).

#include <benchmark/benchmark.h>

#include <QImage>

#include "device/virtual_bench.h"
#include "modes/roll.h"

namespace {

const QImage& rollCapture() {
    static const QImage img = [] {
        qp::bench::BenchSetup s;
        QString error;
        qp::bench::makeBenchSetup("roll", {}, &s, &error);
        qp::bench::FrameRenderer r;
        return qp::bench::captureImage(s, qp::bench::renderCapture(s, r));
    }();
    return img;
}

void BM_FloorRollRead(benchmark::State& state) {
    const QImage& img = rollCapture();
    std::vector<std::int32_t> sums(size_t(img.width()));
    for (auto _ : state) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = 0; y < qp::kRollEdgeRowsNeeded; ++y) {
            const uchar* l = img.constScanLine(y);
            for (int x = 0; x < img.width(); ++x)
                sums[size_t(x)] += l[3 * x];
        }
        benchmark::DoNotOptimize(sums.data());
    }
}
BENCHMARK(BM_FloorRollRead)->Unit(benchmark::kMillisecond);

void BM_RollEdgeSearch(benchmark::State& state) {
    const QImage& img = rollCapture();
    qp::FeatureLine m{};
    for (auto _ : state) {
        qp::RollEdgeSearch(img, 10, 0, m);
        benchmark::DoNotOptimize(m.data());
    }
}
BENCHMARK(BM_RollEdgeSearch)->Unit(benchmark::kMillisecond);

void BM_RollAnalysis(benchmark::State& state) {
    const QImage& img = rollCapture();
    qp::TRilloxMess r;
    for (auto _ : state) {
        qp::ClearRilloxMess(r);
        const qp::TRollResult res =
            qp::GetRoll(img, qp::TRollRect{20, 10, img.width() - 21}, 0, 0.006, 1.0, 1.0, r);
        benchmark::DoNotOptimize(res.found);
    }
    state.counters["h_px"] = r.h;
}
BENCHMARK(BM_RollAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace
