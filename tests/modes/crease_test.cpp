// Crease geometry on synthetic profiles: where the bead is found, what counts as nothing found,
// that no column outside the scan is read, that a tilted board measures as a level one, and that
// a mirrored bead gives the mirrored symmetry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "modes/crease.h"
#include "modes/crease_literal.h"

namespace qp {
namespace {

TImgCalibration unitCalibration() {
    TImgCalibration cal;
    cal.PixelPerInch = 3600;
    cal.XSlope = 1;
    cal.ZNFaktor = 1;  // depth in pixels as it is
    return cal;
}

// A board at row 400 (tenths: 4000) with a trapezoid bead `depth` tenths deep: flat bottom of
// `bottom` columns, left flank `lf` and right flank `rf` columns, starting at column `at`;
// tilted by `slope` tenths per column about column 0. Entries from `length` on hold `beyond`.
// Beside the bead the board may lie `offset` tenths beyond its line over the columns from..to (a
// stitched frame, a bump) and carry a ripple of `ripple` tenths and period `period`.
struct Bead {
    int length = 3000, at = 1300, lf = 150, bottom = 60, rf = 150;
    double depth = 400, slope = 0;
    std::int32_t beyond = 0;
    int from = 0, to = 0;
    double offset = 0, ripple = 0, period = 700;
    LongLineArray line() const {
        LongLineArray a{};
        for (int x = 0; x < kLongLineSize; ++x) {
            double d = 0;
            const double u = x - at;
            if (u > 0 && u < lf)
                d = depth * u / lf;
            else if (u >= lf && u <= lf + bottom)
                d = depth;
            else if (u > lf + bottom && u < lf + bottom + rf)
                d = depth * (lf + bottom + rf - u) / rf;
            else
                d = (x >= from && x < to ? offset : 0) + ripple * std::sin(2 * M_PI * x / period);
            a[size_t(x)] = x < length ? std::int32_t(std::lround(4000 + slope * x + d)) : beyond;
        }
        return a;
    }
};

TRilloxMess calc(const Bead& b, bool* found = nullptr) {
    TRilloxMess r;
    const bool f = CalcCrease(b.line(), b.length, b.slope, 4000, unitCalibration(), r);
    if (found) *found = f;
    return r;
}

TEST(CalcCrease, LevelBeadGivesItsDepthWidthsAndCentre) {
    const Bead b;
    bool found = false;
    const TRilloxMess r = calc(b, &found);
    ASSERT_TRUE(found);
    EXPECT_FALSE(r.cleared);
    EXPECT_NEAR(r.h, 40, 0.01);  // the flat bottom, in pixels
    // The bead ends: the squared-deviation centres around the ends lie inside the flanks.
    EXPECT_GT(r.lpos, b.at);
    EXPECT_LT(r.lpos, b.at + b.lf);
    EXPECT_GT(r.rpos, b.at + b.lf + b.bottom);
    EXPECT_LT(r.rpos, b.at + b.lf + b.bottom + b.rf);
    // Mean depth of a 60 + 2 x 150 column trapezoid: 400 * 210 / 360; the region deeper than
    // that is 60 + 2 x 150 x (1 - 210 / 360) = 185 columns wide.
    EXPECT_NEAR(r.w50, 185, 2);
    EXPECT_NEAR(r.spunkt, b.at + 180, 1);
    EXPECT_NEAR(r.maxpos, b.at + 180, 1);
    EXPECT_GT(r.F, 0);
}

// The distances from the base and bottom lines are perpendicular in one unit: a tilted board
// measures as a level one (the slope is in tenths per column; mixing it into the normalisation
// made a 1.5 degree tilt read several percent shallow).
TEST(CalcCrease, TiltedBoardMeasuresAsTheLevelOne) {
    const TRilloxMess level = calc(Bead{});
    for (double slope : {0.262, -0.436, 0.9}) {
        Bead b;
        b.slope = slope;
        const TRilloxMess t = calc(b);
        const double cosine = 1 / std::sqrt(1 + (slope / 10) * (slope / 10));
        EXPECT_NEAR(t.h, level.h * cosine, 0.002 * level.h) << slope;
        EXPECT_NEAR(t.w50, level.w50, 2) << slope;
        EXPECT_NEAR(t.F, level.F * cosine, 0.02 * level.F) << slope;
    }
}

TEST(CalcCrease, MirroredBeadGivesTheMirroredSymmetry) {
    Bead left;
    left.lf = 80;
    left.rf = 400;
    Bead right = left;
    right.lf = 400;
    right.rf = 80;
    const TRilloxMess a = calc(left), b = calc(right);
    const int symA = a.spunkt - a.maxpos, symB = b.spunkt - b.maxpos;
    EXPECT_NE(symA, 0);
    EXPECT_NEAR(symA, -symB, 1);
    EXPECT_NEAR(a.h, b.h, 0.01);
    EXPECT_NEAR(a.w50, b.w50, 1.5);
    const TRilloxMess sym = calc(Bead{});
    EXPECT_NEAR(sym.spunkt - sym.maxpos, 0, 1);
}

TEST(CalcCrease, NothingFound) {
    bool found = true;
    TRilloxMess r;
    LongLineArray black{};
    EXPECT_FALSE(CalcCrease(black, 3000, 0, 0, unitCalibration(), r));
    EXPECT_TRUE(r.cleared);
    EXPECT_FALSE(CalcCrease(Bead{}.line(), 0, 0, 4000, unitCalibration(), r));
    EXPECT_FALSE(CalcCrease(Bead{}.line(), -5, 0, 4000, unitCalibration(), r));

    // Beads that run into either end of the scan.
    Bead atStart;
    atStart.at = -100;
    atStart.length = 1200;
    atStart.bottom = 300;
    calc(atStart, &found);
    EXPECT_FALSE(found);
    Bead atEnd;
    atEnd.length = 1500;
    atEnd.at = 1000;
    atEnd.bottom = 600;
    calc(atEnd, &found);
    EXPECT_FALSE(found);
}

// The walks down the flanks end at the feet whatever the board beside them does. A stitched
// frame lying a fraction of a row beyond the base line, or a board lying a sliver beyond its own
// fitted line, carried them along the board to the next frame or the scan's margin.
TEST(CalcCrease, TheBoardBesideTheBeadDoesNotCarryTheWalks) {
    const TRilloxMess clean = calc(Bead{});
    const struct {
        const char* what;
        int from, to;
        double offset, ripple;
    } cases[] = {
        {"frame 0.6 px beyond the base line up to the left foot", 600, 1301, 6, 0},
        {"frame 0.2 px beyond, the whole right side", 1660, 3000, 2, 0},
        {"bump of 0.3 px right of the right foot", 1660, 2100, 3, 0},
        {"ripple of 0.3 px on the whole board", 0, 0, 0, 3},
    };
    for (const auto& c : cases) {
        Bead b;
        b.from = c.from, b.to = c.to, b.offset = c.offset, b.ripple = c.ripple;
        bool found = false;
        const TRilloxMess r = calc(b, &found);
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(found);
        if (!found) continue;
        // The walks stop at the same feet; the ends, centred on the deviation from the board
        // beside them, move by a column or two with what that board does within 50 columns.
        EXPECT_NEAR(r.lpos, clean.lpos, 2);
        EXPECT_NEAR(r.rpos, clean.rpos, 2);
        EXPECT_NEAR(r.w, clean.w, 3);
        EXPECT_NEAR(r.w50, clean.w50, 2);
        // The height is taken from the flank lines, fitted to the board beside the bead: a
        // frame lying 0.6 px beyond takes up to that much off it.
        EXPECT_NEAR(r.h, clean.h, 0.6);
    }
}

// A clean bead on a level board, its feet soft (blurred as by the optics) or sharp, on a board
// that lies on the base line: the ends and the width are the plain method's to the column.
TEST(CalcCrease, CleanBeadsGiveThePlainMethodsEnds) {
    const struct {
        const char* what;
        double depth, slope;
        int lf, bottom, rf, blur;
    } cases[] = {
        {"60 tenths deep, 400 columns between the feet, soft feet", 60, 0, 150, 100, 150, 25},
        {"the same, sharp feet", 60, 0, 150, 100, 150, 0},
        {"400 tenths deep, tilted", 400, 0.3, 150, 60, 150, 12},
        {"shallow and wide", 30, 0, 300, 300, 300, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bead b;
        b.depth = c.depth, b.slope = c.slope, b.lf = c.lf, b.bottom = c.bottom, b.rf = c.rf;
        LongLineArray a = b.line();
        if (c.blur > 0) {  // a Gaussian of c.blur columns over the bead's depth
            LongLineArray blurred = a;
            for (int x = 0; x < b.length; ++x) {
                double s = 0, n = 0;
                for (int k = -3 * c.blur; k <= 3 * c.blur; ++k) {
                    const int i = std::clamp(x + k, 0, b.length - 1);
                    const double g = std::exp(-0.5 * k * k / (c.blur * c.blur));
                    s += g * (a[size_t(i)] - b.slope * i), n += g;
                }
                blurred[size_t(x)] = std::int32_t(std::lround(s / n + b.slope * x));
            }
            a = blurred;
        }
        TRilloxMess r;
        TCreaseWalks walks;
        ASSERT_TRUE(CalcCrease(a, b.length, b.slope, 4000, unitCalibration(), r, nullptr, &walks));
        EXPECT_FALSE(walks.boardsApart || walks.step2Left.ranAway || walks.step2Right.ranAway ||
                     walks.step3Left.ranAway || walks.step3Right.ranAway);
        const testing::LiteralEnds lit = testing::literalCreaseEnds(a, b.length, b.slope, 4000);
        EXPECT_EQ(r.lpos, lit.lpos);
        EXPECT_EQ(r.rpos, lit.rpos);
        EXPECT_NEAR(r.w, lit.w, 1e-9);
    }
}

TEST(CalcCrease, FlatProfileKeepsTheDeepestPointInTheMiddleHalfWithABeadOfOneColumn) {
    Bead flat;
    flat.depth = 0;
    bool found = false;
    const TRilloxMess r = calc(flat, &found);
    EXPECT_TRUE(found);
    EXPECT_GE(r.maxpos, flat.length / 4);
    EXPECT_LE(r.maxpos, 3 * flat.length / 4);
    EXPECT_EQ(r.w, 0);
    EXPECT_EQ(r.lpos, r.rpos);
}

// Short scans and beads near the ends: the seed search, the end refinement and the walks reach
// past the scan. Whatever the array holds beyond the scan's length must not change the result.
TEST(CalcCrease, NothingBeyondTheScanIsRead) {
    const Bead cases[] = {
        {300, 120, 20, 10, 20, 100},      // short scan: the seed search passes column 0
        {260, 100, 40, 20, 40, 0},        // short and flat
        {900, 140, 40, 20, 60, 300},      // bead near the start: ends refined across column 0
        {900, 650, 60, 20, 40, 300},      // bead near the end
        {6400, 3000, 200, 80, 200, 500},  // the longest scan
    };
    for (const Bead& c : cases) {
        Bead zero = c, poison = c;
        zero.beyond = 0;
        poison.beyond = 30000;
        bool f1 = false, f2 = false;
        const TRilloxMess a = calc(zero, &f1), b = calc(poison, &f2);
        EXPECT_EQ(f1, f2) << c.length;
        EXPECT_EQ(a.lpos, b.lpos) << c.length;
        EXPECT_EQ(a.rpos, b.rpos) << c.length;
        EXPECT_EQ(a.maxpos, b.maxpos) << c.length;
        EXPECT_EQ(a.spunkt, b.spunkt) << c.length;
        EXPECT_EQ(a.h, b.h) << c.length;
        EXPECT_EQ(a.F, b.F) << c.length;
    }
}

TEST(RescaleCrease, PositionsMoveToTheDisplayScaleAndSymmetryFollows) {
    Bead b;
    b.length = 5680;
    b.at = 2500;
    b.lf = 100;
    b.rf = 400;
    const LongLineArray line = b.line();
    TRilloxMess r;
    ASSERT_TRUE(CalcCrease(line, b.length, 0, 4000, unitCalibration(), r));
    const TRilloxMess longScale = r;
    RescaleCrease(r, line, b.length);
    auto shown = [](int x) { return int(std::lrint(x * 1280.0 / 5680)); };
    EXPECT_EQ(r.maxpos, shown(longScale.maxpos));
    EXPECT_EQ(r.spunkt, shown(longScale.spunkt));
    EXPECT_EQ(r.lpos, shown(longScale.lpos));
    EXPECT_EQ(r.rpos, shown(longScale.rpos));
    EXPECT_EQ(r.aLine[640], line[size_t(std::lrint(640 * 5680.0 / 1280))]);
    // Lengths keep the long scale.
    EXPECT_EQ(r.w50, longScale.w50);
    const TCreaseValues v = CreaseValues(r, unitCalibration());
    EXPECT_EQ(v.symmetry, r.spunkt - r.maxpos);
}

TEST(CreaseCavity, UnitIndependentAreaShownInTheUnitSquared) {
    const TUnitFormat mm{25.4, 1, 3600}, inch{1, 1, 3600}, mil{1000, 1, 3600};
    const double area = 3600.0 / 25.4 * 3600.0 / 25.4 * 0.5;  // 0.5 mm^2 in square pixels
    EXPECT_NEAR(mm.CavityMm2(area), 0.5, 1e-12);
    EXPECT_EQ(mm.StrCavity(area).trimmed(), "0.50");
    EXPECT_EQ(inch.StrCavity(area).trimmed(), "0.001");  // 0.000775 in^2
    EXPECT_EQ(mil.StrCavity(area).trimmed(), "775.00");
    // The reference form: square millimetres shown in the unit squared and read back.
    EXPECT_EQ(StrRefmm2ToUnits2(inch, 0.5).trimmed(), "0.000775");
    EXPECT_NEAR(GetPermm2Units2(inch, "0.000775"), 0.5, 0.001);
    EXPECT_NEAR(GetPermm2Units2(mil, StrRefmm2ToUnits2(mil, 0.5)), 0.5, 0.001);
}

}  // namespace
}  // namespace qp
