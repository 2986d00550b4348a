/*
 * Tests scan-line extraction on synthetic images. It covers GlaettenLongLine against a naive
 * window average, the weighted extractor GetLongLineWB and the Fourier-filtered GetLongLine,
 * GetScanLine's tilt, gain filter, circle fit and crease callback, and AnalyzeScan's stitching of
 * five frames. It also checks neutral results on bad input and the settings read from the ini
 * file. runWB, runFFT and scanOf fill in the long argument lists, using seam offsets of 1100
 * columns by default and a top line of 60. Line values are tenths of an image row, so a line at
 * row 400 reads 4000.
 */
#include "core/scanline.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "core/image_fixtures.h"
#include "core/inifile.h"
#include "core/numeric.h"
#include "core/sample_image.h"

using namespace qp;
using namespace qp::testing;

namespace {

// Seam offsets in columns. Five frames 1280 wide with four steps of 1100 give 1280 + 4400 = 5680
// columns.
const SegmentArray kDefaultOffsets{1100, 1100, 1100, 1100, 1100};

// The moving average as written: window sums recomputed for every position.
void naiveGlaetten(std::vector<std::int32_t>& line, int x1, int x2, int d) {
    // Reads from an untouched copy, so each window uses original values and not ones already
    // smoothed in this pass.
    const std::vector<std::int32_t> old = line;
    // Only positions at least d inside x1..x2 are averaged, and the outer d columns keep their
    // values. When the range is narrower than 2d + 1, nothing changes.
    for (int x = x1 + d; x <= x2 - d; ++x) {
        long long sum = 0, cnt = 0;
        for (int i = x - d; i <= x + d; ++i)
            if (old[size_t(i)] > 0) sum += old[size_t(i)], ++cnt;
        if (cnt > 0) line[size_t(x)] = int(std::nearbyintl((long double)sum / cnt));
    }
}

// m and c start at -1, so a test can tell they were overwritten.
struct Extracted {
    LongLineArray line{};
    long double m = -1, c = -1;
    double ret = 0;
};

Extracted runWB(const QImage& img, int L, int filter = 5, double a = 0,
                SegmentArray seg = kDefaultOffsets) {
    Extracted e;
    e.ret = GetLongLineWB(img, filter, 60, L, 0, a, seg, e.line, e.m, e.c);
    return e;
}

Extracted runFFT(const QImage& img, int L, int filter = 41) {
    Extracted e;
    e.ret = GetLongLine(img, filter, 60, L, 0, 0, kDefaultOffsets, e.line, e.m, e.c);
    return e;
}

struct Scan {
    LongLineArray a{}, s{};
    std::int32_t L = 0;
    long double m = 0, c = 0, kx = 0, ky = 0, kr = 0;
    ScanDisplay display;
};

// Sentinel meaning "use the image width". Ordinary negatives such as -5 still reach GetScanLine
// unchanged.
constexpr std::int32_t kWholeWidth = std::numeric_limits<std::int32_t>::min();

Scan scanOf(const QImage& img, const ScanLineSettings& settings, std::int32_t L = kWholeWidth,
            SegmentArray ddx = kDefaultOffsets) {
    Scan r;
    r.L = L == kWholeWidth ? img.width() : L;
    // Both working images are copies, so nothing GetScanLine does to them can change the caller's
    // fixture.
    QImage work = img.copy(), rot = img.copy();
    GetScanLine(work, rot, r.a, r.s, r.L, r.m, r.c, r.kx, r.ky, r.kr, ddx, settings, r.display);
    return r;
}

// Columns of the image whose pixel is drawn in the profile colour (blue = green, red = 0).
bool tealNear(const QImage& img, int x, int row, int tolerance) {
    // Rows are clamped to the image. Pixel bytes are read in blue, green, red order.
    for (int y = std::max(0, row - tolerance); y <= std::min(img.height() - 1, row + tolerance);
         ++y) {
        const std::uint8_t* p = px(img, x, y);
        if (p[0] > 100 && p[0] == p[1] && p[2] < 60) return true;
    }
    return false;
}

}  // namespace

