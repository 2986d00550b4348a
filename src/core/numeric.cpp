/*
 * Numeric helpers for the measurement code: plane geometry, least-squares line and circle fits,
 * 3×3 inversion by Gaussian elimination, a standard deviation from sums, and number text with a
 * decimal comma. Kreisausgleich repeats Iteration. Iteration inverts its normal matrix with
 * InvMatrix. InvMatrix checks Determinante, writes the inverse as nine equations with GetGLSystem
 * and solves them with DoGauss.
 */
#include "core/numeric.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace qp {

// ---------------------------------------------------------------------------------------------
// Plane geometry

double Abstand(double x1, double y1, double x2, double y2) {
    return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

// The vertical difference is stretched by Zerrfakt: dx 3, dy 2 and Zerrfakt 2 give sqrt(9 + 16) =
// 5.
double PTAbstand(TPoint pt1, TPoint pt2, double Zerrfakt) {
    const double dx = double(pt1.X) - double(pt2.X);
    const double dy = double(pt1.Y) - double(pt2.Y);
    return std::sqrt(dx * dx + (dy * Zerrfakt) * (dy * Zerrfakt));
}

// Distance of (x0, y0) from the line y = a·x + b; the point (0, 1) and the line y = 0 give 1.
long double AbstandPunktGerade(long double x0, long double y0, long double a, long double b) {
    return std::fabs(a * x0 - y0 + b) / std::sqrt(a * a + 1.0L);
}

void GeradeDurch2Punkte(double x1, double y1, double x2, double y2, long double& m,
                        long double& c) {
    m = (long double)x2 - x1;
    // When x1 equals x2 the slope stays 0, so c becomes y1.
    if (m != 0) m = ((long double)y2 - y1) / ((long double)x2 - x1);
    c = y1 - x1 * m;
}

void GeradeDurch2Punkte(double x1, double y1, double x2, double y2, double& m, double& c) {
    long double lm = 0, lc = 0;
    GeradeDurch2Punkte(x1, y1, x2, y2, lm, lc);
    m = double(lm);
    c = double(lc);
}

double GetWinkelRad(double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    // A near-zero dx gives pi/2 when dy is positive and 3pi/2 otherwise, which includes two equal
    // points.
    if (std::fabs(dx) < 1e-10) return dy > 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
    double a = std::atan(dy / dx);
    // atan covers only -pi/2 .. pi/2, and adding pi for a leftward dx extends the results to -pi/2
    // .. 3pi/2. For example, dx 1 and dy -1 give -pi/4, not 7pi/4.
    if (dx < 0) a += std::numbers::pi;
    return a;
}

double GetWinkelD(double dx, double dy) {
    return GetWinkelRad(0, 0, dx, dy) * 360 / (2 * std::numbers::pi);
}

void Rotate(long double sinTheta, long double cosTheta, double xRotationAxis, double yRotationAxis,
            double x0, double y0, double& xn, double& yn) {
    const long double dx = (long double)x0 - xRotationAxis;
    const long double dy = (long double)y0 - yRotationAxis;
    // With sinTheta 1 and cosTheta 0, a point one unit right of the axis moves to one unit below
    // it.
    xn = double(xRotationAxis + cosTheta * dx + sinTheta * dy);
    yn = double(yRotationAxis - sinTheta * dx + cosTheta * dy);
}

std::int32_t SchnittpunktKreisGerade(double m, double n, double a, double b, double r, double& x0,
                                     double& y0, double& x1, double& y1) {
    // Substituting y = m·x + n into the circle gives a quadratic with discriminant g·r² - l². For
    // m 0, n 0, centre (0, 0) and r 2, D is 4 and x is 2 and -2.
    const double g = m * m + 1;
    if (!(std::fabs(g) >= 1e-13)) return 0;  // also catches a NaN slope
    const double l = m * a + n - b;
    double D = g * r * r - l * l;
    // A line missing the circle, or a NaN, returns 0 and leaves the outputs untouched. A tangent
    // returns 1 with x0 equal to x1.
    if (!(D >= 0)) return 0;
    std::int32_t count = 1;
    if (D > 0) {
        D = std::sqrt(D);
        count = 2;
    }
    const double t = a + m * (b - n);
    x0 = (t + D) / g;
    x1 = (t - D) / g;
    y0 = n + m * x0;
    y1 = n + m * x1;
    return count;
}

// ---------------------------------------------------------------------------------------------
// Least squares

bool regression(long double& m, long double& c, std::span<const double> xx,
                std::span<const double> yy, std::int32_t n) {
    m = 0;
    c = 0;
    // Uses only as many points as both spans hold; fewer than two give false with m and c 0.
    n = std::min<std::int64_t>({n, std::int64_t(xx.size()), std::int64_t(yy.size())});
    if (n <= 1) return false;
    long double sx = 0, sy = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        sx += xx[i];
        sy += yy[i];
    }
    // Sums about the means keep sxx accurate. For (1, 1), (2, 3), (3, 5), sxx is 2 and sxy is 4,
    // so m is 2 and c is -1.
    const long double mx = sx / n;
    const long double my = sy / n;
    long double sxx = 0, sxy = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        sxx += (xx[i] - mx) * (xx[i] - mx);
        sxy += (xx[i] - mx) * (yy[i] - my);
    }
    // A non-finite point makes every sum meaningless; report no line rather than NaN.
    if (!std::isfinite(sxx) || !std::isfinite(sxy) || !std::isfinite(my)) return false;
    if (sxx != 0) {
        m = sxy / sxx;
        c = my - m * mx;
        return true;
    }
    // When all x are equal, the result is the horizontal line through the mean y, reported as
    // false.
    m = 0;
    c = my;
    return false;
}

