/*
 * Converts pixel measurements to millimetres, inches or mils and formats them as text with a fixed
 * number of decimals. TUnitFormat supplies the unit (Units per inch), the user's digits setting
 * and the calibration PixelPerInch, and each pixel value is scaled by Units / PixelPerInch. The
 * text functions choose their decimals from small per-unit tables through Decimals::of, round half
 * to even in shownText, and pad through formatFixed. Without calibration the numeric conversions
 * return 0 and the pixel texts are empty.
 */
#include "results/units.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "core/numeric.h"

namespace qp {

double unitsFromSetting(std::int32_t unitsMm) {
    switch (unitsMm) {
        case 1:
            return 1.0;
        case 2:
            return kMilPerInch;
        default:
            return kMmPerInch;
    }
}

std::int32_t settingFromUnits(double Units) {
    // This goes back through displayUnit, so any Units value other than exactly 1 or 1000 maps to
    // 0.
    switch (displayUnit(Units)) {
        case DisplayUnit::mil:
            return 2;
        case DisplayUnit::inch:
            return 1;
        default:
            return 0;
    }
}

DisplayUnit displayUnit(double Units) {
    if (Units == kMilPerInch) return DisplayUnit::mil;
    if (Units == 1.0) return DisplayUnit::inch;
    return DisplayUnit::mm;
}

QString UnitName(double Units) {
    switch (displayUnit(Units)) {
        case DisplayUnit::mil:
            return QStringLiteral("mil");
        case DisplayUnit::inch:
            return QStringLiteral("Inch");
        default:
            return QStringLiteral("mm");
    }
}

QString PerLengthSuffix(double Units) {
    return displayUnit(Units) == DisplayUnit::mm ? QStringLiteral("/m") : QStringLiteral("/Ft.");
}

QString formatFixed(long double value, int decimals, int width) {
    // QString::number always writes the C locale's point. A value that rounds to zero reads
    // "0.00", never "-0.00": the sign of a rounding residue means nothing to the reader.
    QString s = QString::number(double(value), 'f', decimals);
    // Example: -0.004 at 2 decimals becomes "-0.00", which has no digit from 1 to 9, so the sign
    // is dropped and the text reads "0.00".
    if (s.startsWith(QLatin1Char('-')) &&
        std::none_of(s.cbegin(), s.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; }))
        s.remove(0, 1);
    // A width of 0 or less leaves the text unpadded, and text longer than width is not truncated.
    return width > 0 ? s.rightJustified(width, QLatin1Char(' ')) : s;
}

double TUnitFormat::Valmm(double pixels) const {
    // Without calibration there is no scale; 0 instead of an infinite length.
    if (PixelPerInch == 0) return 0;
    // The result is always millimetres, whatever Units is: with 3600 pixels per inch, 36 pixels
    // give 36 * 25.4 / 3600 = 0.254 mm.
    return pixels * kMmPerInch / PixelPerInch;
}

double TUnitFormat::ValUnits(double pixels) const {
    if (PixelPerInch == 0) return 0;
    return pixels * Units / PixelPerInch;
}

double TUnitFormat::UnitsVal(double value) const {
    if (Units == 0) return 0;
    // This is the inverse of ValUnits: 2.54 mm at 3600 pixels per inch gives 360 pixels.
    return value * PixelPerInch / Units;
}

namespace {

// Decimals per unit (mm, inch, mil) of each format.
struct Decimals {
    int mm, inch, mil;
    int of(DisplayUnit u) const {
        return u == DisplayUnit::mil ? mil : u == DisplayUnit::inch ? inch : mm;
    }
};

// This table is indexed by digits 0 to 2; for example, digits 1 gives 2 decimals in mm, 3 in inch
// and 1 in mil.
constexpr Decimals kStrUnitsByDigits[] = {{1, 2, 0}, {2, 3, 1}, {3, 4, 2}};
constexpr Decimals kStrUnitsWidest = {4, 5, 3};
constexpr Decimals kStrUnits1 = {1, 2, 1};
constexpr Decimals kStrUnits2 = {2, 3, 2};
constexpr Decimals kStrUnits3 = {3, 4, 1};

// Round half to even at the shown decimals first; the integer step also avoids "-0.00".
QString shownText(long double value, int d) {
    // Example: 0.125 at d = 2 scales to 12.5, which rounds to the even 12, and is shown as "0.12".
    const long double scale = std::pow(10.0L, d);
    return formatFixed((long double)roundEven(value * scale) / scale, d, 3);
}

QString strUnitsWith(const TUnitFormat& f, long double pixels, int d) {
    if (f.PixelPerInch == 0) return QString();
    // The scale is worked out in long double: 360 pixels at 25.4 Units and 3600 pixels per inch
    // give 2.54.
    return shownText(pixels * ((long double)f.Units / (long double)f.PixelPerInch), d);
}

}  // namespace

