// Judging crease values against a crease standard: bounds included, the depth always judged,
// the other quantities under their flags.

#include <gtest/gtest.h>

#include "modes/crease_tolerance.h"

namespace qp {
namespace {

// The cases below expect asymmetric bands around each nominal, with both bounds counted as inside:
// depth 0.4 to 0.55, width 2.3 to 2.8, width2 1.125 to 1.5, symmetry -0.125 to 0.125 and cavity
// 0.25 to 0.75.
TCreaseStandard standardForTest() {
    TCreaseStandard s;
    s.StandardID = "T";
    s.Depth = 0.5, s.D_Ptol = 0.05, s.D_Mtol = 0.1;
    s.Width = 2.5, s.W_Ptol = 0.3, s.W_Mtol = 0.2;
    s.Width2 = 1.25, s.W2_Ptol = 0.25, s.W2_Mtol = 0.125;
    s.Symmetry = 0, s.S_tol = 0.125;
    s.Cavity = 0.5, s.C_tol = 0.25;
    return s;
}

// kAll turns on the four optional checks; kNone, value-initialised, turns them all off, so only
// the depth is judged.
constexpr TCreaseChecks kAll{true, true, true, true};
constexpr TCreaseChecks kNone{};

TEST(CreaseTolerance, BoundsAreInsideAndEachRowFollowsItsOwnTolerances) {
    const TCreaseStandard s = standardForTest();
    const TCreaseMm centre{0.5, 2.5, 1.25, 0, 0.5};
    struct Case {
        const char* what;
        int row;
        double value;
        bool out;
    };
    // Values chosen exactly representable, so "at the bound" is exact.
    const Case cases[] = {
        {"depth at the minus bound", 1, 0.4, false},
        {"depth below", 1, 0.399, true},
        {"depth at the plus bound", 1, 0.55, false},
        {"depth above", 1, 0.5625, true},
        {"width at its minus bound", 2, 2.3, false},
        {"width below", 2, 2.25, true},
        {"width above", 2, 2.875, true},
        {"width2 at plus bound", 3, 1.5, false},
        {"width2 below", 3, 1.0, true},
        {"symmetry at +tol", 4, 0.125, false},
        {"symmetry at -tol", 4, -0.125, false},
        {"symmetry beyond -tol", 4, -0.25, true},
        {"cavity at +tol", 5, 0.75, false},
        {"cavity above", 5, 0.875, true},
        {"cavity below", 5, 0.125, true},
    };
    for (const Case& c : cases) {
        TCreaseMm v = centre;
        // Indexed by the row number that JudgeCrease colours: row 0 has no value, so no case uses
        // it.
        double* fields[] = {nullptr,       &v.height,   &v.beadwidth,
                            &v.beadwidth2, &v.symmetry, &v.cavity};
        *fields[c.row] = c.value;
        const TCreaseRowColours col = JudgeCrease(v, s, kAll);
        // Rows are checked from 1 to kCreaseRows, so a single value pushed out of its band turns
        // only its own row red.
        for (int r = 1; r <= kCreaseRows; ++r)
            EXPECT_EQ(col[size_t(r)], (r == c.row && c.out) ? kTolRed : kTolWhite)
                << c.what << " row " << r;
    }
}

TEST(CreaseTolerance, WithoutFlagsOnlyTheDepthIsJudged) {
    const TCreaseStandard s = standardForTest();
    // Every value of 9 lies beyond its band, yet with no flags only row 1, the depth, turns red.
    const TCreaseMm allOut{9, 9, 9, 9, 9};
    EXPECT_EQ(JudgeCrease(allOut, s, kNone),
              (TCreaseRowColours{kTolWhite, kTolRed, kTolWhite, kTolWhite, kTolWhite, kTolWhite}));
    TCreaseChecks onlyCavity;
    onlyCavity.cavity = true;
    EXPECT_EQ(JudgeCrease(allOut, s, onlyCavity)[5], kTolRed);
    EXPECT_EQ(JudgeCrease(allOut, s, onlyCavity)[4], kTolWhite);
}

TEST(CreaseTolerance, CavityFollowsCTolNotSTol) {
    TCreaseStandard s = standardForTest();
    // A cavity of 1.0 lies 0.5 above its nominal. It is out at C_tol 0.25, and widening S_tol to
    // 10 does not change that. Once C_tol is 0.5 it sits exactly on the bound, so it counts as
    // inside.
    const TCreaseMm v{0.5, 2.5, 1.25, 0, 1.0};
    EXPECT_EQ(JudgeCrease(v, s, kAll)[5], kTolRed);
    s.S_tol = 10;
    EXPECT_EQ(JudgeCrease(v, s, kAll)[5], kTolRed);
    s.C_tol = 0.5;
    EXPECT_EQ(JudgeCrease(v, s, kAll)[5], kTolWhite);
}

}  // namespace
}  // namespace qp