TEST(GlaettenLongLine, RunningSumsMatchTheWindowAverage) {
    std::mt19937 rng(7);
    // About one value in five is zero, and the rest run from -5 to 9000, so gaps and negatives
    // exercise the positive-only rule.
    std::uniform_int_distribution<int> val(-5, 9000), zero(0, 4);
    struct Case {
        int x1, x2, d;
    } cases[] = {{0, 6400, 50}, {2, 5677, 2}, {0, 100, 0}, {3, 40, 10}, {10, 20, 6}, {0, 6400, 0}};
    for (const auto& c : cases) {
        std::vector<std::int32_t> a(kLongLineSize);
        for (auto& v : a)
            v = zero(rng) == 0 ? 0 : val(rng);
        std::vector<std::int32_t> b = a;
        GlaettenLongLine(a, c.x1, c.x2, c.d);
        naiveGlaetten(b, c.x1, c.x2, c.d);
        EXPECT_EQ(a, b) << c.x1 << " " << c.x2 << " " << c.d;
    }
    // Ranges reaching outside the array are cut to it.
    std::vector<std::int32_t> small{5, 0, 7, 9};
    // Cut to 0..3: position 1 averages 5 and 7 (the 0 is a gap) to 6, and position 2 averages 7
    // and 9 to 8. The ends keep 5 and 9.
    GlaettenLongLine(small, -10, 100, 1);
    EXPECT_EQ(small, (std::vector<std::int32_t>{5, 6, 8, 9}));
}

TEST(GetLongLine, BlackImageAndHorizontalLine) {
    const QImage black = grayImage(2000, 830, 0);
    // With nothing bright to find, both extractors return zeros up to index 6400 and a zero fit.
    for (const Extracted& e : {runWB(black, 2000), runFFT(black, 2000)}) {
        for (int x = 0; x <= 6400; ++x)
            ASSERT_EQ(e.line[size_t(x)], 0) << x;
        EXPECT_EQ(e.m, 0);
        EXPECT_EQ(e.c, 0);
    }

    const QImage flat = lineImage(2000, 830, [](int) { return 400; });
    const Extracted wb = runWB(flat, 2000), ff = runFFT(flat, 2000);
    for (int x = 0; x < 2000; ++x) {
        // Row 400 reads 4000 in each of the first L columns, and column L stays 0.
        ASSERT_EQ(wb.line[size_t(x)], 4000) << x;
        ASSERT_EQ(ff.line[size_t(x)], 4000) << x;
    }
    EXPECT_EQ(wb.line[2000], 0);
    EXPECT_NEAR(double(wb.m), 0, 1e-12);
    EXPECT_NEAR(double(wb.c), 4000, 1e-9);
    EXPECT_NEAR(wb.ret, 400, 1e-9);
    EXPECT_NEAR(double(ff.c), 4000, 1e-9);
    EXPECT_NEAR(ff.ret, 400, 1e-6);
}

TEST(GetLongLine, FortyNineIsIgnoredAndFiftyWeighs2500) {
    // Row 400 at 100 (weight 10000) and row 405 at 50 (2500): centroid 401; a 49 at row 410
    // would pull it to 402.7 if it counted.
    QImage img = grayImage(200, 830, 0);
    for (int x = 0; x < 200; ++x) {
        setGrayPx(img, x, 400, 100);
        setGrayPx(img, x, 405, 50);
        setGrayPx(img, x, 410, 49);
    }
    const Extracted e = runWB(img, 200);
    // Column 0 gets the same centroid as the middle, so the filter of 5 adds no edge effect here.
    EXPECT_EQ(e.line[100], 4010);
    EXPECT_EQ(e.line[0], 4010);
}

