// Crease geometry of rendered creases: the five frames of a virtual scan go through the
// stitching, the crease extraction and the geometry with the program's default settings, and the
// results are compared with the geometry the frames were rendered from.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "core/scanline.h"
#include "device/bench_test_util.h"
#include "device/calibration_store.h"
#include "device/virtual_bench.h"
#include "modes/crease.h"
#include "modes/crease_literal.h"

namespace qp {
namespace {

using bench::testing::setupFor;

TImgCalibration defaultCalibration() {
    QTemporaryDir home;
    TImgCalibration cal;
    const double units = 25.4;
    CalibrationStore store(cal, home.path(), home.filePath("QUALIPROF.INI"), units);
    store.LoadCal(home.filePath("QUALIPROF.INI"));
    return cal;
}

struct Measured {
    std::int32_t L = 0;
    long double m = 0, c = 0;
    LongLineArray aLine{};
    TRilloxMess rec;
    TRilloxMess raw;  // in long-profile columns, before the display scale
    TCreaseWalks walks;
    QString reason;
    bool found = false;
    TCreaseValues v;
    TUnitFormat mm;
    std::vector<double> truth;  // rendered line row per column of the stitched scan
};

Measured measure(const bench::BenchSetup& s, bool rotate = true) {
    static const TImgCalibration cal = defaultCalibration();
    bench::FrameRenderer r;
    const bench::BenchCapture capture = bench::renderCapture(s, r);
    const std::vector<QImage> frames = bench::captureBuffers(s, capture);
    Measured out;
    ScanLineSettings settings;
    settings.mode = CR_CREASE;
    settings.filterPosition = 5;
    settings.ImgRotate = rotate;
    settings.angle = cal.angle;
    settings.GetLongLineCrease = GetLongLineCrease;
    ScanDisplay display;
    LongLineArray sLine{};
    long double kx = 0, ky = 0, kr = 0;
    AnalyzeScan(frames, out.aLine, sLine, out.L, out.m, out.c, kx, ky, kr, s.scan.offsets, settings,
                display);
    out.found = CalcCrease(out.aLine, out.L, out.m, out.c, cal, out.rec, &out.reason, &out.walks);
    out.raw = out.rec;
    RescaleCrease(out.rec, out.aLine, out.L);
    out.v = CreaseValues(out.rec, cal);
    out.mm = TUnitFormat{25.4, 2, cal.PixelPerInch};
    out.truth = bench::outputLineRows(s, capture);
    return out;
}

bench::BenchSetup crease(QMap<QString, QString> values) {
    return setupFor("crease", values);
}

// The bead as rendered, read from the rendered line rows with the method's own definitions:
// depth beyond the board (a line through the first and last 1000 columns), the bead where it
// lies more than half a row beyond, its mean depth, the width and area deeper than that mean.
struct Truth {
    double depthMm = 0, w50Mm = 0, cavityMm2 = 0, extentMm = 0;
};

constexpr double kColsPerMm = 3600 / 25.4;
constexpr double kRowsPerMm = kColsPerMm / 0.6;

Truth truthOf(const std::vector<double>& rows) {
    const int n = int(rows.size());
    double sx = 0, sy = 0, sxx = 0, sxy = 0, k = 0;
    for (int x = 0; x < n; ++x) {
        if (x >= 1000 && x < n - 1000) continue;
        sx += x, sy += rows[x], sxx += double(x) * x, sxy += x * rows[x], ++k;
    }
    const double m = (k * sxy - sx * sy) / (k * sxx - sx * sx), c = (sy - m * sx) / k;
    std::vector<double> t(static_cast<size_t>(n));
    double apex = 0, sum = 0;
    int first = -1, last = -1, count = 0;
    for (int x = 0; x < n; ++x) {
        t[size_t(x)] = (rows[x] - (m * x + c)) / std::sqrt(1 + m * m);
        apex = std::max(apex, t[size_t(x)]);
        if (t[size_t(x)] > 0.5) {
            if (first < 0) first = x;
            last = x;
            sum += t[size_t(x)], ++count;
        }
    }
    Truth tr;
    tr.depthMm = apex / kRowsPerMm;
    tr.extentMm = (last - first) / kColsPerMm;
    const double mean = count ? sum / count : 0;
    int deeper = 0;
    double area = 0;
    for (int x = first; x <= last; ++x)
        if (t[size_t(x)] > mean) ++deeper, area += t[size_t(x)];
    tr.w50Mm = deeper / kColsPerMm;
    tr.cavityMm2 = area / kRowsPerMm / kColsPerMm;
    return tr;
}

// Known biases against the rendered bead (default calibration, filter slider 5):
// - height: the mean of 21 columns around the bead's centre after a low-pass that keeps
//   wavelengths of 53 columns (0.37 mm) and more: about 1 % below the rendered apex; 2.5 % and
//   3 micrometres allowed;
// - width at mean depth and cavity: the mean depth is taken between where the profile returns to
//   the base line, some columns beyond where the rendered bead leaves the board, so it reads a
//   little shallow and the region a little wide: 8 % and 0.02 mm (mm^2) allowed;
// - bead width, where a walk ran on along the board or the boards either side lie a fraction of
//   a row apart (the mended ends): the walks stop where the profile comes within a tenth of a
//   pixel of the board beside the foot, or no longer descends towards it: 5 to 60 columns outside
//   where the rendered bead lies half a row beyond the board (the extent). Each end is then the
//   centre of the squared deviation from its own board over the 50 columns either side, 35 to 45
//   columns further in on these rounded feet: the width reads up to 80 columns (0.56 mm) less and
//   a little more than the extent; allowed 0.56 mm less to 0.15 mm more;
// - bead width, where the plain walks end at the feet by themselves: each end is the centre of the
//   squared deviation from the base line, which the bead pulls 0.15 to 0.6 px under the board
//   (the most under shallow and wide beads). The board's weight beside each foot pulls that end
//   out by up to about 55 columns on soft feet: up to 110 columns (0.78 mm) more than the extent;
//   allowed 0.56 mm less to 0.8 mm more.
// - symmetry: a symmetric bead gives at most one display column (0.04 mm at 5680 columns).
bool mended(const Measured& m) {
    const TCreaseWalks& w = m.walks;
    return w.boardsApart || w.step2Left.ranAway || w.step2Right.ranAway || w.step3Left.ranAway ||
           w.step3Right.ranAway;
}

void expectMatchesTruth(const Measured& m, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(m.found);
    const Truth t = truthOf(m.truth);
    EXPECT_NEAR(m.mm.Valmm(m.v.height), t.depthMm, 0.025 * t.depthMm + 0.003);
    EXPECT_NEAR(m.mm.Valmm(m.v.beadwidth2), t.w50Mm, 0.08 * t.w50Mm + 0.02);
    EXPECT_NEAR(m.mm.CavityMm2(m.v.Cavity), t.cavityMm2, 0.08 * t.cavityMm2 + 0.02);
    EXPECT_GE(m.mm.Valmm(m.v.beadwidth), t.extentMm - 0.56);
    EXPECT_LE(m.mm.Valmm(m.v.beadwidth), t.extentMm + (mended(m) ? 0.15 : 0.8));
    EXPECT_LE(std::abs(m.mm.Valmm(m.v.symmetry)), 0.04);
}

TEST(CreaseBench, DepthsAndWidthsMeasureBackWithinTheMethodsBias) {
    const struct {
        const char* what;
        QMap<QString, QString> values;
    } cases[] = {
        {"default 0.4 deep, 1.6 wide", {}},
        {"shallow", {{"depth", "0.15"}}},
        {"deep", {{"depth", "0.8"}}},
        {"very deep, gray", {{"depth", "1.2"}, {"colour", "gray"}}},
        {"wide", {{"width", "3"}, {"bottom", "0.8"}}},
        {"narrow", {{"width", "1.1"}, {"bottom", "0.2"}, {"caliper", "0.3"}}},
        {"off centre", {{"offset", "-3"}}},
    };
    for (const auto& c : cases)
        expectMatchesTruth(measure(crease(c.values)), c.what);
}

// Scans whose walks ran along the board, far past the bead's feet (bead widths of 3.7 to 11.6 mm
// for these 3.5 mm wide beads): a stitched frame or the board beside the bead lying a fraction of
// a row beyond the base line or beyond its own fitted line.
TEST(CreaseBench, BoardBesideTheBeadDoesNotWidenIt) {
    const struct {
        const char* what;
        QMap<QString, QString> values;
    } cases[] = {
        {"seed 6", {{"seed", "6"}}},
        {"noisy, seed 4", {{"noise", "6"}, {"seed", "4"}}},
        {"frames jittering 10 rows, seed 5", {{"jitter", "10"}, {"seed", "5"}}},
        {"a frame joint in the bead, -4 mm, seed 3", {{"offset", "-4"}, {"seed", "3"}}},
        {"a frame joint in the bead, -4 mm, seed 8", {{"offset", "-4"}, {"seed", "8"}}},
        {"a frame joint in the bead, +3 mm, seed 1", {{"offset", "3"}, {"seed", "1"}}},
    };
    for (const auto& c : cases) {
        const Measured m = measure(crease(c.values));
        EXPECT_TRUE(mended(m)) << c.what;
        expectMatchesTruth(m, c.what);
    }
}

// Where the plain walks end at the bead's feet by themselves and the boards either side lie on
// one line, the ends and the width are the plain method's to the column: the crease standards'
// tolerances and every crease stored before were read with it.
TEST(CreaseBench, WhereThePlainWalksEndAtTheFeetTheEndsAreThePlainMethods) {
    const struct {
        const char* what;
        QMap<QString, QString> values;
    } cases[] = {
        {"default", {}},
        {"tilted 1.5 degrees", {{"tilt", "1.5"}}},
        {"tilted -1.5 degrees", {{"tilt", "-1.5"}}},
        {"0.1 deep", {{"depth", "0.1"}}},
        {"0.15 deep", {{"depth", "0.15"}}},
        {"0.8 deep", {{"depth", "0.8"}}},
        {"1.2 deep, gray", {{"depth", "1.2"}, {"colour", "gray"}}},
        {"3 wide", {{"width", "3"}, {"bottom", "0.8"}}},
        {"4 wide", {{"width", "4"}, {"bottom", "1.2"}}},
        {"soft feet", {{"caliper", "0.8"}}},
        {"sharp feet", {{"caliper", "0.1"}}},
        {"off centre", {{"offset", "-3"}}},
        {"no noise, no jitter", {{"noise", "0"}, {"jitter", "0"}}},
        // These two ran along the board before the walks were mended; today's base line and
        // flank fits let the plain walks stop 24 columns past the foot by themselves.
        {"seed 2", {{"seed", "2"}}},
        {"dark gray, seed 2", {{"colour", "darkgray"}, {"seed", "2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Measured m = measure(crease(c.values));
        ASSERT_TRUE(m.found);
        EXPECT_FALSE(mended(m));
        const testing::LiteralEnds lit = testing::literalCreaseEnds(m.aLine, m.L, m.m, m.c);
        EXPECT_EQ(m.raw.lpos, lit.lpos);
        EXPECT_EQ(m.raw.rpos, lit.rpos);
        EXPECT_NEAR(m.raw.w, lit.w, 1e-9);
        expectMatchesTruth(m, c.what);
    }
}

// The mended distances: a board lying 1.5 degrees tilted measures as the level one (with the
// slope mixed into the normalisation it read about 9 % shallow at this camera's row scale).
TEST(CreaseBench, TiltedBoardMeasuresAsTheLevelOne) {
    const Measured level = measure(crease({}));
    for (const char* tilt : {"1.5", "-1.5"}) {
        const Measured t = measure(crease({{"tilt", tilt}}));
        expectMatchesTruth(t, tilt);
        EXPECT_NEAR(t.v.height, level.v.height, 0.015 * level.v.height) << tilt;
        EXPECT_NEAR(t.v.beadwidth2, level.v.beadwidth2, 0.03 * level.v.beadwidth2) << tilt;
    }
    // Turning the picture changes the drawing, not the values.
    const Measured unturned = measure(crease({{"tilt", "1.5"}}), false);
    const Measured turned = measure(crease({{"tilt", "1.5"}}), true);
    EXPECT_EQ(unturned.v.height, turned.v.height);
    EXPECT_EQ(unturned.v.beadwidth, turned.v.beadwidth);
}

TEST(CreaseBench, DeeperAndWiderBeadsReadDeeperAndWider) {
    double last = 0;
    for (const char* depth : {"0.1", "0.2", "0.4", "0.7", "1.0"}) {
        const Measured m = measure(crease({{"depth", depth}}));
        EXPECT_GT(m.v.height, last) << depth;
        last = m.v.height;
    }
    last = 0;
    for (const char* width : {"1.2", "1.8", "2.6", "4"}) {
        const Measured m = measure(crease({{"width", width}}));
        EXPECT_GT(m.v.beadwidth2, last) << width;
        last = m.v.beadwidth2;
    }
}

}  // namespace
}  // namespace qp
