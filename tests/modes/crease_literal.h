// The bead ends of a crease as the plain method finds them, written out step by step and apart
// from the program's code: the deepest point of the middle half, the walks on while the column
// lies beyond the base line, the flank lines and the walks on while beyond them, the ends centred
// on the squared deviation from the base line, the width between them. The program must give
// these ends wherever its walks stop at the bead's feet by themselves.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/numeric.h"
#include "core/scanline.h"

namespace qp::testing {

struct LiteralEnds {
    std::int64_t left = 0, right = 0;  // after the walks along the base line
    std::int64_t lpos = 0, rpos = 0;   // after the walks along the flank lines, then centred
    double w = 0;
};

inline LiteralEnds literalCreaseEnds(const LongLineArray& a, std::int32_t length, long double m,
                                     long double c) {
    auto base = [&](long double x) { return m * x + c; };
    auto at = [&](std::int64_t x) -> long double { return a[size_t(x)]; };
    auto beyond = [&](std::int64_t x) { return at(x) > base(x); };
    // Step 1.
    std::int64_t maxpos = length / 4;
    long double best = -1e30L;
    for (std::int64_t x = length / 4; x <= (3 * length) / 4; ++x) {
        const long double d = std::rint(at(x) - base(x));
        if (d > best) best = d, maxpos = x;
    }
    // Step 2.
    std::int64_t seed = maxpos;
    for (int k = 1; k <= 499 && !beyond(seed); ++k)
        seed = (k % 2) ? maxpos + (k + 1) / 2 : maxpos - k / 2;
    LiteralEnds e;
    std::int64_t left = seed, right = seed;
    while (beyond(left) && left > 100)
        --left;
    while (beyond(right) && right < length - 100)
        ++right;
    e.left = left, e.right = right;
    // Step 3.
    auto fit = [&](std::int64_t from, std::int64_t to, long double& fm, long double& fc) {
        fm = m, fc = c;
        if (to - from + 1 <= 10) return;
        std::vector<double> xs, ys;
        for (std::int64_t x = from; x <= to; ++x)
            xs.push_back(double(x)), ys.push_back(double(at(x)));
        regression(fm, fc, xs, ys, std::int32_t(xs.size()));
    };
    long double lm, lc, rm, rc;
    fit(0, left, lm, lc);
    fit(right, length - 1, rm, rc);
    std::int64_t lpos = left, rpos = right;
    while (at(lpos) > lm * lpos + lc && lpos > 100)
        --lpos;
    while (at(rpos) > rm * rpos + rc && rpos < length - 100)
        ++rpos;
    // Step 5.
    auto centre = [&](std::int64_t pos) {
        long double s1 = 0, s0 = 0;
        for (std::int64_t x = pos - 50; x <= pos + 50; ++x) {
            const long double d = at(x) - base(x);
            s1 += x * d * d, s0 += d * d;
        }
        return s0 > 0 ? std::int64_t(std::rint(s1 / s0)) : pos;
    };
    e.lpos = centre(lpos), e.rpos = centre(rpos);
    // Step 6.
    e.w = std::hypot(double(e.rpos - e.lpos), double(at(e.rpos) / 10 - at(e.lpos) / 10));
    return e;
}

}  // namespace qp::testing
