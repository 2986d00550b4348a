/*
 * Tests the roll type list: tab-separated fields read into texts and clamped 32-bit numbers, one
 * TRoll per line with 62 fields and lengths in thousandths, and the list file in CR LF 8-bit text,
 * where lines beyond the 1000-entry capacity are kept for the next save. It also covers adding,
 * finding, sorting and deleting entries, conversion between edit-box texts and an entry, marker
 * columns in the roll picture, the support password check and the shipped example list. r7() is
 * the filled sample type used for round trips. Permission tests restore write access before
 * asserting and assert only when the save really failed.
 */
#include "references/roll_types.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include "core/inifile.h"
#include "core/textfile.h"
#include "test_support.h"

namespace qp {
namespace {

// Three positions inside the 2500 width and YTol below RTol; the later position slots are left
// unset, and rollToLine writes them as 0.
TRoll r7() {
    TRoll r;
    r.ID = "R7";
    r.Surface = "chrome";
    r.Comment = "line 2";
    r.W = 2500;
    r.D = 420;
    r.Flute = "C";
    r.FH = 4.7;
    r.FR = 8.5;
    r.MPosCount = 3;
    r.MPos[0] = 100;
    r.MPos[1] = 500;
    r.MPos[2] = 900;
    r.YTol = 80;
    r.RTol = 130;
    return r;
}

// GetNext takes the text before the first TAB and removes it and the TAB from s; with no TAB left
// it takes the rest and leaves s empty, and on an empty s it returns an empty text.
TEST(RollTypeFields, GetNextSplitsAtTabsAndReadsNumbers) {
    QString s = "a\t12\t0,080\tx";
    EXPECT_EQ(GetNext(s), "a");
    EXPECT_EQ(s, "12\t0,080\tx");
    EXPECT_EQ(GetNextInt(s), 12);
    EXPECT_DOUBLE_EQ(GetNextReal(s), 0.08);
    EXPECT_EQ(GetNext(s), "x");
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(GetNext(s), "");

    // Blanks around a number are trimmed; trailing letters make the whole field 0 rather than 12;
    // values out of range saturate instead of wrapping, e.g. 4294967296 is 2^32, which would wrap
    // to 0 in 32 bits but reads as INT32_MAX.
    struct Case {
        const char* text;
        std::int32_t value;
    } cases[] = {{"42", 42},
                 {"-5", -5},
                 {"", 0},
                 {"abc", 0},
                 {"12abc", 0},
                 {"4294967296", INT32_MAX},
                 {"-99999999999", INT32_MIN},
                 {"99999999999999999999999", INT32_MAX},
                 {" 7 ", 7}};
    for (const Case& c : cases) {
        QString t = QString::fromLatin1(c.text);
        EXPECT_EQ(GetNextInt(t), c.value) << c.text;
    }
}

// The file value is the value in memory times 1000: FH 4.7 gives 4700, FR 8.5 gives 8500 and YTol
// 80 gives 80000; field 8 holds the position count and the positions start at field 9.
TEST(RollTypeFile, LineHas62FieldsInThousandthsAndReadsBack) {
    const TRoll r = r7();
    const QString line = rollToLine(r);
    EXPECT_EQ(line.count('\t'), kRollTypeFields);
    EXPECT_TRUE(line.endsWith('\t'));
    const QStringList f = line.split('\t');
    EXPECT_EQ(f[6], "4700");
    EXPECT_EQ(f[7], "8500");
    EXPECT_EQ(f[8], "3");
    EXPECT_EQ(f[9], "100");
    EXPECT_EQ(f[12], "0");  // positions beyond the count are written as 0
    EXPECT_EQ(f[60], "80000");
    EXPECT_EQ(f[61], "130000");
    EXPECT_EQ(rollFromLine(line), r);
}

TEST(RollTypeFile, HostileLinesParseSafely) {
    // A blank line is an empty type; short and long lines keep what parses; MPosCount is held
    // to 0..50 whatever the file says.
    EXPECT_EQ(rollFromLine(""), TRoll{});
    TRoll shortLine = rollFromLine("X\tS\tC\t10");
    EXPECT_EQ(shortLine.ID, "X");
    EXPECT_EQ(shortLine.W, 10);
    EXPECT_EQ(shortLine.MPosCount, 0);
    QString line = rollToLine(r7());
    // "\t3\t100\t" occurs only once: the count field followed by the first position.
    line.replace("\t3\t100\t", "\t5000\t100\t");
    EXPECT_EQ(rollFromLine(line).MPosCount, 50);
    line.replace("\t5000\t100\t", "\t-5\t100\t");
    EXPECT_EQ(rollFromLine(line).MPosCount, 0);
    // Fields beyond the 62 are ignored and the type still reads.
    EXPECT_EQ(rollFromLine(rollToLine(r7()) + "extra\tfields\t").ID, "R7");
}

class RollTypeListFile : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("ROLLTYPELIST.TXT"); }
};