namespace {

std::int32_t circlePointCount(std::span<const double> xx, std::span<const double> yy,
                              std::int32_t dim) {
    return std::int32_t(std::clamp<std::int64_t>(
        std::min<std::int64_t>({dim, 100, std::int64_t(xx.size()), std::int64_t(yy.size())}), 0,
        100));
}

double circleError(double mx, double my, double r, std::span<const double> xx,
                   std::span<const double> yy, std::int32_t dim) {
    double e = 0;
    for (std::int32_t i = 0; i < dim; ++i) {
        const double d = Abstand(mx, my, xx[i], yy[i]) - r;
        e += d * d;
    }
    return e;
}

}  // namespace

void Iteration(double mx, double my, double r, std::span<const double> xx,
               std::span<const double> yy, std::int32_t dim, long double& u, long double& v,
               long double& w) {
    // Gauss–Newton step: each residual is distance minus r, and its row is the unit vector from
    // the point to the centre plus -1 for r. Solving (JᵀJ)·(u, v, w) = Jᵀ·residual gives the
    // amounts the caller subtracts.
    dim = circlePointCount(xx, yy, dim);
    TMatrix3 jtj{};
    long double jtr[3] = {0, 0, 0};
    for (std::int32_t i = 0; i < dim; ++i) {
        const double d = Abstand(mx, my, xx[i], yy[i]);
        const long double rho = (long double)d - r;
        long double row[3] = {0, 0, -1};
        // A point on the centre has no direction: it only pulls on the radius.
        if (d != 0) {
            row[0] = ((long double)mx - xx[i]) / d;
            row[1] = ((long double)my - yy[i]) / d;
        }
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b)
                jtj[a][b] += row[a] * row[b];
            jtr[a] += row[a] * rho;
        }
    }
    TMatrix3 inv{};
    if (InvMatrix(jtj, inv, 3)) {
        u = inv[0][0] * jtr[0] + inv[0][1] * jtr[1] + inv[0][2] * jtr[2];
        v = inv[1][0] * jtr[0] + inv[1][1] * jtr[1] + inv[1][2] * jtr[2];
        w = inv[2][0] * jtr[0] + inv[2][1] * jtr[1] + inv[2][2] * jtr[2];
    } else {
        // A singular normal matrix, for example when all points are equal, yields a tiny step.
        u = v = w = 1e-6L;
    }
}

bool Kreisausgleich(double& mx, double& my, double& r, std::span<const double> xx,
                    std::span<const double> yy, std::int32_t dim, double eps) {
    // mx, my and r must hold a starting guess and are refined in place.
    dim = circlePointCount(xx, yy, dim);
    // Without points the error is trivially 0; that is no fit.
    if (dim == 0) return false;
    double e = circleError(mx, my, r, xx, yy, dim);
    bool converged = false;
    for (int step = 0; step < 11; ++step) {
        long double u = 0, v = 0, w = 0;
        Iteration(mx, my, r, xx, yy, dim, u, v, w);
        const double eOld = e;
        const double nmx = double(mx - u);
        const double nmy = double(my - v);
        const double nr = double(r - w);
        e = circleError(nmx, nmy, nr, xx, yy, dim);
        // Only steps that lower the error are kept. The loop ends after 11 steps, on a step that
        // does not help, or once the error is below eps, and only that last case returns true.
        if (e < eOld) {
            mx = nmx;
            my = nmy;
            r = nr;
        }
        converged = e < eps;
        if (converged || !(e < eOld)) break;
    }
    return converged;
}

// ---------------------------------------------------------------------------------------------
// Linear systems

double Determinante(const TMatrix3& A, std::int32_t dim) {
    // Any size other than 1 to 3 gives 0, which InvMatrix treats as singular.
    switch (dim) {
        case 1:
            return double(A[0][0]);
        case 2:
            return double(A[0][0] * A[1][1] - A[0][1] * A[1][0]);
        case 3:
            return double(A[0][0] * (A[1][1] * A[2][2] - A[1][2] * A[2][1]) -
                          A[0][1] * (A[1][0] * A[2][2] - A[1][2] * A[2][0]) +
                          A[0][2] * (A[1][0] * A[2][1] - A[1][1] * A[2][0]));
        default:
            return 0;
    }
}

