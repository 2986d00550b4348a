#include "core/settings_keys.h"

namespace qp {

std::int32_t readInt(const IniFile& ini, const SettingKey& k) {
    return ini.readInteger(k.section, k.key, k.intDefault);
}

bool readFlag(const IniFile& ini, const SettingKey& k) {
    return readInt(ini, k) == 1;
}

QString readText(const IniFile& ini, const SettingKey& k) {
    return ini.readText(k.section, k.key, k.textDefault, k.size);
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

namespace keys {
SettingKey checkDepth(int i) {
    return intKey(sections::QUALIPROFCHECKSETUP, "D", 100 * i).at(i);
}
SettingKey checkWBE(int i) {
    return intKey(sections::QUALIPROFCHECKSETUP, "W", 100 * i).at(i);
}
SettingKey scaleHeight(int i) {
    return intKey(sections::QUALIPROFSCALE, "H", 100 * i).at(i);
}
}  // namespace keys

QList<SettingKey> allSettingKeys() {
    using namespace keys;
    QList<SettingKey> t = {
        UNITS_mm,    DIGITS,        KOMMA,          SAVEFORMAT, Language,     HISTON,    ROTATE,
        NewWBE,      FileJob,       OutputFilename, WBEFILTER,  ROLLALG,      EMBWIN,    MATERIAL,
        BRAND,       PRODUCTNAME,   SERIAL,         DEBUGOFF,   SLOPEENABLED, FLUTEREF,  CHECKWIDTH,
        CHECKWIDTH2, CHECKSYMMETRY, CHECKCAVITY,    MATTH,      ISEICH,       REPORTSDIR};
    t << CAMERA;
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
    t << LUTDATE;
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