TEST(GetLongLine, FirstPassReadsOnlyBelowTheTiltedTopLine) {
    // A bright artefact at row 80 lies below y = 60 - x * tan(a) only for x < 573 with a = -2
    // degrees; where it is read, the first estimate ((80 * 62500 + 400 * 82500) / 145000 = 262)
    // has no light within +-49 rows and the column keeps ten times it.
    QImage img = lineImage(2000, 830, [](int) { return 400; });
    for (int x = 0; x < 2000; ++x)
        setGrayPx(img, x, 80, 250);
    // tan(2°) is about 0.0349, and 60 + 0.0349·x passes row 80 at x ≈ 573. So column 100 reads the
    // artefact and column 1500 does not.
    const Extracted tilted = runWB(img, 2000, 5, -2.0);
    EXPECT_EQ(tilted.line[100], 2620);
    EXPECT_EQ(tilted.line[1500], 4000);
    const Extracted level = runWB(img, 2000, 5, 0.0);
    // With no tilt the top line stays at 60, so row 80 is read in every column.
    EXPECT_EQ(level.line[1500], 2620);
}

TEST(GetLongLine, SeamsAreBridgedAtTheOffsetSums) {
    // Around column 1100 the line is missing and an artefact shows at row 200. Bridged, the
    // first estimate stays at 400 there and the second pass finds nothing near it.
    QImage img = lineImage(3000, 830, [](int) { return 400; });
    for (int x = 1095; x <= 1105; ++x) {
        for (int y = 399; y <= 401; ++y)
            setGrayPx(img, x, y, 0);
        setGrayPx(img, x, 200, 250);
    }
    const Extracted bridged = runWB(img, 3000, 0);
    EXPECT_EQ(bridged.line[1100], 4000);
    // Moving the first seam to column 2000 leaves column 1100 unbridged, and the artefact at row
    // 200 pulls the value below 2500.
    const Extracted elsewhere = runWB(img, 3000, 0, 0, {2000, 1100, 1100, 1100, 1100});
    EXPECT_LT(elsewhere.line[1100], 2500);  // the artefact
}

TEST(GetLongLine, FourierLowPassRemovesShortWaves) {
    // Period 64 columns (harmonic 128 of the 8192-point transform); filter 41 keeps 0..41.
    const QImage ripple = lineImage(
        4000, 830, [](int x) { return 400 + 4 * std::sin(2 * std::numbers::pi * x / 64); });
    const Extracted low = runFFT(ripple, 4000, 41);
    // A filter of 8192 keeps every harmonic. The ±4-row ripple (80 tenths peak to peak) therefore
    // survives, while filter 41 flattens it to under 10.
    const Extracted all = runFFT(ripple, 4000, 8192);
    int lowMin = 1 << 30, lowMax = 0, allMin = 1 << 30, allMax = 0;
    for (int x = 500; x < 3500; ++x) {
        lowMin = std::min(lowMin, low.line[size_t(x)]);
        lowMax = std::max(lowMax, low.line[size_t(x)]);
        allMin = std::min(allMin, all.line[size_t(x)]);
        allMax = std::max(allMax, all.line[size_t(x)]);
    }
    EXPECT_LT(lowMax - lowMin, 10);
    EXPECT_GT(allMax - allMin, 50);
    // The returned level is still the mean row, 400.
    EXPECT_NEAR(low.ret, 400, 1);
}

TEST(GetLongLineWB, GapsAreFilledFromTheirNeighbours) {
    // No line at columns 0..99, 1000..1199 (linear between its neighbours) and 1900..1999.
    const auto row = [](int x) { return x < 1000 ? 400.0 : 420.0; };
    QImage img = lineImage(2000, 830, row);
    for (int x = 0; x < 2000; ++x) {
        if (x < 100 || (x >= 1000 && x < 1200) || x >= 1900)
            for (int y = 0; y < 830; ++y)
                setGrayPx(img, x, y, 0);
    }
    // Seams at 3000 and 6000 lie outside the 2000 columns, so no bridging mixes with gap filling.
    // The leading gap copies its first value 4000, the trailing gap its last value 4200, and
    // column 1100, halfway across the middle gap, reads about 4100.
    const Extracted e = runWB(img, 2000, 0, 0, {3000, 3000, 0, 0, 0});
    EXPECT_EQ(e.line[0], 4000);
    EXPECT_EQ(e.line[50], 4000);
    EXPECT_NEAR(e.line[1100], 4100, 2);
    EXPECT_EQ(e.line[1999], 4200);
    for (int x = 0; x < 2000; ++x)
        ASSERT_GT(e.line[size_t(x)], 0) << x;
}

