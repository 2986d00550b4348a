/*
 * Tests the roll statistics files: rollStatLine builds one tab-separated report line,
 * AddRollStatToFile appends it under the ROLLRep folder of a reports directory, listRollNumbers
 * and rollStatFileToRead find a roll ID's files again, and readRollStatFile turns a file into
 * height, pitch and reference chart series for a TRoll. The fixture gives each test a fresh
 * temporary reports folder, so files from one test never reach another. Further cases cover
 * hostile roll numbers, files in the older naming, concurrent writer processes, lines that name
 * their unit, and lines that fail to parse.
 */
#include "results/roll_statistics.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <cerrno>

#include "test_support.h"

namespace qp {
namespace {

// Roll type R7 has three measuring positions at 100, 500 and 900, and the chart titles H_100mm,
// H_500mm and H_900mm in the later tests come from them.
TRoll r7() {
    TRoll r;
    r.ID = "R7";
    r.W = 1000;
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

// 3600 pixels per inch, mm with two decimals.
TUnitFormat mm2() {
    return TUnitFormat{kMmPerInch, 2, 3600};
}

// There are three positions but only two measured flutes, so the third height and the third pitch
// are written as StrUnits(0). The line holds the stamp, the three heights, the three pitches and
// the unit name, each followed by a tab.
TEST(RollStatLine, HeightsThenPitchesWithZeroForUnmeasuredPositions) {
    // These are pixel values: 3600 / 25.4 pixels per millimetre times 4.7 mm gives a height of 4.7
    // mm at the 3600 ppi of mm2.
    const std::vector<TFlute> data = {{3600 / 25.4 * 4.7, 3600 / 25.4 * 8.5},
                                      {3600 / 25.4 * 4.65, 3600 / 25.4 * 8.52}};
    const TUnitFormat f = mm2();
    const QString line = rollStatLine("20240131_094501", 3, data, 2, f);
    EXPECT_EQ(line, "20240131_094501\t" + f.StrUnits(data[0].height) + "\t" +
                        f.StrUnits(data[1].height) + "\t" + f.StrUnits(0) + "\t" +
                        f.StrUnits(data[0].pitch) + "\t" + f.StrUnits(data[1].pitch) + "\t" +
                        f.StrUnits(0) + "\tmm\t");
    EXPECT_TRUE(line.contains("\t4.70"));
}

// Each test gets its own QTemporaryDir as the reports folder, and it is removed with the fixture.
class RollStatFiles : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString reports() const { return dir.path(); }
};

// One flute against three positions means positions two and three read 0 on every line, while each
// series has one label per appended line.
TEST_F(RollStatFiles, TwoReportsOfOneRollMakeTwoLinesChartedAgainstTheType) {
    const TRoll t = r7();
    const std::vector<TFlute> data = {{3600 / 25.4 * 4.7, 3600 / 25.4 * 8.5}};
    for (const char* stamp : {"20240131_094501", "20240201_101010"}) {
        QString error;
        const QString p = AddRollStatToFile(reports(), "R7", "12",
                                            rollStatLine(stamp, 3, data, 1, mm2()), &error);
        // The path returned is ROLLRep/<ID>-<roll number>.txt inside the reports folder; it would
        // be empty on failure, with the reason in error.
        ASSERT_EQ(p, QDir(reports()).filePath("ROLLRep/R7-12.txt")) << error.toStdString();
    }
    const QByteArray bytes = test::readAll(QDir(reports()).filePath("ROLLRep/R7-12.txt"));
    // Each appended line ends in CRLF, so two appends give exactly two.
    EXPECT_EQ(bytes.count("\r\n"), 2);

    // The third argument lists the known IDs, and shown joins the ID and the roll number with a
    // dash.
    const auto entries = listRollNumbers(reports(), "R7", {"R7"});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].shown, "R7-12");

    const TRollChartData d = readRollStatFile(entries[0].filePath, t, mm2());
    ASSERT_EQ(d.height.size(), 3u);
    EXPECT_EQ(d.height[0].title, "H_100mm");
    EXPECT_EQ(d.height[1].title, "H_500mm");
    EXPECT_EQ(d.height[2].title, "H_900mm");
    EXPECT_EQ(d.pitch[2].title, "P_900mm");
    EXPECT_EQ(d.height[0].labels, (QStringList{"20240131_094501", "20240201_101010"}));
    EXPECT_EQ(d.height[0].values, (std::vector<double>{4.7, 4.7}));
    EXPECT_EQ(d.height[1].values, (std::vector<double>{0, 0}));
    EXPECT_EQ(d.pitch[0].values, (std::vector<double>{8.5, 8.5}));
    // The three reference series are built from the roll type, not from the file, and only the
    // values shown here are pinned.
    ASSERT_EQ(d.reference.size(), 3u);
    EXPECT_DOUBLE_EQ(d.reference[0].values[0], 4.7);
    EXPECT_DOUBLE_EQ(d.reference[1].values[0], 4.62);
    EXPECT_DOUBLE_EQ(d.reference[2].values[1], 4.57);
}

