// Signal routines of the numeric toolbox: Fourier transform, smoothing kernel, morphology.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/numeric.h"

namespace qp {

bool FFT1D(std::int32_t dir, std::int32_t m, std::span<double> x, std::span<double> y) {
    // m above 30 is refused too, so the shift 1 << m and every index stay within int64; n = 2^m is
    // the transform length.
    if (m < 0 || m > 30) return false;
    const std::int64_t n = std::int64_t(1) << m;
    if (std::int64_t(x.size()) < n || std::int64_t(y.size()) < n) return false;

    // Bit-reversal reordering.
    const std::int64_t i2 = n >> 1;
    std::int64_t j = 0;
    for (std::int64_t i = 0; i < n - 1; ++i) {
        if (i < j) {
            std::swap(x[i], x[j]);
            std::swap(y[i], y[j]);
        }
        // Advances j to the bit-reversed successor of i; for n = 8, i = 0 sets j = 4, so at i = 1
        // entries 1 and 4 are swapped, and the i < j test swaps each pair once.
        std::int64_t k = i2;
        while (k <= j) {
            j -= k;
            k >>= 1;
        }
        j += k;
    }

    // Butterflies; the twiddle factor of each stage comes from the half-angle recurrence, which
    // keeps the arithmetic identical to the instrument's established results.
    double c1 = -1.0;
    // c1, c2 are cosine and sine of the stage angle, starting at pi for the two-point butterflies;
    // each stage halves the angle through sqrt((1 ± c1) / 2).
    double c2 = 0.0;
    std::int64_t l2 = 1;
    for (std::int32_t l = 0; l < m; ++l) {
        const std::int64_t l1 = l2;
        l2 <<= 1;
        double u1 = 1.0;
        double u2 = 0.0;
        for (std::int64_t jj = 0; jj < l1; ++jj) {
            for (std::int64_t i = jj; i < n; i += l2) {
                const std::int64_t i1 = i + l1;
                const double t1 = u1 * x[i1] - u2 * y[i1];
                const double t2 = u1 * y[i1] + u2 * x[i1];
                x[i1] = x[i] - t1;
                y[i1] = y[i] - t2;
                x[i] += t1;
                y[i] += t2;
            }
            // Multiplies (u1, u2) by (c1, c2), so u steps through the powers of the stage's root
            // of unity.
            const double z = u1 * c1 - u2 * c2;
            u2 = u1 * c2 + u2 * c1;
            u1 = z;
        }
        c2 = std::sqrt((1.0 - c1) / 2.0);
        // A negative sine for dir 1 gives the forward transform's negative exponent.
        if (dir == 1) c2 = -c2;
        c1 = std::sqrt((1.0 + c1) / 2.0);
    }

    // Only the forward direction divides by n, so an inverse run after a forward run restores the
    // input.
    if (dir == 1) {
        for (std::int64_t i = 0; i < n; ++i) {
            x[i] /= double(n);
            y[i] /= double(n);
        }
    }
    return true;
}

namespace {
// Index -10 .. 10; symmetric, sums to 0.7.
constexpr double SG_Coeff[21] = {-0.085, -0.06, -0.035, -0.01, 0.015,  0.04,  0.065,
                                 0.09,   0.115, 0.14,   0.15,  0.14,   0.115, 0.09,
                                 0.065,  0.04,  0.015,  -0.01, -0.035, -0.06, -0.085};
}  // namespace

double SavitzkyGolay(std::span<const double> Data, std::int32_t i) {
    if (Data.empty()) return 0;
    const std::int64_t high = std::int64_t(Data.size()) - 1;
    double s = 0;
    // Edge positions repeat Data[0] or Data[high]; i = 0 applies the eleven coefficients of k =
    // -10 .. 0 all to Data[0].
    for (int k = -10; k <= 10; ++k)
        s += SG_Coeff[k + 10] * Data[std::clamp<std::int64_t>(std::int64_t(i) + k, 0, high)];
    return s;
}

double SecondDerivative(std::span<const double> S, std::int32_t i) {
    if (i < 1 || std::int64_t(i) + 1 >= std::int64_t(S.size())) return 0;
    return S[i - 1] - 2 * S[i] + S[i + 1];
}

// Gives x1 at t = 0 and x2 at t = 1; the slope at x1 is (x2 - x0) / 2.
double CubicInterp(double x0, double x1, double x2, double x3, double t) {
    return 0.5 * (2 * x1 + (x2 - x0) * t + (2 * x0 - 5 * x1 + 4 * x2 - x3) * t * t +
                  (3 * x1 - x0 - 3 * x2 + x3) * t * t * t);
}

namespace {

// Moving extreme over the clamped window j - radius .. j + radius with a monotonic queue: every
// index enters and leaves once, so the cost does not grow with the radius.
template <class Before>
void slidingExtreme(std::span<const std::int32_t> in, std::span<std::int32_t> out,
                    std::int32_t radius, Before before) {
    const std::int64_t n = std::int64_t(in.size());
    const std::int64_t nOut = std::min<std::int64_t>(n, std::int64_t(out.size()));
    if (nOut <= 0) return;
    // Clamping the radius to n keeps j + r from overflowing; a larger radius would cover the whole
    // array anyway.
    const std::int64_t r = std::clamp<std::int64_t>(radius, 0, n);

    std::vector<std::int32_t> copy;
    std::span<const std::int32_t> src = in;
    // Outputs are written while inputs up to j + r ahead and r behind are still read, so an
    // overlapping input is copied first.
    const bool overlap = in.data() < out.data() + out.size() && out.data() < in.data() + in.size();
    if (overlap) {
        copy.assign(in.begin(), in.end());
        src = copy;
    }

    // Queue of indices whose values stay ordered by before from the front; each index is pushed
    // once, so n slots suffice.
    std::vector<std::int64_t> q(static_cast<std::size_t>(n));
    std::size_t head = 0, tail = 0;
    std::int64_t next = 0;
    for (std::int64_t j = 0; j < nOut; ++j) {
        const std::int64_t hi = std::min(n - 1, j + r);
        for (; next <= hi; ++next) {
            // Back entries that next beats or ties are dropped, so the front holds the window's
            // extreme; on a tie the newer index, which stays longer, is kept.
            while (tail > head && !before(src[q[tail - 1]], src[next]))
                --tail;
            q[tail++] = next;
        }
        // Indices left of the window leave at the front; the last pushed index is at least j, so
        // the queue never empties here.
        while (q[head] < j - r)
            ++head;
        out[j] = src[q[head]];
    }
}

}  // namespace

void ErodeSignal(std::span<const std::int32_t> InData, std::span<std::int32_t> OutData,
                 std::int32_t Radius) {
    // before is a < b, so smaller values stay ahead: moving minimum.
    slidingExtreme(InData, OutData, Radius, [](std::int32_t a, std::int32_t b) { return a < b; });
}

void DilateSignal(std::span<const std::int32_t> InData, std::span<std::int32_t> OutData,
                  std::int32_t Radius) {
    // before is a > b: moving maximum.
    slidingExtreme(InData, OutData, Radius, [](std::int32_t a, std::int32_t b) { return a > b; });
}

void OpeningSignal(std::span<const std::int32_t> Data, std::span<std::int32_t> ResultData,
                   std::int32_t Radius) {
    // tmp has Data's full length so the dilation sees every eroded value.
    std::vector<std::int32_t> tmp(Data.size());
    ErodeSignal(Data, tmp, Radius);
    DilateSignal(tmp, ResultData, Radius);
}

void RemoveSpikesMorph(std::span<std::int32_t> Data, std::int32_t Radius) {
    std::vector<std::int32_t> opened(Data.size());
    OpeningSignal(Data, opened, Radius);
    // Only changed entries are written; the result equals copying the opening.
    for (std::size_t j = 0; j < Data.size(); ++j)
        if (Data[j] != opened[j]) Data[j] = opened[j];
}

}  // namespace qp