bool DoGauss(TGLSystem& GL, std::int32_t count) {
    // count is the index of the last unknown, and the right-hand side sits in column count + 1. So
    // 8 means nine unknowns with the right side in column 9.
    if (count < 0 || count > 8) return false;
    const std::int32_t rhs = count + 1;
    for (std::int32_t i = 0; i <= count; ++i) {
        // Rows are swapped only for an exactly zero pivot, taking the first lower row with a
        // non-zero entry there.
        if (GL[i][i] == 0) {
            for (std::int32_t k = i + 1; k <= count; ++k) {
                if (GL[k][i] != 0) {
                    std::swap(GL[i], GL[k]);
                    break;
                }
            }
        }
        const long double pivot = GL[i][i];
        // A column without a pivot leaves the system without a unique solution; back
        // substitution would silently return numbers that do not solve it.
        if (pivot == 0) return false;
        if (pivot != 1)
            for (std::int32_t c = i; c <= rhs; ++c)
                GL[i][c] /= pivot;
        for (std::int32_t k = i + 1; k <= count; ++k) {
            const long double f = GL[k][i];
            if (f == 0) continue;
            for (std::int32_t c = i; c <= rhs; ++c)
                GL[k][c] -= f * GL[i][c];
        }
    }
    // Pivots were scaled to 1, so back substitution only subtracts, and the solution ends in the
    // right-hand column.
    for (std::int32_t i = count - 1; i >= 0; --i)
        for (std::int32_t j = i + 1; j <= count; ++j)
            GL[i][rhs] -= GL[i][j] * GL[j][rhs];
    return true;
}

void GetGLSystem(const TMatrix3& A, TGLSystem& GL) {
    for (auto& row : GL)
        row.fill(0);
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) {
            // Unknown 3·l + k is B[l][k], and equation 3·j + k is row j of A times column k of B.
            // Together the nine equations state A·B = I.
            const int eq = 3 * j + k;
            for (int l = 0; l < 3; ++l)
                GL[eq][3 * l + k] = A[j][l];
            GL[eq][9] = j == k ? 1 : 0;
        }
}

bool InvMatrix(const TMatrix3& A, TMatrix3& B, std::int32_t dim) {
    if (Determinante(A, dim) == 0) return false;
    TGLSystem GL;
    GetGLSystem(A, GL);
    if (!DoGauss(GL, 8)) return false;
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 3; ++k)
            B[l][k] = GL[3 * l + k][9];
    return true;
}

// ---------------------------------------------------------------------------------------------
// Statistics and number text

double GetStd(double av, double stdsum, std::int32_t count) {
    if (count <= 1) return 0;
    // stdsum is the sum of squares and av the mean, which gives the sample variance. Values 1 and
    // 3 give variance 2 and a result of about 1.414, while NaN or a variance below 1e-10 gives 0.
    const double v = count * (stdsum / count - av * av) / (count - 1);
    if (!(v >= 1e-10)) return 0;
    return std::sqrt(v);
}

QString CheckKomma(const QString& s, std::int32_t Komma) {
    // Only Komma 1 changes the text, and only the first point becomes a comma.
    if (Komma != 1) return s;
    QString r = s;
    const qsizetype p = r.indexOf(QLatin1Char('.'));
    if (p >= 0) r[p] = QLatin1Char(',');
    return r;
}

double GetVal(const QString& s) {
    QString t = s;
    const qsizetype p = t.indexOf(QLatin1Char(','));
    // Only the first comma becomes a point, so "1.234,5" reads as 1.234.
    if (p >= 0) t[p] = QLatin1Char('.');
    const std::string b = t.toStdString();
    // Leading blanks are skipped as the classic number reader does; then the longest prefix of
    // the form [sign] digits [. digits] [e [sign] digits] is the number.
    std::size_t i = 0;
    while (i < b.size() && (b[i] == ' ' || b[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < b.size() && (b[i] == '+' || b[i] == '-')) negative = b[i++] == '-';
    const std::size_t numStart = i;
    std::size_t digits = 0;
    while (i < b.size() && b[i] >= '0' && b[i] <= '9')
        ++i, ++digits;
    if (i < b.size() && b[i] == '.') {
        std::size_t j = i + 1;
        std::size_t frac = 0;
        while (j < b.size() && b[j] >= '0' && b[j] <= '9')
            ++j, ++frac;
        // A point needs a digit on one side: ".5" is 0.5 and "5." is 5, while a lone point reads
        // as 0.
        if (digits + frac > 0) {
            i = j;
            digits += frac;
        }
    }
    if (digits == 0) return 0;
    if (i < b.size() && (b[i] == 'e' || b[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < b.size() && (b[j] == '+' || b[j] == '-')) ++j;
        const std::size_t expDigits = j;
        while (j < b.size() && b[j] >= '0' && b[j] <= '9')
            ++j;
        if (j > expDigits) i = j;
    }
    double v = 0;
    const auto res = std::from_chars(b.data() + numStart, b.data() + i, v);
    // No digits, or a value std::from_chars cannot represent, gives 0. Trailing text is ignored,
    // so " -1,5abc" reads as -1.5.
    if (res.ec != std::errc()) return 0;
    return negative ? -v : v;
}

void GetValue(const QString& text, double& v) {
    v = GetVal(text);
}

}  // namespace qp
