/*
 * Conditions feature profiles and converts calibrated measures. The smoothers and the gap filler
 * clip their range with clipRange and read a snapshot or prefix sums of the input, so they can
 * write the array they read. toEntry turns every computed value back into a rounded entry that
 * stays inside int32, with NaN becoming -1. RemoveOutliersSGSpline combines the toolbox's 21-point
 * kernel, second difference and cubic interpolation. The conversions read the calibration record
 * and pass through LUTTable, and DelLine undoes AddLine when given the count after the addition
 * and the same shift and tilt.
 */
#include "core/profile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/numbers.h"
#include "core/numeric.h"

namespace qp {

namespace {

// round() into a profile entry. Values beyond int32 only come from absurd gains; they saturate
// instead of wrapping, and a NaN becomes "no value".
std::int32_t toEntry(long double x) {
    // -1 is the profile's mark for "no value".
    if (std::isnan(x)) return -1;
    constexpr long double lo = std::numeric_limits<std::int32_t>::min();
    constexpr long double hi = std::numeric_limits<std::int32_t>::max();
    return roundEven32(std::clamp(x, lo, hi));
}

std::int64_t toWide(long double x) {
    // The limit lies inside the int64 range, so roundEven gets a representable value.
    constexpr long double lim = 9.0e18L;
    return roundEven(std::clamp(x, -lim, lim));
}

// Clips x1 .. x2 to the array; false when nothing is left.
bool clipRange(std::size_t size, std::int32_t& x1, std::int32_t& x2) {
    // Example: size 10, x1 = -3, x2 = 20 clips to 0 .. 9; an x1 past the end leaves x1 > x2 and
    // returns false.
    if (size == 0) return false;
    x1 = std::max<std::int32_t>(x1, 0);
    x2 = std::int32_t(std::min<std::int64_t>(x2, std::int64_t(size) - 1));
    return x1 <= x2;
}

}  // namespace

void Glaetten(std::span<std::int32_t> line, std::int32_t x1, std::int32_t x2) {
    if (!clipRange(line.size(), x1, x2)) return;
    // The means read the values before the call.
    const std::vector<std::int32_t> old(line.begin() + x1, line.begin() + x2 + 1);
    for (std::int32_t x = x1 + 2; x <= x2 - 2; ++x) {
        std::int64_t sum = 0;
        std::int32_t count = 0;
        for (std::int32_t i = x - 2; i <= x + 2; ++i) {
            const std::int32_t v = old[i - x1];
            // Only positive entries count: the window 10, 0, 20, 30, -1 gives (10 + 20 + 30) / 3 =
            // 20; a window without any gives -1.
            if (v > 0) {
                sum += v;
                ++count;
            }
        }
        line[x] = count > 0 ? toEntry((long double)sum / count) : -1;
    }
    // The range test skips positions outside short ranges; with x1 = x2 only that one position is
    // marked.
    for (std::int32_t x : {x1, x1 + 1, x2 - 1, x2})
        if (x >= x1 && x <= x2) line[x] = -1;
}

void StarkGlaetten(std::span<std::int32_t> line, std::int32_t x1, std::int32_t x2, std::int32_t d,
                   double c, double f) {
    if (!clipRange(line.size(), x1, x2)) return;
    if (!std::isfinite(c) || !std::isfinite(f)) return;
    // Prefix sums make every window cost the same whatever d is; the integers are those of the
    // window-by-window mean because each entry is rounded before it is summed.
    const std::int32_t n = x2 - x1 + 1;
    // sum[k + 1] and cnt[k + 1] cover x1 .. x1 + k, so the window lo .. hi is sum[hi - x1 + 1] -
    // sum[lo - x1].
    std::vector<std::int64_t> sum(n + 1, 0);
    std::vector<std::int32_t> cnt(n + 1, 0);
    // Every sum is taken before any entry is written, so the result uses only the old values.
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t v = line[x1 + k];
        const bool use = v > 0;
        sum[k + 1] = sum[k] + (use ? toWide(double(v) - c) : 0);
        cnt[k + 1] = cnt[k] + (use ? 1 : 0);
    }
    for (std::int32_t x = x1; x <= x2; ++x) {
        std::int32_t count = 0;
        std::int64_t s = 0;
        // Example x1 = 0, x2 = 9, d = 2: x = 0 uses 0 .. 2, x = 5 uses 3 .. 7. A negative d leaves
        // count 0, so every position gets -1.
        if (d >= 0) {
            const std::int32_t lo = std::int32_t(std::max<std::int64_t>(x1, std::int64_t(x) - d));
            const std::int32_t hi = std::int32_t(std::min<std::int64_t>(x2, std::int64_t(x) + d));
            s = sum[hi - x1 + 1] - sum[lo - x1];
            count = cnt[hi - x1 + 1] - cnt[lo - x1];
        }
        line[x] = count > 0 ? toEntry(c + f * double(s) / count) : -1;
    }
}

