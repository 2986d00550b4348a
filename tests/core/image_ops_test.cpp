/*
 * Checks the image operations pixel by pixel on small 24-bit images from image_fixtures. Most
 * sizes and values are chosen so that each expected byte can be worked out by hand, including
 * halves that round to even. The last test compares the fast rotation with a per-pixel definition
 * on random bytes at several angles.
 */
#include "core/image_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "core/image_fixtures.h"

using namespace qp;
using namespace qp::testing;

TEST(RoundDivEven, HalvesGoToEven) {
    struct Case {
        long long n, d, want;
    } cases[] = {{5, 2, 2},  {7, 2, 4}, {-5, 2, -2}, {-7, 2, -4}, {10, 4, 2},
                 {11, 4, 3}, {9, 4, 2}, {5, -2, -2}, {0, 3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(roundDivEven(c.n, c.d), c.want) << c.n << "/" << c.d;
}

TEST(BRKombi, CountZeroCopiesChannelZeroAsGray) {
    QImage f0(4, 6, QImage::Format_BGR888);
    // In BGR888 byte 0 holds blue, so channel 0 is 77 and every channel of the result must become
    // 77.
    f0.fill(QColor(10, 20, 77));  // red 10, green 20, blue 77
    std::vector<QImage> frames{f0};
    QImage result = grayImage(4, 6, 0);
    BRKombi(result, frames, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(px(result, x, y)[c], 77);
}

TEST(BRKombi, BandsBlendIntoTheirNeighbours) {
    // Two frames, 11 rows: bands of 5 rows; row 1 has fr = 0.2 -> (100 + 0.2 * 201) / 1.2,
    // row 5 fl = 1 -> 150.5 -> 150 (halves to even); the leftover row 10 is the last frame.
    std::vector<QImage> frames{grayImage(3, 11, 100), grayImage(3, 11, 201)};
    QImage result = grayImage(3, 11, 0);
    BRKombi(result, frames, 1);
    // Row 1 works out as (100 + 40.2) / 1.2 = 116.8, giving 117; rows 0 and 10 stay pure frames.
    const int want[11] = {100, 117, 129, 138, 145, 150, 156, 163, 172, 184, 201};
    for (int y = 0; y < 11; ++y)
        EXPECT_EQ(ch0(result, 1, y), want[y]) << "row " << y;

    QImage untouched = grayImage(3, 11, 9);
    BRKombi(untouched, frames, -1);  // no frame to fuse
    EXPECT_EQ(ch0(untouched, 0, 0), 9);
}

TEST(BRKombiIMBR, WeightsScaleAndClip) {
    std::vector<QImage> one{grayImage(2, 2, 51)};
    QImage r;
    const double w5[] = {5};
    BRKombiIMBR(r, one, 1, w5);
    EXPECT_EQ(ch0(r, 1, 1), 10);  // 51 * 5 / 255 * 10 / 1

    std::vector<QImage> two{grayImage(2, 2, 255), grayImage(2, 2, 0)};
    // A large weight on a white frame overflows, and the result must clip at 255.
    const double big[] = {IMBR[18], IMBR[0]};
    BRKombiIMBR(r, two, 2, big);
    EXPECT_EQ(ch0(r, 0, 0), 255);
    const double small[] = {IMBR[0], IMBR[1]};  // 2 and 4: (2 + 0) * 10 / 2 = 10
    BRKombiIMBR(r, two, 2, small);
    // Channel 2 is checked, so the value reaches every channel and not just channel 0.
    EXPECT_EQ(px(r, 0, 0)[2], 10);
}

TEST(BRKombiRoll, PicksTheExposureWithEnoughBrightPixels) {
    // Frame 0 too dark everywhere, frame 1 bright: every column takes frame 1 and is then
    // normalised to full white; rows below aHeight keep frame 0.
    std::vector<QImage> frames{grayImage(40, 60, 50), grayImage(40, 60, 200)};
    QImage r;
    // The call returns the index of the frame it chose, 1 here and 0 below.
    EXPECT_EQ(BRKombiRoll(r, frames, 0, 2, 1280, 1280, 50, 120, 30, 1), 1);
    EXPECT_EQ(ch0(r, 20, 0), 255);
    EXPECT_EQ(ch0(r, 1, 50), 255);
    EXPECT_EQ(ch0(r, 38, 25), 255);
    EXPECT_EQ(ch0(r, 0, 10), 0);  // empty smoothing window at the outer columns
    EXPECT_EQ(ch0(r, 39, 10), 0);
    EXPECT_EQ(ch0(r, 20, 51), 50);

    // Too few frames for a choice: a copy of frame 0.
    EXPECT_EQ(BRKombiRoll(r, frames, 0, 1, 1280, 1280, 50, 120, 30, 1), 0);
    EXPECT_EQ(ch0(r, 20, 10), 50);
}

TEST(TrapezLin, EqualWidthsCopyExceptTheRightEdge) {
    QImage src(10, 5, QImage::Format_BGR888);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            setGrayPx(src, x, y, 10 * x + y);
    QImage r = grayImage(10, 5, 255);
    // With equal widths no column is shifted, but column 8 repeats column 6 and column 9 stays at
    // the fill of 255.
    TrapezLin(src, r, 1280, 1280);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x <= 7; ++x)
            EXPECT_EQ(ch0(r, x, y), 10 * x + y);
        EXPECT_EQ(ch0(r, 8, y), 10 * 6 + y);
        EXPECT_EQ(ch0(r, 9, y), 255);
    }
}

TEST(TrapezLin, BottomRowIsWidened) {
    // factor (dxOben - dxUnten) / (H - 1) = -0.2; row 10: c = x + round(-2 * (4 - x) / 8).
    QImage src(10, 11, QImage::Format_BGR888);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 10; ++x)
            setGrayPx(src, x, y, 10 * x);
    QImage r = grayImage(10, 11, 255);
    TrapezLin(src, r, 1280, 1282);
    // Column 2 gives 2 + round(-0.5) = 2 and column 6 gives 6 + round(0.5) = 6, both halves to
    // even; from column 7 on the right edge repeats 60, and column 9 stays at 255.
    const int want[10] = {0, 0, 20, 30, 40, 50, 60, 60, 60, 255};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(ch0(r, x, 10), want[x]) << "column " << x;
    // Row 0 is not widened, so column 1 keeps its own 10.
    EXPECT_EQ(ch0(r, 1, 0), 10);
}

