/*
 * Builds an individuals control chart from the finite values: mean, range and sample deviation,
 * then sigma from the average moving range, the three-sigma limits, the capability indices, and
 * run-rule checks against the mean and that sigma. The run-rule helpers test each point as the
 * last of a window. histogramOf bins the finite values into equal-width bins.
 */
#include "history/control_chart.h"

#include <algorithm>
#include <cmath>

namespace qp::history {

namespace {

// Side of the centre line beyond k sigma: +1 above, -1 below, 0 within.
int side(double x, double centre, double sigma, double k) {
    // Comparisons are strict: a point exactly on k sigma counts as within.
    if (x > centre + k * sigma) return 1;
    if (x < centre - k * sigma) return -1;
    return 0;
}

// Whether at least `need` of the `window` points ending at i lie beyond k sigma on the side of
// point i (which must itself lie there).
bool beyondInWindow(const std::vector<double>& x, size_t i, size_t window, size_t need,
                    double centre, double sigma, double k) {
    // Too few points up to i for the window: i = 1 with window 3 gives no hit.
    if (i + 1 < window) return false;
    const int s = side(x[i], centre, sigma, k);
    if (s == 0) return false;
    size_t count = 0;
    // The window includes i itself: i = 4 and window 5 scan points 0 to 4.
    for (size_t j = i + 1 - window; j <= i; ++j)
        if (side(x[j], centre, sigma, k) == s) ++count;
    return count >= need;
}

}  // namespace

QList<RunRuleHit> runRuleHits(const std::vector<double>& x, double centre, double sigma) {
    QList<RunRuleHit> hits;
    // The negated test also returns nothing for a NaN sigma.
    if (!(sigma > 0)) return hits;
    int run = 0, runSide = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const int s = x[i] > centre ? 1 : (x[i] < centre ? -1 : 0);
        // Counts consecutive points strictly on one side; a point on the centre resets it. Sides
        // +, +, 0, + give runs 1, 2, 0, 1.
        run = (s != 0 && s == runSide) ? run + 1 : (s != 0 ? 1 : 0);
        runSide = s;
        RunRule rule;
        if (side(x[i], centre, sigma, 3) != 0)
            rule = RunRule::Beyond3Sigma;
        else if (beyondInWindow(x, i, 3, 2, centre, sigma, 2))
            rule = RunRule::TwoOfThree;
        else if (beyondInWindow(x, i, 5, 4, centre, sigma, 1))
            rule = RunRule::FourOfFive;
        else if (run >= 8)
            rule = RunRule::EightInARow;
        else
            continue;
        hits.append({int(i), rule});
    }
    return hits;
}

ControlChart individualsChart(const std::vector<double>& values, double lower, double upper) {
    ControlChart c;
    std::vector<double> x;
    x.reserve(values.size());
    for (double v : values)
        if (hasValue(v)) x.push_back(v);
    // n counts finite values only.
    c.n = int(x.size());
    if (x.empty()) return c;
    double sum = 0;
    c.min = c.max = x.front();
    for (double v : x) {
        sum += v;
        c.min = std::min(c.min, v);
        c.max = std::max(c.max, v);
    }
    c.mean = sum / double(x.size());
    // A single value leaves deviation, sigma, limits and indices at kNoValue and checks no run
    // rules.
    if (x.size() < 2) return c;
    double ss = 0, mr = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        ss += (x[i] - c.mean) * (x[i] - c.mean);
        if (i) mr += std::fabs(x[i] - x[i - 1]);
    }
    // Values 10, 12, 11: mean 11, squares sum 2, std 1; moving ranges 2 and 1 give mrBar 1.5,
    // sigma about 1.33 and ucl about 14.99.
    c.std = std::sqrt(ss / double(x.size() - 1));
    c.mrBar = mr / double(x.size() - 1);
    c.sigma = c.mrBar / kD2;
    c.ucl = c.mean + 3 * c.sigma;
    c.lcl = c.mean - 3 * c.sigma;
    if (c.sigma > 0) {
        const bool lo = hasValue(lower), hi = hasValue(upper);
        // With limits 8 and 14 and sigma 1.33, Cp is 6 / 7.98, about 0.75; Cpk takes the nearer
        // limit, 3 / 3.99, also about 0.75.
        if (lo && hi) c.cp = (upper - lower) / (6 * c.sigma);
        if (lo && hi)
            c.cpk = std::min(upper - c.mean, c.mean - lower) / (3 * c.sigma);
        else if (hi)
            c.cpk = (upper - c.mean) / (3 * c.sigma);
        else if (lo)
            c.cpk = (c.mean - lower) / (3 * c.sigma);
    }
    // Run rules see only the finite values, so hit indices count those.
    c.violations = runRuleHits(x, c.mean, c.sigma);
    return c;
}

Histogram histogramOf(const std::vector<double>& values, int bins) {
    Histogram h;
    std::vector<double> x;
    for (double v : values)
        if (hasValue(v)) x.push_back(v);
    if (x.empty() || bins < 1) return h;
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    h.from = *lo;
    // All values equal: one bin, width floored at 1e-9 so the division below stays defined.
    if (*hi == *lo) bins = 1;
    h.width = bins == 1 ? std::max(1e-9, *hi - *lo) : (*hi - *lo) / bins;
    h.counts.assign(size_t(bins), 0);
    for (double v : x)
        ++h.counts[size_t(std::clamp(int((v - h.from) / h.width), 0, bins - 1))];
    return h;
}

}  // namespace qp::history