void StarkGlaettenSym(std::span<std::int32_t> line, std::int32_t x1, std::int32_t x2,
                      std::int32_t d, double c, double f1, double f2) {
    if (!clipRange(line.size(), x1, x2)) return;
    if (!std::isfinite(c) || !std::isfinite(f1) || !std::isfinite(f2)) return;
    const std::int32_t n = x2 - x1 + 1;
    std::vector<std::int64_t> sum(n + 1, 0);
    std::vector<std::int32_t> cnt(n + 1, 0);
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t v = line[x1 + k];
        sum[k + 1] = sum[k] + (v > 0 ? v : 0);
        cnt[k + 1] = cnt[k] + (v > 0 ? 1 : 0);
    }
    for (std::int32_t x = x1; x <= x2; ++x) {
        std::int32_t count = 0;
        std::int64_t s = 0;
        // The window must lie wholly inside x1 .. x2; positions nearer than d to either end keep
        // count 0.
        if (d >= 0 && std::int64_t(x) - d >= x1 && std::int64_t(x) + d <= x2) {
            s = sum[x + d - x1 + 1] - sum[x - d - x1];
            count = cnt[x + d - x1 + 1] - cnt[x - d - x1];
        }
        if (count == 0) {
            line[x] = -1;
            continue;
        }
        const double t = double(s) / count;
        // Example c = 100, f1 = 0.5, f2 = 2: t = 80 gives 100 - 20 * 0.5 = 90, t = 110 gives 100 +
        // 10 * 2 = 120.
        line[x] = t < c ? toEntry(c - (c - t) * f1) : toEntry(c + (t - c) * f2);
    }
}

void Interpollieren(std::span<std::int32_t> line) {
    if (line.empty()) return;
    // Position `last` (1280 in a feature profile) is outside the filled range; it only serves
    // as the value of a profile without any valid entry.
    const std::int32_t last = std::int32_t(std::min<std::size_t>(line.size() - 1, 1280));
    // Only 0 .. 9999 counts when searching the first value and continuing a run; a gap, however,
    // ends at the first non-negative entry.
    auto valid = [](std::int32_t v) { return v >= 0 && v <= 9999; };

    std::int32_t k = 0;
    // k becomes the first valid index, or last when none is valid; every position before it copies
    // line[k].
    while (k < last && !valid(line[k]))
        ++k;
    for (std::int32_t i = 0; i < k; ++i)
        line[i] = line[k];

    std::int32_t j = k + 1;
    while (j < last) {
        if (valid(line[j])) {
            k = j++;
            continue;
        }
        std::int32_t e = j;
        while (e < last && line[e] < 0)
            ++e;
        // No end of the gap before last: the trailing gap takes line[k].
        if (e >= last) {
            for (std::int32_t l = k + 1; l < last; ++l)
                line[l] = line[k];
            break;
        }
        const std::int64_t a = line[k];
        const std::int64_t rise = std::int64_t(line[e]) - a;
        // Example line[3] = 100, line[7] = 140: positions 4, 5, 6 get 110, 120, 130. The product
        // is formed in int64.
        for (std::int32_t l = k + 1; l < e; ++l)
            line[l] = toEntry(a + (long double)(std::int64_t(l - k) * rise) / (e - k));
        k = e;
        j = e + 1;
    }
}

FeatureLine RemoveOutliersSGSpline(const FeatureLine& line, double T1, double T2) {
    constexpr std::int32_t high = kFeatureLineSize - 1;
    std::vector<double> d(line.begin(), line.end());
    std::vector<double> S(kFeatureLineSize);
    // S and the flags below come from the unchanged profile, so replacing one run does not change
    // which other runs are found.
    for (std::int32_t i = 0; i <= high; ++i)
        S[i] = SavitzkyGolay(d, i);
    std::vector<bool> outlier(kFeatureLineSize, false);
    // Positions 0 and high are never flagged; both the distance to the kernel (T1) and the second
    // difference of S (T2) must be exceeded.
    for (std::int32_t i = 1; i <= high - 1; ++i)
        outlier[i] = std::fabs(d[i] - S[i]) > T1 && std::fabs(SecondDerivative(S, i)) > T2;

    std::int32_t i = 1;
    while (i <= high - 1) {
        if (!outlier[i]) {
            ++i;
            continue;
        }
        const std::int32_t a = i;
        std::int32_t b = a;
        while (b <= high - 1 && outlier[b])
            ++b;
        // Two neighbours are needed on each side: a = 5, b = 7 replaces 5 and 6 at t = 1/3 and 2/3
        // between d[4] and d[7], with d[3] and d[8] setting the slopes. Runs nearer an end stay as
        // they are.
        if (a >= 2 && b + 1 <= high) {
            for (std::int32_t j = a; j <= b - 1; ++j) {
                const double t = double(j - a + 1) / double(b - a + 1);
                d[j] = double(toEntry(CubicInterp(d[a - 2], d[a - 1], d[b], d[b + 1], t)));
            }
        }
        i = b;
    }

    FeatureLine out{};
    for (std::int32_t k = 0; k <= high; ++k)
        out[k] = toEntry(d[k]);
    return out;
}