TEST(GetScanLine, TiltOffLeavesNoRotation) {
    const QImage img = lineImage(3000, 830, [](int x) { return 380 + 0.01 * x; });
    ScanLineSettings s;
    s.ImgRotate = false;
    const Scan r = scanOf(img, s);
    // With rotation off, sin is exactly 0 and cos exactly 1.
    EXPECT_EQ(r.display.sina, 0);
    EXPECT_EQ(r.display.cosa, 1);
    // The display is always 1280 by 830. Display column 1270 lands near image column 2977, where
    // the line is at about row 410, and column 10 lands near row 380.
    EXPECT_EQ(r.display.dbmp.size(), QSize(1280, 830));
    EXPECT_TRUE(tealNear(r.display.dbmp, 10, 380, 2));
    EXPECT_TRUE(tealNear(r.display.dbmp, 1270, 410, 2));
}

TEST(GetScanLine, TiltTurnsTheBaseLineHorizontal) {
    // Slope 0.05 rows per column = 0.5 tenths per column: alpha = atan(50 / 1000).
    const QImage img = lineImage(5680, 830, [](int x) { return 400 + 0.05 * (x - 2840); });
    ScanLineSettings s;
    s.ImgRotate = true;
    s.NewWBE = true;
    const Scan r = scanOf(img, s);
    // m is in tenths per column: 0.05 rows is 0.5 tenths.
    EXPECT_NEAR(double(r.m), 0.5, 1e-3);
    EXPECT_NEAR(double(r.display.sina), std::sin(std::atan(0.05)), 1e-4);
    EXPECT_NEAR(double(r.display.cosa), std::cos(std::atan(0.05)), 1e-4);
    // The turned image and the mapped drawing agree: the profile runs along row 400.
    EXPECT_TRUE(tealNear(r.display.dbmp, 100, 400, 2));
    EXPECT_TRUE(tealNear(r.display.dbmp, 1180, 400, 2));
}

TEST(GetScanLine, WashboardFilterGain) {
    const QImage img = lineImage(
        5680, 830, [](int x) { return 400 + 10 * std::sin(2 * std::numbers::pi * x / 2000); });
    ScanLineSettings s;
    s.NewWBE = true;
    s.WBEFilter = 0;
    const Scan plain = scanOf(img, s);
    Extracted direct = runWB(img, 5680, s.filterPosition);
    // With WBEFilter 0, aLine is exactly the raw GetLongLineWB output for filterPosition.
    for (int x = 0; x <= 6400; ++x)
        ASSERT_EQ(plain.a[size_t(x)], direct.line[size_t(x)]) << x;

    s.WBEFilter = 2;
    s.WBFilerM = 1.03;
    const Scan gained = scanOf(img, s);
    // aLine = round(t * 1.03^2) - k, t the raw line after three 101-column averages, k the mean
    // shift; the level stays and the deviations grow by 1.0609.
    std::vector<std::int32_t> t(plain.a.begin(), plain.a.end());
    for (int i = 0; i < 3; ++i)
        GlaettenLongLine(t, 0, 5679, 50);
    long long sum = 0;
    std::vector<std::int32_t> want(5680);
    for (int x = 0; x < 5680; ++x) {
        want[size_t(x)] = int(std::nearbyintl(t[size_t(x)] * (long double)std::pow(1.03, 2)));
        sum += want[size_t(x)] - plain.a[size_t(x)];
    }
    for (int x = 0; x < 5680; ++x)
        ASSERT_EQ(gained.a[size_t(x)], want[size_t(x)] - sum / 5680);
    const auto span = [](const auto& v, int lo, int hi) {
        auto [mn, mx] = std::minmax_element(v.begin() + lo, v.begin() + hi);
        return double(*mx - *mn);
    };
    // The ripple grows by 1.03² = 1.0609.
    EXPECT_NEAR(span(gained.a, 200, 5480) / span(t, 200, 5480), 1.0609, 0.003);
    // sLine is the 151-pass smoothing of the new line.
    std::vector<std::int32_t> sm(gained.a.begin(), gained.a.end());
    for (int i = 0; i < 151; ++i)
        GlaettenLongLine(sm, 0, 5679, 50);
    // The comparison runs over the full length of sm.
    EXPECT_TRUE(std::equal(sm.begin(), sm.end(), gained.s.begin()));
}