TEST(RotateBitmapMethod, ZeroCopiesQuarterTurnMapsAndEdgeFills) {
    QImage src(6, 4, QImage::Format_BGR888);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            setGrayPx(src, x, y, 10 * x + y);
    QImage r;
    RotateBitmapMethod(src, r, 2, 2, 0.0, 0x0000FF);
    // Angle zero must give the source image exactly.
    EXPECT_EQ(r, src);

    RotateBitmapMethod(src, r, 2, 2, std::numbers::pi / 2, 0x0000FF);
    EXPECT_EQ(ch0(r, 3, 2), 10 * 2 + 3);  // result (i, j) <- source (2 - dj, 2 + di)
    EXPECT_EQ(ch0(r, 2, 0), 10 * 4 + 2);
    const std::uint8_t* edge = px(r, 5, 0);  // source row 5 does not exist
    EXPECT_EQ(edge[0], 0);
    EXPECT_EQ(edge[2], 255);  // red edge colour
}

TEST(GetBRMaxY, WeightedRowOfBrightPixels) {
    QImage img = grayImage(40, 700, 0);
    for (int x = 0; x < 40; ++x)
        setGrayPx(img, x, 300, 200);
    // Only pixels above 128 count, so the single bright row 300 is the answer.
    EXPECT_EQ(GetBRMaxY(img, {1, 20, 31, 620}, 0), 300);

    QImage black = grayImage(40, 700, 0);
    // With no bright pixel the result is the middle of the window's rows, (20 + 620) / 2 = 320.
    EXPECT_EQ(GetBRMaxY(black, {1, 20, 31, 620}, 0), 320);
    EXPECT_EQ(GetBRMaxY(black, {1, 20, 31, 621}, 0), 320);  // 320.5 -> even

    QImage two = grayImage(40, 700, 128);  // 128 is not above 128
    for (int x = 0; x < 40; ++x)
        setGrayPx(two, x, 100, 200), setGrayPx(two, x, 111, 200);
    EXPECT_EQ(GetBRMaxY(two, {1, 20, 31, 620}, 0), 106);  // 105.5 -> 106

    // A window reaching outside the image reads only what is inside.
    EXPECT_EQ(GetBRMaxY(img, {-10, 250, 60, 900}, 0), 300);
}

TEST(GetImgBrightnes, MeanWithoutTheFarEdges) {
    EXPECT_EQ(GetImgBrightnes(grayImage(20, 20, 150), {0, 0, 20, 20}, 0), 150);
    QImage img = grayImage(4, 4, 10);
    setGrayPx(img, 3, 0, 255);  // column 3 lies outside Left..Right-1
    setGrayPx(img, 0, 0, 15);
    EXPECT_EQ(GetImgBrightnes(img, {0, 0, 3, 3}, 0), 10);  // 95 / 9
    // A window with no width has no pixels, and the mean is 0 rather than a division by zero.
    EXPECT_EQ(GetImgBrightnes(img, {5, 5, 5, 9}, 0), 0);
}

