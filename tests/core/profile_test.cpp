/*
 * Checks the routines that work on profile lines of 32-bit heights. Each of the fast smoothers
 * Glaetten, StarkGlaetten and StarkGlaettenSym is compared against a literal window-by-window
 * oracle on random profiles with gaps and spikes. Further tests cover gap filling, spike removal,
 * correction tables, unit conversions and running means of whole profiles. In the smoothers,
 * entries of 0 or below are gaps and -1 marks a position without a result; gap filling treats 0 as
 * a value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/numbers.h"
#include "core/numeric.h"
#include "core/profile.h"

namespace qp {
namespace {

using Line = std::vector<std::int32_t>;

// ---------------------------------------------------------------------------------------------
// Window-by-window forms of the smoothers, exactly as defined: the oracles of the fast ones.

void literalGlaetten(Line& line, int x1, int x2) {
    // The oracle reads a copy, so every window sees unsmoothed input. Reading line itself would
    // feed already-smoothed values into later windows.
    const Line old = line;
    // The five-wide window is evaluated only where it fits inside x1..x2. The two positions at
    // each end are set to -1 afterwards.
    for (int x = x1 + 2; x <= x2 - 2; ++x) {
        long long sum = 0;
        int count = 0;
        for (int i = x - 2; i <= x + 2; ++i)
            if (old[i] > 0) sum += old[i], ++count;
        // Half means round to even, so (2 + 3) / 2 = 2.5 becomes 2.
        line[x] = count > 0 ? roundEven32((long double)sum / count) : -1;
    }
    line[x1] = line[x1 + 1] = line[x2 - 1] = line[x2] = -1;
}

// Each window of ±d is clipped to x1..x2. Every positive entry is offset by c and rounded to even
// before summing, and the result is c + f·mean. For example, level 1010 with c 1000 and f 2 gives
// 1000 + 2·10 = 1020.
void literalStarkGlaetten(Line& line, int x1, int x2, int d, double c, double f) {
    const Line old = line;
    for (int x = x1; x <= x2; ++x) {
        long long sum = 0;
        int count = 0;
        for (int i = x - d; i <= x + d; ++i) {
            if (i < x1 || i > x2 || old[i] <= 0) continue;
            // Rounding each entry separately matters when c has a fraction, such as 3999.5 or
            // 4100.25 in the parameter table. The fast form must round in the same place to give
            // identical integers.
            sum += roundEven(old[i] - c);
            ++count;
        }
        line[x] = count > 0 ? roundEven32(c + f * sum / count) : -1;
    }
}

// Positions closer than d to either end get -1. A mean below c is pulled toward c by f1, and a
// mean at or above c is pushed away by f2. For example, with c 1000, 990 gives 1000 - 10·0.5 = 995
// and 1010 gives 1000 + 10·2 = 1020.
void literalStarkGlaettenSym(Line& line, int x1, int x2, int d, double c, double f1, double f2) {
    const Line old = line;
    for (int x = x1; x <= x2; ++x) {
        if (x < x1 + d || x > x2 - d) {
            line[x] = -1;
            continue;
        }
        long long sum = 0;
        int count = 0;
        for (int i = x - d; i <= x + d; ++i)
            if (old[i] > 0) sum += old[i], ++count;
        if (count == 0) {
            line[x] = -1;
            continue;
        }
        const double t = double(sum) / count;
        // Unlike StarkGlaetten, the mean is taken from the raw entries and rounded only once.
        line[x] = t < c ? roundEven32(c - (c - t) * f1) : roundEven32(c + (t - c) * f2);
    }
}

// Profile-like random data: a wavy level with gaps (0 and negative) and spikes.
Line randomProfile(std::mt19937& rng, int size) {
    // About 6 % of entries are -1, 3 % are 0 and 2 % are spikes of 20000. The rest follow a slow
    // ±600 wave around 4000 with ±40 noise.
    std::uniform_int_distribution<int> noise(-40, 40), pick(0, 99);
    Line line(size);
    for (int i = 0; i < size; ++i) {
        const int p = pick(rng);
        if (p < 6)
            line[i] = -1;
        else if (p < 9)
            line[i] = 0;
        else if (p < 11)
            line[i] = 20000;
        else
            line[i] = 4000 + int(600 * std::sin(i / 90.0)) + noise(rng);
    }
    return line;
}

TEST(ProfileSmoothing, FastFormsGiveTheSameIntegersAsTheWindowByWindowDefinition) {
    std::mt19937 rng(1234);
    struct Params {
        double c, f, f2;
    };
    const Params params[] = {
        {0, 1, 1}, {1000, 2, 0.5}, {3999.5, 0.7, 1.3}, {0, 1.006, 1.003}, {4100.25, -1, 3}};
    for (int size : {1281, 6401}) {  // feature profile, long line
        for (int rep = 0; rep < 4; ++rep) {
            const Line base = randomProfile(rng, size);
            std::uniform_int_distribution<int> pos(0, size - 1);
            int x1 = pos(rng), x2 = pos(rng);
            if (x1 > x2) std::swap(x1, x2);
            // The first repetition always uses the whole line, so both ends are tested at least
            // once.
            if (rep == 0) x1 = 0, x2 = size - 1;
            // Half-widths beyond the range check the clipping; on the long line they only cost
            // time.
            for (int d : {0, 1, 2, 10, 30, 250, 1500}) {
                if (size > 2000 && d > 250) continue;
                for (const Params& p : params) {
                    Line fast = base, slow = base;
                    StarkGlaetten(fast, x1, x2, d, p.c, p.f);
                    literalStarkGlaetten(slow, x1, x2, d, p.c, p.f);
                    ASSERT_EQ(fast, slow) << "StarkGlaetten " << size << " " << x1 << ".." << x2
                                          << " d" << d << " c" << p.c;
                    fast = base, slow = base;
                    StarkGlaettenSym(fast, x1, x2, d, p.c, p.f, p.f2);
                    literalStarkGlaettenSym(slow, x1, x2, d, p.c, p.f, p.f2);
                    ASSERT_EQ(fast, slow) << "StarkGlaettenSym " << size << " " << x1 << ".." << x2
                                          << " d" << d << " c" << p.c;
                }
            }
            // Glaetten is compared only on ranges of at least four positions, where the four edge
            // positions x1, x1 + 1, x2 - 1 and x2 are distinct.
            if (x2 - x1 >= 3) {
                Line fast = base, slow = base;
                Glaetten(fast, x1, x2);
                literalGlaetten(slow, x1, x2);
                ASSERT_EQ(fast, slow) << "Glaetten " << x1 << ".." << x2;
            }
        }
    }
}

TEST(ProfileSmoothing, GlaettenMeansFivePositiveEntriesAndMarksTheEdges) {
    Line line(1281, 100);
    Glaetten(line, 0, 1280);
    for (int i = 0; i <= 1280; ++i)
        EXPECT_EQ(line[i], (i <= 1 || i >= 1279) ? -1 : 100) << i;

    // Gaps do not count; a window without values gives -1; outside x1..x2 nothing changes.
    Line g{7, 10, 0, 11, -1, 12, 0, 0, 0, 0, 0, 9};
    Glaetten(g, 1, 10);
    // At 4 the window holds 0, 11, -1, 12, 0, whose positive mean 11.5 rounds to the even 12. At 8
    // all five entries are 0, so the result is -1.
    EXPECT_EQ(g, (Line{7, -1, -1, 11, 12, 12, 12, 12, -1, -1, -1, 9}));

    // Half means round to even.
    Line h{2, 3, 0, 0, 0, 3};
    Glaetten(h, 0, 5);
    EXPECT_EQ(h[2], 2);  // (2 + 3) / 2 = 2.5
    EXPECT_EQ(h[3], 3);

    // A range beyond a short array is clipped to it.
    Line s(20, 50);
    // The range is clipped to 0..19, so the ends get -1 and the interior keeps 50. A range lying
    // wholly past the end, or an empty line, changes nothing.
    Glaetten(s, -5, 1280);
    EXPECT_EQ(s[0], -1);
    EXPECT_EQ(s[2], 50);
    EXPECT_EQ(s[19], -1);
    Glaetten(s, 30, 40);
    Line none;
    Glaetten(none, 0, 1280);
}

TEST(ProfileSmoothing, StarkGlaettenLevelsAndGains) {
    // At 1 the clipped window holds 1..4. At 8 it holds 7..10.
    Line line{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    StarkGlaetten(line, 0, 9, 2, 0, 1);                     // the window is clipped to the range
    EXPECT_EQ(line, (Line{2, 2, 3, 4, 5, 6, 7, 8, 8, 9}));  // 2.5 and 8.5 to even

    Line level(50, 1010);
    StarkGlaetten(level, 0, 49, 5, 1000, 2);
    EXPECT_EQ(level[25], 1020);

    Line gaps{-1, 0, -1, 500, 0};
    // Positions 0 and 1 see only -1 and 0, so they get -1. Positions 2 to 4 each see the single
    // 500.
    StarkGlaetten(gaps, 0, 4, 1, 0, 1);
    EXPECT_EQ(gaps, (Line{-1, -1, 500, 500, 500}));

    Line untouched = level;
    // A NaN level leaves the line unchanged.
    StarkGlaetten(untouched, 10, 20, 3, std::nan(""), 1);
    EXPECT_EQ(untouched, level);
    StarkGlaetten(untouched, 40, 4000, 3, 1000, 1);  // clipped, no overrun
    EXPECT_EQ(untouched[49], 1020);
}

TEST(ProfileSmoothing, StarkGlaettenSymStretchesBelowAndAboveTheLevel) {
    Line low(41, 990), high(41, 1010);
    StarkGlaettenSym(low, 0, 40, 10, 1000, 0.5, 2);
    StarkGlaettenSym(high, 0, 40, 10, 1000, 0.5, 2);
    for (int x = 0; x <= 40; ++x) {
        // With d 10 on 0..40, only positions 10 to 30 have a full window.
        const bool edge = x < 10 || x > 30;
        EXPECT_EQ(low[x], edge ? -1 : 995) << x;
        EXPECT_EQ(high[x], edge ? -1 : 1020) << x;
    }
    // Level 0 as the roll mode uses it: every mean is stretched by f2.
    Line roll(61, 4000);
    StarkGlaettenSym(roll, 0, 60, 10, 0, 1.003, 1.006);
    // Every mean of 4000 is at or above level 0, so f2 applies: 4000·1.006 = 4024.
    EXPECT_EQ(roll[30], 4024);
    // A range shorter than two half-widths has no inner positions.
    Line tiny(15, 100);
    StarkGlaettenSym(tiny, 0, 14, 10, 0, 1, 1);
    // Inner positions would need x ≥ 10 and x ≤ 4, so every entry becomes -1.
    EXPECT_EQ(tiny, Line(15, -1));
}

// ---------------------------------------------------------------------------------------------
// Gap filling

TEST(Interpollieren, FillsGapsLinearlyAndEndsWithTheNearestValue) {
    // Negative entries are gaps. The last position, 1280, lies outside the filled range.
    Line line(1281, 500);
    for (int i = 0; i < 5; ++i)
        line[i] = -1;  // leading gap
    line[5] = 300;
    line[9] = 500;
    for (int i = 10; i <= 14; ++i)
        line[i] = -1;
    line[15] = 510;
    line[30] = 100, line[31] = -5, line[32] = 101;  // 100.5 rounds to even
    line[40] = 101, line[41] = -5, line[42] = 102;  // 101.5 rounds to even
    line[50] = 0;                                   // 0 is a value
    line[60] = 100, line[61] = 20000, line[62] = -1, line[63] = 100;
    for (int i = 1270; i <= 1279; ++i)
        line[i] = -1;  // trailing gap
    line[1269] = 400;
    line[1280] = -1;
    Interpollieren(line);
    // The leading gap takes the first value, 300 at position 5.
    EXPECT_EQ((Line{line.begin(), line.begin() + 6}), Line(6, 300));
    // The gap from 9 to 15 rises by 10/6 per step. 501.67, 503.33, 505, 506.67 and 508.33 round to
    // 502, 503, 505, 507 and 508.
    EXPECT_EQ((Line{line.begin() + 9, line.begin() + 16}),
              (Line{500, 502, 503, 505, 507, 508, 510}));
    EXPECT_EQ(line[31], 100);
    EXPECT_EQ(line[41], 102);
    EXPECT_EQ(line[50], 0);
    // A value above 9999 right after an anchor ends the next interpolation.
    EXPECT_EQ(line[61], 20000);
    // Position 62 lies between 20000 and 100, so it gets (20000 + 100) / 2 = 10050.
    EXPECT_EQ(line[62], 10050);
    for (int i = 1269; i <= 1279; ++i)
        EXPECT_EQ(line[i], 400) << i;
    EXPECT_EQ(line[1280], -1);  // outside the filled range
}

TEST(Interpollieren, ProfileWithoutValuesAndShortArrays) {
    Line empty(1281, -1);
    empty[1280] = 77;
    // With no value in 0..1279, every position takes the last entry, 77.
    Interpollieren(empty);
    EXPECT_EQ(empty, Line(1281, 77));

    Line s{-1, 10, -1, -1, 40, -1, 3};
    Interpollieren(s);  // position 6 plays the part of 1280
    // Position 0 takes the nearest value, 10. Positions 2 and 3 step from 10 to 40. Position 5
    // takes 40, and position 6 is left alone.
    EXPECT_EQ(s, (Line{10, 10, 20, 30, 40, 40, 3}));
    Line none;
    Interpollieren(none);
    Line one{-4};
    Interpollieren(one);
    // A single entry stays as it is.
    EXPECT_EQ(one[0], -4);
}

// ---------------------------------------------------------------------------------------------
// Outlier removal

TEST(RemoveOutliersSGSpline, ReplacesSpikesAndKeepsSmoothProfiles) {
    FeatureLine flat;
    flat.fill(5000);
    // A flat profile comes back unchanged.
    EXPECT_EQ(RemoveOutliersSGSpline(flat, 1, 4), flat);

    FeatureLine spiked = flat;
    spiked[600] = 6000;
    EXPECT_EQ(RemoveOutliersSGSpline(spiked, 1, 4), flat);

    FeatureLine slope;
    for (int i = 0; i < kFeatureLineSize; ++i)
        slope[i] = 3000 + 2 * i;
    FeatureLine s2 = slope;
    s2[700] += 1000;
    const FeatureLine r = RemoveOutliersSGSpline(s2, 1, 4);
    // The spike is replaced by the slope's own value, 3000 + 2·700 = 4400.
    EXPECT_EQ(r[700], 4400);
    for (int i = 0; i < kFeatureLineSize; ++i)
        EXPECT_LE(std::abs(r[i] - slope[i]), 2) << i;

    // A spike too close to the start stays; so do small wiggles under the threshold.
    FeatureLine edge = flat;
    edge[1] = 6000;
    edge[900] = 5030;
    const FeatureLine e = RemoveOutliersSGSpline(edge, 1, 4);
    EXPECT_EQ(e[1], 6000);
    EXPECT_EQ(e[900], 5030);
}

// ---------------------------------------------------------------------------------------------
// Correction tables and conversions

TEST(CorrectionTables, InterpolateTheCorrection) {
    const double X[8] = {0, 10, 20, 0, 0, 0, 0, 0};
    const double Y[8] = {0, 1, 3, 0, 0, 0, 0, 0};
    // 15 lies halfway between 10 and 20, whose corrections are 1 and 3, so 2 is added, giving 17.
    // Likewise 5 gets half of 1, giving 5.5.
    EXPECT_DOUBLE_EQ(LUTTable(X, Y, 15), 17);
    EXPECT_DOUBLE_EQ(LUTTable(X, Y, 25), 26.5);  // half the last correction
    EXPECT_DOUBLE_EQ(LUTTable(X, Y, 5), 5.5);
    EXPECT_DOUBLE_EQ(LUTTable(X, Y, 20), 23);
    EXPECT_DOUBLE_EQ(LUTTable(X, Y, 0), 0);

    const double full[4] = {0, 10, 20, 30}, corr[4] = {0, 1, 2, 4};
    EXPECT_DOUBLE_EQ(LUTTable(full, corr, 100), 104);  // beyond the last entry in use

    const double unused[8] = {0, 0, 20, 30, 0, 0, 0, 0};
    // A second X entry of 0 leaves the table unused, so 15 comes back unchanged; the same holds
    // for empty arrays.
    EXPECT_DOUBLE_EQ(LUTTable(unused, Y, 15), 15);
    EXPECT_DOUBLE_EQ(LUTTable({}, {}, 15), 15);

    TImgCalibration cal;
    cal.LUTXW = {0, 10, 20, 0};
    cal.LUTYW = {0, 1, 3, 0};
    cal.LUTXN = {0, 10, 20, 0, 0, 0, 0, 0};
    cal.LUTYN = {0, -1, -3, 0, 0, 0, 0, 0};
    // LUTW reads the LUTXW and LUTYW pair, and LUTN reads LUTXN and LUTYN with negative
    // corrections, so 15 - 2 = 13. LUT uses LUTX and LUTY, which are left at their defaults, so 15
    // comes back unchanged.
    EXPECT_DOUBLE_EQ(LUTW(cal, 15), 17);
    EXPECT_DOUBLE_EQ(LUTN(cal, 15), 13);
    EXPECT_DOUBLE_EQ(LUT(cal, 15), 15);
}

TEST(Conversions, HeightWidthDepth) {
    TImgCalibration cal;
    cal.ZPFaktor = 0.5;
    cal.ZSlope = 1;
    cal.ZFaktor = 1.5;
    cal.XSlope = 1.02;
    EXPECT_DOUBLE_EQ(GetHeight(cal, 134), 128 / 1.5);
    EXPECT_DOUBLE_EQ(GetHeight(cal, 125), 125 / 1.5);
    // A negative or near-zero raw height gives 0.
    EXPECT_EQ(GetHeight(cal, -3), 0);
    EXPECT_EQ(GetHeight(cal, 1e-7), 0);
    cal.LUTX = {0, 50, 100, 0, 0, 0, 0, 0};
    cal.LUTY = {0, 2, 2, 0, 0, 0, 0, 0};
    EXPECT_DOUBLE_EQ(GetHeight(cal, 90), 62);
    // 100·XSlope = 100·1.02 = 102.
    EXPECT_DOUBLE_EQ(GetWidth(cal, 100), 102);

    cal.ZN2Faktor = 0;
    cal.ZNFaktor = 0.6L;
    cal.ZNOffset = 0;
    EXPECT_EQ(GetDepth(cal, false, 0), 0);
    EXPECT_NEAR(double(GetDepth(cal, false, 100)), 60, 1e-12);
    cal.ZN2Faktor = 0.0001L;
    cal.ZNOffset = 5;
    // The depth is ZN2Faktor·d² + ZNFaktor·d + ZNOffset, i.e. 0.0001·200² + 0.6·200 + 5 = 4 + 120
    // + 5 = 129.
    EXPECT_NEAR(double(GetDepth(cal, false, 200)), 4 + 120 + 5, 1e-12);
    EXPECT_EQ(GetDepth(cal, false, 1e-7L), 0);  // no offset without a depth
    cal.LUTXN = {0, 100, 200, 0, 0, 0, 0, 0};
    cal.LUTYN = {0, 10, 20, 0, 0, 0, 0, 0};
    // With the flag true, the LUTXN and LUTYN table adds a further correction. With the flag false
    // it is ignored and the result stays 129.
    EXPECT_NEAR(double(GetDepth(cal, true, 200)), 129 + 10 + 2.9, 1e-9);
    EXPECT_NEAR(double(GetDepth(cal, false, 200)), 129, 1e-9);
}

// ---------------------------------------------------------------------------------------------
// Running averages

TEST(RunningAverage, AddAndDeleteProfiles) {
    FeatureLine a, b, mean{};
    for (int i = 0; i < kFeatureLineSize; ++i)
        a[i] = 1000 + i, b[i] = 1200 + i;
    // Count 0 starts the mean afresh from a.
    AddLine(a, mean, 0, 0, 0);
    for (int j = 0; j <= 1279; ++j)
        ASSERT_EQ(mean[j], a[j]) << j;
    EXPECT_EQ(mean[1280], a[1279]);  // the source column is clamped to 1279
    AddLine(b, mean, 0, 1, 0);
    // (1010·1 + 1210) / 2 = 1110.
    EXPECT_EQ(mean[10], 1110);
    DelLine(b, mean, 0, 2, 0);
    // Removing b from two profiles gives (1110·2 - 1210) / 1 = 1010. Removing the last profile, a,
    // leaves all zeros.
    EXPECT_EQ(mean[10], 1010);
    DelLine(a, mean, 0, 1, 0);
    EXPECT_EQ(mean, FeatureLine{});

    // Shift by posdiff and take the base-line tilt off about column 640.
    FeatureLine flat;
    flat.fill(1000);
    FeatureLine shifted{};
    AddLine(a, shifted, 5, 0, 0);
    // With posdiff 5, target column j reads source column j + 5, clamped at 1279.
    EXPECT_EQ(shifted[0], a[5]);
    EXPECT_EQ(shifted[1276], a[1279]);
    FeatureLine tilted{};
    AddLine(flat, tilted, 0, 0, std::asin(0.05));
    // The tilt is taken off about column 640. The expected values change by 0.5 per column: 1000 -
    // 0.5·640 = 680 and 1000 + 0.5·360 = 1180.
    EXPECT_EQ(tilted[0], 680);
    EXPECT_EQ(tilted[640], 1000);
    EXPECT_EQ(tilted[1000], 1180);

    // Short arrays are read and written within their bounds.
    Line s(100, 50), d(10, 0);
    AddLine(s, d, 500, 0, 0);
    // Column 500 is past the end of s, so the read is clamped to s's last entry, 50. Only d's ten
    // entries are written.
    EXPECT_EQ(d, Line(10, 50));
    AddLine({}, d, 0, 0, 0);
    // An empty source leaves d unchanged. DelLine with count 0 is expected to leave d at zero.
    DelLine(s, d, 0, 0, 0);
    EXPECT_EQ(d, Line(10, 0));
}

TEST(RunningAverage, AddAVStartsFreshAtCountZero) {
    double v = 123, s = 0, mx = 1e9, mi = -1e9;
    const double values[] = {2, 4, 4, 4, 5, 5, 7, 9};
    // Count 0 resets the mean, the maximum and the minimum to the first value, whatever they held
    // before, and the call returns the new count.
    std::int32_t c = AddAV(v, s, mx, mi, 0, values[0]);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(mx, 2);
    EXPECT_EQ(mi, 2);
    for (int i = 1; i < 8; ++i)
        c = AddAV(v, s, mx, mi, c, values[i]);
    EXPECT_EQ(c, 8);
    EXPECT_DOUBLE_EQ(v, 5);
    // s accumulates the squares: 4 + 3·16 + 2·25 + 49 + 81 = 232.
    EXPECT_EQ(s, 232);
    EXPECT_EQ(mx, 9);
    EXPECT_EQ(mi, 2);
    // The running mean 5 and the sum of squares 232 feed GetStd and give the same deviation as the
    // direct sums above.
    EXPECT_NEAR(GetStd(v, s, c), std::sqrt(32.0 / 7), 1e-12);
}

}  // namespace
}  // namespace qp
