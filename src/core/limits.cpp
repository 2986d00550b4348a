/*
 * Compares values with limits after rounding both to the decimals shown, so the result agrees with
 * the display. ShownSteps gives the whole steps, CompareShown is built on it, and the range,
 * tolerance and wear checks are built on CompareShown. ShownDecimals reads the decimal count from
 * a display text.
 */
#include "core/limits.h"

#include <cmath>

#include "core/numbers.h"

namespace qp {

long long ShownSteps(long double value, int decimals) {
    // Rounds half to even at the last decimal, so 0.125 at 2 decimals is 12 steps.
    return roundEven(value * std::pow(10.0L, decimals));
}

int CompareShown(long double value, long double limit, int decimals) {
    const long long v = ShownSteps(value, decimals);
    const long long l = ShownSteps(limit, decimals);
    return v < l ? -1 : v > l ? 1 : 0;
}

bool WithinShown(long double value, long double lo, long double hi, int decimals) {
    return CompareShown(value, lo, decimals) >= 0 && CompareShown(value, hi, decimals) <= 0;
}

bool WithinTolerance(long double value, long double ref, long double plus, long double minus,
                     int decimals) {
    return WithinShown(value, ref - minus, ref + plus, decimals);
}

bool AtOrBelowLimit(long double value, long double limit, int decimals) {
    return CompareShown(value, limit, decimals) <= 0;
}

int ShownDecimals(const QString& text) {
    const QString t = text.trimmed();
    int sep = t.lastIndexOf(QLatin1Char('.'));
    if (sep < 0) sep = t.lastIndexOf(QLatin1Char(','));
    if (sep < 0) return 0;
    int n = 0;
    for (int i = sep + 1; i < t.size() && t[i].isDigit(); ++i)
        ++n;
    return n;
}

}  // namespace qp
