// Flute tables: the ".QPR" files in both layouts, damaged files, the reference grid in the
// display units and the table rebuilt from typed cells.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/inifile.h"
#include "core/settings_keys.h"
#include "references/flute_reference.h"

namespace qp {
namespace {

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString fluteRefKey(const QString& ini) {
    return IniFile(ini).readText(keys::FLUTEREF.section, keys::FLUTEREF.key, "", 255);
}

// A file in the current layout with n flutes "F0", "F1", ...
QByteArray qprOfFlutes(int n) {
    QStringList lines{"FLUTE DEFINITIONS", "MANY"};
    for (int i = 0; i < n; ++i) {
        lines << QStringLiteral("F%1").arg(i);
        for (int k = 0; k < 10; ++k)
            lines << QprNumber(1 + i);
        lines << QStringLiteral("flute %1").arg(i);
    }
    return lines.join("\r\n").toLatin1() + "\r\n";
}

const TUnitFormat kMm{25.4, 2, 3600};
const TUnitFormat kInch{1, 2, 3600};

TEST(FluteReference, NumbersInTheFixedScientificForm) {
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {2.1, " 2.10000000000000E+0000"},  {0.15, " 1.50000000000000E-0001"},
        {222, " 2.22000000000000E+0002"},  {0, " 0.00000000000000E+0000"},
        {-0.5, "-5.00000000000000E-0001"}, {1.31, " 1.31000000000000E+0000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QprNumber(c.v), QString::fromLatin1(c.text));
        EXPECT_EQ(QprNumber(c.v).size(), 23);
    }
}

TEST(FluteReference, CurrentLayoutRoundTrip) {
    QTemporaryDir dir;
    TStandard t;
    FillBuiltInTable(t, DINFLUTES, "DIN55468_1");
    t.Ref[1].Description = QStringLiteral("Doppelwelle \u00e4");  // Windows-1252 text
    t.Ref[2].values[F_WBE] = 0.05;
    t.Ref[2].values[F_WBE_TOL] = 0.02;
    const QString path = dir.filePath("MYFLUTES.QPR");
    t.Name = "MYFLUTES.QPR";
    writeBytes(path, QprBytes(t));

    const QByteArray bytes = readBytes(path);
    EXPECT_TRUE(
        bytes.startsWith("FLUTE DEFINITIONS\r\nMYFLUTES.QPR\r\nB\r\n 2.60000000000000E+0000\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 2 + 6 * 12);
    EXPECT_TRUE(bytes.contains("Doppelwelle \xe4\r\n"));

    TStandard back;
    const QprReadResult r = ReadQpr(path, back);
    EXPECT_EQ(r.status, QprReadStatus::Loaded);
    EXPECT_EQ(back, t);
}

TEST(FluteReference, LegacyLayoutReadsNameHeightPitchFlutesPerMetre) {
    QTemporaryDir dir;
    QByteArray legacy;
    for (int i = 0; i < 6; ++i)
        legacy += QByteArray("L") + QByteArray::number(i) + "\r\n" +
                  QByteArray::number(2.0 - i * 0.25) + "\r\n" + QByteArray::number(4.0 - i * 0.3) +
                  "\r\n" + QByteArray::number(200 + 50 * i) + "\r\n";
    const QString path = dir.filePath("old.qpr");
    writeBytes(path, legacy);
    TStandard t;
    EXPECT_EQ(ReadQpr(path, t).status, QprReadStatus::Loaded);
    EXPECT_EQ(t.Name, "old.qpr");
    EXPECT_EQ(FluteCount(t), 6);
    EXPECT_EQ(t.Ref[5].name, "L5");
    EXPECT_DOUBLE_EQ(t.Ref[5].values[F_HEIGHT], 0.75);
    EXPECT_DOUBLE_EQ(t.Ref[5].values[F_PITCH], 2.5);
    EXPECT_DOUBLE_EQ(t.Ref[5].values[F_FPM], 450);
    EXPECT_EQ(t.Ref[5].values[F_HTOL], 0);

    // Cut after any line: the flutes whose lines exist are read, later ones stay empty.
    const QList<QByteArray> lines = legacy.split('\n');
    for (int n = 1; n < 24; ++n) {
        writeBytes(path, lines.mid(0, n).join('\n') + "\n");
        TStandard cut;
        EXPECT_EQ(ReadQpr(path, cut).status, QprReadStatus::Loaded) << n;
        EXPECT_EQ(FluteCount(cut), (n + 3) / 4) << n;
    }
}

TEST(FluteReference, CurrentLayoutCutAfterAnyLine) {
    QTemporaryDir dir;
    TStandard t;
    FillBuiltInTable(t, DEFCFLUTES, "X");
    const QList<QByteArray> lines = QprBytes(t).split('\n');
    const QString path = dir.filePath("cut.QPR");
    for (int n = 1; n < lines.size(); ++n) {
        writeBytes(path, lines.mid(0, n).join('\n'));
        TStandard cut;
        EXPECT_EQ(ReadQpr(path, cut).status, QprReadStatus::Loaded) << n;
        const int flutes = n <= 2 ? 0 : (n - 3) / 12 + 1;
        EXPECT_EQ(FluteCount(cut), flutes) << n;
        if (n == 2) {
            EXPECT_EQ(cut.Name, "X");
        }
    }
}

TEST(FluteReference, DamagedFilesLeaveAMessageAndNoCrash) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("QUALIPROF.INI");
    FluteReference ref;
    const TStandard builtIn = ref.CFLUTES;

    // Missing and empty files: nothing changes, nothing said.
    EXPECT_TRUE(ref.LoadFluteRef(dir.filePath("none.QPR"), ini).isEmpty());
    EXPECT_EQ(ref.CFLUTES, builtIn);
    EXPECT_TRUE(ref.LoadFluteRef(QString(), ini).isEmpty());
    EXPECT_EQ(fluteRefKey(ini), "");

    // A number that does not parse: the flutes before it stay, FLUTEREF is not written.
    const QString bad = dir.filePath("bad.QPR");
    TStandard t;
    FillBuiltInTable(t, DEFCFLUTES, "bad.QPR");
    QByteArray bytes = QprBytes(t);
    bytes.replace(" 1.60000000000000E+0000", "one point six");  // caliper of flute "E"
    writeBytes(bad, bytes);
    const QString msg = ref.LoadFluteRef(bad, ini);
    EXPECT_TRUE(msg.contains("line 21")) << msg.toStdString();
    EXPECT_EQ(ref.CFLUTES.Ref[0], t.Ref[0]);
    EXPECT_EQ(ref.CFLUTES.Ref[1].name, "E");
    EXPECT_EQ(FluteCount(ref.CFLUTES), 2);
    EXPECT_EQ(fluteRefKey(ini), "");

    // More than 100 flutes: refused with the number a table holds, so that no save can drop
    // the rest; the table in force and FLUTEREF stay.
    const QString big = dir.filePath("many.QPR");
    writeBytes(big, qprOfFlutes(130));
    const TStandard partial = ref.CFLUTES;
    const QString tooMany = ref.LoadFluteRef(big, ini);
    EXPECT_TRUE(tooMany.contains("100")) << tooMany.toStdString();
    EXPECT_EQ(ref.CFLUTES, partial);
    EXPECT_EQ(fluteRefKey(ini), "");

    // A 1 MB line and binary bytes: read as text, no crash.
    const QString odd = dir.filePath("odd.QPR");
    writeBytes(odd,
               "FLUTE DEFINITIONS\r\n" + QByteArray(1 << 20, 'x') + "\r\n\x01\x02\xff\x00z\r\n");
    ref.LoadFluteRef(odd, ini);
    EXPECT_EQ(ref.CFLUTES.Name.size(), 1 << 20);
    writeBytes(odd, QByteArray("\x00\x01\x02\xfe\xff\r\n\x00", 8));
    EXPECT_FALSE(ref.LoadFluteRef(odd, ini).isEmpty());  // legacy layout, height not a number

    // Too large to be a flute table: refused whole.
    const TStandard before = ref.CFLUTES;
    writeBytes(odd, QByteArray(int(kMaxFluteFileBytes) + 1, '1'));
    EXPECT_FALSE(ref.LoadFluteRef(odd, ini).isEmpty());
    EXPECT_EQ(ref.CFLUTES, before);
}

TEST(FluteReference, GridShowsTheDisplayUnitAndReadsTypedValuesBack) {
    FluteReference ref;
    ref.setFormat(kInch);
    ref.InitSFGrid();
    const GridTable& g = ref.FluteRefGrid;
    EXPECT_EQ(g.text(0, 1), "R/S/X");
    EXPECT_EQ(g.text(1, 1), "0.0827");  // 2.1 mm
    EXPECT_EQ(g.text(7, 1), "68");      // 222 per metre is 67.7 per foot
    EXPECT_TRUE(g.text(7, 0).endsWith("/Ft."));
    EXPECT_EQ(g.text(8, 1), "1.31");
    EXPECT_EQ(g.text(9, 1), "");  // no WBE reference in the built-in tables
    EXPECT_EQ(g.text(0, 7), "");

    ref.DIN55468_1btnClick();
    EXPECT_EQ(ref.SFRefLabel, "DIN55468_1");
    EXPECT_EQ(g.text(6, 1), "");  // caliper
    EXPECT_EQ(g.text(8, 1), "");  // take-up
    EXPECT_EQ(g.text(1, 2), "0.0787");

    // Switching the unit keeps the values: back in mm they are the table's, not the inch texts'.
    ref.setFormat(kMm);
    EXPECT_EQ(g.text(1, 2), "2.000");
    EXPECT_EQ(g.text(7, 2), "230");
    EXPECT_TRUE(g.text(7, 0).endsWith("/m"));

    // Typed cells, a comma accepted.
    ref.setCellText(1, 2, "2,05");
    ref.setCellText(8, 2, "1,25");
    const TStandard t = StandardFromGrid(g, kMm, "T");
    EXPECT_DOUBLE_EQ(t.Ref[1].values[F_HEIGHT], 2.05);
    EXPECT_DOUBLE_EQ(t.Ref[1].values[F_TAKEUP], 1.25);
    ref.setCellText(1, 2, "0.08");
    EXPECT_NEAR(StandardFromGrid(g, kInch, "T").Ref[1].values[F_HEIGHT], 2.032, 1e-12);
}

TEST(FluteReference, SaveRebuildsTheTableFromTheGrid) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("QUALIPROF.INI");
    FluteReference ref;
    ref.setFormat(kMm);
    ref.InitSFGrid();
    ref.setCellText(0, 3, "");  // flute 2 ("F") loses its name
    const QString path = dir.filePath("MYFLUTES.QPR");
    EXPECT_TRUE(ref.SaveFluteRef(path, ini).isEmpty());
    EXPECT_EQ(ref.CFLUTES.Name, "MYFLUTES.QPR");
    EXPECT_EQ(FluteCount(ref.CFLUTES), 2);  // the list ends before the gap
    EXPECT_EQ(ref.CFLUTES.Ref[3].name, "G");
    EXPECT_EQ(fluteRefKey(ini), path);
    // Exact values, not the three decimals shown.
    EXPECT_EQ(ref.CFLUTES.Ref[0].values[F_HEIGHT], 2.1);

    FluteReference again;
    EXPECT_TRUE(again.LoadFluteRef(path, ini).isEmpty());
    EXPECT_EQ(FluteNames(again.CFLUTES), QStringList({"R/S/X", "E", "G", "N", "O"}));
    EXPECT_EQ(again.CFLUTES.Ref[2].values[F_PITCH], 1.8);
}

TEST(FluteReference, EveryFluteOfALoadedTableIsShownAndSavedBack) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("QUALIPROF.INI");
    FluteReference ref;
    ref.setFormat(kMm);
    for (int n : {30, 100, 27}) {
        SCOPED_TRACE(n);
        const QString path = dir.filePath(QStringLiteral("T%1.QPR").arg(n));
        writeBytes(path, qprOfFlutes(n));
        ASSERT_TRUE(ref.LoadFluteRef(path, ini).isEmpty());
        ref.InitSFGrid();
        EXPECT_EQ(ref.FluteRefGrid.text(0, n), QStringLiteral("F%1").arg(n - 1));
        // Rows of a longer table loaded before are emptied, not saved with this one.
        EXPECT_TRUE(n == 100 || ref.FluteRefGrid.text(0, n + 1).isEmpty());
        ASSERT_TRUE(ref.SaveFluteRef(path, ini).isEmpty());
        FluteReference again;
        ASSERT_TRUE(again.LoadFluteRef(path, ini).isEmpty());
        EXPECT_EQ(FluteCount(again.CFLUTES), n);
        EXPECT_EQ(again.CFLUTES.Ref[size_t(n - 1)].Description,
                  QStringLiteral("flute %1").arg(n - 1));
        EXPECT_EQ(again.CFLUTES.Ref[size_t(n - 1)].values[F_HEIGHT], n);
    }
}

TEST(FluteReference, FailedSaveKeepsTheOldFileAndTheTable) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("QUALIPROF.INI");
    FluteReference ref;
    ref.InitSFGrid();
    {
        // A folder that does not exist.
        ref.setCellText(0, 1, "NEW");
        const TStandard before = ref.CFLUTES;
        EXPECT_FALSE(ref.SaveFluteRef(dir.filePath("no/such/F.QPR"), ini).isEmpty());
        EXPECT_EQ(ref.CFLUTES, before);
        EXPECT_EQ(fluteRefKey(ini), "");
    }
}

TEST(FluteReference, SaveOntoAReadOnlyFileKeepsIt) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("QUALIPROF.INI");
    FluteReference ref;
    ref.InitSFGrid();
    const QString path = dir.filePath("RO.QPR");
    writeBytes(path, "old contents\r\n");
    QFile::setPermissions(path, QFile::ReadOwner);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    ref.setCellText(0, 1, "NEW");
    const TStandard before = ref.CFLUTES;
    const QString msg = ref.SaveFluteRef(path, ini);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (msg.isEmpty()) GTEST_SKIP() << "the file system lets this user write anyway";
    EXPECT_EQ(readBytes(path), "old contents\r\n");
    EXPECT_EQ(ref.CFLUTES, before);
}

}  // namespace
}  // namespace qp