// "Prüfwalze" must be written with ü as the single byte 0xFC, not as UTF-8; the second, empty
// entry comes back as TRoll{}, so an empty line still counts as an entry.
TEST_F(RollTypeListFile, SaveWritesCrLfAnsiAndLoadReadsBack) {
    TRollTypes t;
    t.addEntry();
    t.MTypeList[0] = r7();
    t.MTypeList[0].Comment = QString::fromUtf8("Prüfwalze");
    t.addEntry();
    ASSERT_TRUE(t.SaveMTypeList(path()));
    const QByteArray bytes = test::readAll(path());
    EXPECT_TRUE(
        bytes.contains("Pr\xfc"
                       "fwalze"));
    EXPECT_EQ(bytes.count("\r\n"), 2);

    TRollTypes back;
    ASSERT_TRUE(back.LoadMTypeList(path()));
    EXPECT_EQ(back.MTypeCount, 2);
    EXPECT_EQ(back.MTypeList[0], t.MTypeList[0]);
    EXPECT_EQ(back.MTypeList[1], TRoll{});
}

// Of 2000 short lines plus one 1 MB line with binary bytes, the first 1000 become entries and the
// remaining 1001 are kept raw in linesNotRead; saving writes them back unchanged after the
// entries, down to the 0xFF byte.
TEST_F(RollTypeListFile, MissingFileGivesEmptyListAndLinesAfterTheThousandthSurvive) {
    TRollTypes t;
    EXPECT_FALSE(t.LoadMTypeList(dir.filePath("none.txt")));
    EXPECT_EQ(t.MTypeCount, 0);

    QByteArray many;
    for (int i = 0; i < 2000; ++i)
        many += "T" + QByteArray::number(i) + "\t\t\t\r\n";
    many += QByteArray(1 << 20, 'x') + "\x01\x02\xff\r\n";
    test::writeAll(path(), many);
    ASSERT_TRUE(t.LoadMTypeList(path()));
    EXPECT_EQ(t.MTypeCount, 1000);
    EXPECT_EQ(t.linesNotRead.size(), 1001);
    EXPECT_EQ(t.MTypeList[999].ID, "T999");
    ASSERT_TRUE(t.SaveMTypeList(path()));
    const QByteArray after = test::readAll(path());
    EXPECT_TRUE(after.contains("\r\nT1999\t\t\t\r\n"));
    EXPECT_TRUE(after.endsWith("\x01\x02\xff\r\n"));
}

// With the directory read-only the save must fail with an error text, and the old file must keep
// its exact bytes.
TEST_F(RollTypeListFile, FailedSaveLeavesTheOldFileWhole) {
    TRollTypes t;
    t.addEntry();
    t.MTypeList[0] = r7();
    ASSERT_TRUE(t.SaveMTypeList(path()));
    const QByteArray before = test::readAll(path());
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    t.MTypeList[0].ID = "R8";
    QString error;
    const bool saved = t.SaveMTypeList(path(), &error);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!saved) {  // root may write anyway
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(test::readAll(path()), before);
    }
}

