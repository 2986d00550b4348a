/*
 * Measures a rolled flute from a camera image. RollEdgeSearch writes, for each column, the start
 * row of the strongest brightness rise downward into mLine (tenths of a pixel, -1 for none).
 * RollConditionProfile fills, cleans and smooths that into aLine. RollFeatures then finds the
 * level, the top and the two valleys, fits a circle to each, and derives the valley line and the
 * height. GetRoll runs these in that order and clears the record on any failure;
 * DrawRollAnalyseResult draws the profile, level marks and circles.
 */
#include "modes/roll.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/image_ops.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/numbers.h"
#include "core/numeric.h"
#include "core/profile.h"

namespace qp {

namespace {

constexpr int kLast = kFeatureLineSize - 1;  // 1280
constexpr int kEdgeColumns = kLast;          // columns 0 .. 1279 are searched

// The walks that can leave the line test this before reading val(), which itself checks no bounds.
bool has(long long i) {
    return i >= 0 && i <= kLast;
}

// Round(sqrt(D)) in integers: sqrt(D) is never exactly half way for an integer D.
std::int64_t roundSqrt(std::int64_t d) {
    // The double root is only a start; the two loops correct it to the exact floor g. Then sqrt(d)
    // >= g + 0.5 exactly when d > g*g + g. Example: d = 12 gives g = 3 and 12 - 9 = 3, not above
    // 3, so 3; d = 13 gives 4.
    std::int64_t g = std::int64_t(std::sqrt(double(d)));
    while (g > 0 && g * g > d)
        --g;
    while ((g + 1) * (g + 1) <= d)
        ++g;
    return d - g * g > g ? g + 1 : g;
}

// The level C: (largest + mean) / 2 over the columns x1 .. x2 with 10 < value < 8000.
bool levelOf(const FeatureLine& a, long long x1, long long x2, long double& C) {
    // Values of 10 or less and of 8000 or more are left out. Example: 100, 200 and 300 give mean
    // 200 and C = (300 + 200) / 2 = 250. Rows grow downward, so C lies between the mean and the
    // lowest point.
    x1 = std::max<long long>(x1, 0);
    x2 = std::min<long long>(x2, kLast);
    long long n = 0;
    long double sum = 0;
    std::int32_t largest = std::numeric_limits<std::int32_t>::min();
    for (long long x = x1; x <= x2; ++x) {
        const std::int32_t v = a[size_t(x)];
        if (v > 10 && v < 8000) {
            ++n;
            sum += v;
            largest = std::max(largest, v);
        }
    }
    if (n == 0) return false;
    C = (largest + sum / n) / 2;
    return true;
}

// Weighted centre of the columns i1 .. i2 (those with a value) with the weight of each.
template <class Weight>
bool centroid(const FeatureLine& a, long long i1, long long i2, Weight weight, std::int32_t& out) {
    // Every column in the clamped range is weighed, whatever its value. An empty range or a zero
    // total weight returns false and leaves out unchanged.
    long double sw = 0, sxw = 0;
    for (long long i = std::max<long long>(i1, 0); i <= std::min<long long>(i2, kLast); ++i) {
        const long double w = weight(a[size_t(i)]);
        sw += w;
        sxw += i * w;
    }
    if (sw == 0) return false;
    out = roundEvenSat32(sxw / sw);
    return true;
}

struct Points {
    std::vector<double> x, y;
};

// Points of a circle fit: columns D, D + s, ... below F, s = (F - D) div 100 + 1; columns
// without a value (and with belowOnly those not below the level) are left out.
Points collect(const FeatureLine& a, long long D, long long F, bool belowOnly, long double C) {
    Points p;
    // The step keeps a fit to at most 100 points. Example: D = 500 and F = 760 give s = 3 and
    // columns 500, 503, ..., 758, which is 87 points. With belowOnly, only values above C (points
    // below the level line) are kept, and y is converted to pixels.
    const long long s = (F - D) / 100 + 1;
    if (s <= 0) return p;
    for (long long col = D; col < F && p.x.size() < 100; col += s) {
        if (!has(col)) continue;
        const std::int32_t v = a[size_t(col)];
        if (belowOnly && !(v > C)) continue;
        p.x.push_back(double(col));
        p.y.push_back(v / 10.0);
    }
    return p;
}

// The last point collected takes no part, as in every fit of this measurement.
void fit(double& mx, double& my, double& r, const Points& p) {
    // With fewer than two points collected no fit runs, and the start values in mx, my and r are
    // returned unchanged.
    const int dim = int(p.x.size()) - 1;
    if (dim <= 0) return;
    Kreisausgleich(mx, my, r, p.x, p.y, dim, 0.1);
}

}  // namespace

// The smoothing factor for RollConditionProfile: 0.004 for CR_ROLLBS, 0.006 for every other mode.
double rollGLF(TCREASETYPE mode) {
    return mode == CR_ROLLBS ? 0.004 : 0.006;
}

bool RollEdgeSearch(const QImage& abmp, std::int32_t top, int ch, FeatureLine& mLine,
                    std::int32_t minStrength) {
    // Zeroed first, so after a rejected image every column reads 0, and columns from cols on stay
    // 0 after a search.
    mLine.fill(0);
    if (abmp.isNull() || abmp.height() < kRollEdgeRowsNeeded || abmp.depth() != 24 || ch < 0 ||
        ch > 2)
        return false;
    // Rows above 5 are never searched.
    top = std::max(top, 5);
    const int W = abmp.width();
    const int cols = std::min(W, kEdgeColumns);
    if (cols <= 0) return false;
    // When no start row remains at or below top, every searched column is -1 (no edge), and the
    // search still returns true.
    if (top > kRollEdgeLastStartRow) {
        std::fill(mLine.begin(), mLine.begin() + cols, -1);
        return true;
    }
    const int rows = kRollEdgeRowsNeeded - top;  // rows top .. 1020

    // P[k][o]: sum over rows top .. top + k - 1 of the five-column sums around o, so each
    // ten-row band sum is one difference; the same integers as summing the 50 pixels.
    std::vector<std::int32_t> P(size_t(rows + 1) * size_t(cols), 0);
    // padded holds pixel x at index x + 2, with zeros beside it. The five-column sum for column o
    // then covers pixels o - 2 .. o + 2 and slides along by one addition and one subtraction.
    std::vector<std::int32_t> padded(size_t(cols) + 4, 0);
    const int readable = std::min(W, cols + 2);  // pixels beyond the image count 0
    for (int k = 0; k < rows; ++k) {
        const uchar* line = abmp.constScanLine(top + k);
        for (int x = 0; x < readable; ++x)
            padded[size_t(x) + 2] = line[3 * x + ch];
        std::int32_t s = padded[0] + padded[1] + padded[2] + padded[3] + padded[4];
        const std::int32_t* prev = &P[size_t(k) * size_t(cols)];
        std::int32_t* cur = &P[size_t(k + 1) * size_t(cols)];
        for (int o = 0; o < cols; ++o) {
            cur[o] = prev[o] + s;
            if (o + 1 < cols) s += padded[size_t(o) + 5] - padded[size_t(o)];
        }
    }

    // The first start row with the largest g wins; a later g replaces it only when larger,
    // which for an integer D means D > g^2 + g, so most rows need no root.
    std::vector<std::int64_t> threshold(size_t(cols), 0);
    std::vector<std::int32_t> best(size_t(cols), -1), bestG(size_t(cols), 0);
    for (int r = top; r <= kRollEdgeLastStartRow; ++r) {
        const int k = r - top;
        const std::int32_t* p0 = &P[size_t(k) * size_t(cols)];
        const std::int32_t* p6 = &P[size_t(k + 6) * size_t(cols)];
        const std::int32_t* p10 = &P[size_t(k + 10) * size_t(cols)];
        const std::int32_t* p16 = &P[size_t(k + 16) * size_t(cols)];
        for (int o = 0; o < cols; ++o) {
            // s1 is the ten-row band starting at row r and s2 the one starting six rows lower, so
            // d > 0 only where the lower band is brighter. Example: s1 = 3000 and s2 = 5000 give d
            // = 16,000,000 and g = 4000.
            const std::int64_t s1 = p10[o] - p0[o];
            const std::int64_t s2 = p16[o] - p6[o];
            const std::int64_t d = s2 * s2 - s1 * s1;
            // threshold starts at 0 and after a hit is g*g + g, the largest d whose rounded root
            // is still g. Example: with g = 100, d = 10100 keeps the earlier row and d = 10101
            // (root about 100.504) replaces it.
            if (d > threshold[size_t(o)]) {
                const std::int64_t g = roundSqrt(d);
                threshold[size_t(o)] = g * g + g;
                best[size_t(o)] = r;
                bestG[size_t(o)] = std::int32_t(g);
            }
        }
    }
    for (int o = 0; o < cols; ++o) {
        // An edge needs a strength above 0 and of at least minStrength. The band's start row is
        // stored in tenths, so row 412 becomes 4120.
        const bool edge = bestG[size_t(o)] > 0 && bestG[size_t(o)] >= minStrength;
        mLine[size_t(o)] = edge ? 10 * best[size_t(o)] : -1;
    }
    return true;
}

void RollConditionProfile(TRilloxMess& r, double GLF) {
    // mLine ends as the gap-filled, spike- and outlier-cleaned profile, and aLine as its smoothed
    // copy. GLF only sets the factors 1 + GLF/2 and 1 + GLF of the three symmetric passes.
    Interpollieren(r.mLine);
    RemoveSpikesMorph(r.mLine, 20);
    for (int i = 0; i < 21; ++i)
        r.mLine = RemoveOutliersSGSpline(r.mLine, 1, 4);
    Interpollieren(r.mLine);
    r.aLine = r.mLine;
    StarkGlaetten(r.aLine, 10, 1270, 10, 0, 1);
    for (int i = 0; i < 3; ++i) {
        StarkGlaettenSym(r.aLine, 30, 1250, 10, 0, 1 + GLF / 2, 1 + GLF);
        Interpollieren(r.aLine);
    }
}

bool RollFeatures(TRilloxMess& cr, const TRollRect& rect, double GLF, double ToolCal,
                  double rollSlope, QString* reason, TRollSteps* steps) {
    TRollSteps local;
    // Without a caller's steps record, the intermediate values go to a local one and are dropped.
    TRollSteps& st = steps ? *steps : local;
    const FeatureLine& a = cr.aLine;
    auto val = [&](long long i) { return a[size_t(i)]; };  // only after has(i)

    // Step 6: the first level over the analysis rectangle.
    long double C = 4000;
    // C is a row value in tenths. Rows grow downward, so columns whose value is below C lie above
    // the level, on a flute top.
    if (!levelOf(a, rect.Left, rect.Right, C)) {
        if (reason) *reason = LanguageText(txt::RollNoProfile);
        return false;
    }
    cr.bm = 0;
    cr.bc = C;
    st.C1 = C;

    // Step 7: the rough extent of the top around the centre.
    std::int32_t lpos = 640, rpos = 640;
    // The walk goes outward from the centre while the column is above the level and not deeper
    // than its three outer neighbours. The bounds 10 and 1270 keep the three-column look-ahead
    // inside the line.
    while (val(lpos) < C &&
           !(val(lpos - 1) < val(lpos) && val(lpos - 2) < val(lpos) && val(lpos - 3) < val(lpos)) &&
           lpos > 10)
        --lpos;
    while (val(rpos) < C &&
           !(val(rpos + 1) < val(rpos) && val(rpos + 2) < val(rpos) && val(rpos + 3) < val(rpos)) &&
           rpos < 1270)
        ++rpos;

    // Step 8: the level again over that extent.
    if (!levelOf(a, lpos, rpos, C)) {
        if (reason) *reason = LanguageText(txt::RollNoFluteTop);
        return false;
    }
    cr.bm = 0;
    cr.bc = C;
    st.C2 = C;
    // From here on mLine holds the smoothed profile too, no longer the raw edges.
    cr.mLine = cr.aLine;
    // The flute top nearest the centre is searched from the centre column: where that column
    // lies below the level, the centre is in a valley's side and the top's extent, its circle
    // and the valleys beside it would be taken from a flank.
    if (val(640) >= C) {
        if (reason) *reason = LanguageText(txt::RollTopOffCentre);
        return false;
    }

    // Step 9: the top extent.
    lpos = 640;
    // This time the extent runs to where the profile first reaches the level; a local dip no
    // longer stops it.
    while (val(lpos) < C && lpos > 10)
        --lpos;
    rpos = 640;
    while (val(rpos) < C && rpos < 1270)
        ++rpos;

    // Both weights are the squared distance from the level in units of ten pixels. Example: a
    // column 40 px (400 tenths) from the level weighs 16 and one 80 px away weighs 64, so the
    // parts farthest from the level dominate each centre.
    auto topWeight = [&](std::int32_t v) {
        const long double t = (C - v) / 100;
        return t * t;
    };
    auto valleyWeight = [&](std::int32_t v) {
        const long double t = (v - C) / 100;
        return t * t;
    };

    // Step 10: the top centre.
    std::int32_t maxpos = 640;
    st.lpos9 = lpos;
    st.rpos9 = rpos;
    // The ends lpos and rpos lie at or below the level and are left out. A zero weight falls back
    // to the centre column.
    if (!centroid(a, lpos + 1, rpos - 1, topWeight, maxpos)) maxpos = 640;
    cr.spunkt = maxpos;
    st.maxpos10 = maxpos;

    // Step 11: the left valley centre.
    const std::int32_t k8 = roundEvenSat32((C - val(maxpos)) / 8);
    {
        // k8 is an eighth of the top's height above the level. The walk goes left from the top's
        // edge while the profile stays below row C - k8, has a value under 10000, and is less than
        // three top half-widths away. Example: lpos 600 and maxpos 640 let the centroid start at
        // column 481.
        long long x = lpos - 1;
        const long long limit = lpos - 3LL * (maxpos - lpos);
        while (has(x) && x > limit && C - k8 < val(x) && val(x) < 10000)
            --x;
        std::int32_t c = 0;
        // The first centre is weighed over the walked range. Then 11 passes re-centre it within
        // ±50 columns, kept left of the top; a zero weight falls back to half the column.
        lpos = centroid(a, x + 1, lpos - 1, valleyWeight, c) ? c : lpos / 2;
        for (int it = 0; it < 11; ++it) {
            std::int32_t c2 = 0;
            lpos = centroid(a, std::max<long long>(lpos - 50LL, 1),
                            std::min<long long>(lpos + 50LL, maxpos - 1LL), valleyWeight, c2)
                       ? c2
                       : lpos / 2;
        }
    }
    // Step 12: the right valley centre.
    {
        long long x = rpos + 1;
        const long long limit = rpos + 3LL * (rpos - maxpos);
        while (has(x) && x < limit && C - k8 < val(x) && val(x) < 10000)
            ++x;
        std::int32_t c = 0;
        // Mirror of the left side. The window stays right of the top and two columns inside
        // rect.Right, and the fallback is halfway to column 1280.
        rpos =
            centroid(a, rpos + 1LL, x - 1, valleyWeight, c) ? c : std::int32_t((rpos + 1280LL) / 2);
        for (int it = 0; it < 11; ++it) {
            std::int32_t c2 = 0;
            rpos = centroid(a, std::max<long long>(rpos - 50LL, maxpos + 1LL),
                            std::min<long long>(rpos + 50LL, rect.Right - 2LL), valleyWeight, c2)
                       ? c2
                       : std::int32_t((rpos + 1280LL) / 2);
        }
    }

    // Step 13: the top refined.
    {
        // The top starts at the smallest row value (the highest point) between the valley centres.
        // It is then re-centred 11 times within ±50 columns and never reaches a valley centre.
        long long m = -1;
        for (long long i = std::max<long long>(lpos, 0);
             i <= std::min<long long>(rpos - 1LL, kLast); ++i)
            if (m < 0 || val(i) < val(m)) m = i;
        if (m >= 0) maxpos = std::int32_t(m);
        for (int it = 0; it < 11; ++it) {
            std::int32_t c = 0;
            if (centroid(a, std::max<long long>(maxpos - 50LL, lpos + 1LL),
                         std::min<long long>(maxpos + 50LL, rpos - 1LL), valleyWeight, c))
                maxpos = c;
        }
    }

    // Step 14: the top circle.
    double sx = 0, sy = 0, sr = 0;
    {
        // k is a quarter of the top's height above the level, so J lies three quarters of the way
        // up from the level to the crest. Example: C = 5000 and a crest at 4200 give k = 200 and J
        // = 4400. D and F stop where the profile drops below that row, or halfway to a valley.
        const std::int32_t k = roundEvenSat32((C - rollValueAt(a, maxpos)) / 4);
        long double J = roundEvenSat32(C - 3.0L * k);
        long long D = maxpos - 1LL;
        while (has(D) && val(D) < J && D > (lpos + (long long)maxpos) / 2)
            --D;
        long long F = maxpos + 1LL;
        while (has(F) && val(F) < J && F < (rpos + (long long)maxpos) / 2)
            ++F;
        // The start circle has its centre straight below the crest by the half-width, because rows
        // grow downward. Example: D = 600 and F = 680 with the crest at 420 px give sr = 40 and sy
        // = 460.
        sx = maxpos;
        sr = double(F - D) / 2;
        sy = rollValueAt(a, maxpos) / 10.0 + sr;
        fit(sx, sy, sr, collect(a, D, F, false, C));
        // Only a centre strictly between columns 320 and 940 gets a second fit. Its points reach
        // from the fitted centre out to where the profile crosses the centre's row.
        if (320 < sx && sx < 940) {
            st.topRefined = true;
            J = 10.0L * roundEvenSat32(sy);
            const long long c = roundEvenSat32(sx);
            D = c - 1;
            while (has(D) && val(D) < J && D > (lpos + sx) / 2)
                --D;
            F = c + 1;
            while (has(F) && val(F) < J && F < (rpos + sx) / 2)
                ++F;
            const Points p = collect(a, D, F, false, C);
            sr = double(F - D) / 2;
            sy = val(c) / 10.0 + sr;
            fit(sx, sy, sr, p);
        }
    }

    // The mean of the 21 columns around a valley centre, those with a value.
    auto valleyLevel = [&](long long centre) {
        // Columns outside the line are left out of the mean, and the result lies halfway between
        // that mean and C. Example: a mean of 6000 and C = 5000 give 5500.
        long double s = 0;
        int n = 0;
        for (long long i = centre - 10; i <= centre + 10; ++i)
            if (has(i)) s += val(i), ++n;
        return roundEvenSat32(((n ? s / n : 0) + C) / 2);
    };

    // Step 15: the left valley circle (only points below the level).
    double lx = 0, ly = 0, lr = 0;
    {
        // D walks left while the profile stays below J, at most half the valley-to-top distance
        // and not past column 30; F walks right until halfway toward the top. The first radius is
        // the full width F - D, and only points below the level are fitted.
        const long double J = valleyLevel(lpos);
        long long D = lpos - 1LL;
        while (has(D) && val(D) > J && D > lpos - (maxpos - (long long)lpos) / 2 && D > 30)
            --D;
        long long F = lpos + 1LL;
        while (has(F) && val(F) > J && F < (lpos + (long long)maxpos) / 2)
            ++F;
        lx = lpos;
        ly = double(J / 10);
        lr = double(F - D);
        fit(lx, ly, lr, collect(a, D, F, true, C));
        const long long c = roundEvenSat32(lx);
        // The refit runs only when the fitted centre lies left of the top circle and its column is
        // in the line. Its centre starts one half-width above the valley floor.
        if (20 < lx && lx < sx - sr - 1 && has(c)) {
            st.leftRefined = true;
            D = roundEvenSat32(lx - 1);
            while (has(D) && val(D) > J && D > lx - (sx - lx) / 2 && D > 30)
                --D;
            F = roundEvenSat32(lx + 1);
            while (has(F) && val(F) > J && F < (lx + sx) / 2)
                ++F;
            const Points p = collect(a, D, F, true, C);
            lr = double(F - D) / 2;
            ly = val(c) / 10.0 - lr;
            fit(lx, ly, lr, p);
        }
    }

    // Step 16: the right valley circle.
    double rx = 0, ry = 0, rr = 0;
    {
        // Mirror of the left valley. The walks stay below column 1250, and the refit runs only for
        // a centre right of the top circle and left of column 1260.
        const long double J = valleyLevel(rpos);
        long long D = rpos - 1LL;
        while (has(D) && val(D) > J && D > (rpos + (long long)maxpos) / 2)
            --D;
        long long F = rpos + 1LL;
        while (has(F) && val(F) > J && F < rpos + (rpos - (long long)maxpos) / 2 && F < 1250)
            ++F;
        rx = rpos;
        ry = double(J / 10);
        rr = double(F - D);
        fit(rx, ry, rr, collect(a, D, F, true, C));
        const long long c = roundEvenSat32(rx);
        if (sx + sr + 1 < rx && rx < 1260 && has(c)) {
            st.rightRefined = true;
            D = roundEvenSat32(rx - 1);
            while (has(D) && val(D) > J && D > (rx + sx) / 2)
                --D;
            F = roundEvenSat32(rx + 1);
            while (has(F) && val(F) > J && F < rx + (rx - sx) / 2 && F < 1250)
                ++F;
            const Points p = collect(a, D, F, true, C);
            rr = double(F - D) / 2;
            ry = val(c) / 10.0 - rr;
            fit(rx, ry, rr, p);
        }
    }

    // Step 17: the results.
    cr.sx = sx, cr.sy = sy, cr.sr = sr;
    cr.lx = lx, cr.ly = ly, cr.lr = lr;
    cr.rx = rx, cr.ry = ry, cr.rr = rr;
    // These set the three contact points: the lowest point of each valley circle (centre row plus
    // radius) and the highest point of the top circle (centre row minus radius).
    cr.maxpos = cr.spunkt = roundEvenSat32(sx);
    cr.lpos = std::max(roundEvenSat32(lx), 10);
    cr.rpos = std::min(roundEvenSat32(rx), 1270);
    cr.ptl = {cr.lpos, roundEvenSat32(ly + lr)};
    cr.ptm = {cr.maxpos, roundEvenSat32(sy - sr)};
    cr.ptr = {cr.rpos, roundEvenSat32(ry + rr)};
    long double m = 0, c = 0;
    // The valley line through ptl and ptr is in pixels. The height is measured against it before
    // lm, lc, rm and rc are turned into tenths per column.
    GeradeDurch2Punkte(cr.ptl.X, cr.ptl.Y, cr.ptr.X, cr.ptr.Y, m, c);
    cr.lm = cr.rm = m;
    cr.lc = cr.rc = c;
    cr.w = double(std::int64_t(cr.ptr.X) - cr.ptl.X);
    long double h = AbstandPunktGerade(cr.ptm.X, cr.ptm.Y, m, c);
    cr.lm *= 10, cr.lc *= 10, cr.rm *= 10, cr.rc *= 10;
    // h is scaled by rollSlope and ToolCal, and this scaled cr.h, not the pixel distance, enters t
    // below.
    h = h * rollSlope * ToolCal;
    cr.h = double(h);
    const double dist = Abstand(cr.ptm.X, cr.ptm.Y, cr.ptl.X, cr.ptl.Y);
    // t follows by Pythagoras from cr.h and the distance from the crest point to ptl. lot lies t
    // back from ptl along the valley line's angle ba.
    const double t = std::sqrt(std::fabs(cr.h * cr.h - dist * dist));
    cr.ba = GetWinkelRad(cr.ptl.X, cr.ptl.Y, cr.ptr.X, cr.ptr.Y);
    cr.lot = {roundEvenSat32(cr.ptl.X - std::cos(double(cr.ba)) * t),
              roundEvenSat32(cr.ptl.Y - std::sin(double(cr.ba)) * t)};
    cr.cleared = false;
    (void)GLF;
    return true;
}

TRollResult GetRoll(const QImage& abmp, const TRollRect& aRect, int ch, double GLF, double ToolCal,
                    double rollSlope, TRilloxMess& aCrease) {
    TRollResult res;
    aCrease.aLine.fill(0);
    // The search starts at aRect.Top. Any refusal is reported with the image height and the number
    // of rows needed.
    if (!RollEdgeSearch(abmp, aRect.Top, ch, aCrease.mLine)) {
        res.reason =
            LanguageText(txt::RollImageTooShort).arg(abmp.height()).arg(kRollEdgeRowsNeeded);
        ClearRilloxMess(aCrease);
        return res;
    }
    // Kept here because RollConditionProfile rewrites mLine.
    res.edge = aCrease.mLine;
    const long long from = std::max<long long>(aRect.Left, 0);
    const long long to = std::min<long long>(aRect.Right, kEdgeColumns - 1);
    long long withEdge = 0;
    // Only columns with a found edge count; -1 and 0 do not. An empty rectangle, or fewer than one
    // edge column in kRollMinEdgeShareDivisor of the rectangle's columns, means no edge.
    for (long long x = from; x <= to; ++x)
        withEdge += aCrease.mLine[size_t(x)] > 0;
    if (to < from || withEdge * kRollMinEdgeShareDivisor < to - from + 1) {
        res.reason = LanguageText(txt::RollNoEdge);
        ClearRilloxMess(aCrease);
        return res;
    }
    RollConditionProfile(aCrease, GLF);
    if (!RollFeatures(aCrease, aRect, GLF, ToolCal, rollSlope, &res.reason)) {
        // Every failure clears the record, so GetRoll leaves it either fully measured or cleared.
        ClearRilloxMess(aCrease);
        return res;
    }
    res.found = true;
    return res;
}

void DrawRollAnalyseResult(QImage& canvas, const TRilloxMess& r, double Zoom) {
    if (canvas.isNull() || !(Zoom > 0)) return;
    const FeatureLine& a = r.aLine;
    // The profile is drawn in two passes one row apart, like the overlay's. The level row L and
    // the mark positions are scaled by Zoom, while the circles are drawn unscaled.
    const std::int32_t n = roundEvenSat32(Zoom * 1270);
    for (int j = 0; j <= 1; ++j)
        for (std::int32_t i = 0; i <= n; ++i) {
            const std::int32_t v1 = rollValueAt(a, roundEvenSat32(i / Zoom));
            const std::int32_t v2 = rollValueAt(a, roundEvenSat32((i + 1) / Zoom));
            if (v1 > 0 && v2 > 0)
                DrawAntialisedLine(canvas, i, Zoom * v1 / 10 + j, i + 1, Zoom * v2 / 10 + j,
                                   colors::clTeal);
        }
    // Positions far outside the picture come from failed fits: nothing sensible to draw there.
    auto sane = [](double v) { return std::isfinite(v) && std::fabs(v) < 1e6; };
    const double L = Zoom * double(r.bc) / 10;
    if (sane(L)) {
        DrawAntialisedLine(canvas, 0, L, 1280, L, colors::clYellow);
        DrawAntialisedLine(canvas, Zoom * r.maxpos, 0, Zoom * r.maxpos, L, colors::clYellow);
        DrawAntialisedLine(canvas, Zoom * r.lpos, 1000, Zoom * r.lpos, L, colors::clYellow);
        DrawAntialisedLine(canvas, Zoom * r.rpos, 1000, Zoom * r.rpos, L, colors::clYellow);
    }
    QPainter p(&canvas);
    p.setPen(QPen(colorFromBGR(colors::clRed), 1));
    p.setBrush(Qt::NoBrush);
    auto circle = [&](double x, double y, double rad) {
        if (!sane(x) || !sane(y) || !sane(rad)) return;
        // A QRect built from two corners includes both, so the right and bottom corners are taken
        // one less, making the box span 2 * rad.
        const int l = roundEvenSat32(x - rad), t = roundEvenSat32(y - rad);
        const int rt = roundEvenSat32(x + rad), b = roundEvenSat32(y + rad);
        p.drawEllipse(QRect(QPoint(l, t), QPoint(rt - 1, b - 1)));
    };
    circle(r.sx, r.sy, r.sr);
    circle(r.lx, r.ly, r.lr);
    circle(r.rx, r.ry, r.rr);
}

}  // namespace qp
