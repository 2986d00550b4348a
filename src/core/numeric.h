#pragma once
// Numeric toolbox of the measurement code: plane geometry, least-squares line and circle, a small
// linear solver, the radix-2 Fourier transform, the 21-point smoothing kernel, signal morphology,
// cubic interpolation, the standard deviation from sums and decimal number text.
//
// Conventions: reals are double unless the routine works in extended precision (long double).
// Arrays are spans; their last index is the "high" of the routine. Results go out through
// references. No routine throws or keeps state; bad input (short arrays, non-finite values,
// empty point sets) gives the neutral result (0 points, false, 0) and never reads or writes
// outside the arrays.

#include <array>
#include <cstdint>
#include <span>

#include <QString>

#include "core/records.h"

namespace qp {

// ---------------------------------------------------------------------------------------------
// Plane geometry (image coordinates, rows counted downward)

// Euclidean distance of (x1, y1) and (x2, y2).
double Abstand(double x1, double y1, double x2, double y2);

// Distance of two integer points with the vertical component scaled by Zerrfakt.
double PTAbstand(TPoint pt1, TPoint pt2, double Zerrfakt);

// Distance of the point (x0, y0) from the line y = a*x + b.
long double AbstandPunktGerade(long double x0, long double y0, long double a, long double b);

// Line y = m*x + c through two points; for x1 = x2 the result is m = 0, c = y1.
void GeradeDurch2Punkte(double x1, double y1, double x2, double y2, long double& m, long double& c);
void GeradeDurch2Punkte(double x1, double y1, double x2, double y2, double& m, double& c);

// Direction of (x1 - x0, y1 - y0) in radians, range -pi/2 .. 3pi/2; a vertical vector gives
// pi/2 when pointing to larger y, else 3pi/2.
double GetWinkelRad(double x0, double y0, double x1, double y1);

// Direction of the vector (dx, dy) in degrees (same convention as GetWinkelRad).
double GetWinkelD(double dx, double dy);

// Rotates (x0, y0) about the axis point: xn = ax + cos*dx + sin*dy, yn = ay - sin*dx + cos*dy.
void Rotate(long double sinTheta, long double cosTheta, double xRotationAxis, double yRotationAxis,
            double x0, double y0, double& xn, double& yn);

// Meeting points of the line y = m*x + n and the circle of centre (a, b) and radius r.
// Returns 0, 1 or 2; with 0 the outputs are untouched, with 1 both points are the same.
std::int32_t SchnittpunktKreisGerade(double m, double n, double a, double b, double r, double& x0,
                                     double& y0, double& x1, double& y1);

// ---------------------------------------------------------------------------------------------
// Least squares

// Straight line y = m*x + c through the first n points (xx[i], yy[i]). Returns false with
// m = c = 0 when n <= 1 (or the sums are not finite), false with m = 0, c = mean of y when all
// x are equal; true otherwise.
bool regression(long double& m, long double& c, std::span<const double> xx,
                std::span<const double> yy, std::int32_t n);

// Gauss-Newton fit of a circle to the first dim points (at most 100); mx, my, r hold the start
// values and receive the last improving step. Returns true when the summed squared residual
// fell below eps. No points: false, values untouched.
bool Kreisausgleich(double& mx, double& my, double& r, std::span<const double> xx,
                    std::span<const double> yy, std::int32_t dim, double eps);

// One Gauss-Newton step of Kreisausgleich: the correction (u, v, w) to subtract from
// (mx, my, r). A singular normal matrix gives u = v = w = 1e-6.
void Iteration(double mx, double my, double r, std::span<const double> xx,
               std::span<const double> yy, std::int32_t dim, long double& u, long double& v,
               long double& w);

// ---------------------------------------------------------------------------------------------
// Linear systems (extended precision)

using TMatrix3 = std::array<std::array<long double, 3>, 3>;
using TGLSystem = std::array<std::array<long double, 10>, 10>;

// Determinant of the dim x dim top-left part of A (cofactor expansion on the first row);
// dim outside 1..3 gives 0.
double Determinante(const TMatrix3& A, std::int32_t dim);

// Solves rows 0..count of GL (coefficients in columns 0..count, right-hand side in column
// count + 1) by elimination; the solution is left in column count + 1. False when the system is
// singular or count is outside 0..8.
bool DoGauss(TGLSystem& GL, std::int32_t count);

// The nine equations A*X = I for the inverse of A; X[l][k] is variable 3*l + k.
void GetGLSystem(const TMatrix3& A, TGLSystem& GL);

// Inverse of A into B; false (B untouched) when A is singular.
bool InvMatrix(const TMatrix3& A, TMatrix3& B, std::int32_t dim);

// ---------------------------------------------------------------------------------------------
// Signals

// In-place radix-2 FFT of the first 2^m entries of (x, y). dir = 1: forward (negative exponent)
// and divided by 2^m; any other dir: inverse without scaling. Returns false (arrays untouched)
// when 2^m entries do not fit into both arrays or m < 0.
bool FFT1D(std::int32_t dir, std::int32_t m, std::span<double> x, std::span<double> y);

// The fixed 21-point smoothing kernel at i (indices clamped to the array; coefficients sum to
// 0.7). An empty array gives 0.
double SavitzkyGolay(std::span<const double> Data, std::int32_t i);

// S[i-1] - 2 S[i] + S[i+1]; 0 when i has no neighbour on both sides.
double SecondDerivative(std::span<const double> S, std::int32_t i);

// Catmull-Rom interpolation between x1 (t = 0) and x2 (t = 1).
double CubicInterp(double x0, double x1, double x2, double x3, double t);

// Moving minimum / maximum over j - Radius .. j + Radius (clamped to the array) for every j of
// InData that fits into OutData. In and out may be the same array.
void ErodeSignal(std::span<const std::int32_t> InData, std::span<std::int32_t> OutData,
                 std::int32_t Radius);
void DilateSignal(std::span<const std::int32_t> InData, std::span<std::int32_t> OutData,
                  std::int32_t Radius);

// Erosion followed by dilation.
void OpeningSignal(std::span<const std::int32_t> Data, std::span<std::int32_t> ResultData,
                   std::int32_t Radius);

// Replaces Data by its opening (narrow upward spikes vanish).
void RemoveSpikesMorph(std::span<std::int32_t> Data, std::int32_t Radius);

// Sample standard deviation from the mean av and the sum of squares stdsum of count values.
double GetStd(double av, double stdsum, std::int32_t count);

// ---------------------------------------------------------------------------------------------
// Decimal number text

// With Komma = 1 the first "." becomes ","; otherwise s unchanged.
QString CheckKomma(const QString& s, std::int32_t Komma);

// The first "," becomes "."; then the longest leading decimal number is read (0 when none).
double GetVal(const QString& s);

// GetVal of an edit field's text (widgets pass their text()).
void GetValue(const QString& text, double& v);

}  // namespace qp
