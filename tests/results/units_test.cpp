/*
 * Tests TUnitFormat, which turns pixel counts into numbers and text in mm, inch or mil. It works
 * from a units-per-inch factor, a digits setting and the image scale in pixels per inch. The free
 * helpers formatFixed, unitsFromSetting, settingFromUnits, UnitName and PerLengthSuffix are tested
 * here as well. The cases pin the decimals for each unit and setting, ties rounding to even,
 * padding to three characters, the absence of a negative zero, empty texts without calibration,
 * and a decimal point that stays a point under a comma locale.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>

#include "results/units.h"

namespace qp {
namespace {

// A units-per-inch factor of 1 selects inch, and the two named constants select mm and mil.
constexpr double kMm = kMmPerInch, kInch = 1.0, kMil = kMilPerInch;

// Each StrUnits case holds the three fields of the format, the pixel count and the exact text
// expected.
struct StrCase {
    double units;
    int digits;
    double ppi;
    long double pixels;
    const char* expected;
};

// At 3600 ppi, 36 px is 0.01 inch, which is 0.254 mm or 10 mil. For mm, digits 0 gives one
// decimal, 1 gives two, 2 gives three, and the out-of-range 5 gives the widest format; inch and
// mil behave the same way with their own widths. At 203.2 ppi one pixel is exactly 0.125 mm, which
// tests the tie rule.
TEST(Units, StrUnitsRoundsHalfToEvenAndPadsToThreeCharacters) {
    const StrCase cases[] = {
        {kMm, 1, 3600, 36, "0.25"},     // 0.254 at two decimals
        {kInch, 1, 3600, 36, "0.010"},  // three decimals
        {kMil, 0, 3600, 36, " 10"},     // two characters padded to three
        {kMil, 1, 3600, 36, "10.0"},
        {kMm, 1, 3600, -36, "-0.25"},  // symmetry to the left keeps its sign
        {kMm, 1, 203.2, 1, "0.12"},    // exactly 0.125: ties go to even
        {kMm, 1, 203.2, 3, "0.38"},    // exactly 0.375
        {kMil, 0, 1000, 5, "  5"},
        {kMm, 0, 3600, 36, "0.3"},
        {kMm, 2, 3600, 36, "0.254"},
        {kMm, 5, 3600, 36, "0.2540"},  // a hand-edited DIGITS selects the widest format
        {kInch, 7, 3600, 36, "0.01000"},
        {kMil, 2, 3600, 36, "10.00"},
        {kMil, -1, 3600, 36, "10.000"},
        {kMm, 1, 3600, -0.1L, "0.00"},  // no negative zero
        {7.0, 1, 3600, 36, "0.07"},     // any other Units value uses the mm decimals
    };
    for (const auto& c : cases) {
        TUnitFormat f{c.units, c.digits, c.ppi};
        EXPECT_EQ(f.StrUnits(c.pixels), QString(c.expected))
            << "units " << c.units << " digits " << c.digits << " px " << double(c.pixels);
    }
}

// StrUnits1, StrUnits2 and StrUnits3 each have fixed decimals per unit. Running every case with
// digits 0 and with digits 2 shows that the setting does not reach them.
TEST(Units, FixedFormatsKeepTheirDecimalsWhateverTheDigitsSetting) {
    struct Fixed {
        double units;
        const char *s1, *s2, *s3;
    };
    // 36 px at 3600 ppi: 0.254 mm, 0.01 inch, 10 mil.
    const Fixed cases[] = {{kMm, "0.3", "0.25", "0.254"},
                           {kInch, "0.01", "0.010", "0.0100"},
                           {kMil, "10.0", "10.00", "10.0"}};
    for (const auto& c : cases)
        for (int digits : {0, 2}) {
            TUnitFormat f{c.units, digits, 3600};
            EXPECT_EQ(f.StrUnits1(36), QString(c.s1)) << c.units;
            EXPECT_EQ(f.StrUnits2(36), QString(c.s2)) << c.units;
            EXPECT_EQ(f.StrUnits3(36), QString(c.s3)) << c.units;
        }
}

// formatFixed rounds to the given decimals and drops the minus sign whenever the rounded text is
// zero, so -0.005001 still gives -0.01.
TEST(Units, AValueThatRoundsToZeroHasNoSign) {
    // A tilt of -0.001 degrees read "-0.00" in the calibration window.
    const struct {
        double v;
        int decimals;
        const char* expected;
    } cases[] = {{-0.001, 2, "0.00"}, {-0.0049, 2, "0.00"}, {-0.005001, 2, "-0.01"},
                 {-0.0, 3, "0.000"},  {-0.4, 0, "0"},       {-10.0, 1, "-10.0"},
                 {0.001, 2, "0.00"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatFixed(c.v, c.decimals), QString(c.expected)) << c.v << " " << c.decimals;
    // A third argument of 6 pads the text to six characters with leading spaces.
    EXPECT_EQ(formatFixed(-0.001, 2, 6), QString("  0.00"));
}

// StrUnitsMM appends a space and the unit name to the StrUnits text, padding included.
TEST(Units, StrUnitsMMAppendsTheUnitName) {
    EXPECT_EQ((TUnitFormat{kMm, 1, 3600}.StrUnitsMM(36)), "0.25 mm");
    EXPECT_EQ((TUnitFormat{kInch, 1, 3600}.StrUnitsMM(36)), "0.010 Inch");
    EXPECT_EQ((TUnitFormat{kMil, 0, 3600}.StrUnitsMM(36)), " 10 mil");
}

// With 0 pixels per inch, every pixel-based text is empty and every pixel-based value is 0.
// StrRefmm2Units starts from millimetres, so it still gives a text.
TEST(Units, WithoutCalibrationTextsAreEmptyAndValuesZero) {
    const TUnitFormat f{kMm, 1, 0};
    EXPECT_EQ(f.StrUnits(36), "");
    EXPECT_EQ(f.StrUnits1(36), "");
    EXPECT_EQ(f.StrUnits2(36), "");
    EXPECT_EQ(f.StrUnits3(36), "");
    EXPECT_EQ(f.ValUnits(36), 0);
    EXPECT_EQ(f.Valmm(36), 0);
    EXPECT_EQ(f.UnitsVal(2), 0);
    EXPECT_EQ(f.StrRefmm2Units(1.85), " 1.850");  // references need no image scale
}

// Valmm gives millimetres whatever the unit, ValUnits gives the chosen unit, and UnitsVal converts
// back to pixels; a units factor of 0 gives 0 there.
TEST(Units, ConversionsBetweenPixelsAndUnits) {
    const TUnitFormat mil{kMil, 1, 3600};
    EXPECT_DOUBLE_EQ(mil.Valmm(36), 0.254);
    EXPECT_DOUBLE_EQ(mil.ValUnits(36), 10);
    EXPECT_DOUBLE_EQ(mil.UnitsVal(10), 36);
    EXPECT_EQ((TUnitFormat{0, 1, 3600}.UnitsVal(10)), 0);
    const TUnitFormat mm{kMm, 1, 3600};
    EXPECT_DOUBLE_EQ(mm.UnitsVal(mm.ValUnits(123.5)), 123.5);
}

// References are stored in mm. Shown in mm they have three decimals padded to six characters, in
// inch four decimals (1.85 / 25.4 is about 0.0728), and in mil one decimal padded to six. Wider
// values are not cut.
TEST(Units, StrRefmm2UnitsFormatsReferencesPerUnit) {
    EXPECT_EQ((TUnitFormat{kMm, 1, 0}.StrRefmm2Units(1.85)), " 1.850");
    EXPECT_EQ((TUnitFormat{kInch, 1, 0}.StrRefmm2Units(1.85)), "0.0728");
    EXPECT_EQ((TUnitFormat{kMil, 1, 0}.StrRefmm2Units(1.85)), "  72.8");
    EXPECT_EQ((TUnitFormat{kMm, 1, 0}.StrRefmm2Units(4.7)), " 4.700");
    EXPECT_EQ((TUnitFormat{kMm, 1, 0}.StrRefmm2Units(-1.5)), "-1.500");
    EXPECT_EQ((TUnitFormat{kMm, 1, 0}.StrRefmm2Units(1234.5)), "1234.500");
}

// Counts per metre stay as they are for mm and become per foot for inch and mil: 116 per metre
// times 0.3048 is about 35.4, shown as 35.
TEST(Units, StrPerMeterGivesPerMetreOrPerFoot) {
    EXPECT_EQ((TUnitFormat{kMm, 1, 0}.StrPerMeter(116)), "116");
    EXPECT_EQ((TUnitFormat{kInch, 1, 0}.StrPerMeter(116)), "35");
    EXPECT_EQ((TUnitFormat{kMil, 1, 0}.StrPerMeter(116)), "35");
    EXPECT_EQ((TUnitFormat{kMm, 1, 0}.StrPerMeter(116.5)), "116");  // nearest, ties to even
}

// GetPermmUnits reads a shown value in the current unit back to mm, accepts a comma, and gives 0
// for unreadable text; for inch and mil, GetPerMeter multiplies a per-foot value by 3.28084.
TEST(Units, DisplayTextsReadBackWithPointOrComma) {
    EXPECT_DOUBLE_EQ((TUnitFormat{kMm, 1, 0}.GetPermmUnits("1,85")), 1.85);
    EXPECT_DOUBLE_EQ((TUnitFormat{kInch, 1, 0}.GetPermmUnits("0.5")), 12.7);
    EXPECT_DOUBLE_EQ((TUnitFormat{kMil, 1, 0}.GetPermmUnits("  72.8")), 72.8 * 0.0254);
    EXPECT_DOUBLE_EQ((TUnitFormat{kMm, 1, 0}.GetPermmUnits("abc")), 0);
    EXPECT_DOUBLE_EQ((TUnitFormat{kMm, 1, 0}.GetPerMeter("116")), 116);
    EXPECT_DOUBLE_EQ((TUnitFormat{kInch, 1, 0}.GetPerMeter("35")), 35 * 3.28084);
    EXPECT_DOUBLE_EQ((TUnitFormat{kMil, 1, 0}.GetPerMeter("35,5")), 35.5 * 3.28084);
    // A reference shown and read back in inch keeps its millimetres to the shown decimals.
    const TUnitFormat inch{kInch, 1, 0};
    // 1.85 mm shows as 0.0728 inch, which reads back as 1.84912 mm, inside the 0.0025 tolerance.
    EXPECT_NEAR(inch.GetPermmUnits(inch.StrRefmm2Units(1.85)), 1.85, 0.0025);
}

// Setting keys 1 and 2 select inch and mil, and every other key, 7 or -1 here, falls back to mm;
// UnitName likewise gives mm for an unknown factor.
TEST(Units, SettingAndNames) {
    const std::pair<int, double> setting[] = {{0, kMm}, {1, kInch}, {2, kMil}, {7, kMm}, {-1, kMm}};
    for (auto [key, units] : setting)
        EXPECT_EQ(unitsFromSetting(key), units) << key;
    EXPECT_EQ(settingFromUnits(kMil), 2);
    EXPECT_EQ(settingFromUnits(kInch), 1);
    EXPECT_EQ(settingFromUnits(kMm), 0);
    EXPECT_EQ(UnitName(kMm), "mm");
    EXPECT_EQ(UnitName(kInch), "Inch");
    EXPECT_EQ(UnitName(kMil), "mil");
    EXPECT_EQ(UnitName(3.0), "mm");
    EXPECT_EQ(PerLengthSuffix(kMm), "/m");
    EXPECT_EQ(PerLengthSuffix(kInch), "/Ft.");
    EXPECT_EQ(PerLengthSuffix(kMil), "/Ft.");
}

// The texts are taken under German C and Qt locales, both locales are restored, and only then are
// the texts checked, so a failing expectation cannot leave the locale changed for later tests.
TEST(Units, TextsKeepTheDecimalPointUnderACommaLocale) {
    const QLocale oldQt;
    const std::string oldC = std::setlocale(LC_ALL, nullptr);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // may not be installed; the Qt default still is
    const TUnitFormat f{kMm, 1, 3600};
    const QString a = f.StrUnits(36), b = f.StrRefmm2Units(1.85), c = f.StrUnits3(36);
    std::setlocale(LC_ALL, oldC.c_str());
    QLocale::setDefault(oldQt);
    EXPECT_EQ(a, "0.25");
    EXPECT_EQ(b, " 1.850");
    EXPECT_EQ(c, "0.254");
}

}  // namespace
}  // namespace qp
