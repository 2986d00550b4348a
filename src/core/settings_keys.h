#pragma once
// Every section and key of the configuration files with its type, default and read size, so
// that each reader passes the same default and each writer the same spelling. Values are read
// at the moment they are needed and written at once.
//
// Every numeric key has its valid range (what the program writes and its dialogs offer). readInt
// applies it: a value outside is used as the nearest valid value, or as the key's `outside`
// value where the meaning of other values is given (UNITS_mm: mm); the file keeps what it holds
// and the value is noted once in settingWarnings() for the window or the command to report.

#include <QList>
#include <QString>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/inifile.h"

namespace qp {

enum class KeyType {
    Int,   // read integer
    Flag,  // read integer; exactly 1 is on
    Text,  // read text, cut to size - 1 characters
};

struct SettingKey {
    QString section;
    QString key;
    KeyType type = KeyType::Int;
    std::int32_t intDefault = 0;
    QString textDefault;
    int size = 0;  // read size of text keys
    std::int32_t minValue = std::numeric_limits<std::int32_t>::min();
    std::int32_t maxValue = std::numeric_limits<std::int32_t>::max();
    std::optional<std::int32_t> outside;  // used for a value outside the range; else the nearest
    // Reals stored as text (realKey): the plausible range.
    double realMin = -std::numeric_limits<double>::max();
    double realMax = std::numeric_limits<double>::max();

    bool hasRange() const {
        return minValue != std::numeric_limits<std::int32_t>::min() ||
               maxValue != std::numeric_limits<std::int32_t>::max();
    }
    // The value a read of `v` gives.
    std::int32_t inRange(std::int32_t v) const {
        if (v >= minValue && v <= maxValue) return v;
        if (outside) return *outside;
        return v < minValue ? minValue : maxValue;
    }