// addEntry appends without sorting, so R7 stays at index 3; rollListEntries puts "NONE" first and
// sorts ignoring case (A1, r2, R7, R9), while FindMType matches case exactly. deleteEntry(0)
// removes R9, moves the rest down, clears the freed last slot and resets ActMType from 3 to -1.
TEST(RollTypeList, FindSortAndDelete) {
    TRollTypes t;
    for (const char* id : {"R9", "A1", "r2", "R7"}) {
        t.addEntry();
        t.MTypeList[size_t(t.ActMType)].ID = id;
    }
    EXPECT_EQ(t.rollListEntries(), (QStringList{"NONE", "A1", "r2", "R7", "R9"}));
    t.ActMType = -1;
    EXPECT_FALSE(t.FindMType("r7"));  // exact, case-sensitive
    EXPECT_EQ(t.ActMType, -1);
    EXPECT_TRUE(t.FindMType("R7"));
    EXPECT_EQ(t.ActMType, 3);
    t.deleteEntry(0);
    EXPECT_EQ(t.MTypeCount, 3);
    EXPECT_EQ(t.MTypeList[0].ID, "A1");
    EXPECT_EQ(t.MTypeList[3], TRoll{});
    EXPECT_EQ(t.ActMType, -1);
}

// When the list is full, addEntry returns false and the count stays at kMaxRollTypes.
TEST(RollTypeList, AddStopsAtAThousand) {
    TRollTypes t;
    for (int i = 0; i < kMaxRollTypes; ++i)
        ASSERT_TRUE(t.addEntry());
    EXPECT_FALSE(t.addEntry());
    EXPECT_EQ(t.MTypeCount, kMaxRollTypes);
}

// GetMParameters turns TAB and line break into blanks, reads comma or point decimals, sorts the
// positions (300, 50, 1200 become 50, 300, 1200), sets unused slots to 0 and stores the typed
// tolerance 0,080 as 80. SetMParameters gives back three decimals with a point, blanks for unused
// positions and always kRollPositions texts.
TEST(RollTypeRecord, BoxesToEntryAndBack) {
    TRollTypes t;
    t.addEntry();
    TRollRecordText b;
    b.ID = "R\t7\n";
    b.W = "1000";
    b.FH = "4,7";
    b.FR = "8.5";
    b.MPosCount = 3;
    b.positions = {"300", "50", "1200"};
    b.YTol = "0,080";
    b.RTol = "0.130";
    t.GetMParameters(0, b);
    const TRoll& r = t.MTypeList[0];
    EXPECT_EQ(r.ID, "R 7 ");  // no TAB or line break can reach the file
    EXPECT_EQ(r.W, 1000);
    EXPECT_EQ((std::vector<int>{r.MPos[0], r.MPos[1], r.MPos[2], r.MPos[3]}),
              (std::vector<int>{50, 300, 1200, 0}));
    EXPECT_EQ(r.YTol, 80);
    EXPECT_EQ(r.RTol, 130);
    const QStringList f = rollToLine(r).split('\t');
    EXPECT_EQ(f[6], "4700");
    EXPECT_EQ(f[60], "80000");

    const TRollRecordText shown = t.SetMParameters(0);
    EXPECT_EQ(shown.FH, "4.700");
    EXPECT_EQ(shown.YTol, "0.080");
    EXPECT_EQ(shown.RTol, "0.130");
    EXPECT_EQ(shown.positions.mid(0, 4), (QStringList{"50", "300", "1200", ""}));
    EXPECT_EQ(shown.positions.size(), kRollPositions);
}

TEST(RollTypeRecord, TextsTheFileCannotHoldAreFound) {
    // € has a byte in Windows-1252, so that encoding is accepted here, not only Latin-1.
    EXPECT_TRUE(fitsRollFile(QString::fromUtf8("Walze Ü 50% €")));
    EXPECT_FALSE(fitsRollFile(QString::fromUtf8("ロール")));
}

TEST(RollPicture, MarkersSitAtTheirColumns) {
    // Even when there is no home directory, a picture of the fixed size comes back, so drawing
    // never starts from a null image.
    const QImage pic = LoadRollPicture(QDir::tempPath() + "/no-such-home");
    ASSERT_EQ(pic.size(), QSize(kRollPictureWidth, kRollPictureHeight));
    EXPECT_EQ(rollMarkerColumn(1000, 500), 200);

    auto isGreen = [](const QImage& img, int x, int y) {
        const QColor c = img.pixelColor(x, y);
        return c.green() > 100 && c.red() < 60 && c.blue() < 60;
    };
    // Positions 500 and 100 on a 1000 mm roll fall at columns 200 and 42; index 1 selects the
    // second position.
    const QImage marked = DrawRoll(pic, 1000, {500, 100}, 1);
    EXPECT_TRUE(isGreen(marked, 200, 10));
    EXPECT_TRUE(isGreen(marked, 42, 10));
    EXPECT_EQ(marked.pixelColor(42, 20), QColor(Qt::red));  // the next position's triangle
    EXPECT_NE(marked.pixelColor(200, 25), QColor(Qt::red));
    // Width 0: the picture without markers.
    EXPECT_EQ(DrawRoll(pic, 0, {500}, 0), pic.convertToFormat(QImage::Format_RGB32));
}