double LUTTable(std::span<const double> X, std::span<const double> Y, double v) {
    const std::size_t n = std::min(X.size(), Y.size());
    if (n < 2 || X[1] <= 0) return v;
    std::size_t j = 1;
    // Stops at the first entry not below v or at the first non-positive entry, which ends the used
    // part of the table.
    while (j < n && v > X[j] && X[j] > 0)
        ++j;
    // v above every used entry gets the last offset.
    if (j == n) return v + Y[n - 1];
    // The table holds offsets added to v. Example X = {0, 10, 20}, Y = {0, 1, 3}, v = 15: j = 2,
    // offset (1 * 5 + 3 * 5) / 10 = 2, result 17.
    if (X[j] > X[j - 1])
        return v + (Y[j - 1] * (X[j] - v) + Y[j] * (v - X[j - 1])) / (X[j] - X[j - 1]);
    // Reached when X[j] is not above X[j - 1], for example at the unused part; the mean of the two
    // offsets is used.
    return v + (Y[j - 1] + Y[j]) / 2;
}

double LUT(const TImgCalibration& cal, double v) {
    return LUTTable(cal.LUTX, cal.LUTY, v);
}
double LUTN(const TImgCalibration& cal, double v) {
    return LUTTable(cal.LUTXN, cal.LUTYN, v);
}
double LUTW(const TImgCalibration& cal, double v) {
    return LUTTable(cal.LUTXW, cal.LUTYW, v);
}

double GetHeight(const TImgCalibration& cal, double r) {
    if (r < 1e-6) r = 0;
    // Only the excess over 125 is raised to ZPFaktor: r = 225 with ZPFaktor = 0.5 gives 10 + 125 =
    // 135.
    if (r > 125) r = std::pow(r - 125, cal.ZPFaktor) + 125;
    return LUT(cal, r * cal.ZSlope / cal.ZFaktor);
}

double GetWidth(const TImgCalibration& cal, double r) {
    return r * cal.XSlope;
}

long double GetDepth(const TImgCalibration& cal, bool uselut, long double r) {
    long double d = 0;
    // r below 1e-6 keeps the depth at 0 before the table is applied.
    if (!(r < 1e-6L)) d = cal.ZN2Faktor * r * r + cal.ZNFaktor * r + cal.ZNOffset;
    if (uselut) d = LUTN(cal, double(d));
    return d;
}

namespace {

template <class Combine>
void forEachShifted(std::span<const std::int32_t> sLine, std::span<std::int32_t> dLine,
                    std::int32_t posdiff, double ba, Combine combine) {
    if (sLine.empty()) return;
    // The source index is clamped to 0 .. 1279, so shifts past either end repeat the edge entry;
    // dLine is written up to position 1280 at most.
    const std::int64_t bmax = std::min<std::int64_t>(1279, std::int64_t(sLine.size()) - 1);
    const double s = std::sin(ba);
    const std::int64_t jmax = std::min<std::int64_t>(1280, std::int64_t(dLine.size()) - 1);
    for (std::int64_t j = 0; j <= jmax; ++j) {
        const std::int64_t b = std::clamp<std::int64_t>(posdiff + j, 0, bmax);
        // The tilt of the base line about column 640 comes off before averaging.
        const double v = s * 10 * double(b - 640) + sLine[b];
        dLine[j] = combine(v, dLine[j]);
    }
}

}  // namespace

void AddLine(std::span<const std::int32_t> sLine, std::span<std::int32_t> dLine,
             std::int32_t posdiff, double count, double ba) {
    forEachShifted(sLine, dLine, posdiff, ba, [count](double v, std::int32_t old) {
        // Example count 3, old 100, v 140: (140 + 300) / 4 = 110.
        return toEntry((v + old * count) / (count + 1));
    });
}

void DelLine(std::span<const std::int32_t> sLine, std::span<std::int32_t> dLine,
             std::int32_t posdiff, double count, double ba) {
    // Removing the last profile leaves no mean, so the line is zeroed; this also avoids dividing
    // by count - 1.
    if (count <= 1) {
        std::fill(dLine.begin(), dLine.end(), 0);
        return;
    }
    forEachShifted(sLine, dLine, posdiff, ba, [count](double v, std::int32_t old) {
        // Example count 4, old 110, v 140: (440 - 140) / 3 = 100, the mean before AddLine.
        return toEntry((count * old - v) / (count - 1));
    });
}

std::int32_t AddAV(double& v, double& s, double& mx, double& mi, std::int32_t c, double w) {
    // v becomes the sum of the c values plus w; v = 2, c = 2, w = 5 gives (4 + 5) / 3 = 3.
    v = v * c + w;
    s = s + w * w;
    // With c = 0 the first value sets both extremes whatever mx and mi held.
    if (c == 0 || w > mx) mx = w;
    if (c == 0 || w < mi) mi = w;
    const std::int32_t c1 = c + 1;
    v = v / c1;
    return c1;
}

}  // namespace qp