TEST(GetScanLine, CircleOfABowedSampleIsAcceptedOnlyForTheClassicEvaluation) {
    // Arc of radius 20000 with its centre far above: crosses its base line near 1170 and 4510.
    const auto arc = [](int x) {
        const double dx = x - 2840.0;
        return -19600 + std::sqrt(20000.0 * 20000.0 - dx * dx);
    };
    const QImage img = lineImage(5680, 830, arc);
    ScanLineSettings s;
    s.NewWBE = false;
    const Scan classic = scanOf(img, s);
    // With NewWBE off, the fit finds the arc's centre near (2840, -19600) and its radius near
    // 20000.
    EXPECT_NEAR(double(classic.kx), 2840, 20);
    EXPECT_NEAR(double(classic.ky), -19600, 300);
    EXPECT_NEAR(double(classic.kr), 20000, 300);

    s.NewWBE = true;
    const Scan wave = scanOf(img, s);
    // With NewWBE on, no circle is reported.
    EXPECT_EQ(wave.kx, 0);
    EXPECT_EQ(wave.kr, 0);

    // A straight profile has no circle that meets its base line twice inside the scan.
    s.NewWBE = false;
    const Scan straight = scanOf(lineImage(5680, 830, [](int) { return 400; }), s);
    EXPECT_EQ(straight.kx, 0);
    EXPECT_EQ(straight.ky, 0);
    EXPECT_EQ(straight.kr, 0);
}

TEST(GetScanLine, CreaseModeUsesTheCreaseExtractor) {
    const QImage img = lineImage(3000, 830, [](int) { return 400; });
    ScanLineSettings s;
    s.mode = CR_CREASE;
    s.filterPosition = 4;
    int seenFilter = -1, seenTop = -1, seenL = -1;
    s.GetLongLineCrease = [&](const QImage&, std::int32_t filter, std::int32_t top, std::int32_t L,
                              std::int32_t ch, double, const SegmentArray&, LongLineArray& line,
                              long double& m, long double& c) {
        seenFilter = filter, seenTop = top, seenL = L;
        EXPECT_EQ(ch, 0);
        line.fill(0);
        for (int x = 0; x < L; ++x)
            line[size_t(x)] = 3000;
        m = 0, c = 3000;
        return 300.0;
    };
    const Scan r = scanOf(img, s);
    // filterPosition 4 is passed on as (10 - 4)·5 + 128 = 158. The top line is 60 and L is the
    // image width, 3000.
    EXPECT_EQ(seenFilter, (10 - 4) * 5 + 128);
    EXPECT_EQ(seenTop, 60);
    EXPECT_EQ(seenL, 3000);
    EXPECT_EQ(r.a[1500], 3000);
    EXPECT_EQ(r.c, 3000);
    // The crease's smoothed line is drawn in red.
    const std::uint8_t* p = px(r.display.dbmp, 640, 300);
    // The callback's 3000 tenths put the line at row 300, where the display pixel is mostly red.
    EXPECT_GT(p[2], 100);
    EXPECT_GT(p[2], p[0]);

    s.GetLongLineCrease = nullptr;  // no crease extraction available: no profile
    const Scan none = scanOf(img, s);
    // Without a crease callback, the line stays zero.
    EXPECT_EQ(none.a[1500], 0);
}

