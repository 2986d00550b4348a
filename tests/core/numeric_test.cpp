/*
 * Checks the numeric helpers that the measuring code builds on: plane geometry, least-squares line
 * and circle fits, 3x3 determinants and inverses, Gauss elimination, a radix-2 FFT, a smoothing
 * kernel, a second difference, cubic interpolation, one-dimensional morphology, sample deviation
 * and number parsing. Each test feeds values that can be worked out by hand, or compares the
 * helper with a literal form of its definition. The tests also pin the neutral result each helper
 * gives on empty, singular, NaN or out-of-range input. Random data comes from fixed seeds, so any
 * failure repeats exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "core/numbers.h"
#include "core/numeric.h"

namespace qp {
namespace {

// Quiet NaN fed to the helpers to check how they handle non-finite input.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = std::numbers::pi;

// ---------------------------------------------------------------------------------------------
// Geometry

TEST(Geometry, DistancesAndLines) {
    // This is the 3-4-5 triangle: dx is 4 - 1 = 3 and dy is 6 - 2 = 4.
    EXPECT_DOUBLE_EQ(Abstand(1, 2, 4, 6), 5);
    EXPECT_DOUBLE_EQ(PTAbstand({10, 20}, {13, 22}, 2.0), 5);  // dy 2 scaled to 4
    // The arguments are a point followed by the slope and intercept of a line. The point (0, 5)
    // lies 4 from y = 1. The point (1, 0) lies |1 + 1 - 0| / √2 from y = x + 1.
    EXPECT_DOUBLE_EQ(double(AbstandPunktGerade(0, 5, 0, 1)), 4);
    EXPECT_DOUBLE_EQ(double(AbstandPunktGerade(1, 0, 1, 1)), 2 / std::sqrt(2.0));

    long double m = -1, c = -1;
    GeradeDurch2Punkte(5, 7, 5, 9, m, c);  // vertical: no slope, the first y
    EXPECT_EQ(m, 0);
    EXPECT_EQ(c, 7);
    // The line through (1, 3) and (3, 7) has slope 4 / 2 = 2 and intercept 3 - 2·1 = 1.
    GeradeDurch2Punkte(1, 3, 3, 7, m, c);
    EXPECT_EQ(m, 2);
    EXPECT_EQ(c, 1);
    double dm = 0, dc = 0;
    // The double overload gives the same result: through (0, 1) and (4, 2) the slope is 1/4 and
    // the intercept is 1.
    GeradeDurch2Punkte(0, 1, 4, 2, dm, dc);
    EXPECT_DOUBLE_EQ(dm, 0.25);
    EXPECT_DOUBLE_EQ(dc, 1);
}

TEST(Geometry, AnglesCoverMinusHalfPiToThreeHalfPi) {
    struct Case {
        double dx, dy, degrees;
    };
    // The angle runs counter-clockwise from +x, in degrees, in the range -90 to 270. A zero vector
    // is expected to give 270. Near-vertical vectors with dx = 1e-11 must still land on 90 and 270
    // and not flip sides.
    const Case cases[] = {{1, 0, 0},     {1, 1, 45},     {0, 3, 90},      {-1, 0, 180},
                          {-1, -1, 225}, {0, -3, 270},   {1, -1, -45},    {0, 0, 270},
                          {-1, 1, 135},  {1e-11, 1, 90}, {1e-11, -1, 270}};
    for (const Case& k : cases) {
        EXPECT_NEAR(GetWinkelD(k.dx, k.dy), k.degrees, 1e-12) << k.dx << "," << k.dy;
        // GetWinkelRad takes two points, so each case is placed at (10, 20) and must give the same
        // angle in radians.
        EXPECT_NEAR(GetWinkelRad(10, 20, 10 + k.dx, 20 + k.dy), k.degrees * kPi / 180, 1e-12);
    }
}

TEST(Geometry, RotateTurnsAboutTheAxisInImageCoordinates) {
    double xn = 0, yn = 0;
    // A quarter turn: with rows counted downward, +x goes to -y.
    Rotate(1, 0, 10, 10, 11, 10, xn, yn);
    EXPECT_DOUBLE_EQ(xn, 10);
    EXPECT_DOUBLE_EQ(yn, 9);
    // The first two arguments are the sine and cosine of the turn. Turning by a and then by -a
    // about the same centre (640, 400) must bring (100, 250) back within 1e-9.
    const long double a = 0.3L;
    double bx = 0, by = 0;
    Rotate(std::sin(a), std::cos(a), 640, 400, 100, 250, xn, yn);
    Rotate(std::sin(-a), std::cos(-a), 640, 400, xn, yn, bx, by);
    EXPECT_NEAR(bx, 100, 1e-9);
    EXPECT_NEAR(by, 250, 1e-9);
}

TEST(Geometry, CircleLineMeetingPoints) {
    // The outputs are preset to -7 so the test can see which of them each call writes.
    double x0 = -7, y0 = -7, x1 = -7, y1 = -7;
    // Tangent: one point, reported twice.
    EXPECT_EQ(SchnittpunktKreisGerade(0, 5, 0, 0, 5, x0, y0, x1, y1), 1);
    EXPECT_DOUBLE_EQ(x0, 0);
    EXPECT_DOUBLE_EQ(x1, x0);
    EXPECT_DOUBLE_EQ(y0, 5);
    EXPECT_DOUBLE_EQ(y1, 5);
    // Secant through the centre of a shifted circle.
    EXPECT_EQ(SchnittpunktKreisGerade(1, 0, 3, 3, std::sqrt(8.0), x0, y0, x1, y1), 2);
    // The line y = x passes through the centre (3, 3), so it meets the circle √8 along the
    // diagonal in both directions, at (3 ± 2, 3 ± 2). The point with the larger x is reported
    // first.
    EXPECT_NEAR(x0, 5, 1e-12);
    EXPECT_NEAR(y0, 5, 1e-12);
    EXPECT_NEAR(x1, 1, 1e-12);
    EXPECT_NEAR(y1, 1, 1e-12);
    // Missing the circle, or a line given as NaN: no points, outputs untouched.
    x0 = y0 = x1 = y1 = -7;
    EXPECT_EQ(SchnittpunktKreisGerade(0, 6, 0, 0, 5, x0, y0, x1, y1), 0);
    EXPECT_EQ(SchnittpunktKreisGerade(kNaN, 0, 0, 0, 5, x0, y0, x1, y1), 0);
    EXPECT_EQ(SchnittpunktKreisGerade(0, 0, 0, 0, kNaN, x0, y0, x1, y1), 0);
    EXPECT_EQ(x0, -7);
    EXPECT_EQ(y1, -7);
}

// ---------------------------------------------------------------------------------------------
// Least squares

TEST(Regression, FitsAndNeutralResults) {
    // m and c are preset to 9 so the test can see that a refused fit resets them. A single point
    // gives false with a zero slope and a zero intercept.
    long double m = 9, c = 9;
    const std::vector<double> one{3}, oneY{4};
    EXPECT_FALSE(regression(m, c, one, oneY, 1));
    EXPECT_EQ(m, 0);
    EXPECT_EQ(c, 0);

    const std::vector<double> sameX{2, 2}, ys{3, 6};
    // When every x is the same, no slope exists. The result is slope 0 with the intercept at the
    // mean y, (3 + 6) / 2 = 4.5, and the call still returns false.
    EXPECT_FALSE(regression(m, c, sameX, ys, 2));
    EXPECT_EQ(m, 0);
    EXPECT_EQ(c, 4.5);

    // y = 2x + 1; the last point (an outlier) is left out as callers pass count - 1.
    const std::vector<double> xx{0, 1, 2, 3, 4}, yy{1, 3, 5, 7, 100};
    EXPECT_TRUE(regression(m, c, xx, yy, 4));
    EXPECT_NEAR(double(m), 2, 1e-15);
    EXPECT_NEAR(double(c), 1, 1e-15);

    // A count beyond the arrays uses what is there.
    EXPECT_TRUE(regression(m, c, xx, yy, 500));
    // With all five points, the outlier at (4, 100) pulls the slope above 2.
    EXPECT_GT(m, 2);

    // Empty input and non-finite points give no line.
    EXPECT_FALSE(regression(m, c, {}, {}, 3));
    const std::vector<double> bad{0, kNaN, 2}, badY{0, 1, 2};
    m = c = 9;
    EXPECT_FALSE(regression(m, c, bad, badY, 3));
    EXPECT_EQ(m, 0);
    EXPECT_EQ(c, 0);
    const std::vector<double> inf{0, 1, std::numeric_limits<double>::infinity()};
    EXPECT_FALSE(regression(m, c, badY, inf, 3));
}

// x and y coordinates of sample points, kept as parallel vectors.
struct CirclePoints {
    std::vector<double> x, y;
};

// Places n points on the circle at angles spaced (to - from) / (n - 1) apart, so the first point
// is at from and the last exactly at to.
CirclePoints circle(double cx, double cy, double r, int n, double from, double to) {
    CirclePoints p;
    for (int i = 0; i < n; ++i) {
        const double a = from + (to - from) * i / (n - 1);
        p.x.push_back(cx + r * std::cos(a));
        p.y.push_back(cy + r * std::sin(a));
    }
    return p;
}

TEST(Kreisausgleich, ConvergesOnAnArcFromRoughStartValues) {
    // An arc of a flute top as the roll mode fits it: upper half, rows downward.
    const CirclePoints p = circle(400, 300, 120, 40, kPi, 2 * kPi);
    // The start values are off by 20, 30 and 20 from the true centre (400, 300) and radius 120.
    double mx = 380, my = 330, r = 100;
    EXPECT_TRUE(Kreisausgleich(mx, my, r, p.x, p.y, 40, 0.1));
    // The fit stops as soon as the summed squared residual is below eps.
    double e = 0;
    for (int i = 0; i < 40; ++i)
        e += std::pow(Abstand(mx, my, p.x[i], p.y[i]) - r, 2);
    EXPECT_LT(e, 0.1);
    EXPECT_NEAR(mx, 400, 0.1);
    EXPECT_NEAR(my, 300, 0.1);
    EXPECT_NEAR(r, 120, 0.1);
}

// The count passed is 150, but only the first 100 points may enter the fit. If the 50 junk points
// near (1000, -1000) were read, the radius could not come out within 1e-3 of 50.
TEST(Kreisausgleich, OnlyTheFirstHundredPointsCount) {
    CirclePoints p = circle(0, 0, 50, 100, 0, kPi);
    for (int i = 0; i < 50; ++i) {  // junk beyond the hundredth point
        p.x.push_back(1000 + i);
        p.y.push_back(-1000);
    }
    double mx = 3, my = -2, r = 45;
    EXPECT_TRUE(Kreisausgleich(mx, my, r, p.x, p.y, 150, 0.1));
    EXPECT_NEAR(r, 50, 1e-3);
}

TEST(Kreisausgleich, BadInputEndsWithoutAFit) {
    double mx = 1, my = 2, r = 3;
    // Empty input returns false and leaves the start values as they were.
    EXPECT_FALSE(Kreisausgleich(mx, my, r, {}, {}, 10, 0.1));
    EXPECT_EQ(mx, 1);
    EXPECT_EQ(my, 2);
    EXPECT_EQ(r, 3);

    // A point on the start centre has no direction; the fit still runs and stays finite.
    CirclePoints p = circle(0, 0, 10, 20, 0, 2 * kPi);
    p.x.push_back(0.5);
    p.y.push_back(-0.5);
    mx = 0.5;
    my = -0.5;
    r = 9;
    Kreisausgleich(mx, my, r, p.x, p.y, int(p.x.size()), 0.1);
    EXPECT_TRUE(std::isfinite(mx) && std::isfinite(my) && std::isfinite(r));
    EXPECT_NEAR(r, 10, 1.5);

    // NaN points: no convergence, start values kept.
    const std::vector<double> nx{kNaN, 1, 2}, ny{0, 1, kNaN};
    mx = 1, my = 2, r = 3;
    EXPECT_FALSE(Kreisausgleich(mx, my, r, nx, ny, 3, 0.1));
    EXPECT_EQ(mx, 1);
    EXPECT_EQ(r, 3);
}

// ---------------------------------------------------------------------------------------------
// Linear systems

TEST(LinearSystems, DeterminantInverseAndSingularMatrices) {
    // The second argument is the size of the leading minor. Size 1 gives A[0][0] = 2. Size 2 gives
    // 2·3 - 0·1 = 6. Size 3 gives 2·(6 - 2) - 0 + 1·(1 - 3) = 6. Sizes 0 and 4 give 0.
    const TMatrix3 A{{{2, 0, 1}, {1, 3, 2}, {1, 1, 2}}};
    EXPECT_EQ(Determinante(A, 0), 0);
    EXPECT_EQ(Determinante(A, 1), 2);
    EXPECT_EQ(Determinante(A, 2), 6);
    EXPECT_EQ(Determinante(A, 3), 6);
    EXPECT_EQ(Determinante(A, 4), 0);

    TMatrix3 B{};
    // The inverse is checked by forming A·B entry by entry and comparing each entry with the
    // identity matrix.
    ASSERT_TRUE(InvMatrix(A, B, 3));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            long double s = 0;
            for (int k = 0; k < 3; ++k)
                s += A[i][k] * B[k][j];
            EXPECT_NEAR(double(s), i == j ? 1 : 0, 1e-15) << i << j;
        }

    // The second row is twice the first, so the determinant is 0. InvMatrix must return false and
    // must not write to its output.
    const TMatrix3 singular{{{1, 2, 3}, {2, 4, 6}, {0, 1, 1}}};
    TMatrix3 untouched{};
    untouched[1][1] = 42;
    EXPECT_FALSE(InvMatrix(singular, untouched, 3));
    EXPECT_EQ(untouched[1][1], 42);
}

TEST(LinearSystems, GaussExchangesZeroPivotsAndRefusesSingularSystems) {
    // Depth curve through three points as the calibration solves it: a r^2 + b r + c = t.
    TGLSystem GL{};
    const double r[3] = {100, 200, 300}, t[3] = {61, 124, 189};
    for (int k = 0; k < 3; ++k) {
        GL[k][0] = r[k] * r[k];
        GL[k][1] = r[k];
        GL[k][2] = 1;
        GL[k][3] = t[k];
    }
    // The second argument is the highest index, so 2 means three unknowns, and the solution
    // replaces the right-hand column. The second difference (124 - 61 → 189 - 124, i.e. 63 → 65)
    // gives a = 2 / (2·100²) = 0.0001. Then b = (63 - 0.0001·30000) / 100 = 0.6, and c = 61 - 1 -
    // 60 = 0.
    ASSERT_TRUE(DoGauss(GL, 2));
    EXPECT_NEAR(double(GL[0][3]), 0.0001, 1e-15);
    EXPECT_NEAR(double(GL[1][3]), 0.6, 1e-13);
    EXPECT_NEAR(double(GL[2][3]), 0, 1e-10);

    TGLSystem Z{};  // first pivot 0: rows exchange
    Z[0][0] = 0, Z[0][1] = 2, Z[0][2] = 4;
    Z[1][0] = 3, Z[1][1] = 1, Z[1][2] = 5;
    // The system is 2y = 4 and 3x + y = 5. After the rows are exchanged it solves to x = 1, y = 2,
    // written in column 2.
    ASSERT_TRUE(DoGauss(Z, 1));
    EXPECT_NEAR(double(Z[0][2]), 1, 1e-15);
    EXPECT_NEAR(double(Z[1][2]), 2, 1e-15);

    TGLSystem S{};  // first column empty: no unique solution
    S[0][1] = 1, S[0][2] = 1;
    S[1][1] = 2, S[1][2] = 2;
    // No unique solution exists here: S has an empty x column and S2 has two equal rows. Indices 9
    // and -1 fall outside the system and are refused as well.
    EXPECT_FALSE(DoGauss(S, 1));
    TGLSystem S2{};
    S2[0][0] = 1, S2[0][1] = 1;
    S2[1][0] = 1, S2[1][1] = 1;
    EXPECT_FALSE(DoGauss(S2, 1));
    EXPECT_FALSE(DoGauss(S2, 9));
    EXPECT_FALSE(DoGauss(S2, -1));
}

// ---------------------------------------------------------------------------------------------
// Fourier transform

TEST(FFT1D, ForwardThenInverseOn8192PointsReturnsTheInput) {
    std::mt19937 rng(4);
    // Profile values: integers in tenths of a pixel, rounded again after the transforms.
    std::uniform_int_distribution<int> u(-5000, 9000);
    // The vectors are one longer than 2^13, so that position 8192 can show the transform never
    // touches it.
    std::vector<double> x(8193), y(8193, 0.0);
    for (int i = 0; i < 8192; ++i)
        x[i] = u(rng);
    x[8192] = 123;  // position 8192 is outside the transform
    const std::vector<double> x0 = x;
    // Direction 1 is the forward transform and -1 the inverse, on 2^13 = 8192 points. The forward
    // pass divides by n, so the inverse needs no extra scaling to return the input.
    ASSERT_TRUE(FFT1D(1, 13, x, y));
    ASSERT_TRUE(FFT1D(-1, 13, x, y));
    for (int i = 0; i < 8192; ++i) {
        // The half-angle recurrence costs some digits (about 1e-11 relative), never an integer.
        ASSERT_NEAR(x[i], x0[i], 1e-6) << i;
        ASSERT_NEAR(y[i], 0, 1e-6) << i;
        // Because the error stays far below half a unit, rounding half to even recovers each
        // original integer exactly.
        ASSERT_EQ(roundEven(x[i]), x0[i]) << i;
    }
    EXPECT_EQ(x[8192], 123);
}

TEST(FFT1D, MatchesTheDefiningSumWithNegativeExponentAndOneOverN) {
    const int m = 6, n = 1 << m;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    std::vector<double> x(n), y(n);
    for (int i = 0; i < n; ++i)
        x[i] = u(rng), y[i] = u(rng);
    std::vector<double> re(n), im(n);
    for (int k = 0; k < n; ++k) {
        long double sr = 0, si = 0;
        for (int j = 0; j < n; ++j) {
            // The reference is the defining sum in long double, X_k = (1/n)·Σ (x_j +
            // i·y_j)·e^(-2πi·jk/n). The forward FFT must match it within 1e-14.
            const long double a = -2 * std::numbers::pi_v<long double> * j * k / n;
            sr += x[j] * std::cos(a) - y[j] * std::sin(a);
            si += x[j] * std::sin(a) + y[j] * std::cos(a);
        }
        re[k] = double(sr / n);
        im[k] = double(si / n);
    }
    ASSERT_TRUE(FFT1D(1, m, x, y));
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(x[k], re[k], 1e-14) << k;
        EXPECT_NEAR(y[k], im[k], 1e-14) << k;
    }
}

TEST(FFT1D, RefusesSizesBeyondTheArrays) {
    std::vector<double> x(100, 1.0), y(100, 2.0);
    EXPECT_FALSE(FFT1D(1, 7, x, y));  // 128 > 100
    // Negative orders and 2^40 points are refused as well.
    EXPECT_FALSE(FFT1D(1, -1, x, y));
    EXPECT_FALSE(FFT1D(1, 40, x, y));
    std::vector<double> shortY(64);
    // A y vector shorter than 2^7 is refused even though x would be long enough.
    EXPECT_FALSE(FFT1D(1, 7, x, shortY));
    // Refused calls leave both vectors unchanged.
    EXPECT_EQ(x[0], 1);
    EXPECT_EQ(y[0], 2);
    EXPECT_TRUE(FFT1D(1, 0, x, y));  // one point: itself
    EXPECT_EQ(x[0], 1);
    // Non-finite samples spread through the transform but nothing breaks.
    x[3] = kNaN;
    EXPECT_TRUE(FFT1D(1, 6, x, y));
    EXPECT_TRUE(std::isnan(x[0]));
}

// ---------------------------------------------------------------------------------------------
// Kernel, derivative, interpolation

TEST(SignalFunctions, KernelDerivativeAndInterpolation) {
    // A constant 10 comes out as 7 at the start, the middle and the end, so the kernel weights sum
    // to 0.7. A single entry of 4 gives 2.8 the same way.
    const std::vector<double> ten(50, 10.0);
    EXPECT_NEAR(SavitzkyGolay(ten, 0), 7, 1e-12);
    EXPECT_NEAR(SavitzkyGolay(ten, 25), 7, 1e-12);
    EXPECT_NEAR(SavitzkyGolay(ten, 49), 7, 1e-12);
    // Indices clamp to the ends: a step at the last entry weighs the whole right half.
    std::vector<double> step(30, 0.0);
    step[29] = 1;
    EXPECT_NEAR(SavitzkyGolay(step, 29),
                0.15 + 0.14 + 0.115 + 0.09 + 0.065 + 0.04 + 0.015 - 0.01 - 0.035 - 0.06 - 0.085,
                1e-15);
    // An empty vector gives 0.
    EXPECT_EQ(SavitzkyGolay({}, 3), 0);
    const std::vector<double> one{4};
    EXPECT_NEAR(SavitzkyGolay(one, 0), 2.8, 1e-12);

    const std::vector<double> sq{0, 1, 4, 9, 16};
    // At index 2 the second difference of squares is 1 - 2·4 + 9 = 2. The first index, the last
    // index and indices past the end give 0.
    EXPECT_EQ(SecondDerivative(sq, 2), 2);
    EXPECT_EQ(SecondDerivative(sq, 0), 0);
    EXPECT_EQ(SecondDerivative(sq, 4), 0);
    EXPECT_EQ(SecondDerivative(sq, 99), 0);

    // The curve runs between the second and third values: t = 0 gives 2 and t = 1 gives 3.
    EXPECT_EQ(CubicInterp(1, 2, 3, 4, 0), 2);
    EXPECT_EQ(CubicInterp(1, 2, 3, 4, 1), 3);
    EXPECT_DOUBLE_EQ(CubicInterp(1, 2, 3, 4, 0.25), 2.25);  // linear data stays linear
    // Between two zeros, the later value 10 pulls the curve down to -0.625 at the midpoint.
    EXPECT_DOUBLE_EQ(CubicInterp(0, 0, 0, 10, 0.5), -0.625);
}

// ---------------------------------------------------------------------------------------------
// Morphology

std::vector<std::int32_t> literalMorph(const std::vector<std::int32_t>& in, int radius,
                                       bool minimum) {
    // Reference erosion (minimum) or dilation (maximum) over the window j - radius .. j + radius.
    // Indices are clamped to the ends, so the edge values are repeated outward.
    const int high = int(in.size()) - 1;
    std::vector<std::int32_t> out(in.size());
    for (int j = 0; j <= high; ++j) {
        // Starting from the window's first element means the loop needs no sentinel value.
        std::int32_t v = in[std::clamp(j - radius, 0, high)];
        for (int k = j - radius; k <= j + radius; ++k) {
            const std::int32_t e = in[std::clamp(k, 0, high)];
            v = minimum ? std::min(v, e) : std::max(v, e);
        }
        out[j] = v;
    }
    return out;
}

TEST(Morphology, RemovesANarrowSpike) {
    std::vector<std::int32_t> d{0, 0, 9, 0, 0};
    // A one-wide spike of 9 is removed by radius 1, which agrees with the opening that the random
    // test equates it with.
    RemoveSpikesMorph(d, 1);
    EXPECT_EQ(d, std::vector<std::int32_t>(5, 0));
    // A plateau wider than the window survives.
    std::vector<std::int32_t> p{0, 5, 5, 5, 0, 7, 0};
    RemoveSpikesMorph(p, 1);
    EXPECT_EQ(p, (std::vector<std::int32_t>{0, 5, 5, 5, 0, 0, 0}));
}

TEST(Morphology, LinearFormsEqualTheWindowByWindowDefinitionOnRandomData) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::int32_t> val(-50, 9000);
    // Size 1 and radius 1500 push the window far past both ends, to exercise the clamping.
    for (int size : {1, 2, 7, 100, 1281}) {
        std::vector<std::int32_t> in(size);
        for (auto& v : in)
            v = val(rng);
        for (int radius : {0, 1, 3, 20, 1500}) {
            std::vector<std::int32_t> e(size), d(size), o(size);
            ErodeSignal(in, e, radius);
            DilateSignal(in, d, radius);
            EXPECT_EQ(e, literalMorph(in, radius, true)) << size << " r" << radius;
            EXPECT_EQ(d, literalMorph(in, radius, false)) << size << " r" << radius;
            OpeningSignal(in, o, radius);
            EXPECT_EQ(o, literalMorph(literalMorph(in, radius, true), radius, false));
            // Input and output may be the same vector, and the result must equal the out-of-place
            // erosion.
            std::vector<std::int32_t> inPlace = in;
            ErodeSignal(inPlace, inPlace, radius);
            EXPECT_EQ(inPlace, e);
            std::vector<std::int32_t> spikes = in;
            RemoveSpikesMorph(spikes, radius);
            EXPECT_EQ(spikes, o);
        }
    }
}

TEST(Morphology, ShortOutputAndNegativeRadius) {
    const std::vector<std::int32_t> in{5, 1, 7, 3};
    std::vector<std::int32_t> out(2, -9);
    // Only as many entries as out holds are written: min(5, 1) = 1 and min(5, 1, 7) = 1.
    ErodeSignal(in, out, 1);
    EXPECT_EQ(out, (std::vector<std::int32_t>{1, 1}));
    std::vector<std::int32_t> same(4);
    // A negative radius copies the input unchanged.
    DilateSignal(in, same, -3);
    EXPECT_EQ(same, in);
    // Empty input leaves the output as it was.
    ErodeSignal({}, out, 2);
    EXPECT_EQ(out, (std::vector<std::int32_t>{1, 1}));
}

// ---------------------------------------------------------------------------------------------
// Statistics and number text

TEST(GetStd, SampleDeviationFromSums) {
    // GetStd takes the mean, the sum of squares and the count. For these values the sum is 40, the
    // mean 5 and the squares 232, so the variance is (232 - 8·25) / 7 = 32/7.
    const double values[] = {2, 4, 4, 4, 5, 5, 7, 9};
    double sum = 0, sq = 0;
    for (double v : values)
        sum += v, sq += v * v;
    EXPECT_NEAR(GetStd(sum / 8, sq, 8), std::sqrt(32.0 / 7), 1e-12);
    // Counts of 1 and 0 give a deviation of 0, as does a NaN mean.
    EXPECT_EQ(GetStd(5, 25, 1), 0);
    EXPECT_EQ(GetStd(5, 25, 0), 0);
    EXPECT_EQ(GetStd(0.1, 3 * 0.1 * 0.1, 3), 0);  // rounding noise below 1e-10 is no spread
    EXPECT_EQ(GetStd(kNaN, 1, 3), 0);
}

TEST(NumberText, CommaAndPointAndPartialNumbers) {
    // With a nonzero flag, only the first point becomes a comma. Text without a point is returned
    // as it came.
    EXPECT_EQ(CheckKomma("1.5", 1), "1,5");
    EXPECT_EQ(CheckKomma("1.5", 0), "1.5");
    EXPECT_EQ(CheckKomma("1.5.6", 1), "1,5.6");
    EXPECT_EQ(CheckKomma("abc", 1), "abc");

    struct Case {
        const char* text;
        double value;
    };
    // GetVal reads the longest leading number, after blanks and an optional sign, with either a
    // comma or a point as the decimal mark. A second mark ends the number, and an exponent without
    // digits is dropped. Hex, inf, nan, overflow and text with no leading number all give 0.
    const Case cases[] = {{"1,5", 1.5},   {"1.5", 1.5},        {"-2,25", -2.25},
                          {"  3.5", 3.5}, {"+4", 4},           {"3.5mm", 3.5},
                          {"1,5,6", 1.5}, {"1.5,6", 1.5},      {"12 ", 12},
                          {"", 0},        {"abc", 0},          {"-", 0},
                          {".", 0},       {".5", 0.5},         {"5.", 5},
                          {"1e3", 1000},  {"-1.5E-2", -0.015}, {"2e", 2},
                          {"2e+", 2},     {"0x10", 0},         {"inf", 0},
                          {"nan", 0},     {"1e999", 0},        {"0,001", 0.001}};
    for (const Case& k : cases)
        EXPECT_DOUBLE_EQ(GetVal(QString::fromUtf8(k.text)), k.value) << k.text;

    double v = -1;
    // GetValue writes the parsed value into its second argument.
    GetValue("7,25", v);
    EXPECT_EQ(v, 7.25);
}

}  // namespace
}  // namespace qp
