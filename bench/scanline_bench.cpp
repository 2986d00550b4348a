// Profile extraction of a stitched washboard scan against a floor of two plain reading passes
// over the same image. Read the ratios from --benchmark_format=json.

#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "core/scanline.h"

namespace {

constexpr int kW = 5680, kH = 830;
const qp::SegmentArray kOffsets{1100, 1100, 1100, 1100, 1100};

// A stitched scan: a washboard wave with a slight bow, a line about five rows wide, sensor
// noise on the dark background.
const QImage& stitchedScan() {
    static const QImage img = [] {
        QImage im(kW, kH, QImage::Format_BGR888);
        std::mt19937 rng(42);
        std::uniform_int_distribution<int> noise(0, 40);
        for (int y = 0; y < kH; ++y) {
            std::uint8_t* row = im.scanLine(y);
            for (int i = 0; i < 3 * kW; ++i)
                row[i] = std::uint8_t(noise(rng));
        }
        for (int x = 0; x < kW; ++x) {
            const double centre = 420 + 6 * std::sin(2 * std::numbers::pi * x / 85.0) +
                                  2e-6 * (x - 2840.0) * (x - 2840.0);
            for (int y = int(centre) - 6; y <= int(centre) + 6; ++y) {
                const double d = (y - centre) / 2.0;
                const int v = int(240 * std::exp(-d * d)) + noise(rng);
                std::uint8_t* p = im.scanLine(y) + 3 * x;
                p[0] = p[1] = p[2] = std::uint8_t(std::min(255, v));
            }
        }
        return im;
    }();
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
