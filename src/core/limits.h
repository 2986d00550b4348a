#pragma once
// One rule for every limit the program judges against (flute and crease tolerances, roll wear
// limits, washboard references, calibration and verification checks): value and limit are
// compared as the display rounds them, so a value shown equal to its limit is on the limit and
// never flagged by the binary error of decimal fractions (0.55 - 0.05 is a hair above 0.5).

#include <QString>

namespace qp {

// Whole steps of the last shown decimal, rounded half to even as every display text is.
long long ShownSteps(long double value, int decimals);

// -1 below, 0 on, +1 above the limit, both rounded at `decimals`.
int CompareShown(long double value, long double limit, int decimals);

// Within [lo, hi] in the display's rounding (a value on either limit is inside).
bool WithinShown(long double value, long double lo, long double hi, int decimals);

// Within ref - minus ... ref + plus in the display's rounding.
bool WithinTolerance(long double value, long double ref, long double plus, long double minus,
                     int decimals);
inline bool WithinTolerance(long double value, long double ref, long double tol, int decimals) {
    return WithinTolerance(value, ref, tol, tol, decimals);
}

// At or below a lower (wear) limit in the display's rounding: a value shown equal to the limit
// has reached it.
bool AtOrBelowLimit(long double value, long double limit, int decimals);

// Decimals a display text shows ("0.50" -> 2, "1,5" -> 1, "12" -> 0).
int ShownDecimals(const QString& text);

}  // namespace qp