// Each roll number must still give a file inside ROLLRep and list back exactly as typed. This
// holds for path separators, parent references, a drive prefix, a reserved device name, wildcards,
// padding, a percent sign, non-ASCII letters and the empty string.
TEST_F(RollStatFiles, RollNumbersFromUserTextStayInTheFolderAndListAsTyped) {
    const QStringList numbers = {"12",
                                 "../x",
                                 "a/b",
                                 "C:\\x",
                                 "CON",
                                 "..",
                                 " 7 ",
                                 "x*?",
                                 "<>|",
                                 "50%",
                                 QString::fromUtf8("Ünï"),
                                 ""};
    for (const QString& n : numbers) {
        QString error;
        EXPECT_FALSE(AddRollStatToFile(reports(), "R7", n, "20240131_094501\t", &error).isEmpty())
            << n.toStdString() << ": " << error.toStdString();
    }
    // Nothing outside the folder, one file per roll number.
    EXPECT_EQ(QDir(reports()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"ROLLRep"});
    // One file per number, hidden files included, shows that no two numbers were mapped to the
    // same name.
    EXPECT_EQ(QDir(rollRepDir(reports())).entryList(QDir::Files | QDir::Hidden).size(),
              numbers.size());
    QStringList shown;
    for (const auto& e : listRollNumbers(reports(), "R7", {"R7"}))
        shown.append(e.shown);
    QStringList expected;
    for (const QString& n : numbers)
        expected.append("R7-" + n);
    // The listing order is not part of this check, so both lists are sorted before they are
    // compared.
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected);
}

// listRollNumbers matches the ID as literal text, not as a pattern. A file whose name starts with
// a longer known ID belongs to that ID, not to a shorter prefix of it.
TEST_F(RollStatFiles, ListingTakesTheIdLiterallyAndTheLongestIdWins) {
    // Files of the older naming, where "-" inside an ID or roll number was not escaped.
    QDir().mkpath(rollRepDir(reports()));
    // Four files are written directly in the unescaped naming, each holding one short line.
    for (const char* name : {"R7-12", "R7-1-3", "R7x-1", "R*-9"})
        test::writeAll(QDir(rollRepDir(reports())).filePath(QString(name) + ".txt"), "s\t\r\n");
    auto shown = [&](const QString& id, const QStringList& known) {
        QStringList s;
        for (const auto& e : listRollNumbers(reports(), id, known))
            s.append(e.shown);
        return s;
    };
    // With R7-1 and R7x known, R7-1-3 and R7x-1 go to those longer IDs, which leaves only R7-12
    // for R7.
    EXPECT_EQ(shown("R7", {"R7", "R7-1", "R7x", "R*"}), QStringList{"R7-12"});
    // When the longer IDs are not known, R7-1-3 counts as roll 1-3 of R7.
    EXPECT_EQ(shown("R7", {"R7"}), (QStringList{"R7-1-3", "R7-12"}));
    EXPECT_EQ(shown("R7-1", {"R7", "R7-1"}), QStringList{"R7-1-3"});
    EXPECT_EQ(shown("R*", {"R7", "R*"}), QStringList{"R*-9"});  // no wildcard from an ID
    // An ID without files lists nothing.
    EXPECT_TRUE(shown("R9", {"R9"}).isEmpty());
}

// Escaping the dash keeps ID A-B with roll C apart from ID A with roll B-C, although both show as
// A-B-C.
TEST_F(RollStatFiles, AnIdAndARollNumberWithDashesNeverShareAFile) {
    const QStringList known = {"A", "A-B"};
    const QString ab = AddRollStatToFile(reports(), "A-B", "C", "20240131_094501\t1\t");
    const QString a = AddRollStatToFile(reports(), "A", "B-C", "20240131_094502\t2\t");
    ASSERT_FALSE(ab.isEmpty());
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(ab, a);
    // Names without "-" in the ID or number stay as they always were.
    EXPECT_EQ(QFileInfo(AddRollStatToFile(reports(), "R7", "12", "s\t")).fileName(), "R7-12.txt");
    const auto ofA = listRollNumbers(reports(), "A", known);
    const auto ofAB = listRollNumbers(reports(), "A-B", known);
    ASSERT_EQ(ofA.size(), 1u);
    ASSERT_EQ(ofAB.size(), 1u);
    EXPECT_EQ(ofA[0].filePath, a);
    EXPECT_EQ(ofAB[0].filePath, ab);
    EXPECT_EQ(ofA[0].shown, "A-B-C");
    EXPECT_EQ(ofAB[0].shown, "A-B-C");
    // rollStatFileToRead resolves each ID and roll number pair to its own file.
    EXPECT_EQ(rollStatFileToRead(reports(), "A", "B-C"), a);
    EXPECT_EQ(rollStatFileToRead(reports(), "A-B", "C"), ab);
}