    // The numbered key of a family ("OFFSETX" + 3), with the family's default.
    SettingKey at(int index) const {
        SettingKey k = *this;
        k.key += QString::number(index);
        return k;
    }
    SettingKey withDefault(std::int32_t def) const {
        SettingKey k = *this;
        k.intDefault = def;
        return k;
    }
};

inline SettingKey intKey(const QString& section, const QString& key, std::int32_t def) {
    return {section,
            key,
            KeyType::Int,
            def,
            QString(),
            0,
            std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max(),
            std::nullopt};
}
// A numeric key with its valid range lo..hi; a value outside is used as the nearest bound, or as
// `outside` when given.
inline SettingKey intKey(const QString& section, const QString& key, std::int32_t def,
                         std::int32_t lo, std::int32_t hi,
                         std::optional<std::int32_t> outside = std::nullopt) {
    return {section, key, KeyType::Int, def, QString(), 0, lo, hi, outside};
}
// Exactly 1 is on: anything other than 0 and 1 reads as 0 (off).
inline SettingKey flagKey(const QString& section, const QString& key, std::int32_t def) {
    return {section, key, KeyType::Flag, def, QString(), 0, 0, 1, 0};
}
inline SettingKey textKey(const QString& section, const QString& key, const QString& def,
                          int size) {
    return {section,
            key,
            KeyType::Text,
            0,
            def,
            size,
            std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max(),
            std::nullopt};
}

// A real stored as text, with its plausible range lo..hi.
inline SettingKey realKey(const QString& section, const QString& key, const QString& def, int size,
                          double lo, double hi) {
    SettingKey k = textKey(section, key, def, size);
    k.realMin = lo;
    k.realMax = hi;
    return k;
}

// The value within the key's range (see above). A key with a range holds a whole number and
// nothing else ("1.5", "12abc", "1e308" are none): such a value is noted like one out of range
// and the key's default is used.
std::int32_t readInt(const IniFile& ini, const SettingKey& k);
// A real stored as text: a decimal number (point, or the decimal comma older files hold; an
// exponent allowed), finite and within the key's plausible range. A missing key gives the
// default; an empty, unparsable or implausible value is noted in settingWarnings() (file and
// key) and the default is used.
long double readReal(const IniFile& ini, const SettingKey& k);
// The strict number rule of readReal on a text alone.
bool parseRealStrict(const QString& text, long double& value);
bool readFlag(const IniFile& ini, const SettingKey& k);
QString readText(const IniFile& ini, const SettingKey& k);
IniEntry entry(const SettingKey& k, const QString& value);
IniEntry entry(const SettingKey& k, long long value);
// "1" or "0".
IniEntry flagEntry(const SettingKey& k, bool on);

namespace sections {
inline const QString QUALIPROF = QStringLiteral("QUALIPROF");
inline const QString QUALIPROFSTANDARD = QStringLiteral("QUALIPROFSTANDARD");
inline const QString QUALIPROFSCAN = QStringLiteral("QUALIPROFSCAN");
inline const QString QUALIPROFCAL = QStringLiteral("QUALIPROFCAL");
inline const QString QUALIPROFCALOLD = QStringLiteral("QUALIPROFCALOLD");
inline const QString QUALIPROFCALSETUP = QStringLiteral("QUALIPROFCALSETUP");
inline const QString QUALIPROFCHECKSETUP = QStringLiteral("QUALIPROFCHECKSETUP");
inline const QString QUALIPROFTARGET = QStringLiteral("QUALIPROFTARGET");
inline const QString QUALIPROFSCALE = QStringLiteral("QUALIPROFSCALE");
}  // namespace sections

namespace keys {

// The camera frame, for the ranges of image positions.
inline constexpr std::int32_t kFrameWidthPx = 1280;
inline constexpr std::int32_t kFrameHeightPx = 1024;

// ---- "QUALIPROF": the user's choices and the instrument ----------------------------------
inline const SettingKey UNITS_mm =
    intKey(sections::QUALIPROF, "UNITS_mm", 0, 0, 2, 0);  // 0 mm, 1 inch, 2 mil
inline const SettingKey DIGITS = intKey(sections::QUALIPROF, "DIGITS", 1, 0, 2, 2);
inline const SettingKey KOMMA = intKey(sections::QUALIPROF, "KOMMA", 0, 0, 1, 0);
inline const SettingKey SAVEFORMAT = intKey(sections::QUALIPROF, "SAVEFORMAT", 0, 0, 1, 0);
inline const SettingKey Language = textKey(sections::QUALIPROF, "Language", "English", 15);
inline const SettingKey HISTON = flagKey(sections::QUALIPROF, "HISTON", 1);
inline const SettingKey ROTATE = flagKey(sections::QUALIPROF, "ROTATE", 1);
inline const SettingKey NewWBE = flagKey(sections::QUALIPROF, "NewWBE", 1);
inline const SettingKey FileJob = flagKey(sections::QUALIPROF, "FileJob", 1);
inline const SettingKey OutputFilename = flagKey(sections::QUALIPROF, "OutputFilename", 1);
// The settings dialog writes this spelling; names match without regard to case.
inline const SettingKey OutputfilenameWritten = flagKey(sections::QUALIPROF, "Outputfilename", 1);
inline const SettingKey WBEFILTER = intKey(sections::QUALIPROF, "WBEFILTER", 0, 0, 10);
inline const SettingKey ROLLALG = intKey(sections::QUALIPROF, "ROLLALG", 0, 0, 3);
inline const SettingKey EMBWIN = intKey(sections::QUALIPROF, "EMBWIN", 60, 0, kFrameWidthPx);
inline const SettingKey MATERIAL = intKey(sections::QUALIPROF, "MATERIAL", 0, 0, 2, -1);
inline const SettingKey BRAND = intKey(sections::QUALIPROF, "BRAND", 0, 0, 4, 0);
inline const SettingKey PRODUCTNAME = textKey(sections::QUALIPROF, "PRODUCTNAME", "QUALIPROF", 30);
inline const SettingKey SERIAL = textKey(sections::QUALIPROF, "SERIAL", "00000", 15);
inline const SettingKey DEBUGOFF = intKey(sections::QUALIPROF, "DEBUGOFF", 0, 0, 9999, 0);
// The camera: "AUTO" (the instrument's camera when attached, else the simulated instrument),
// "SIMULATED" or "REAL".
inline const SettingKey CAMERA = textKey(sections::QUALIPROF, "CAMERA", "AUTO", 15);
inline const SettingKey SLOPEENABLED = flagKey(sections::QUALIPROF, "SLOPEENABLED", 0);
inline const SettingKey FLUTEREF = textKey(sections::QUALIPROF, "FLUTEREF", "", 255);
// The start-up also reads FLUTEREF as an integer (default 1) for the chosen reference.
inline const SettingKey FLUTEREFIndex = intKey(sections::QUALIPROF, "FLUTEREF", 1);
inline const SettingKey CHECKWIDTH = flagKey(sections::QUALIPROF, "CHECKWIDTH", 0);
inline const SettingKey CHECKWIDTH2 = flagKey(sections::QUALIPROF, "CHECKWIDTH2", 0);
inline const SettingKey CHECKSYMMETRY = flagKey(sections::QUALIPROF, "CHECKSYMMETRY", 0);
inline const SettingKey CHECKCAVITY = flagKey(sections::QUALIPROF, "CHECKCAVITY", 0);
inline const SettingKey MATTH = textKey(sections::QUALIPROF, "MATTH", "", 0);  // written only
// The measurement history: a plant's PostgreSQL database as a connection URI (no password: libpq's
// password file or environment gives it); empty: the history stays on this instrument.
inline const SettingKey HISTORYDB = textKey(sections::QUALIPROF, "HISTORYDB", "", 1024);
// Whether the history keeps each record's sample image, and for how many days (0: always).
inline const SettingKey HISTORYIMAGES = flagKey(sections::QUALIPROF, "HISTORYIMAGES", 1);
inline const SettingKey HISTORYIMAGEDAYS =
    intKey(sections::QUALIPROF, "HISTORYIMAGEDAYS", 0, 0, 36500);
// In the calibration setup file: the service switch of the calibration menu.
inline const SettingKey ISEICH = intKey(sections::QUALIPROF, "ISEICH", 0, 0, 9999, 0);
// The codes "ISEICH" and "DEBUGOFF" must equal, in the home folder's configuration file. Read
// only: never written, listed or shown (they are not in allSettingKeys).
inline const SettingKey SERVICECODE = intKey(sections::QUALIPROF, "SERVICECODE", 4711);
inline const SettingKey DEBUGCODE = intKey(sections::QUALIPROF, "DEBUGCODE", 1965);

// ---- "QUALIPROFSTANDARD" ------------------------------------------------------------------
inline const SettingKey REPORTSDIR = textKey(sections::QUALIPROFSTANDARD, "REPORTSDIR", "", 255);

// ---- "QUALIPROFSCAN": scan geometry (use .at(1..5)) ---------------------------------------
inline const SettingKey OFFSETX =
    intKey(sections::QUALIPROFSCAN, "OFFSETX", 1100, 0, kFrameWidthPx);
inline const SettingKey OFFSETY =
    intKey(sections::QUALIPROFSCAN, "OFFSETY", -12, -kFrameHeightPx, kFrameHeightPx);
inline const SettingKey WBOFFSET =
    intKey(sections::QUALIPROFSCAN, "WBOFFSET", 0, -10 * kFrameHeightPx, 10 * kFrameHeightPx);

// ---- "QUALIPROFCAL": the calibration record ------------------------------------------------
inline const SettingKey TOP = intKey(sections::QUALIPROFCAL, "TOP", 192, 0, kFrameHeightPx - 101);
inline const SettingKey SIZE = intKey(sections::QUALIPROFCAL, "SIZE", 830, 1, kFrameHeightPx);
inline const SettingKey SHUTTER = intKey(sections::QUALIPROFCAL, "SHUTTER", 4, 0, 18);
inline const SettingKey GAIN = intKey(sections::QUALIPROFCAL, "GAIN", 32, 0, 220);
inline const SettingKey MIRROR = flagKey(sections::QUALIPROFCAL, "MIRROR", 0);
inline const SettingKey FLIP = flagKey(sections::QUALIPROFCAL, "FLIP", 0);
// No image has fewer than one pixel per inch; 0 would make every length 0.
inline const SettingKey PixelPerInch =
    intKey(sections::QUALIPROFCAL, "PixelPerInch", 3600, 1, 100000, 3600);
inline const SettingKey ANGLE = intKey(sections::QUALIPROFCAL, "ANGLE", 0, -4500, 4500);  // x 100
inline const SettingKey ZFaktor =
    intKey(sections::QUALIPROFCAL, "ZFaktor", 1500, 1, 100000);  // x 1000
inline const SettingKey ZPFaktor =
    intKey(sections::QUALIPROFCAL, "ZPFaktor", 10000, 3001, 10999, 10000);  // x 10000
// The depth curve (depth pixels of a line shift r: ZN2 r^2 + ZN1 r + ZNOffset); a linear term
// of 0 or less would make every depth 0 or negative.
inline const SettingKey ZN2Faktor = realKey(sections::QUALIPROFCAL, "ZN2Faktor", "0", 255, -10, 10);
inline const SettingKey ZN1Faktor =
    realKey(sections::QUALIPROFCAL, "ZN1Faktor", "0.6", 255, 0.001, 1000);
inline const SettingKey ZNOffset =
    realKey(sections::QUALIPROFCAL, "ZNOffset", "0", 255, -kFrameHeightPx, kFrameHeightPx);
inline const SettingKey ZSLOPE =
    intKey(sections::QUALIPROFCAL, "ZSLOPE", 10000, 1, 1000000);  // x 10000
inline const SettingKey XSLOPE = intKey(sections::QUALIPROFCAL, "XSLOPE", 10000, 1, 1000000);
inline const SettingKey ZNSLOPE = intKey(sections::QUALIPROFCAL, "ZNSLOPE", 10000, 1, 1000000);
inline const SettingKey TRAPEZ = intKey(sections::QUALIPROFCAL, "TRAPEZ", 1415, 0, 100000);
// The roll image load, the roll captures and the camera read TRAPEZ with this default.
inline const SettingKey TRAPEZRoll = intKey(sections::QUALIPROFCAL, "TRAPEZ", 1420, 0, 100000);
inline const SettingKey ROLLSLOPE =
    intKey(sections::QUALIPROFCAL, "ROLLSLOPE", 10000, 1, 1000000);  // x 10000
inline const SettingKey TOOLCAL =
    intKey(sections::QUALIPROFCAL, "TOOLCAL", 1000, 1, 1000000);  // x 1000
inline const SettingKey SHGRAYT = intKey(sections::QUALIPROFCAL, "SHGRAYT", 2, 0, 18);
inline const SettingKey SHBLACKT = intKey(sections::QUALIPROFCAL, "SHBLACKT", 3, 0, 18);
inline const SettingKey SHGRAY = intKey(sections::QUALIPROFCAL, "SHGRAY", 3, 0, 18);
inline const SettingKey SHDKGRAY = intKey(sections::QUALIPROFCAL, "SHDKGRAY", 6, 0, 18);
inline const SettingKey SHBLACK = intKey(sections::QUALIPROFCAL, "SHBLACK", 8, 0, 18);
// The washboard filter's factor b of b ^ WBEFILTER.
inline const SettingKey WBFilerM = realKey(sections::QUALIPROFCAL, "WBFilerM", "1.03", 30, 0.1, 10);
// Correction tables, fixed-point text with 5 decimals (use .at(i)), in pixels: values and
// corrections within ten frame heights.
inline constexpr double kLutLimitPx = 10.0 * kFrameHeightPx;
inline const SettingKey LUTXN =
    realKey(sections::QUALIPROFCAL, "LUTXN", "0", 30, -kLutLimitPx, kLutLimitPx);  // 0..5
inline const SettingKey LUTYN =
    realKey(sections::QUALIPROFCAL, "LUTYN", "0", 30, -kLutLimitPx, kLutLimitPx);
inline const SettingKey LUTXW =
    realKey(sections::QUALIPROFCAL, "LUTXW", "0", 30, -kLutLimitPx, kLutLimitPx);  // 0..3
inline const SettingKey LUTYW =
    realKey(sections::QUALIPROFCAL, "LUTYW", "0", 30, -kLutLimitPx, kLutLimitPx);
inline const SettingKey LUTX =
    realKey(sections::QUALIPROFCAL, "LUTX", "0", 30, -kLutLimitPx, kLutLimitPx);  // 0..7
inline const SettingKey LUTY =
    realKey(sections::QUALIPROFCAL, "LUTY", "0", 30, -kLutLimitPx, kLutLimitPx);
inline const SettingKey LUTDATE = textKey(sections::QUALIPROFCAL, "LUTDATE", "", 11);
// When the calibration was saved ("yyyy-MM-dd hh:mm"; none: the record is a default, not a
// calibration) and whether its captures came from the simulated instrument.
inline const SettingKey CALDATE = textKey(sections::QUALIPROFCAL, "CALDATE", "", 20);
inline const SettingKey CALSIMULATED = flagKey(sections::QUALIPROFCAL, "CALSIMULATED", 0);

// ---- "QUALIPROFCALOLD": the previous height table (use .at(0..7)) -------------------------
inline const SettingKey LUTXOld = textKey(sections::QUALIPROFCALOLD, "LUTX", "0", 30);
inline const SettingKey LUTYOld = textKey(sections::QUALIPROFCALOLD, "LUTY", "0", 30);

// ---- "QUALIPROFCALSETUP": calibration targets, mm x 1000 ----------------------------------
inline const SettingKey CALH = intKey(sections::QUALIPROFCALSETUP, "CALH", 600, 0, 100000);
// The calibration window reads CALH from the calibration setup file with this default.
inline const SettingKey CALHSetupFile = intKey(sections::QUALIPROFCALSETUP, "CALH", 520, 0, 100000);
inline const SettingKey CALW = intKey(sections::QUALIPROFCALSETUP, "CALW", 5500, 0, 100000);
inline const SettingKey CALD1 = intKey(sections::QUALIPROFCALSETUP, "CALD1", 50, 0, 100000);
inline const SettingKey CALD2 = intKey(sections::QUALIPROFCALSETUP, "CALD2", 500, 0, 100000);
inline const SettingKey CALD3 = intKey(sections::QUALIPROFCALSETUP, "CALD3", 1800, 0, 100000);
inline const SettingKey CALB = intKey(sections::QUALIPROFCALSETUP, "CALB", 150, 0, 255);
inline const SettingKey CALA = intKey(sections::QUALIPROFCALSETUP, "CALA", 90, 0, 360);
inline const SettingKey COUNTH = intKey(sections::QUALIPROFCALSETUP, "COUNTH", 1, 1, 100);
inline const SettingKey COUNTD = intKey(sections::QUALIPROFCALSETUP, "COUNTD", 1, 1, 100);

// ---- "QUALIPROFCHECKSETUP" (calibration setup file), mm x 1000 ----------------------------
// D1..D5 default 100 x i, W1..W3 default 100 x i.
SettingKey checkDepth(int i);
SettingKey checkWBE(int i);

// ---- verification -----------------------------------------------------------------------------
inline const SettingKey TH = intKey(sections::QUALIPROFTARGET, "TH", 600, 0, 100000);
inline const SettingKey TW = intKey(sections::QUALIPROFTARGET, "TW", 5500, 0, 100000);
inline const SettingKey TD = intKey(sections::QUALIPROFTARGET, "TD", 530, 0, 100000);
// H1..H7 default 100 x i.
SettingKey scaleHeight(int i);

}  // namespace keys

// The whole table, numbered families expanded, in the order above (for listings and checks).
QList<SettingKey> allSettingKeys();

// The key of the table with this section and name (its range with it); an integer key without
// a range when the table has none.
SettingKey settingKey(const QString& section, const QString& key);

// Values found outside their range since the start of the process, one text each
// ("QUALIPROF.INI [QUALIPROF] WBEFILTER=830 is outside 0 to 10: 10 is used"), each value of a
// key once. takeSettingWarnings returns those of these files (of all files when none are given)
// not yet taken, so each is reported once.
QStringList settingWarnings();
QStringList takeSettingWarnings(const QStringList& files = {});

}  // namespace qp
