/*
 * Builds the benchmarks' test images in memory: a synthetic wave scan drawn from fixed-seed noise,
 * and an "E" flute capture rendered once through the virtual bench and then shared by every
 * caller.
 */
#include "scan_images.h"

#include "device/virtual_bench.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

namespace qpbench {

QImage noisyWaveScan(double amplitude, double period, double phase, unsigned seed) {
    constexpr int kW = 5680, kH = 830;
    QImage im(kW, kH, QImage::Format_BGR888);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(0, 40);
    // First, all three channels of every pixel are filled with noise from 0 to 40.
    for (int y = 0; y < kH; ++y) {
        std::uint8_t* row = im.scanLine(y);
        for (int i = 0; i < 3 * kW; ++i)
            row[i] = std::uint8_t(noise(rng));
    }
    for (int x = 0; x < kW; ++x) {
        // The bow is 2e-6 × (x − 2840)². It is 0 at the middle column and about 16 rows at either
        // end, so the centre stays near rows 420..436 plus the wave amplitude.
        const double centre = 420 +
                              amplitude * std::sin(2 * std::numbers::pi * x / period + phase) +
                              2e-6 * (x - 2840.0) * (x - 2840.0);
        // Thirteen rows around the centre get a grey Gaussian of peak 240. Two rows off, the value
        // drops to about 88, and six rows off to nearly 0. The sum with noise is capped at 255.
        for (int y = int(centre) - 6; y <= int(centre) + 6; ++y) {
            const double d = (y - centre) / 2.0;
            const int v = int(240 * std::exp(-d * d)) + noise(rng);
            std::uint8_t* p = im.scanLine(y) + 3 * x;
            p[0] = p[1] = p[2] = std::uint8_t(std::min(255, v));
        }
    }
    return im;
}

const QImage& fluteImage() {
    // The image is built on the first call only. The error text from makeBenchSetup is not
    // checked.
    static const QImage img = [] {
        qp::bench::BenchSetup s;
        QString error;
        qp::bench::makeBenchSetup("flute", {{"flute", "E"}}, &s, &error);
        qp::bench::FrameRenderer r;
        return qp::bench::captureImage(s, qp::bench::renderCapture(s, r));
    }();
    return img;
}

}  // namespace qpbench