// The first append to a roll in the older naming writes a file under the new name, holding the old
// lines and then the new one. It leaves the old file untouched, and from then on listing and
// reading point at the new file.
TEST_F(RollStatFiles, ARollOfTheOlderNamingKeepsItsLinesInItsNewFile) {
    QDir().mkpath(rollRepDir(reports()));
    const QString old = QDir(rollRepDir(reports())).filePath("R7-1-2.txt");
    test::writeAll(old, "20240131_094501\t4.70\t\r\n");
    // Before any new write, the older file is the one to read.
    EXPECT_EQ(rollStatFileToRead(reports(), "R7", "1-2"), old);
    const QString now = AddRollStatToFile(reports(), "R7", "1-2", "20240201_101010\t4.60\t");
    ASSERT_FALSE(now.isEmpty());
    EXPECT_NE(now, old);
    EXPECT_EQ(test::readAll(now), "20240131_094501\t4.70\t\r\n20240201_101010\t4.60\t\r\n");
    EXPECT_EQ(test::readAll(old), "20240131_094501\t4.70\t\r\n");  // left for older programs
    const auto entries = listRollNumbers(reports(), "R7", {"R7"});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].shown, "R7-1-2");
    EXPECT_EQ(entries[0].filePath, now);
    EXPECT_EQ(rollStatFileToRead(reports(), "R7", "1-2"), now);
}

