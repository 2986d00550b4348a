/*
 * Checks that FilterCalibrationCapture gives byte for byte what the image routines give when run
 * one after another, on bench targets and on noise, and that AnalyseCalibrationCapture's results
 * do not depend on what its second image held before.
 */
#include "device/calibration_lines.h"

#include <gtest/gtest.h>

#include <cstring>

#include "calibration_bench.h"
#include "core/image_ops.h"

namespace qp {
namespace {

// The calibration capture's filters written out as the image routines run them, on a fresh
// second image.
QImage filterChain(QImage d) {
    QImage i;
    d = toBGR888(d);
    // Each routine writes into its second argument, so the two smoothing passes go from d to i and
    // back, and after three rounds the smoothed image is in d again.
    for (int k = 0; k < 3; ++k) {
        SmoothCh(d, i, 2);
        SmoothCh(i, d, 2);
    }
    LContrast(d, i, 50, 20);
    // A deep copy, so d holds its own pixel data before ContrastCH writes into i.
    d = i.copy();
    ContrastCH(d, i, 10, 2);
    InvImgCh(i, d, 2);
    return d;
}

// A repeatable noise image: each pixel takes the upper 24 bits of the seed after a linear
// congruential step, so the same seed always gives the same picture.
QImage noise(int w, int h, std::uint32_t seed) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            img.setPixel(x, y, seed >> 8);
        }
    return img;
}

TEST(CalibrationFilter, GivesTheValuesOfTheImageRoutinesChain) {
    struct Case {
        const char* name;
        QImage capture;
    } cases[] = {
        {"bead", test::benchTargetCapture("calib-bead")},
        {"groove", test::benchTargetCapture("calib-groove")},
        {"check step", test::benchTargetCapture("verify-step")},
        {"noise, not 24-bit", noise(211, 67, 9)},
        {"two rows", noise(40, 2, 3)},
    };
    // The noise cases cover what the bench targets do not: an RGB32 image that must be converted,
    // and an image only two rows high.
    for (const auto& c : cases) {
        const QImage got = FilterCalibrationCapture(c.capture);
        const QImage want = filterChain(c.capture);
        ASSERT_EQ(got.size(), want.size()) << c.name;
        ASSERT_EQ(got.format(), want.format()) << c.name;
        // Only the pixel bytes of each row are compared, three per pixel, so padding at the end of
        // a scan line is left out.
        for (int y = 0; y < want.height(); ++y)
            ASSERT_EQ(0, std::memcmp(got.constScanLine(y), want.constScanLine(y),
                                     size_t(3 * want.width())))
                << c.name << ", row " << y;
    }
}

TEST(CalibrationFilter, TheCaptureBeforeLeavesNoTrace) {
    // The session hands the analysis the image it filled last time as the second image.
    const QImage bead = test::benchTargetCapture("calib-bead");
    // The first run gets an empty second image, the second a white BGR888 image of the same size;
    // equal results show that the analysis overwrites all of it.
    QImage d1 = bead, i1, d2 = bead, i2 = QImage(bead.size(), QImage::Format_BGR888);
    i2.fill(Qt::white);
    TRilloxMess m1, m2;
    const TCalibCapture a = AnalyseCalibrationCapture(d1, i1, m1);
    const TCalibCapture b = AnalyseCalibrationCapture(d2, i2, m2);
    EXPECT_EQ(d1, d2);
    EXPECT_EQ(i1, i2);
    EXPECT_EQ(a.found, CalibFeature::Bead);
    EXPECT_EQ(a.dy, b.dy);
    EXPECT_EQ(a.dx, b.dx);
    EXPECT_EQ(a.analysis, b.analysis);
}

}  // namespace
}  // namespace qp
