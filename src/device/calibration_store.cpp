/*
 * Reads and writes the calibration record and its correction tables as INI entries in three
 * places: the configuration file in use, the setup file under the home folder, and a per-serial
 * device copy. Reals are written as fixed-width scientific texts, and table values as five-decimal
 * texts. LoadCal fills the shared TImgCalibration, then the depth and WBE tables, which refresh
 * VeryGridNeg and WBEGRID and their save-enabled flags. The button handlers combine these loads
 * and saves in a set order. A failed write sets lastError, is reported through hooks.message, and
 * stops the rest of that handler's sequence.
 */
#include "device/calibration_store.h"

#include <QDateTime>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "core/config_files.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/numbers.h"
#include "core/settings_keys.h"

namespace qp {

// ---- encodings ------------------------------------------------------------------------------

QString realText(long double v) {
    // NaN and infinity get four-character texts that keep the sign column, so they line up with
    // finite values.
    if (std::isnan(v)) return QStringLiteral(" NAN");
    if (std::isinf(v)) return v < 0 ? QStringLiteral("-INF") : QStringLiteral(" INF");
    char buf[64];
    // to_chars is independent of the C locale (which Qt sets from the environment).
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    // Traced for 0.6: the buffer holds "6.00000000000000e-01" and the result is "
    // 6.00000000000000E-0001".
    const QString s = QString::fromLatin1(buf, res.ptr - buf);  // "6.00000000000000e-01"
    const qsizetype e = s.indexOf(u'e');
    const int exponent = s.mid(e + 1).toInt();
    // A non-negative value gets a blank in the sign column. The exponent always has its own sign
    // and at least four digits.
    return QString(v < 0 ? u'-' : u' ') + s.left(e) + u'E' + (exponent < 0 ? u'-' : u'+') +
           QString::number(std::abs(exponent)).rightJustified(4, u'0');
}

namespace {
// The 400-byte buffer holds the longest fixed text of a finite double plus its decimals. Only the
// to_chars text is padded to width; the fallback is not.
QString fixed(double v, int decimals, int width) {
    // -0.0 compares equal to 0, so this assignment turns it into +0.
    if (v == 0) v = 0;  // no "-0.00000"
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (res.ec != std::errc()) return QString::number(v, 'f', decimals);
    return QString::fromLatin1(buf, res.ptr - buf).rightJustified(width, u' ');
}
}  // namespace

// Worked example: -0.0123 gives "-0.01230", while 0.5 gives "0.50000". With five decimals the text
// already exceeds width 6, so the width pads nothing.
QString fixedText5(double v) {
    if (!std::isfinite(v)) v = 0;  // a table entry that is not a number corrects nothing
    return fixed(v, 5, 6);
}

// Accepts leading blanks, an optional sign, digits with an optional fraction, and an exponent only
// if it has digits. It returns true only when the whole text was consumed, but value still holds
// the parsed prefix. For example, "1.5mm" leaves 1.5 and returns false, and "1e" leaves 1 and
// returns false.
bool parseRealText(const QString& text, long double& value) {
    const QByteArray s = text.toLatin1();
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s[i] == ' ')
        ++i;
    bool negative = false;
    // The sign is taken off here because from_chars rejects a leading '+'. from_chars then parses
    // only the unsigned part.
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const qsizetype numberStart = i;
    qsizetype digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++digits;
    }
    value = 0;
    // Text without digits, such as "." or "", leaves value 0 and returns false.
    if (digits == 0) return false;
    qsizetype end = i;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
        qsizetype expDigits = 0;
        while (j < n && std::isdigit(static_cast<unsigned char>(s[j])))
            ++j, ++expDigits;
        if (expDigits > 0) end = j;
    }
    long double v = 0;
    // The default general format of from_chars accepts both fixed and exponent forms. A range
    // error returns false with value still 0.
    const auto res = std::from_chars(s.constData() + numberStart, s.constData() + end, v);
    if (res.ec != std::errc()) return false;  // out of range: no usable value
    value = negative ? -v : v;
    return end == n;
}

// Ignores completeness: trailing text is tolerated, and unparsable text gives 0.
long double realFromText(const QString& text) {
    long double v = 0;
    parseRealText(text, v);
    return v;
}

// Prepends zeros until the text has at least five characters, so "42" becomes "00042".
QString padSerial(QString text) {
    while (text.size() <= 4)
        text.prepend(u'0');
    return text;
}

// Unparsable text counts as 0 and becomes "00000". With add 1, "00041" becomes "00042".
QString normaliseSerial(const QString& text, long long add) {
    bool ok = false;
    long long v = text.trimmed().toLongLong(&ok);
    if (!ok) v = 0;
    return padSerial(QString::number(v + add));
}

// ---- the store ------------------------------------------------------------------------------

CalibrationStore::CalibrationStore(TImgCalibration& ImgCalibration, const QString& HomeDir,
                                   const QString& cf_inifile, const double& Units)
    : cal_(ImgCalibration), home_(HomeDir), cf_inifile_(cf_inifile), units_(Units) {
    // Row 0 holds the column headers: column 0 the reference, column 1 the measured value, column
    // 2 the table value.
    VeryGridNeg.setCell(0, 0, "REF");
    VeryGridNeg.setCell(1, 0, LanguageText(txt::CalGridDepth));
    VeryGridNeg.setCell(2, 0, "LUT");
    WBEGRID.setCell(0, 0, "REF");
    WBEGRID.setCell(1, 0, "WBE");
    WBEGRID.setCell(2, 0, "LUT");
}

// The message carries the file in native separators and the writer's error text. Callers return on
// false.
bool CalibrationStore::write(const QString& file, const QList<IniEntry>& entries) {
    QString error;
    if (IniFile(file).writeEntries(entries, &error)) return true;
    lastError = LanguageText(txt::CalNotSaved).arg(QDir::toNativeSeparators(file), error);
    if (hooks.message) hooks.message(lastError);
    return false;
}

bool CalibrationStore::ask(const QString& text, const QString& caption) {
    return hooks.question ? hooks.question(text, caption) : false;
}

void CalibrationStore::sound(const QString& name) {
    if (hooks.playSound) hooks.playSound(name);
}

QString CalibrationStore::setupFile() const {
    return setupIniPath(home_);
}

// For example, value 0.5 with PixelPerInch 1000 and units_ 25.4 gives about 19.685. A zero unit
// gives 0 rather than infinity.
double CalibrationStore::UnitsVal(double value) const {
    return units_ == 0 ? 0 : value * cal_.PixelPerInch / units_;
}

// The checks run in order, and the first failure leaves its key in why with calibrated false. The
// date must have the exact format SaveCal writes.
TCalibrationState ReadCalibrationState(const QString& iniFile) {
    using namespace keys;
    TCalibrationState st;
    const IniFile ini(iniFile);
    st.serial = normaliseSerial(readText(ini, SERIAL));
    st.simulated = readFlag(ini, CALSIMULATED);
    st.date = readText(ini, CALDATE).trimmed();
    if (st.date.isEmpty() ||
        !QDateTime::fromString(st.date, QStringLiteral("yyyy-MM-dd hh:mm")).isValid()) {
        st.why = CALDATE.key;
        return st;
    }
    // The keys a calibration writes, each present and within its plausible range.
    for (const SettingKey* k : {&TOP, &SIZE, &PixelPerInch, &ZFaktor}) {
        bool ok = false;
        const long long v =
            ini.readText(k->section, k->key, QString(), 30).trimmed().toLongLong(&ok);
        if (!ok || v < k->minValue || v > k->maxValue) {
            st.why = k->key;
            return st;
        }
    }
    for (const SettingKey* k : {&ZN1Faktor, &ZN2Faktor, &ZNOffset}) {
        long double v = 0;
        if (!parseRealStrict(ini.readText(k->section, k->key, QString(), 255), v) ||
            v < k->realMin || v > k->realMax) {
            st.why = k->key;
            return st;
        }
    }
    st.calibrated = true;
    return st;
}

// Integers are stored scaled: the angle in hundredths, ZFaktor and TOOLCAL in thousandths, and the
// slopes in ten-thousandths. For example, ZFaktor 1250 loads as 1.25.
void CalibrationStore::LoadCal(const QString& file) {
    using namespace keys;
    const IniFile ini(file);
    TImgCalibration& c = cal_;
    c.top = readInt(ini, TOP);
    c.size = readInt(ini, SIZE);
    c.Shutter = readInt(ini, SHUTTER);
    c.Gain = readInt(ini, GAIN);
    // Any non-zero value switches these on, as the stored files have always been read.
    c.Mirror = ini.readInteger(MIRROR.section, MIRROR.key, 0) != 0;
    c.Flip = ini.readInteger(FLIP.section, FLIP.key, 0) != 0;
    c.PixelPerInch = readInt(ini, PixelPerInch);
    c.angle = readInt(ini, ANGLE) / 100.0;
    c.ZFaktor = readInt(ini, ZFaktor) / 1000.0;
    // Only exponents strictly between 0.3 and 1.1 are plausible; the bounds themselves are not.
    const std::int32_t zp = readInt(ini, ZPFaktor);
    // For example, 5000 loads as 0.5, while 3000 or a missing key gives 1.0.
    c.ZPFaktor = (zp > 3000 && zp < 11000) ? zp / 10000.0 : 1.0;
    c.ZN2Faktor = readReal(ini, ZN2Faktor);
    c.ZNFaktor = readReal(ini, ZN1Faktor);
    c.ZNOffset = readReal(ini, ZNOffset);
    c.ZSlope = readInt(ini, ZSLOPE) / 10000.0;
    c.XSlope = readInt(ini, XSLOPE) / 10000.0;
    c.ZNSlope = readInt(ini, ZNSLOPE) / 10000.0;
    c.Trapez = readInt(ini, TRAPEZ);
    c.ROLLSLOPE = readInt(ini, ROLLSLOPE) / 10000.0;
    c.TOOLCAL = readInt(ini, TOOLCAL) / 1000.0;
    c.SHGRAYT = readInt(ini, SHGRAYT);
    c.SHBLACKT = readInt(ini, SHBLACKT);
    c.SHGRAY = readInt(ini, SHGRAY);
    c.SHDKGRAY = readInt(ini, SHDKGRAY);
    c.SHBLACK = readInt(ini, SHBLACK);
    c.CorrTop = c.top + 100;

    // These loads also refresh the grids' table column and the save-enabled flags.
    LoadLUT(file);
    LoadLUTWBE(file);
    // The height table the verification scale stored is in force from the start, as its window
    // says; a file without one leaves heights uncorrected.
    for (int i = 0; i <= 7; ++i) {
        c.LUTX[size_t(i)] = double(readReal(ini, LUTX.at(i)));
        c.LUTY[size_t(i)] = double(readReal(ini, LUTY.at(i)));
    }

    SNEdit = readText(ini, SERIAL);
    GetSerial();
    BrandIndex = readInt(ini, BRAND);

    // The preview shows the camera image at half size.
    markerTop = c.top / 2 + previewTop;
    sliderPos = markerTop + markerHeight / 2 - previewTop;
    if (hooks.calibrationLoaded) hooks.calibrationLoaded();
}

namespace {
QList<IniEntry> depthTableEntries(const TImgCalibration& c) {
    QList<IniEntry> e;
    for (int i = 0; i <= 5; ++i) {
        e << entry(keys::LUTXN.at(i), fixedText5(c.LUTXN[size_t(i)]));
        e << entry(keys::LUTYN.at(i), fixedText5(c.LUTYN[size_t(i)]));
    }
    return e;
}
QList<IniEntry> wbeTableEntries(const TImgCalibration& c) {
    QList<IniEntry> e;
    for (int i = 0; i <= 3; ++i) {
        e << entry(keys::LUTXW.at(i), fixedText5(c.LUTXW[size_t(i)]));
        e << entry(keys::LUTYW.at(i), fixedText5(c.LUTYW[size_t(i)]));
    }
    return e;
}
}  // namespace

// Writes the reverse of LoadCal's scaling, with roundEven applied, so an angle of 1.23 degrees is
// stored as 123. All entries go out in one write.
bool CalibrationStore::SaveCal(const QString& file) {
    using namespace keys;
    const TImgCalibration& c = cal_;
    QList<IniEntry> e;
    e << entry(TOP, c.top) << entry(SIZE, c.size) << entry(SHUTTER, c.Shutter)
      << entry(GAIN, c.Gain) << flagEntry(MIRROR, c.Mirror) << flagEntry(FLIP, c.Flip);
    e << entry(PixelPerInch, roundEven(c.PixelPerInch))
      << entry(ANGLE, roundEven(static_cast<long double>(c.angle) * 100))
      << entry(ZFaktor, roundEven(static_cast<long double>(c.ZFaktor) * 1000));
    e << entry(ZN2Faktor, realText(c.ZN2Faktor)) << entry(ZN1Faktor, realText(c.ZNFaktor))
      << entry(ZNOffset, realText(c.ZNOffset));
    // A calibration starts the verification slopes afresh at 1.0; memory keeps its slopes.
    e << entry(ZSLOPE, 10000) << entry(XSLOPE, 10000) << entry(ZNSLOPE, 10000);
    e << depthTableEntries(c) << wbeTableEntries(c);
    // The date reads the same in every locale.
    e << entry(CALDATE, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")))
      << flagEntry(CALSIMULATED, simulatedCaptures);
    return write(file, e);
}

void CalibrationStore::LoadLUT(const QString& file) {
    const IniFile ini(file);
    for (int i = 0; i <= 5; ++i) {
        cal_.LUTXN[size_t(i)] = double(readReal(ini, keys::LUTXN.at(i)));
        cal_.LUTYN[size_t(i)] = double(readReal(ini, keys::LUTYN.at(i)));
    }
    refreshDepthGrid();
}

bool CalibrationStore::SaveLUT(const QString& file) {
    return write(file, depthTableEntries(cal_));
}

void CalibrationStore::LoadLUTWBE(const QString& file) {
    const IniFile ini(file);
    for (int i = 0; i <= 3; ++i) {
        cal_.LUTXW[size_t(i)] = double(readReal(ini, keys::LUTXW.at(i)));
        cal_.LUTYW[size_t(i)] = double(readReal(ini, keys::LUTYW.at(i)));
    }
    refreshWBEGrid();
}

bool CalibrationStore::SaveLUTWBE(const QString& file) {
    return write(file, wbeTableEntries(cal_));
}

// Writes "0" texts only for the chosen tables. With no table chosen nothing is written and the
// result is true.
bool CalibrationStore::ClearLUT(const QString& file, bool P, bool N, bool W) {
    QList<IniEntry> e;
    if (P)
        for (int i = 0; i <= 7; ++i)
            e << entry(keys::LUTX.at(i), "0") << entry(keys::LUTY.at(i), "0");
    if (N)
        for (int i = 0; i <= 7; ++i)
            e << entry(keys::LUTXN.at(i), "0") << entry(keys::LUTYN.at(i), "0");
    if (W)
        for (int i = 0; i <= 3; ++i)
            e << entry(keys::LUTXW.at(i), "0") << entry(keys::LUTYW.at(i), "0");
    return e.isEmpty() || write(file, e);
}

// The texts currently stored for LUTX/LUTY are copied to the Old keys before the new values go out
// in the same write. This keeps exactly one earlier table, which the next save replaces.
bool CalibrationStore::SaveHeightLUT(const QString& file) {
    const IniFile ini(file);
    QList<IniEntry> e;
    for (int i = 0; i <= 7; ++i) {
        e << entry(keys::LUTXOld.at(i), readText(ini, keys::LUTX.at(i)));
        e << entry(keys::LUTYOld.at(i), readText(ini, keys::LUTY.at(i)));
    }
    for (int i = 0; i <= 7; ++i) {
        e << entry(keys::LUTX.at(i), fixedText5(cal_.LUTX[size_t(i)]));
        e << entry(keys::LUTY.at(i), fixedText5(cal_.LUTY[size_t(i)]));
    }
    return write(file, e);
}

// Blanks are dropped, a comma becomes a point and minus signs are removed. For example, "-0,5"
// with units_ 25.4 gives 0.5. The result is false for empty or partly numeric text, although value
// is still set from the parsed prefix.
bool CalibrationStore::GetValues(const QString& text, double& value) const {
    QString s = text;
    s.remove(u' ');
    s.replace(u',', u'.');
    s.remove(u'-');  // values are taken as magnitudes
    long double v = 0;
    const bool complete = parseRealText(s, v) && !s.isEmpty();
    // Without a unit there is no conversion; 0 rather than an infinite table entry.
    value = units_ == 0 ? 0 : double(v * 25.4L / units_);
    return complete;
}

// Rows 1 to 5 fill entries 1 to 5, and entry 0 stays 0. LUTXN gets the converted measured value
// and LUTYN the converted reference minus it. A row whose measured text does not parse, or is not
// above 0, stays 0.
void CalibrationStore::GetLUTNeg(const TCheckGrid& grid) {
    cal_.LUTXN.fill(0);
    cal_.LUTYN.fill(0);
    // The rowCount bound keeps a shorter grid from being read past its end.
    for (int r = 1; r <= 5 && r < grid.rowCount(); ++r) {
        double ref = 0, act = 0;
        // A row never measured is no correction (it would add its whole reference).
        if (!GetValues(grid.cell(1, r), act) || act <= 0) continue;
        GetValues(grid.cell(0, r), ref);
        cal_.LUTXN[size_t(r)] = UnitsVal(act);
        cal_.LUTYN[size_t(r)] = UnitsVal(ref) - cal_.LUTXN[size_t(r)];
    }
}

void CalibrationStore::GetLUTWBE(const TCheckGrid& grid) {
    cal_.LUTXW.fill(0);
    cal_.LUTYW.fill(0);
    for (int r = 1; r <= 3 && r < grid.rowCount(); ++r) {
        double ref = 0, act = 0;
        // A row never measured is no correction (it would add its whole reference).
        if (!GetValues(grid.cell(1, r), act) || act <= 0) continue;
        GetValues(grid.cell(0, r), ref);
        cal_.LUTXW[size_t(r)] = UnitsVal(act);
        cal_.LUTYW[size_t(r)] = UnitsVal(ref) - cal_.LUTXW[size_t(r)];
    }
}

QString CalibrationStore::GetSerial() {
    SNEdit = normaliseSerial(SNEdit);
    return SNEdit;
}

void CalibrationStore::NextSNbtnClick() {
    SNEdit = normaliseSerial(SNEdit, 1);
}

// The references are stored in thousandths, so 1500 reads as 1.5. CALB and CALA are taken as they
// stand.
void CalibrationStore::ReadCalRefFromConfig() {
    using namespace keys;
    const IniFile ini(cf_inifile_);
    CalRef.CALH = readInt(ini, CALH) / 1000.0;
    CalRef.CALW = readInt(ini, CALW) / 1000.0;
    CalRef.CALD1 = readInt(ini, CALD1) / 1000.0;
    CalRef.CALD2 = readInt(ini, CALD2) / 1000.0;
    CalRef.CALD3 = readInt(ini, CALD3) / 1000.0;
    CalRef.CALB = readInt(ini, CALB);
    CalRef.CALA = readInt(ini, CALA);
}

void CalibrationStore::ReadCalRefFromSetupFile() {
    using namespace keys;
    // The configuration's values first, so that a key the calibration does not measure (CALA)
    // is saved back as it stands, never as an unset 0; the setup file's values override.
    ReadCalRefFromConfig();
    const IniFile ini(setupIniPath(home_));
    // CALA is overridden only when the setup file has non-blank text for it. The other references
    // are always taken from the setup file, and CALH from its own setup key.
    if (!ini.readText(CALA.section, CALA.key, QString(), 30).trimmed().isEmpty())
        CalRef.CALA = readInt(ini, CALA);
    CalRef.CALH = readInt(ini, CALHSetupFile) / 1000.0;
    CalRef.CALW = readInt(ini, CALW) / 1000.0;
    CalRef.CALD1 = readInt(ini, CALD1) / 1000.0;
    CalRef.CALD2 = readInt(ini, CALD2) / 1000.0;
    CalRef.CALD3 = readInt(ini, CALD3) / 1000.0;
    CalRef.CALB = readInt(ini, CALB);
    // The repeat counts are never below 1, even when the key is missing or zero.
    MessCountH = std::max(1, readInt(ini, COUNTH));
    MessCountD = std::max(1, readInt(ini, COUNTD));
}

// Keys 1 to 5 and 1 to 3 fill arrays from index 0, in thousandths.
void CalibrationStore::ReadCheckSetup() {
    const IniFile ini(setupIniPath(home_));
    for (int i = 1; i <= 5; ++i)
        VerRef[size_t(i - 1)] = readInt(ini, keys::checkDepth(i)) / 1000.0;
    for (int i = 1; i <= 3; ++i)
        WBERef[size_t(i - 1)] = readInt(ini, keys::checkWBE(i)) / 1000.0;
}

// Column 2 shows each entry with two decimals in width 5, so 0.004 shows as " 0.00". Saving is
// enabled only when all five entries are exactly zero, which a rounded display can hide.
void CalibrationStore::refreshDepthGrid() {
    bool allZero = true;
    for (int r = 1; r <= 5; ++r) {
        VeryGridNeg.setCell(2, r, fixed(cal_.LUTYN[size_t(r)], 2, 5));
        allZero = allZero && cal_.LUTYN[size_t(r)] == 0;
    }
    // A stored table has to be cleared before a new one can be saved.
    SaveLUTbtnEnabled = allZero;
}

void CalibrationStore::refreshWBEGrid() {
    bool allZero = true;
    for (int r = 1; r <= 3; ++r) {
        WBEGRID.setCell(2, r, fixed(cal_.LUTYW[size_t(r)], 2, 5));
        allZero = allZero && cal_.LUTYW[size_t(r)] == 0;
    }
    SaveWBELUTbtnEnabled = allZero;
}

// Returns empty when the serial gives no device path or the folder cannot be made; callers skip
// the device copy then. report controls whether the user is told.
QString CalibrationStore::deviceFileFor(const QString& serial, bool report) {
    const QString path = deviceCopyPath(home_, serial);
    if (path.isEmpty()) {
        if (report && hooks.message)
            hooks.message(QStringLiteral("\"%1\" is not a serial number; no device copy was "
                                         "written.")
                              .arg(serial));
        return QString();
    }
    QString error;
    if (!ensureDeviceCopyDir(home_, &error)) {
        lastError = LanguageText(txt::CalDeviceCopyNotSaved).arg(error);
        if (report && hooks.message) hooks.message(lastError);
        return QString();
    }
    return path;
}

QString CalibrationStore::loadIniFolder() const {
    return deviceCopyDir(home_);
}

// The simulated flag is only ever set here, never cleared. A later SaveCal then marks its files as
// simulated.
void CalibrationStore::LoadIniBtnClick(const QString& chosenFile) {
    if (chosenFile.isEmpty()) return;
    // The configuration file in use stays; a following save writes this calibration there.
    LoadCal(chosenFile);
    if (readFlag(IniFile(chosenFile), keys::CALSIMULATED)) simulatedCaptures = true;
}

// The window's controls go into the calibration, which is saved to the configuration file. Then,
// unless declined, the device copy gets the calibration, the identity and the references, and
// finally the tables as reloaded from the configuration. The first failing write ends the sequence
// before the OK sound. savedCount counts only the configuration save.
void CalibrationStore::SavebtnClick() {
    TImgCalibration& c = cal_;
    // The half-size marker shows the band's top rounded down to an even row; only a marker
    // moved since then sets it.
    const std::int32_t markerRows = std::max(0, 2 * (markerTop - previewTop));
    if (markerRows != std::max(0, c.top / 2 * 2)) c.top = markerRows;
    // The marker height is in half-size rows, so the band is twice as tall.
    c.size = 2 * markerHeight;
    c.Shutter = ShutterIndex;
    c.Gain = GainEdit;
    c.Mirror = MirrorCheck;
    c.Flip = FlipCheck;
    if (!SaveCal(cf_inifile_)) return;
    ++savedCount;

    const QString serial = GetSerial();
    const QString device = deviceFileFor(serial, true);
    if (device.isEmpty()) return;
    bool save = true;
    // Answering No skips all device-copy writes but still plays the OK sound.
    if (QFileInfo::exists(device))
        save = ask(LanguageText(txt::CalSerialExists), LanguageText(txt::CalSaveCaption));
    if (save) {
        using namespace keys;
        if (!SaveCal(device)) return;
        const QList<IniEntry> identity = {entry(SERIAL, serial), entry(BRAND, BrandIndex)};
        QList<IniEntry> config = identity;
        // The references go back in thousandths, rounded with roundEven.
        config << entry(CALH, roundEven(static_cast<long double>(CalRef.CALH) * 1000))
               << entry(CALW, roundEven(static_cast<long double>(CalRef.CALW) * 1000))
               << entry(CALD1, roundEven(static_cast<long double>(CalRef.CALD1) * 1000))
               << entry(CALD2, roundEven(static_cast<long double>(CalRef.CALD2) * 1000))
               << entry(CALD3, roundEven(static_cast<long double>(CalRef.CALD3) * 1000))
               << entry(CALB, CalRef.CALB) << entry(CALA, CalRef.CALA);
        if (!write(cf_inifile_, config) || !write(device, identity)) return;
        // The device copy receives the tables as stored in the configuration file.
        LoadLUT(cf_inifile_);
        if (!SaveLUT(device)) return;
        LoadLUTWBE(cf_inifile_);
        if (!SaveLUTWBE(device)) return;
    }
    sound("OK");
}

// Discards unsaved edits by reloading the calibration from the configuration file.
void CalibrationStore::DeletebtnClick() {
    LoadCal(cf_inifile_);
}

void CalibrationStore::LoadLUTbtnClick() {
    LoadLUT(cf_inifile_);
    LoadLUTWBE(cf_inifile_);
    sound("OK");
}

namespace {
void emptyColumn1(TCheckGrid& g, int rows) {
    for (int r = 1; r <= rows && r < g.rowCount(); ++r)
        g.setCell(1, r, QString());
}
}  // namespace

// The table is built from the grid and saved to the configuration file, and optionally to an
// existing device copy after a question. It is then reloaded from the file, so memory matches what
// was written. Clearing the measured column and refreshing the grid disables saving again while
// the table is non-zero.
void CalibrationStore::SaveLUTbtnClick(const QString& serialAnswer) {
    GetLUTNeg(VeryGridNeg);
    if (!SaveLUT(cf_inifile_)) return;
    if (SaveAllLut) {
        const QString device = deviceFileFor(padSerial(serialAnswer), true);
        // A missing device copy is not created here.
        if (!device.isEmpty() && QFileInfo::exists(device) &&
            ask(LanguageText(txt::CalSerialExists), LanguageText(txt::CalSaveCaption)))
            if (!SaveLUT(device)) return;
    }
    LoadLUT(cf_inifile_);
    if (hooks.clearCheckChart) hooks.clearCheckChart();
    emptyColumn1(VeryGridNeg, 5);
    refreshDepthGrid();
    sound("OK");
}

void CalibrationStore::SaveWBELUTbtnClick(const QString& serialAnswer) {
    GetLUTWBE(WBEGRID);
    if (!SaveLUTWBE(cf_inifile_)) return;
    if (SaveAllWBE) {
        const QString device = deviceFileFor(padSerial(serialAnswer), true);
        // Unlike the depth table, the WBE table goes to the device copy without a question and
        // whether or not the copy already exists.
        if (!device.isEmpty() && !SaveLUTWBE(device)) return;
    }
    LoadLUTWBE(cf_inifile_);
    emptyColumn1(WBEGRID, 3);
    refreshWBEGrid();
    WBEGRID.selectedRow = 1;
    sound("OK");
}

// Memory is zeroed first, then the file. The reload shows what the file holds afterwards, so after
// a failed write the stored tables come back. The sound plays only on success.
void CalibrationStore::ClearLUTBtnClick() {
    if (!ask(LanguageText(txt::CalDeleteAllLuts), QString())) return;
    cal_.LUTX.fill(0);
    cal_.LUTY.fill(0);
    cal_.LUTXN.fill(0);
    cal_.LUTYN.fill(0);
    cal_.LUTXW.fill(0);
    cal_.LUTYW.fill(0);
    const bool ok = ClearLUT(cf_inifile_, true, true, true);
    LoadLUT(cf_inifile_);
    LoadLUTWBE(cf_inifile_);
    if (ok) sound("OK");
}

// The height table is cleared along with the depth table; the WBE table stays.
void CalibrationStore::ClearLUTNClick() {
    if (!ask(LanguageText(txt::CalDeleteDepthLut), QString())) return;
    cal_.LUTX.fill(0);
    cal_.LUTY.fill(0);
    cal_.LUTXN.fill(0);
    cal_.LUTYN.fill(0);
    const bool ok = ClearLUT(cf_inifile_, true, true, false);
    LoadLUT(cf_inifile_);
    if (hooks.clearCheckChart) hooks.clearCheckChart();
    emptyColumn1(VeryGridNeg, 5);
    refreshDepthGrid();
    if (ok) sound("OK");
}

void CalibrationStore::ClearLUTWClick() {
    if (!ask(LanguageText(txt::CalDeleteWbeLut), QString())) return;
    cal_.LUTXW.fill(0);
    cal_.LUTYW.fill(0);
    const bool ok = ClearLUT(cf_inifile_, false, false, true);
    LoadLUTWBE(cf_inifile_);
    emptyColumn1(WBEGRID, 3);
    refreshWBEGrid();
    WBEGRID.selectedRow = 1;
    if (ok) sound("OK");
}

}  // namespace qp
