// The configuration reader on whatever a damaged QUALIPROF.INI holds: every key of the table
// is read, a key is written and must read back as written, from the kept parse and from a
// fresh one.

#include <cstdlib>

#include "core/inifile.h"
#include "core/settings_keys.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qp::fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qp;
    forgetParsedIniFiles();
    const IniFile ini(fuzz::inputFile(data, size, QStringLiteral("QUALIPROF.INI")));
    static const QList<SettingKey> keys = allSettingKeys();
    long long sum = 0;
    for (const SettingKey& k : keys) {
        if (k.type == KeyType::Text) {
            sum += readText(ini, k).size();
        } else {
            const std::int32_t v = readInt(ini, k);
            if (v != k.inRange(v)) std::abort();  // a read outside the key's range
            sum += v;
        }
    }
    takeSettingWarnings();
    if (!ini.writeEntries({entry(keys::UNITS_mm, 2), entry(keys::LUTDATE, "13.12.2026")})) return 0;
    for (int fresh = 0; fresh < 2; ++fresh) {
        if (fresh) forgetParsedIniFiles();
        if (ini.readInteger(keys::UNITS_mm.section, keys::UNITS_mm.key, -1) != 2) std::abort();
        if (readText(ini, keys::LUTDATE) != QStringLiteral("13.12.2026")) std::abort();
    }
    return sum == 42 ? 1 : 0;
}