// Writers in processes of their own, all at once, as instruments and scripts sharing the
// reports folder do: 600 lines from 20 processes, every line arrives.
TEST_F(RollStatFiles, ConcurrentProcessesLoseNoLine) {
    constexpr int kWriters = 20;
    constexpr int kLinesEach = 30;
    // The pipe is a start signal: each child blocks in read until the parent closes the write end,
    // and then read returns end of file in every child at once.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kWriters; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child closes its own copy of the write end first; an open copy in the child would
        // keep its read from ever seeing end of file.
        if (pid == 0) {
            ::close(go[1]);
            char c;
            // Every writer waits for the start, so they run at once.
            while (::read(go[0], &c, 1) < 0 && errno == EINTR) {
            }
            bool ok = true;
            for (int k = 0; k < kLinesEach; ++k) {
                // Each stamp ends in the serial i * kLinesEach + k, zero-padded to six digits, so
                // all 600 lines differ and a lost or repeated line shows in the set below.
                const QString stamp =
                    QStringLiteral("20240131_%1").arg(i * kLinesEach + k, 6, 10, QLatin1Char('0'));
                // The append comes before && ok, so every line is still attempted after a failure,
                // while ok stays false once any append has failed.
                ok = !AddRollStatToFile(reports(), "R7", "1", stamp + "\t4.70\t").isEmpty() && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);  // the start for all
    // A child counts as failed if it did not exit normally or exited with a nonzero status.
    int failed = 0;
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    EXPECT_EQ(failed, 0);
    const QByteArray bytes = test::readAll(QDir(rollRepDir(reports())).filePath("R7-1.txt"));
    QSet<QByteArray> lines;
    // Splitting on LF leaves each line's CR attached, which is harmless for comparing; the empty
    // piece after the last break is skipped.
    for (const QByteArray& l : bytes.split('\n'))
        if (!l.isEmpty()) lines.insert(l);
    // The CRLF count catches lost lines, and the set size also requires every line to be distinct,
    // which fails on a duplicated or torn line.
    EXPECT_EQ(bytes.count("\r\n"), kWriters * kLinesEach);
    EXPECT_EQ(lines.size(), kWriters * kLinesEach);
    // Nothing left beside it: no temporary, no lock.
    EXPECT_EQ(QDir(rollRepDir(reports())).entryList(QDir::Files | QDir::Hidden),
              QStringList{"R7-1.txt"});
}

// A unit name after the six values decides the conversion. An inch line becomes mm for an mm
// format, an mm line becomes inch for an inch format, and a line without a unit is read unchanged
// in the target unit.
TEST_F(RollStatFiles, LinesCarryTheirUnitAndOlderLinesReadAsBefore) {
    const QString p = QDir(reports()).filePath("units.txt");
    test::writeAll(p,
                   "20240131_094501\t0.185\t0\t0\t0.335\t0\t0\tInch\t\r\n"  // written in inch
                   "20240131_094502\t4.70\t0\t0\t8.50\t0\t0\tmm\t\r\n"
                   "20240131_094503\t4.60\t0\t0\t8.40\t0\t0\t\r\n");  // older: no unit
    const TRollChartData mm = readRollStatFile(p, r7(), mm2());
    ASSERT_EQ(mm.height[0].values.size(), 3u);
    // For example, 0.185 inch times 25.4 gives 4.699 mm.
    EXPECT_NEAR(mm.height[0].values[0], 0.185 * 25.4, 1e-9);
    EXPECT_NEAR(mm.pitch[0].values[0], 0.335 * 25.4, 1e-9);
    EXPECT_DOUBLE_EQ(mm.height[0].values[1], 4.70);
    EXPECT_DOUBLE_EQ(mm.height[0].values[2], 4.60);
    // Units per inch 1 selects inch, here with digits 3 and 3600 ppi.
    const TUnitFormat inch{1, 3, 3600};
    const TRollChartData in = readRollStatFile(p, r7(), inch);
    EXPECT_DOUBLE_EQ(in.height[0].values[0], 0.185);
    EXPECT_NEAR(in.height[0].values[1], 4.70 / 25.4, 1e-12);
    EXPECT_DOUBLE_EQ(in.height[0].values[2], 4.60);  // as it always read
    EXPECT_TRUE(mm.warnings.isEmpty());
}

// Covers lines that do not parse, a comma decimal, a report path built from a stamp, two positions
// at the same place, a missing file, and a reports path that is a plain file.
TEST_F(RollStatFiles, BadLinesAndFailuresAreSafe) {
    const QString p = QDir(reports()).filePath("bad.txt");
    test::writeAll(p,
                   "20240131_094501\tx\t\r\n../../etc\t1,5\t2\t3\t4\t5\t6\t7\textra\r\n"
                   "\r\n20240131_094502\t1,5\t2\t3\t4\t5\t6\t\r\n");
    const TRollChartData d = readRollStatFile(p, r7(), mm2());
    // Garbage is left out with a warning, never charted as 0.
    EXPECT_EQ(d.height[0].values, (std::vector<double>{1.5}));
    // The sixth value of the good line, 6, is the pitch at the third position.
    EXPECT_EQ(d.pitch[2].values, (std::vector<double>{6}));
    EXPECT_EQ(d.height[0].labels, QStringList{"20240131_094502"});
    ASSERT_EQ(d.warnings.size(), 2);
    EXPECT_TRUE(d.warnings[0].contains("Line 1 of bad.txt"));
    EXPECT_TRUE(d.warnings[1].contains("Line 2 of bad.txt"));
    // A stamp holding a relative path yields an empty report path instead of a file outside
    // ROLLRep.
    EXPECT_TRUE(rollReportPath(reports(), "R7-12", "../../etc").isEmpty());
    // A valid stamp names QUALIPROF_<ID>_<stamp>.pdf inside ROLLRep.
    EXPECT_EQ(rollReportPath(reports(), "R7-12", "20240131_094501"),
              QDir(reports()).filePath("ROLLRep/QUALIPROF_R7-12_20240131_094501.pdf"));
    // Equal positions are told apart.
    TRoll same = r7();
    same.MPos[1] = 100;
    // The second position now repeats the first, so its title carries the occurrence number in
    // parentheses.
    EXPECT_EQ(rollChartSeries(same).height[1].title, "H_100mm (2)");
    // A missing file gives the empty series; an uncreatable folder a message.
    EXPECT_TRUE(readRollStatFile(QDir(reports()).filePath("none.txt"), r7(), mm2())
                    .height[0]
                    .values.empty());
    // A plain file stands where the reports folder should be, so ROLLRep cannot be created below
    // it.
    test::writeAll(QDir(reports()).filePath("file"), "x");
    QString error;
    EXPECT_TRUE(
        AddRollStatToFile(QDir(reports()).filePath("file"), "R7", "1", "s\t", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    // Inch lines meet references in inch.
    const TUnitFormat inch{1, 3, 3600};
    // The first reference, the roll type's 4.7 mm, reads as 4.7 / 25.4 with an inch format.
    EXPECT_NEAR(readRollStatFile(p, r7(), inch).reference[0].values[0], 4.7 / 25.4, 1e-12);
}

}  // namespace
}  // namespace qp
