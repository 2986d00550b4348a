// Fourier transform and windowed means at the sizes the measurements use: 8192-point transforms
// and long scan lines of 6401 entries. Each group has a floor (a plain copy of the same data)
// so the figures read as ratios within one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/numbers.h"
#include "core/numeric.h"
#include "core/profile.h"

namespace {

// A fixed seed (3) gives every run the same signal: uniform values 3000..5000 plus a sine of
// amplitude 400. The vector holds 8193 entries, but only indices 0..8191 are filled, so the last
// one stays 0.
std::vector<double> signal8192() {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> u(3000, 5000);
    std::vector<double> x(8193);
    for (int i = 0; i < 8192; ++i)
        x[i] = u(rng) + 400 * std::sin(i / 40.0);
    return x;
}

// About 5% of the entries (pick below 5 of 0..99) are -1. The rest lie near 4000, following a ±500
// sine plus noise of ±30. The window-by-window reference below skips entries that are not
// positive, so the -1 entries act as gaps.
std::vector<std::int32_t> longLine() {
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> noise(-30, 30), pick(0, 99);
    std::vector<std::int32_t> line(6401);
    for (int i = 0; i < 6401; ++i)
        line[i] = pick(rng) < 5 ? -1 : 4000 + int(500 * std::sin(i / 120.0)) + noise(rng);
    return line;
}

// This does the same per-iteration preparation as BM_FFT1D_8192 (restore x, zero y), so the
// difference between the two is the transform alone.
void BM_Floor_Copy_8192(benchmark::State& state) {
    const std::vector<double> src = signal8192();
    std::vector<double> x(8193), y(8193);
    for (auto _ : state) {
        x = src;
        std::fill(y.begin(), y.end(), 0.0);
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
    }
}
BENCHMARK(BM_Floor_Copy_8192);

void BM_FFT1D_8192(benchmark::State& state) {
    const std::vector<double> src = signal8192();
    std::vector<double> x(8193), y(8193);
    for (auto _ : state) {
        x = src;
        std::fill(y.begin(), y.end(), 0.0);
        // The 13 matches 8192 = 2^13 points. x and y are restored before each call so every
        // transform starts from the same input.
        qp::FFT1D(1, 13, x, y);
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
    }
}
BENCHMARK(BM_FFT1D_8192);

void BM_Floor_Copy_6401(benchmark::State& state) {
    const std::vector<std::int32_t> src = longLine();
    std::vector<std::int32_t> line(6401);
    for (auto _ : state) {
        line = src;
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_Floor_Copy_6401);

void BM_Glaetten_6401(benchmark::State& state) {
    const std::vector<std::int32_t> src = longLine();
    std::vector<std::int32_t> line(6401);
    for (auto _ : state) {
        line = src;
        // Indices 0..6400 inclusive cover the whole 6401-entry line.
        qp::Glaetten(line, 0, 6400);
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_Glaetten_6401);

// The argument is the half-width d; the cost must not grow with it.
void BM_StarkGlaetten_6401(benchmark::State& state) {
    const std::vector<std::int32_t> src = longLine();
    std::vector<std::int32_t> line(6401);
    // d comes from the registered arguments 10, 30 and 250.
    const int d = int(state.range(0));
    for (auto _ : state) {
        line = src;
        // c = 1000 and f = 1.5 are the same values the window-by-window reference uses, so the two
        // benchmarks compute comparable results.
        qp::StarkGlaetten(line, 0, 6400, d, 1000, 1.5);
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_StarkGlaetten_6401)->Arg(10)->Arg(30)->Arg(250);

void BM_StarkGlaettenSym_6401(benchmark::State& state) {
    const std::vector<std::int32_t> src = longLine();
    std::vector<std::int32_t> line(6401);
    const int d = int(state.range(0));
    for (auto _ : state) {
        line = src;
        qp::StarkGlaettenSym(line, 0, 6400, d, 0, 1.003, 1.006);
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_StarkGlaettenSym_6401)->Arg(10)->Arg(30)->Arg(250);

// The window-by-window definition, for the ratio the prefix sums buy.
void BM_StarkGlaettenWindowByWindow_6401(benchmark::State& state) {
    const std::vector<std::int32_t> src = longLine();
    std::vector<std::int32_t> line(6401);
    const int d = int(state.range(0));
    const double c = 1000, f = 1.5;
    for (auto _ : state) {
        line = src;
        // For each x, the window [x-d, x+d] is clipped to 0..6400, for example 0..10 at x = 0 with
        // d = 10. Only src is read, never line, so values already written do not feed later
        // windows.
        for (int x = 0; x <= 6400; ++x) {
            long long sum = 0;
            int count = 0;
            for (int i = std::max(0, x - d); i <= std::min(6400, x + d); ++i)
                if (src[i] > 0) sum += qp::roundEven(src[i] - c), ++count;
            // Example: positive window values 4100 and 4300 give a sum of 3100 + 3300 = 6400 and a
            // count of 2, so the result is 1000 + 1.5 × 3200 = 5800. A window with no positive
            // entry yields -1.
            line[x] = count > 0 ? qp::roundEven32(c + f * sum / count) : -1;
        }
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_StarkGlaettenWindowByWindow_6401)->Arg(10)->Arg(30)->Arg(250);

void BM_RemoveSpikesMorph_6401(benchmark::State& state) {
    const std::vector<std::int32_t> src = longLine();
    std::vector<std::int32_t> line(6401);
    // r comes from the registered arguments 20 and 250.
    const int r = int(state.range(0));
    for (auto _ : state) {
        line = src;
        qp::RemoveSpikesMorph(line, r);
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_RemoveSpikesMorph_6401)->Arg(20)->Arg(250);

}  // namespace