TEST(AnalyzeScan, FiveShiftedFramesAreAlignedAndMarked) {
    // The capture path leaves the frame buffer white below its copied rows (641 on); the line
    // sits at 400 + shift in each frame.
    const int shift[5] = {0, 7, -5, 12, 3};
    std::vector<QImage> frames;
    for (int i = 0; i < 5; ++i) {
        QImage f = lineImage(1280, 1024, [&](int) { return 400 + shift[i]; });
        for (int y = 641; y < 1024; ++y)
            for (int x = 0; x < 1280; ++x)
                setGrayPx(f, x, y, 255);
        frames.push_back(f);
    }
    Scan r;
    ScanLineSettings s;
    s.NewWBE = true;
    AnalyzeScan(frames, r.a, r.s, r.L, r.m, r.c, r.kx, r.ky, r.kr, kDefaultOffsets, s, r.display);
    // 1280 + 4·1100 = 5680 columns, shown in an image 830 rows high.
    EXPECT_EQ(r.L, 5680);
    ASSERT_EQ(r.display.ibmp.size(), QSize(5680, 830));
    const std::uint8_t* marker = px(r.display.ibmp, 1, 0);
    EXPECT_EQ(marker[2], 48);  // red
    EXPECT_EQ(marker[1], 22);  // green
    EXPECT_EQ(marker[0], 0);   // blue
    // The length is read back from the stitched image itself.
    EXPECT_EQ(ReadScanLength(r.display.ibmp), 5680);
    for (int x = 0; x < 5680; ++x)
        ASSERT_EQ(r.a[size_t(x)], 4000) << "column " << x;
    EXPECT_NEAR(double(r.c), 4000, 1e-6);
    // The white buffer rows are painted black.
    for (int x = 0; x < 5680; x += 97)
        for (int y = 600; y < 830; ++y)
            ASSERT_NE(px(r.display.ibmp, x, y)[0], 255) << x << "," << y;
}

// Each case runs with rotation on and off and in both modes. The length is clamped to the image
// width and to 6400, falls to 0 for a negative value or a null image, and the display stays 1280
// by 830.
TEST(ScanLine, BadInputGivesNeutralResults) {
    ScanLineSettings s;
    s.WBEFilter = 2;
    struct Case {
        const char* what;
        QImage img;
        std::int32_t L;
        SegmentArray ddx;
        std::int32_t wantL;
    } cases[] = {
        {"all black", grayImage(5680, 830, 0), 5680, kDefaultOffsets, 5680},
        {"all white", grayImage(1280, 830, 255), 1280, kDefaultOffsets, 1280},
        {"L beyond the width", lineImage(1280, 830, [](int) { return 400; }), 5680, kDefaultOffsets,
         1280},
        {"L above 6400", lineImage(6600, 830, [](int) { return 400; }), 100000, kDefaultOffsets,
         6400},
        {"negative L", grayImage(100, 830, 0), -5, kDefaultOffsets, 0},
        {"line at the top edge", lineImage(3000, 830, [](int) { return 0; }), 3000, kDefaultOffsets,
         3000},
        {"line at the bottom edge", lineImage(3000, 830, [](int) { return 829; }), 3000,
         kDefaultOffsets, 3000},
        {"seams outside",
         lineImage(3000, 830, [](int) { return 400; }),
         3000,
         {-5000, 9000, 2147483000, 2147483000, -7},
         3000},
        {"tiny image", grayImage(3, 2, 255), 3, kDefaultOffsets, 3},
        {"null image", QImage(), 5680, kDefaultOffsets, 0},
    };
    for (auto& c : cases) {
        for (bool rotate : {false, true}) {
            for (TCREASETYPE mode : {CR_WASHBOARD, CR_FLUTE}) {
                s.ImgRotate = rotate;
                s.mode = mode;
                const Scan r = scanOf(c.img, s, c.L, c.ddx);
                EXPECT_EQ(r.L, c.wantL) << c.what;
                EXPECT_EQ(r.display.dbmp.size(), QSize(1280, 830)) << c.what;
            }
        }
    }
    s.ImgRotate = false;
    s.mode = CR_WASHBOARD;
    const Scan black = scanOf(grayImage(5680, 830, 0), s);
    // A black image gives a zero fit and no positive sample anywhere in the line.
    EXPECT_EQ(black.m, 0);
    EXPECT_EQ(black.c, 0);
    EXPECT_EQ(*std::max_element(black.a.begin(), black.a.end()), 0);
    const Scan bottom = scanOf(lineImage(3000, 830, [](int) { return 829; }), s);
    EXPECT_EQ(bottom.a[1500], 8289);  // only rows 828 and 829 of the line are inside

    // Frames of other sizes, missing frames, offsets that push frames out of the long image.
    std::vector<QImage> odd{grayImage(640, 480, 255), lineImage(2000, 1300, [](int) { return 5; }),
                            QImage(), grayImage(1, 1, 0)};
    // Frames of other sizes, a null frame and offsets that are negative, huge or zero must still
    // give a length from 1 to 6400 that matches the one stored in the image.
    for (const SegmentArray& ddx :
         {kDefaultOffsets, SegmentArray{0, -3000, 9000, 5000, 5000}, SegmentArray{0, 0, 0, 0, 0}}) {
        Scan r;
        AnalyzeScan(odd, r.a, r.s, r.L, r.m, r.c, r.kx, r.ky, r.kr, ddx, s, r.display);
        EXPECT_GE(r.L, 1);
        EXPECT_LE(r.L, 6400);
        EXPECT_EQ(ReadScanLength(r.display.ibmp), r.L);
    }
}