// Without a SUPPORTPASSWORD setting only the built-in password matches, with case significant, and
// an empty text never matches; once the setting is written, its value replaces the built-in one
// completely.
TEST(SupportPassword, DefaultIsTheBuiltInOneAndASettingReplacesIt) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("QUALIPROF.INI");
    EXPECT_TRUE(checkSupportPassword(ini, "servicegrade"));
    EXPECT_FALSE(checkSupportPassword(ini, "ServiceGrade"));
    EXPECT_FALSE(checkSupportPassword(ini, ""));
    ASSERT_TRUE(IniFile(ini).writeText(
        "QUALIPROF", "SUPPORTPASSWORD",
        "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"));  // "test"
    EXPECT_TRUE(checkSupportPassword(ini, "test"));
    EXPECT_FALSE(checkSupportPassword(ini, "servicegrade"));
    // The file holds no readable password.
    EXPECT_FALSE(test::readAll(ini).contains("test\r"));
}

// The example list of the demo home is what a technician starts with: every line a type the
// roll type window would have confirmed, measurable at its positions, read back unchanged.
TEST(RollTypeList, TheShippedExampleListHoldsValidTypes) {
    const QString path = sourcePath("/data/home/ROLLTYPELIST.TXT");
    const QByteArray bytes = test::readAll(path);
    ASSERT_FALSE(bytes.isEmpty()) << path.toStdString();
    TRollTypes t;
    ASSERT_TRUE(t.LoadMTypeList(path));
    ASSERT_GE(t.MTypeCount, 3);
    EXPECT_TRUE(t.linesNotRead.isEmpty());
    QSet<QString> ids;
    QStringList lines;
    for (int i = 0; i < t.MTypeCount; ++i) {
        const TRoll& r = t.MTypeList[size_t(i)];
        SCOPED_TRACE(r.ID.toStdString());
        EXPECT_FALSE(r.ID.trimmed().isEmpty());
        EXPECT_FALSE(ids.contains(r.ID));
        ids.insert(r.ID);
        for (const QString& text : {r.ID, r.Surface, r.Comment, r.Flute})
            EXPECT_TRUE(fitsRollFile(text) && rollBoxText(text) == text);
        EXPECT_GT(r.W, 0);
        EXPECT_GT(r.D, 0);
        EXPECT_GT(r.FH, 0);
        EXPECT_GT(r.FR, r.FH);
        ASSERT_GE(r.MPosCount, 1);
        ASSERT_LE(r.MPosCount, kMaxRollPositions);
        for (int k = 0; k < r.MPosCount; ++k) {
            EXPECT_GT(r.MPos[size_t(k)], 0);
            EXPECT_LT(r.MPos[size_t(k)], r.W);
            if (k > 0) {
                EXPECT_GT(r.MPos[size_t(k)], r.MPos[size_t(k - 1)]);
            }
        }
        // Position slots past the count must be 0, as the window writes them.
        for (int k = r.MPosCount; k < kRollPositions; ++k)
            EXPECT_EQ(r.MPos[size_t(k)], 0);
        // The yellow line lies above the red one, both below the nominal height.
        EXPECT_GT(r.YTol, 0);
        EXPECT_GT(r.RTol, r.YTol);
        // Dividing RTol by 1000 brings it from thousandths into the unit of FH.
        EXPECT_LT(r.RTol / 1000, r.FH);
        // Each entry is written as the window would save it, so the file can be compared byte for
        // byte.
        lines.append(rollToLine(r));
    }
    // Written back as the window would save it, the file is the same bytes (CR LF, 62 fields).
    EXPECT_EQ(ansiLines(lines), bytes);
}

}  // namespace
}  // namespace qp
