// One rule for every limit: a value shown equal to its limit is on it. Each judgement of the
// program is asked about a value on, just inside and just outside each of its limits.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/limits.h"
#include "device/calibration_procedure.h"
#include "device/verification.h"
#include "modes/crease_tolerance.h"
#include "modes/flute.h"
#include "results/roll_wear.h"
#include "results/statistics.h"

namespace qp {
namespace {

// ShownDecimals counts the digits after a point or a comma, skipping leading blanks, and gives 0
// for whole or empty text. The other calls compare values rounded to that many decimals, so a
// difference that binary arithmetic puts a hair past the tolerance still counts as on the limit.
TEST(Limits, ShownRoundingDecidesAndTextsKeepTheirDecimals) {
    EXPECT_EQ(ShownDecimals(" 0.50"), 2);
    EXPECT_EQ(ShownDecimals("1,5"), 1);
    EXPECT_EQ(ShownDecimals("12"), 0);
    EXPECT_EQ(ShownDecimals(""), 0);
    // |0.5 - 0.55| is a hair above 0.05 in binary: still on the limit.
    ASSERT_GT(std::fabs(0.5 - 0.55), 0.05);
    // Shown with two decimals, 0.55 - 0.05 and 0.5 are the same number, so CompareShown reports 0
    // rather than a sign.
    EXPECT_EQ(CompareShown(0.5, 0.55 - 0.05, 2), 0);
    EXPECT_TRUE(WithinTolerance(0.5, 0.55, 0.05, 2));
    // Half steps round to even, as the texts do.
    EXPECT_EQ(ShownSteps(0.125, 2), 12);
    EXPECT_EQ(ShownSteps(0.375, 2), 38);
    // At 3 decimals, 1.1204 is shown as 1.120 and so sits on the limit, while 1.1206 is shown as
    // 1.121 and lies above it.
    EXPECT_TRUE(AtOrBelowLimit(1.1204, 1.12, 3));
    EXPECT_FALSE(AtOrBelowLimit(1.1206, 1.12, 3));
}

// One table row: a label printed on failure, a closure asking one judgement whether its value is
// inside, and the answer that judgement must give.
struct LimitCase {
    const char* what;
    std::function<bool()> inside;
    bool expected;
};

// Crease standard for every crease case. The depth tolerances differ (+0.05, -0.08), so the depth
// limits are 0.32 and 0.45 around the nominal 0.40.
TCreaseStandard creaseStandard() {
    TCreaseStandard s;
    s.Depth = 0.40;
    s.D_Ptol = 0.05;
    s.D_Mtol = 0.08;
    s.Width = 1.6;
    s.W_Ptol = 0.2;
    s.W_Mtol = 0.2;
    s.Symmetry = 0;
    s.S_tol = 0.05;
    s.Cavity = 0.30;
    s.C_tol = 0.05;
    return s;
}

// Runs JudgeCrease with all four checks on and reads row row of its result. These cases take
// kTolWhite to mean inside. Rows 1, 2, 4 and 5 are used for depth, width, symmetry and cavity.
bool creaseRowIn(int row, TCreaseMm v) {
    const TCreaseChecks all{true, true, true, true};
    return JudgeCrease(v, creaseStandard(), all)[size_t(row)] == kTolWhite;
}

// Each lambda moves one measured quantity while the others stay at the standard's nominal values,
// so only the judgement under test can change. The decimals set how many places each quantity is
// shown with.
TEST(Limits, EveryJudgementTakesAValueOnItsLimitAsInside) {
    auto depth = [](double h) {
        TCreaseMm v{h, 1.6, 1.6, 0, 0.30};
        v.decimals = {3, 3, 1, 1, 3, 2};
        return creaseRowIn(1, v);
    };
    auto width = [](double w) {
        TCreaseMm v{0.4, w, 1.6, 0, 0.30};
        v.decimals = {3, 3, 1, 1, 3, 2};
        return creaseRowIn(2, v);
    };
    auto symmetry = [](double s) {
        TCreaseMm v{0.4, 1.6, 1.6, s, 0.30};
        v.decimals = {3, 3, 1, 1, 3, 2};
        return creaseRowIn(4, v);
    };
    auto cavity = [](double c) {
        TCreaseMm v{0.4, 1.6, 1.6, 0, c};
        v.decimals = {3, 3, 1, 1, 3, 2};
        return creaseRowIn(5, v);
    };
    // The flute grid judges its texts against the reference fields' texts.
    auto flute = [](const char* v) { return !OutOfTolerance(v, "0.550", "0.050"); };
    // The limit is the text 0.100 plus 0.020, so 0.120, and its two-decimal form 0.12, are on it,
    // while 0.121 is above it.
    auto wbe = [](const char* v) { return !WBEAboveLimit(v, "0.100", "0.020"); };
    // CheckAccepted takes a value, a nominal and a tolerance. The cases expect 0.985, 1.015 and
    // 1.0154, which is shown as 1.015, to be accepted, and 1.016 to be refused.
    auto calib = [](double v) { return CheckAccepted(v, 1.000, kCalibCheckTol); };
    auto verifyWidth = [](double v) { return CheckAccepted(v, 5.5, TFrmVerify::kWidthTol); };
    // Both lambdas call the same check, with the third argument fixed at 100. tilt moves only the
    // first argument and brightness only the second.
    auto tilt = [](double t) { return TCalibFrm::BRInTolerance(t, 100, 100); };
    auto brightness = [](int b) { return TCalibFrm::BRInTolerance(0, b, 100); };
    // A roll position is good above its wear limits (1.200 - 0.080, 1.200 - 0.130), shown
    // with 3 decimals in mm and 4 in inch; on a limit it has reached it.
    TRoll roll;
    roll.FH = 1.2;
    roll.YTol = 80;
    roll.RTol = 130;
    // The default format stands for millimetres, and Units = 1 switches to inches. The limit 1.120
    // mm is 0.04409 inch, shown as 0.0441, and 1.070 mm is 0.04213 inch, shown as 0.0421.
    TUnitFormat mm, inch;
    inch.Units = 1;
    auto rollWear = [&](double shown, const TUnitFormat& f, int decimals) {
        return RollWearOf(roll, shown, decimals, f);
    };
    auto good = [&](double v, const TUnitFormat& f, int d) {
        return rollWear(v, f, d) == RollWear::Good;
    };
    // good accepts only Good, while notRed accepts any result except Red. Each wear limit is
    // therefore probed by the lambda that changes exactly at that limit.
    auto notRed = [&](double v, const TUnitFormat& f, int d) {
        return rollWear(v, f, d) != RollWear::Red;
    };

    const LimitCase cases[] = {
        {"flute low on", [&] { return flute("0.50"); }, true},
        {"flute low in", [&] { return flute("0.51"); }, true},
        {"flute low out", [&] { return flute("0.49"); }, false},
        {"flute high on", [&] { return flute("0.600"); }, true},
        {"flute high out", [&] { return flute("0.601"); }, false},
        {"crease depth low on", [&] { return depth(0.32); }, true},
        {"crease depth low shown on", [&] { return depth(0.3196); }, true},
        {"crease depth low out", [&] { return depth(0.3194); }, false},
        {"crease depth high on", [&] { return depth(0.45); }, true},
        {"crease depth high out", [&] { return depth(0.451); }, false},
        {"crease width high on (1 decimal)", [&] { return width(1.84); }, true},
        {"crease width high out", [&] { return width(1.86); }, false},
        {"crease symmetry on", [&] { return symmetry(-0.05); }, true},
        {"crease symmetry out", [&] { return symmetry(0.051); }, false},
        {"crease cavity on", [&] { return cavity(0.35); }, true},
        {"crease cavity out", [&] { return cavity(0.356); }, false},
        {"washboard on", [&] { return wbe("0.120"); }, true},
        {"washboard in", [&] { return wbe("0.119"); }, true},
        {"washboard out", [&] { return wbe("0.121"); }, false},
        {"washboard 2 decimals on", [&] { return wbe("0.12"); }, true},
        {"calibration high on", [&] { return calib(1.015); }, true},
        {"calibration low on", [&] { return calib(0.985); }, true},
        {"calibration shown on", [&] { return calib(1.0154); }, true},
        {"calibration out", [&] { return calib(1.016); }, false},
        {"verification width on", [&] { return verifyWidth(5.4); }, true},
        {"verification width out", [&] { return verifyWidth(5.399); }, false},
        {"tilt on", [&] { return tilt(-1.0); }, true},
        {"tilt shown on", [&] { return tilt(1.004); }, true},
        {"tilt out", [&] { return tilt(1.01); }, false},
        {"brightness on", [&] { return brightness(115); }, true},
        {"brightness out", [&] { return brightness(84); }, false},
        {"roll yellow above", [&] { return good(1.121, mm, 3); }, true},
        {"roll yellow on", [&] { return good(1.12, mm, 3); }, false},
        {"roll yellow shown on", [&] { return good(1.1204, mm, 3); }, false},
        {"roll red above", [&] { return notRed(1.071, mm, 3); }, true},
        {"roll red on", [&] { return notRed(1.07, mm, 3); }, false},
        {"roll red below", [&] { return notRed(1.069, mm, 3); }, false},
        {"roll inch yellow on (0.0441)", [&] { return good(0.0441, inch, 4); }, false},
        {"roll inch yellow above", [&] { return good(0.0442, inch, 4); }, true},
        {"roll inch red on (0.0421)", [&] { return notRed(0.0421, inch, 4); }, false},
        {"roll inch red above", [&] { return notRed(0.0422, inch, 4); }, true},
    };
    // Every case runs even after an earlier one fails, and the failure message names which limit
    // failed.
    for (const LimitCase& c : cases)
        EXPECT_EQ(c.inside(), c.expected) << c.what;
}

}  // namespace
}  // namespace qp
