// Profile extraction of a stitched washboard scan against a floor of two plain reading passes
// over the same image. Read the ratios from --benchmark_format=json.

#include <benchmark/benchmark.h>

#include <QImage>
#include <vector>

#include "core/scanline.h"
#include "scan_images.h"

namespace {

constexpr int kW = 5680, kH = 830;
const qp::SegmentArray kOffsets{1100, 1100, 1100, 1100, 1100};

// A stitched scan: a washboard wave with a slight bow, sensor noise on the dark background.
const QImage& stitchedScan() {
    static const QImage img = qpbench::noisyWaveScan(6, 85, 0, 42);
    return img;
}

void BM_FloorTwoPass(benchmark::State& state) {
    const QImage& img = stitchedScan();
    std::vector<std::int32_t> sums(kW);
    for (auto _ : state) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int pass = 0; pass < 2; ++pass) {
            for (int y = 0; y < kH; ++y) {
                const std::uint8_t* row = img.constScanLine(y);
                for (int x = 0; x < kW; ++x)
                    sums[size_t(x)] += row[3 * x];
            }
        }
        benchmark::DoNotOptimize(sums.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FloorTwoPass)->Unit(benchmark::kMillisecond);

void BM_GetLongLineWB(benchmark::State& state) {
    const QImage& img = stitchedScan();
    qp::LongLineArray line{};
    long double m = 0, c = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qp::GetLongLineWB(img, 5, 60, kW, 0, 0, kOffsets, line, m, c));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GetLongLineWB)->Unit(benchmark::kMillisecond);

void BM_GetLongLine(benchmark::State& state) {
    const QImage& img = stitchedScan();
    qp::LongLineArray line{};
    long double m = 0, c = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            qp::GetLongLine(img, (10 - 5) * 5 + 16, 60, kW, 0, 0, kOffsets, line, m, c));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GetLongLine)->Unit(benchmark::kMillisecond);

// The whole post-processing as after a washboard scan: NewWBE on, washboard filter 2, no tilt.
void BM_GetScanLine(benchmark::State& state) {
    qp::ScanLineSettings s;
    s.mode = qp::CR_WASHBOARD;
    s.NewWBE = true;
    s.WBEFilter = 2;
    s.WBFilerM = 1.03;
    s.ImgRotate = false;
    qp::LongLineArray a{}, sl{};
    long double m = 0, c = 0, kx = 0, ky = 0, kr = 0;
    qp::ScanDisplay display;
    for (auto _ : state) {
        state.PauseTiming();
        QImage work = stitchedScan().copy(), rot = work.copy();
        state.ResumeTiming();
        std::int32_t L = kW;
        qp::GetScanLine(work, rot, a, sl, L, m, c, kx, ky, kr, kOffsets, s, display);
        benchmark::DoNotOptimize(display.dbmp.constBits());
    }
}
BENCHMARK(BM_GetScanLine)->Unit(benchmark::kMillisecond);

}  // namespace
