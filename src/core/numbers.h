#pragma once
// Rounding and colour conventions used throughout the measurement code.

#include <QColor>
#include <cmath>
#include <cstdint>

namespace qp {

// round(x): nearest integer, halves to even (the default FP rounding mode). rintl rounds exactly
// like nearbyintl but compiles to one instruction; nearbyintl saves and restores the FP
// environment on every call, which costs over 100 ns and dominated the profile filters.
inline long long roundEven(long double x) {
    return static_cast<long long>(std::rintl(x));
}
// Values beyond the 32-bit range (a huge filter gain from a hand-edited file) saturate; not a
// number gives 0. A plain conversion of those is undefined.
inline std::int32_t roundEven32(long double x) {
    const long double r = std::rintl(x);
    if (r >= 2147483647.0L) return 2147483647;
    if (r <= -2147483648.0L) return -2147483647 - 1;
    if (r != r) return 0;
    return static_cast<std::int32_t>(r);
}
// roundEven32 for values that may lie outside 32 bits (fitted positions, typed numbers): they
// saturate; NaN gives 0.
inline std::int32_t roundEvenSat32(long double x) {
    if (!(x == x)) return 0;
    if (x >= 2147483647.0L) return 2147483647;
    if (x <= -2147483648.0L) return -2147483647 - 1;
    return roundEven32(x);
}

// Colours are written $BBGGRR (blue in the high byte).
inline QColor colorFromBGR(std::uint32_t bbggrr) {
    return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF));
}
inline std::uint32_t bgrFromColor(const QColor& c) {
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) |
           (std::uint32_t(c.blue()) << 16);
}

namespace colors {
constexpr std::uint32_t clRed = 0x0000FF;
constexpr std::uint32_t clYellow = 0x00FFFF;
constexpr std::uint32_t clTeal = 0xC0C000;  // measured profiles
constexpr std::uint32_t clLime = 0x00FF00;
constexpr std::uint32_t clBlue = 0xFF0000;
constexpr std::uint32_t clWhite = 0xFFFFFF;
constexpr std::uint32_t clBlack = 0x000000;
}  // namespace colors

}  // namespace qp