TEST(Filters, SmoothChSpreadsOneChannelOnly) {
    QImage src(5, 5, QImage::Format_BGR888);
    src.fill(QColor(7, 9, 0));
    px(src, 2, 2)[0] = 200;
    px(src, 0, 0)[0] = 100;  // on the border: never filtered
    QImage r;
    SmoothCh(src, r, 0);
    // The weights are 0.4 at the centre, 0.1 on the sides and 0.05 at the corners, summing to 1:
    // 200 gives 80 and 20.
    EXPECT_EQ(ch0(r, 2, 2), 80);
    EXPECT_EQ(ch0(r, 1, 2), 20);
    EXPECT_EQ(ch0(r, 1, 1), 15);  // 0.05 * 200 + 0.05 * 100
    EXPECT_EQ(ch0(r, 0, 0), 100);
    EXPECT_EQ(px(r, 2, 2)[2], 7);  // red untouched
}

TEST(Filters, SmoothPlaneGivesSmoothChsValuesBitForBit) {
    // Random bytes make every sum, exact halves included (about one pixel in twenty), whose
    // rounding the doubles of SmoothCh decide; the border must stay as it was.
    struct Case {
        int w, h;
        unsigned seed;
        int lo, hi;
    } cases[] = {{3, 3, 1, 0, 255},
                 {2, 9, 2, 0, 255},
                 {97, 41, 3, 0, 255},
                 {64, 64, 4, 120, 135},
                 {130, 7, 5, 250, 255}};
    for (const auto& c : cases) {
        // A fixed seed per case makes the random bytes, and so any failure, repeat exactly.
        std::uint32_t state = c.seed;
        auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return c.lo + int((state >> 8) % unsigned(c.hi - c.lo + 1));
        };
        QImage img(c.w, c.h, QImage::Format_BGR888);
        // out starts at 7 everywhere, so a border pixel written by SmoothPlane shows up as a
        // mismatch.
        std::vector<std::uint8_t> plane(size_t(c.w * c.h)), out(plane.size(), 7);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int v = next();
                px(img, x, y)[1] = std::uint8_t(v);
                plane[size_t(y * c.w + x)] = std::uint8_t(v);
            }
        QImage want;
        SmoothCh(img, want, 1);
        SmoothPlane(plane.data(), out.data(), c.w, c.h);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                // Inside the border the plane result must equal channel 1 of SmoothCh; the border
                // must keep the 7.
                const bool border = x == 0 || y == 0 || x == c.w - 1 || y == c.h - 1;
                ASSERT_EQ(out[size_t(y * c.w + x)], border ? 7 : px(want, x, y)[1])
                    << c.w << "x" << c.h << " at " << x << "," << y;
            }
    }
}

TEST(Filters, ContrastAndInversionPerValue) {
    struct Case {
        int v, contrast10, lcontrast5, inv;
    } cases[] = {{200, 255, 250, 55}, {100, 73, 100, 155}, {127, 127, 141, 128},
                 {103, 79, 105, 152}, {101, 75, 101, 154}, {0, 0, 0, 255}};
    for (const auto& c : cases) {
        QImage src(1, 1, QImage::Format_BGR888);
        src.fill(QColor(c.v, 33, c.v));
        QImage r;
        ContrastCH(src, r, 10, 0);
        EXPECT_EQ(ch0(r, 0, 0), c.contrast10) << c.v;
        // Green is 33 in every case and must come through ContrastCH on channel 0 unchanged.
        EXPECT_EQ(px(r, 0, 0)[1], 33);
        LContrast(src, r, 100, 5);
        EXPECT_EQ(ch0(r, 0, 0), c.lcontrast5) << c.v;
        InvImgCh(src, r, 0);
        // The inverted value is 255 - v, as in 200 -> 55 and 127 -> 128, read from channel 1.
        EXPECT_EQ(px(r, 0, 0)[1], c.inv) << c.v;
    }
}

TEST(DrawAntialisedLine, CoverageOfEndsAndInterior) {
    QImage img = grayImage(20, 20, 0);
    const QImage before = img.copy();
    DrawAntialisedLine(img, 10, 10, 10, 10, 0xFFFFFF);
    // A line of zero length draws nothing.
    EXPECT_EQ(img, before);

    DrawAntialisedLine(img, 2, 5, 8, 5, 0xFFFFFF);
    EXPECT_EQ(ch0(img, 2, 5), 128);  // end gap 0.5, 127.5 -> 128
    for (int x = 3; x <= 7; ++x)
        EXPECT_EQ(ch0(img, x, 5), 255);
    EXPECT_EQ(ch0(img, 8, 5), 128);
    EXPECT_EQ(ch0(img, 5, 6), 0);
    EXPECT_EQ(ch0(img, 9, 5), 0);

    QImage teal = grayImage(20, 20, 0);
    DrawAntialisedLine(teal, 0, 5.25, 10, 5.25, 0xC0C000);
    EXPECT_EQ(px(teal, 5, 5)[0], 144);  // 0.75 * 192
    EXPECT_EQ(px(teal, 5, 5)[2], 0);
    // The row below gets the remaining quarter of the colour, 0.25 * 192 = 48.
    EXPECT_EQ(px(teal, 5, 6)[1], 48);

    QImage steep = grayImage(20, 20, 0);
    DrawAntialisedLine(steep, 5, 8, 5, 2, 0xFFFFFF);  // vertical, drawn bottom to top
    for (int y = 3; y <= 7; ++y)
        EXPECT_EQ(ch0(steep, 5, y), 255);
    // A vertical line drawn upwards covers only its own column.
    EXPECT_EQ(ch0(steep, 4, 5), 0);

    QImage off = grayImage(5, 5, 0);
    DrawAntialisedLine(off, -100, -3, 100, 400, 0xFFFFFF);  // clipped, no crash
    // A NaN coordinate must not crash either.
    DrawAntialisedLine(off, 0, NAN, 4, 2, 0xFFFFFF);
}

