// The crease extraction and geometry of a 5680-column scan rendered by the virtual bench, as a
// crease capture runs them. Compare with BM_FloorTwoPass (two plain reading passes over a scan
// of the same size) in the same run.

#include <benchmark/benchmark.h>

#include <QImage>

#include "device/virtual_bench.h"
#include "modes/crease.h"

namespace {

const QImage& creaseScan() {
    static const QImage img = [] {
        qp::bench::BenchSetup s;
        QString error;
        qp::bench::makeBenchSetup("crease", {}, &s, &error);
        qp::bench::FrameRenderer r;
        return qp::bench::captureImage(s, qp::bench::renderCapture(s, r));
    }();
    return img;
}

void BM_CreaseAnalysis(benchmark::State& state) {
    const QImage& img = creaseScan();
    const qp::SegmentArray offsets{1100, 1100, 1100, 1100, 1100};
    qp::TImgCalibration cal;
    cal.PixelPerInch = 3600;
    cal.XSlope = 1;
    cal.ZNFaktor = 0.6L;
    qp::LongLineArray line{};
    qp::TRilloxMess rec;
    const std::int32_t L = std::min(img.width(), 5680);
    for (auto _ : state) {
        long double m = 0, c = 0;
        qp::GetLongLineCrease(img, (10 - 5) * 5 + 128, 60, L, 0, 0, offsets, line, m, c);
        benchmark::DoNotOptimize(qp::CalcCrease(line, L, m, c, cal, rec));
        benchmark::ClobberMemory();
    }
    state.counters["columns"] = L;
}
BENCHMARK(BM_CreaseAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace
