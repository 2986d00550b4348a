/*
 * Reads configuration values through SettingKey descriptors, applying each key's range or number
 * rule, and keeps one process-wide log of the values it rejects. readInt and readReal fall back to
 * the clamped value or the default and pass the raw text to noteValue, which records each file,
 * section, key and value combination once under a mutex. settingWarnings lists every noted text,
 * while takeSettingWarnings hands each out only once, optionally filtered by file. allSettingKeys
 * expands the numbered families into one flat table, and settingKey searches that table without
 * regard to case.
 */
#include "core/settings_keys.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <charconv>
#include <cmath>

namespace qp {

namespace {

// The file is stored as an absolute path so that takeSettingWarnings matches it however the caller
// spells the path; taken marks a text already handed out.
struct NotedValue {
    QString file;  // absolute path
    QString text;
    bool taken = false;
};

struct WarningLog {
    QMutex mutex;
    QSet<QString> seen;  // file, section, key and value of each value noted
    QList<NotedValue> values;
};

WarningLog& warningLog() {
    static WarningLog log;
    return log;
}

// Notes once per file, key and value why the value is not used.
void noteValue(const IniFile& ini, const SettingKey& k, const QString& value, const QString& why) {
    // Section and key are upper-cased in the id, so "wbefilter" and "WBEFILTER" count as one key,
    // but the value stays case-sensitive; the newline separators keep fields from running
    // together.
    const QString file = QFileInfo(ini.path()).absoluteFilePath();
    const QString id = file + u'\n' + k.section.toUpper() + u'\n' + k.key.toUpper() + u'\n' + value;
    WarningLog& log = warningLog();
    QMutexLocker lock(&log.mutex);
    if (log.seen.contains(id)) return;
    log.seen.insert(id);
    // Only the message cuts the value to 40 characters; the id keeps the full value, so two long
    // values that differ past 40 characters are noted separately.
    log.values.append(
        {file, QStringLiteral("%1 [%2] %3=%4 %5")
                   .arg(QFileInfo(file).fileName(), k.section, k.key, value.left(40), why)});
}

// Trims first, so " +12 " passes while "1.5", "12abc" and "1e3" fail.
bool strictInteger(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    return whole.match(text.trimmed()).hasMatch();
}

void noteOutOfRange(const IniFile& ini, const SettingKey& k, std::int32_t used) {
    // Rereads the raw text so the warning shows what the file holds, not the integer readInteger
    // made of it.
    noteValue(ini, k, ini.readText(k.section, k.key, QString(), 4096),
              QStringLiteral("is outside %1 to %2: %3 is used")
                  .arg(k.minValue)
                  .arg(k.maxValue)
                  .arg(used));
}

}  // namespace

std::int32_t readInt(const IniFile& ini, const SettingKey& k) {
    if (k.hasRange()) {
        const QString text = ini.readText(k.section, k.key, QString(), 4096);
        // Only keys with a range get the strict check, and an empty text (a missing key) skips it
        // and falls through to the default. Example: WBEFILTER="1.5" gives inRange(0) = 0 and a
        // note.
        if (!text.isEmpty() && !strictInteger(text)) {
            const std::int32_t used = k.inRange(k.intDefault);
            noteValue(ini, k, text, QStringLiteral("is not a whole number: %1 is used").arg(used));
            return used;
        }
    }
    const std::int32_t v = ini.readInteger(k.section, k.key, k.intDefault);
    const std::int32_t used = k.inRange(v);
    // Compares the read value with the bounds rather than with used, so a value replaced by
    // `outside` is also noted. Example: WBEFILTER=830 gives 10; UNITS_mm=5 gives 0.
    if (v < k.minValue || v > k.maxValue) noteOutOfRange(ini, k, used);
    return used;
}

bool readFlag(const IniFile& ini, const SettingKey& k) {
    // Flag keys have range 0..1 with outside 0, so 2 or -1 reads as off.
    return readInt(ini, k) == 1;
}

QString readText(const IniFile& ini, const SettingKey& k) {
    return ini.readText(k.section, k.key, k.textDefault, k.size);
}

bool parseRealStrict(const QString& text, long double& value) {
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)([eE][+-]?[0-9]+)?$"));
    const QString t = text.trimmed();
    // On any failure the caller gets 0.
    value = 0;
    if (!number.match(t).hasMatch()) return false;
    QByteArray s = t.toLatin1();
    // The decimal comma of older files becomes a point: "1,03" parses as 1.03.
    s.replace(',', '.');
    const char* first = s.constData();
    // The regex allows a leading '+', but from_chars does not accept one, so it is skipped here.
    if (*first == '+') ++first;
    long double v = 0;
    const auto res = std::from_chars(first, s.constData() + s.size(), v);
    // Overflow such as "1e5000" fails through ec; trailing characters through ptr.
    if (res.ec != std::errc() || res.ptr != s.constData() + s.size() || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

long double readReal(const IniFile& ini, const SettingKey& k) {
    long double def = 0;
    parseRealStrict(k.textDefault, def);
    // The key as it stands (a missing key reads as the default text).
    const QString text = ini.readText(k.section, k.key, k.textDefault, 4096);
    long double v = 0;
    if (!parseRealStrict(text, v)) {
        noteValue(ini, k, text, QStringLiteral("is not a number: %1 is used").arg(k.textDefault));
        return def;
    }
    // Example: WBFilerM="20" lies outside 0.1..10, so it is noted and 1.03 is used.
    if (v < k.realMin || v > k.realMax) {
        noteValue(ini, k, text,
                  QStringLiteral("is outside %1 to %2: %3 is used")
                      .arg(k.realMin)
                      .arg(k.realMax)
                      .arg(k.textDefault));
        return def;
    }
    return v;
}

IniEntry entry(const SettingKey& k, const QString& value) {
    return {k.section, k.key, value};
}
IniEntry entry(const SettingKey& k, long long value) {
    return {k.section, k.key, QString::number(value)};
}
IniEntry flagEntry(const SettingKey& k, bool on) {
    return {k.section, k.key, on ? QStringLiteral("1") : QStringLiteral("0")};
}

SettingKey settingKey(const QString& section, const QString& key) {
    // Built once on first call. Real keys are made by textKey and so also have KeyType::Text; the
    // filter skips them as well as plain text keys, so looking up "ZN1Faktor" falls through to the
    // range-less integer key with default 0.
    static const QList<SettingKey> table = allSettingKeys();
    for (const SettingKey& k : table)
        if (k.type != KeyType::Text && k.section.compare(section, Qt::CaseInsensitive) == 0 &&
            k.key.compare(key, Qt::CaseInsensitive) == 0)
            return k;
    return intKey(section, key, 0);
}

QStringList settingWarnings() {
    WarningLog& log = warningLog();
    QMutexLocker lock(&log.mutex);
    QStringList texts;
    for (const NotedValue& v : log.values)
        texts << v.text;
    return texts;
}

// An empty list means every file. taken persists, so a second call returns nothing for the same
// values, while settingWarnings still lists them.
QStringList takeSettingWarnings(const QStringList& files) {
    QSet<QString> wanted;
    for (const QString& f : files)
        wanted.insert(QFileInfo(f).absoluteFilePath());
    WarningLog& log = warningLog();
    QMutexLocker lock(&log.mutex);
    QStringList texts;
    for (NotedValue& v : log.values) {
        if (v.taken || (!wanted.isEmpty() && !wanted.contains(v.file))) continue;
        v.taken = true;
        texts << v.text;
    }
    return texts;
}

namespace keys {
SettingKey checkDepth(int i) {
    // Example: i = 3 gives key "D3" with default 300 and range 0..100000.
    return intKey(sections::QUALIPROFCHECKSETUP, "D", 100 * i, 0, 100000).at(i);
}
SettingKey checkWBE(int i) {
    return intKey(sections::QUALIPROFCHECKSETUP, "W", 100 * i, 0, 100000).at(i);
}
SettingKey scaleHeight(int i) {
    return intKey(sections::QUALIPROFSCALE, "H", 100 * i, 0, 100000).at(i);
}
}  // namespace keys

// OutputfilenameWritten, FLUTEREFIndex, TRAPEZRoll, CALHSetupFile, SERVICECODE and DEBUGCODE are
// not added, so a listing shows each key name once with its main default.
QList<SettingKey> allSettingKeys() {
    using namespace keys;
    QList<SettingKey> t = {
        UNITS_mm,    DIGITS,        KOMMA,          SAVEFORMAT, Language,     HISTON,    ROTATE,
        NewWBE,      FileJob,       OutputFilename, WBEFILTER,  ROLLALG,      EMBWIN,    MATERIAL,
        BRAND,       PRODUCTNAME,   SERIAL,         DEBUGOFF,   SLOPEENABLED, FLUTEREF,  CHECKWIDTH,
        CHECKWIDTH2, CHECKSYMMETRY, CHECKCAVITY,    MATTH,      ISEICH,       REPORTSDIR};
    t << CAMERA << HISTORYDB << HISTORYIMAGES << HISTORYIMAGEDAYS;
    for (int i = 1; i <= 5; ++i)
        t << OFFSETX.at(i);
    for (int i = 1; i <= 5; ++i)
        t << OFFSETY.at(i);
    t << WBOFFSET << TOP << SIZE << SHUTTER << GAIN << MIRROR << FLIP << PixelPerInch << ANGLE
      << ZFaktor << ZPFaktor << ZN2Faktor << ZN1Faktor << ZNOffset << ZSLOPE << XSLOPE << ZNSLOPE
      << TRAPEZ << ROLLSLOPE << TOOLCAL << SHGRAYT << SHBLACKT << SHGRAY << SHDKGRAY << SHBLACK
      << WBFilerM;
    for (int i = 0; i <= 5; ++i)
        t << LUTXN.at(i) << LUTYN.at(i);
    for (int i = 0; i <= 3; ++i)
        t << LUTXW.at(i) << LUTYW.at(i);
    for (int i = 0; i <= 7; ++i)
        t << LUTX.at(i) << LUTY.at(i);
    t << LUTDATE << CALDATE << CALSIMULATED;
    for (int i = 0; i <= 7; ++i)
        t << LUTXOld.at(i) << LUTYOld.at(i);
    t << CALH << CALW << CALD1 << CALD2 << CALD3 << CALB << CALA << COUNTH << COUNTD;
    for (int i = 1; i <= 5; ++i)
        t << checkDepth(i);
    for (int i = 1; i <= 3; ++i)
        t << checkWBE(i);
    t << TH << TW << TD;
    for (int i = 1; i <= 7; ++i)
        t << scaleHeight(i);
    return t;
}

}  // namespace qp