TEST(ScanLine, SettingsFromTheConfiguration) {
    QTemporaryDir dir;
    IniFile ini(dir.filePath("QUALIPROF.INI"));
    // Without entries the defaults apply: offsets of 1100, vertical offsets of -12, angle 0 and
    // factor 1.03.
    ScanConfig d = ReadScanOffsets(ini);
    EXPECT_EQ(d.ddx, (SegmentArray{1100, 1100, 1100, 1100, 1100}));
    EXPECT_EQ(d.ddy, (SegmentArray{-12, -12, -12, -12, -12}));
    EXPECT_EQ(ReadScanAngle(ini), 0);
    EXPECT_DOUBLE_EQ(ReadWBFilerM(ini), 1.03);

    ASSERT_TRUE(ini.writeText("qualiprofscan", "offsetx3", "1050"));
    ASSERT_TRUE(ini.writeText("QUALIPROFSCAN", "OFFSETY5", "-3"));
    ASSERT_TRUE(ini.writeText("QUALIPROFCAL", "ANGLE", "-125"));
    ASSERT_TRUE(ini.writeText("QUALIPROFCAL", "WBFilerM", "1,05"));
    // Section and key case does not matter. offsetx3 fills index 2, so keys count from 1.
    d = ReadScanOffsets(ini);
    EXPECT_EQ(d.ddx[2], 1050);
    EXPECT_EQ(d.ddy[4], -3);
    // The angle is stored in hundredths, so -125 reads as -1.25, and a decimal comma in "1,05" is
    // accepted.
    EXPECT_DOUBLE_EQ(ReadScanAngle(ini), -1.25);
    EXPECT_DOUBLE_EQ(ReadWBFilerM(ini), 1.05);
}

TEST(GetLongLine, InverseTransformOfTheMeanAloneIsExactlyConstant) {
    // GetLongLine takes the mean directly instead of transforming it; both must agree exactly.
    std::vector<double> re(8193, 0.0), im(8193, 0.0);
    re[0] = 4123.456789;
    // 13 selects 2^13 = 8192 points. Every output must equal the mean bit for bit, not just
    // approximately.
    ASSERT_TRUE(FFT1D(0, 13, re, im));
    for (int k = 0; k < 8192; ++k)
        ASSERT_EQ(re[size_t(k)], 4123.456789) << k;
}