TEST(FloodFillSurface, FillsOnlyTheConnectedSurface) {
    QImage img = grayImage(6, 6, 255);
    for (int y = 0; y < 6; ++y)
        setGrayPx(img, 3, y, 0);  // wall at column 3
    // Only pure white counts as surface, so 254 stays.
    setGrayPx(img, 5, 5, 254);    // not pure white
    FloodFillSurface(img, 1, 5, 0xFFFFFF, 0x000000);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(ch0(img, x, y), 0);
        EXPECT_EQ(ch0(img, 4, y), 255);
    }
    EXPECT_EQ(ch0(img, 5, 5), 254);

    // Diagonal neighbours are not connected.
    QImage diag = grayImage(3, 3, 0);
    setGrayPx(diag, 0, 0, 255);
    setGrayPx(diag, 1, 1, 255);
    FloodFillSurface(diag, 0, 0, 0xFFFFFF, 0x000000);
    // Fill spreads only to the four side neighbours, so the diagonal white pixel stays white.
    EXPECT_EQ(ch0(diag, 1, 1), 255);

    const QImage before = img.copy();
    FloodFillSurface(img, 3, 0, 0xFFFFFF, 0x000000);  // start not white
    FloodFillSurface(img, -1, 900, 0xFFFFFF, 0x000000);
    // A start on a non-white pixel or outside the image changes nothing.
    EXPECT_EQ(img, before);
}

namespace qp {
namespace {

// The rotation as defined pixel by pixel, for checking the fast one against it.
QImage rotateByDefinition(const QImage& src, int ci, int cj, double a, std::uint32_t edge) {
    QImage r(src.size(), QImage::Format_BGR888);
    const double cs = std::cos(a), sn = std::sin(a);
    for (int j = 0; j < r.height(); ++j)
        for (int i = 0; i < r.width(); ++i) {
            // Each result pixel (i, j) reads the source pixel rotated about (ci, cj); nearbyint
            // rounds under the current rounding mode, to nearest even by default.
            const int si = ci + int(std::nearbyint((i - ci) * cs - (j - cj) * sn));
            const int sj = cj + int(std::nearbyint((i - ci) * sn + (j - cj) * cs));
            std::uint8_t* o = r.scanLine(j) + 3 * i;
            if (si >= 0 && si < src.width() && sj >= 0 && sj < src.height()) {
                std::memcpy(o, src.constScanLine(sj) + 3 * si, 3);
            } else {
                // The edge colour's top byte goes to byte 0, so 0x0000FF puts 255 in byte 2, as
                // the earlier test expects.
                o[0] = std::uint8_t(edge >> 16), o[1] = std::uint8_t(edge >> 8),
                o[2] = std::uint8_t(edge);
            }
        }
    return r;
}

TEST(RotateBitmapMethod, EqualsThePixelDefinitionAtAnyAngle) {
    QImage src(301, 97, QImage::Format_BGR888);
    std::uint32_t seed = 12345;
    for (int y = 0; y < src.height(); ++y)
        for (int i = 0; i < 3 * src.width(); ++i)
            src.scanLine(y)[i] = std::uint8_t((seed = seed * 1103515245u + 12345u) >> 24);
    // Small tilts as after a scan, a half-pixel grid angle, a quarter turn, a negative one.
    for (double a : {0.0, 0.0123, -0.0371, std::atan(0.5), std::numbers::pi / 2, -2.5}) {
        // r starts as a copy of the source, so any pixel the rotation fails to write would differ
        // from the definition.
        QImage r = src.copy();
        RotateBitmapMethod(src, r, 150, 40, a, 0x102030);
        EXPECT_EQ(r, rotateByDefinition(src, 150, 40, a, 0x102030)) << a;
    }
}

}  // namespace
}  // namespace qp
