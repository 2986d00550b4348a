// The whole single-face flute analysis of a 1280 x 830 flute image after decoding, as a capture
// or a loaded image runs it: profile, crest and valleys, grid, marks and result picture. Compare
// with BM_FluteFloorTwoPass (two plain reading passes over the same image) in the same run; the
// camera delivers a frame every 66.7 ms.

#include <benchmark/benchmark.h>

#include <QImage>
#include <utility>
#include <vector>

#include "app/session.h"
#include "device/virtual_bench.h"
#include "modes/flute.h"
#include "scan_images.h"

using qpbench::fluteImage;

namespace {

void BM_FluteFloorTwoPass(benchmark::State& state) {
    const QImage& img = fluteImage();
    std::vector<std::int32_t> sums(size_t(img.width()));
    for (auto _ : state) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int pass = 0; pass < 2; ++pass)
            for (int y = 0; y < img.height(); ++y) {
                const std::uint8_t* row = img.constScanLine(y);
                for (int x = 0; x < img.width(); ++x)
                    sums[size_t(x)] += row[3 * x];
            }
        benchmark::DoNotOptimize(sums.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FluteFloorTwoPass)->Unit(benchmark::kMillisecond);

void BM_FluteAnalysis(benchmark::State& state) {
    qp::MeasurementSession s;
    s.ImgCalibration.PixelPerInch = 3600;
    s.ImgCalibration.ZNFaktor = 0.6L;
    s.ImgCalibration.ZFaktor = 0.6;
    s.ImgCalibration.XSlope = 1;
    s.FlutebtnClick();
    s.ReferencebtnClick();
    s.chooseFlute("E");
    fluteImage();
    for (auto _ : state) {
        s.dbmp = fluteImage();
        s.AnalyzeSingleFaced();
        benchmark::DoNotOptimize(std::as_const(s.GRillox.height));
    }
    state.counters["height_px"] = s.GRillox.height;
}
BENCHMARK(BM_FluteAnalysis)->Unit(benchmark::kMillisecond);

// The profile, crest and valleys alone.
void BM_GetSingleFaced(benchmark::State& state) {
    const QImage& img = fluteImage();
    qp::TRilloxMess r;
    for (auto _ : state) {
        qp::ClearRilloxMess(r);
        benchmark::DoNotOptimize(qp::GetSingleFaced(img, qp::FluteRect(img), 41, 160, 0, 0, r));
    }
}
BENCHMARK(BM_GetSingleFaced)->Unit(benchmark::kMillisecond);

}  // namespace
