#pragma once
// Display units and number texts. Measurements are in image pixels, references in millimetres;
// the operator sees millimetre, inch or mil. Every window, report and export formats through
// here so a value shows the same digits everywhere. Texts always carry a decimal point,
// whatever the system locale (only exports apply the decimal comma, elsewhere).

#include <QString>
#include <cstdint>

namespace qp {

constexpr double kMmPerInch = 25.4;
constexpr double kMilPerInch = 1000.0;
constexpr double kFeetPerMetre = 3.28084;

// `Units` (display units per inch) from the configuration key UNITS_mm: 0 -> 25.4, 1 -> 1,
// 2 -> 1000, anything else -> 25.4.
double unitsFromSetting(std::int32_t unitsMm);
// The key value that selects `Units` again: 2 for mil, 1 for inch, 0 otherwise.
std::int32_t settingFromUnits(double Units);

enum class DisplayUnit { mm, inch, mil };
// Exact tests against 1000 and 1; any other value is millimetres.
DisplayUnit displayUnit(double Units);

// "mm", "Inch" or "mil": grid corner cells and the reference window's unit label.
QString UnitName(double Units);
// "/m" (mm) or "/Ft." (inch, mil): suffix of the flutes-per-length label.
QString PerLengthSuffix(double Units);

// The unit settings of the main window together with the calibrated image scale, so that
// conversions need no window. PixelPerInch 0 means not calibrated.
struct TUnitFormat {
    double Units = kMmPerInch;
    std::int32_t digits = 1;
    double PixelPerInch = 0;

    // Millimetres of a pixel length (0 without calibration).
    double Valmm(double pixels) const;
    // Display units of a pixel length (0 without calibration).
    double ValUnits(double pixels) const;
    // Pixels of a length in display units (0 when Units is 0).
    double UnitsVal(double value) const;

    // Pixel length as text in display units, at least 3 characters, blank-padded on the left;
    // empty without calibration. StrUnits follows `digits`; the numbered variants are fixed.
    QString StrUnits(long double pixels) const;
    QString StrUnits1(long double pixels) const;
    QString StrUnits2(long double pixels) const;
    QString StrUnits3(long double pixels) const;
    // StrUnits followed by " mm", " Inch" or " mil".
    QString StrUnitsMM(long double pixels) const;

    // The crease cavity, an area in square calibrated pixels: its one conversion to the display
    // unit squared, and its texts with the decimals of StrUnits2 (grids, reports), StrUnits3
    // (its deviation) and StrUnits (exports); and the area in square millimetres.
    double CavityInUnits(double areaPx2) const;
    QString StrCavity(long double areaPx2) const;
    QString StrCavity3(long double areaPx2) const;
    QString StrCavityUnits(long double areaPx2) const;
    double CavityMm2(double areaPx2) const;

    // A reference value in millimetres as display text, at least 6 characters.
    QString StrRefmm2Units(double mm) const;
    // Display text (point or comma) back to millimetres.
    double GetPermmUnits(const QString& text) const;

    // Count per metre as text: per metre (mm) or per foot (inch, mil), no decimals.
    QString StrPerMeter(double perMetre) const;
    // Text of a count per metre or per foot back to a count per metre.
    double GetPerMeter(const QString& text) const;

    DisplayUnit unit() const { return displayUnit(Units); }
    QString unitName() const { return UnitName(Units); }

    // Decimals of StrUnits for the current unit and `digits`, and of the numbered variants.
    int digitsOfStrUnits() const;
    int digitsOfStrUnits1() const;
    int digitsOfStrUnits2() const;
    int digitsOfStrUnits3() const;
    // The same format shown in millimetres (limits in mm are judged at the mm decimals).
    TUnitFormat inMm() const {
        TUnitFormat m = *this;
        m.Units = kMmPerInch;
        return m;
    }
};

// Formats `value` with `decimals` decimals and a decimal point, padded on the left with blanks
// to `width` characters. Independent of the locale.
QString formatFixed(long double value, int decimals, int width = 0);

}  // namespace qp