int TUnitFormat::digitsOfStrUnits() const {
    // Any digits value outside 0 to 2 falls back to the widest row.
    const Decimals& t = (digits >= 0 && digits <= 2) ? kStrUnitsByDigits[digits] : kStrUnitsWidest;
    return t.of(unit());
}

QString TUnitFormat::StrUnits(long double pixels) const {
    return strUnitsWith(*this, pixels, digitsOfStrUnits());
}
int TUnitFormat::digitsOfStrUnits1() const {
    return kStrUnits1.of(unit());
}
int TUnitFormat::digitsOfStrUnits2() const {
    return kStrUnits2.of(unit());
}
int TUnitFormat::digitsOfStrUnits3() const {
    return kStrUnits3.of(unit());
}
QString TUnitFormat::StrUnits1(long double pixels) const {
    return strUnitsWith(*this, pixels, digitsOfStrUnits1());
}
QString TUnitFormat::StrUnits2(long double pixels) const {
    return strUnitsWith(*this, pixels, digitsOfStrUnits2());
}
QString TUnitFormat::StrUnits3(long double pixels) const {
    return strUnitsWith(*this, pixels, digitsOfStrUnits3());
}

double TUnitFormat::CavityInUnits(double areaPx2) const {
    // An area scales by the square of the per-pixel length, so it is 0 when the image is not
    // calibrated.
    return areaPx2 * ValUnits(1) * ValUnits(1);
}
namespace {
QString cavityText(const TUnitFormat& f, long double areaPx2, int decimals) {
    if (f.PixelPerInch == 0) return QString();
    const long double k = (long double)f.Units / (long double)f.PixelPerInch;
    // The factor k is squared, for the same reason as in CavityInUnits.
    return shownText(areaPx2 * k * k, decimals);
}
}  // namespace
QString TUnitFormat::StrCavity(long double areaPx2) const {
    return cavityText(*this, areaPx2, digitsOfStrUnits2());
}
QString TUnitFormat::StrCavity3(long double areaPx2) const {
    return cavityText(*this, areaPx2, digitsOfStrUnits3());
}
QString TUnitFormat::StrCavityUnits(long double areaPx2) const {
    return cavityText(*this, areaPx2, digitsOfStrUnits());
}
double TUnitFormat::CavityMm2(double areaPx2) const {
    return areaPx2 * Valmm(1) * Valmm(1);
}

QString TUnitFormat::StrUnitsMM(long double pixels) const {
    return StrUnits(pixels) + QLatin1Char(' ') + unitName();
}

// The decimals are fixed per unit and do not follow digits: 1 mm reads "  39.4" in mil and
// "0.0394" in inch.
QString TUnitFormat::StrRefmm2Units(double mm) const {
    switch (unit()) {
        case DisplayUnit::mil:
            return formatFixed(mm * kMilPerInch / kMmPerInch, 1, 6);
        case DisplayUnit::inch:
            return formatFixed(mm / kMmPerInch, 4, 6);
        default:
            return formatFixed(mm, 3, 6);
    }
}

// This reverses StrRefmm2Units: "100" in mil gives 100 * 25.4 / 1000 = 2.54 mm.
double TUnitFormat::GetPermmUnits(const QString& text) const {
    const double v = GetVal(text);
    switch (unit()) {
        case DisplayUnit::mil:
            return v * kMmPerInch / kMilPerInch;
        case DisplayUnit::inch:
            return v * kMmPerInch;
        default:
            return v;
    }
}

double TUnitFormat::GetPerMeter(const QString& text) const {
    const double v = GetVal(text);
    // A count per foot times 3.28084 gives the count per metre.
    return unit() == DisplayUnit::mm ? v : v * kFeetPerMetre;
}

QString TUnitFormat::StrPerMeter(double perMetre) const {
    const double v = unit() == DisplayUnit::mm ? perMetre : perMetre / kFeetPerMetre;
    // Rounds half to even to a whole number: 1000 per metre in inch or mil is 304.8 per foot,
    // shown as "305".
    return QString::number(roundEven(v));
}

}  // namespace qp
