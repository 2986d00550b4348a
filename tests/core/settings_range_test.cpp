/*
 * Checks the integer settings against their ranges by writing small INI files, reading them
 * through IniFile and readInt, and then draining the queued reports with takeSettingWarnings. Each
 * test reads first and takes the warnings afterwards, because the reports wait per file path until
 * they are taken. The tests cover four things: every non-text key has a range that holds its
 * default, hostile values read inside the range and are reported once, reports stay with the file
 * they came from, and a key looked up by name finds its range.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <limits>

#include "core/inifile.h"
#include "core/settings_keys.h"
#include "test_support.h"

namespace qp {
namespace {

// The extremes of a 32-bit int serve as hostile values; the case "99999999999999" is judged as if
// it read kMax.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Every key whose type is not Text counts as numeric, whatever its other type.
QList<SettingKey> numericKeys() {
    QList<SettingKey> keys;
    for (const SettingKey& k : allSettingKeys())
        if (k.type != KeyType::Text) keys << k;
    return keys;
}

TEST(SettingRanges, EveryNumericKeyHasARangeHoldingItsDefault) {
    for (const SettingKey& k : numericKeys()) {
        SCOPED_TRACE((k.section + ' ' + k.key).toStdString());
        EXPECT_TRUE(k.hasRange());
        EXPECT_LE(k.minValue, k.maxValue);
        // inRange must return the default unchanged, so the default itself lies between minValue
        // and maxValue.
        EXPECT_EQ(k.inRange(k.intDefault), k.intDefault);
    }
}

// Each key at the hostile values of a hand-edited file: the value read is inside the range (or
// the key's stated value for "anything else"), values inside pass as they are, the file keeps
// what it holds, and each value outside is reported once, naming the key. A value that is no
// whole number is not half-read ("1e308" is not 1): the key's default is used and reported.
TEST(SettingRanges, EveryKeyAtHostileValuesReadsInRangeAndIsReportedOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath("QUALIPROF.INI");
    for (const SettingKey& k : numericKeys()) {
        struct Case {
            QString text;
            std::int32_t parsed;
            bool whole = true;
        };
        // parsed is the number the reader is expected to see. whole is false for text that is no
        // whole number, and such a case always counts as outside.
        const Case cases[] = {
            {QString::number(kMin), kMin},
            {"-1", -1},
            {QString::number(k.minValue), k.minValue},
            {QString::number(k.maxValue), k.maxValue},
            {QString::number(kMax), kMax},
            {"99999999999999", kMax},
            {"1e308", 0, false},
            {"text", 0, false},
            {"1.5", 0, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE((k.section + ' ' + k.key + '=' + c.text).toStdString());
            const QByteArray file =
                ("[" + k.section + "]\r\n" + k.key + "=" + c.text + "\r\n").toLatin1();
            test::writeAll(path, file);
            const IniFile ini(path);
            // inside decides both the expected value and whether a report is expected. For
            // example, "-1" on a key with minValue 0 is outside.
            const bool inside = c.whole && c.parsed >= k.minValue && c.parsed <= k.maxValue;
            const std::int32_t v = readInt(ini, k);
            if (!c.whole) {
                // By the first test, inRange(intDefault) is the default itself.
                EXPECT_EQ(v, k.inRange(k.intDefault));
            } else if (inside) {
                EXPECT_EQ(v, c.parsed);
            } else if (k.outside) {
                EXPECT_EQ(v, *k.outside);
            } else {
                // Without an outside value the reading is clamped to the nearer bound: "-1" with
                // range 0 to 220 reads 0, and kMax reads 220.
                EXPECT_EQ(v, c.parsed < k.minValue ? k.minValue : k.maxValue);
            }
            EXPECT_EQ(readInt(ini, k), v);  // read again: no second report
            // Taking empties the queue for this path, so the next case starts with no report left
            // over.
            const QStringList told = takeSettingWarnings({path});
            if (inside) {
                EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
            } else {
                ASSERT_EQ(told.size(), 1);
                EXPECT_TRUE(told[0].contains(k.key + '=' + c.text)) << told[0].toStdString();
                // The report also names the value actually used, which may be a bound, the outside
                // value or the default.
                EXPECT_TRUE(told[0].contains(QString::number(v) + " is used"))
                    << told[0].toStdString();
            }
            EXPECT_EQ(test::readAll(path), file);
        }
    }
}

TEST(SettingRanges, ReportsBelongToTheirFile) {
    QTemporaryDir dir;
    const QString a = dir.filePath("A.INI"), b = dir.filePath("B.INI");
    test::writeAll(a, "[QUALIPROF]\r\nWBEFILTER=830\r\n");
    test::writeAll(b, "[QUALIPROFCAL]\r\nGAIN=2147483647\r\n");
    // The expected 10 and 220 are what readInt yields for these out-of-range values; 220 is GAIN's
    // upper bound, as the message below shows.
    EXPECT_EQ(readInt(IniFile(a), keys::WBEFILTER), 10);
    EXPECT_EQ(readInt(IniFile(b), keys::GAIN), 220);
    // Taking only B's reports leaves A's queued; the last take, over both files, then finds
    // nothing, so each take removes what it returns.
    const QStringList fromB = takeSettingWarnings({b});
    ASSERT_EQ(fromB.size(), 1);
    EXPECT_EQ(fromB[0], "B.INI [QUALIPROFCAL] GAIN=2147483647 is outside 0 to 220: 220 is used");
    const QStringList fromA = takeSettingWarnings({a});
    ASSERT_EQ(fromA.size(), 1);
    EXPECT_TRUE(fromA[0].startsWith("A.INI [QUALIPROF] WBEFILTER=830")) << fromA[0].toStdString();
    EXPECT_TRUE(takeSettingWarnings({a, b}).isEmpty());
}

TEST(SettingRanges, KeysReadByNameFindTheirRange) {
    // Section and key names match regardless of letter case; an unknown key comes back without a
    // range.
    EXPECT_EQ(settingKey("qualiprofcal", "trapez").maxValue, keys::TRAPEZ.maxValue);
    EXPECT_EQ(settingKey("QUALIPROFCAL", "TOP").maxValue, keys::TOP.maxValue);
    EXPECT_FALSE(settingKey("QUALIPROF", "NOSUCHKEY").hasRange());
}

}  // namespace
}  // namespace qp
