/*
 * Runs the export command on stored images and checks both the written text or workbook file and
 * the JSON lines it prints, one per input file followed by one summary line. SetUpTestSuite
 * renders six images once into a folder that all tests share through a static pointer, and
 * TearDownTestSuite deletes it. Every export runs with that folder as working directory, so plain
 * names resolve there. shownValue strips the unit from a file line's wbe_text, giving the text the
 * export must hold, and the tests compare written files and workbook cells with it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include "reports/workbook_reader.h"
#include "test_support.h"

namespace qp {
namespace {

// Stored images rendered once for every case: three washboard scans of different depths and
// one image of each other mode.
class CliExport : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Created once per suite so every test sees the same rendered files; deleting it in
        // TearDownTestSuite removes the folder.
        dir_ = new QTemporaryDir;
        const struct {
            QStringList args;
            QString file;
        } renders[] = {
            {{"washboard", "--depth", "0.1"}, "wb1.QPI"},
            {{"washboard", "--depth", "0.2"}, "wb2.QPI"},
            {{"washboard", "--depth", "0.35"}, "wb3.QPI"},
            {{"flute"}, "flute.QPI"},
            {{"embossing"}, "emb.QPI"},
            {{"rollp"}, "roll.QPI"},
        };
        for (const auto& r : renders) {
            const test::CliResult run =
                test::runQualiprofCli(QStringList{"render"} + r.args + QStringList{"--out", r.file},
                                      dir_->path(), test::kOuterLimitMs);
            // A failed render returns from SetUpTestSuite at that file, so the later renders are
            // skipped.
            ASSERT_EQ(run.exitCode, 0) << r.file.toStdString();
        }
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static QString path(const QString& name) { return dir_->filePath(name); }
    // Puts export before the arguments; each run uses the shared folder and the outer time limit.
    static test::CliResult cli(const QStringList& args) {
        return test::runQualiprofCli(QStringList{"export"} + args, dir_->path(),
                                     test::kOuterLimitMs);
    }
    static inline QTemporaryDir* dir_ = nullptr;
    // The three washboard files, in depth order 0.1, 0.2, 0.35.
    const QStringList washboard = {"wb1.QPI", "wb2.QPI", "wb3.QPI"};
};

// The measured value as the page shows it, without its unit: what the export must hold.
QString shownValue(const QJsonObject& fileLine) {
    const QString text = fileLine["wbe_text"].toString();
    const QString unit = QStringLiteral(" ") + fileLine["unit"].toString();
    // Checks that the text ends with a space and the unit, then drops exactly that many
    // characters; for example, "0.12 mm" with unit mm gives "0.12".
    EXPECT_TRUE(text.endsWith(unit)) << text.toStdString();
    return text.chopped(unit.size());
}

TEST_F(CliExport, WashboardScansAsTextAndWorkbookHoldTheMeasuredTexts) {
    const test::CliResult txt = cli(QStringList{"--format", "txt", "--out", "wb"} + washboard);
    ASSERT_EQ(txt.exitCode, 0);
    // Three per-file lines and one summary line.
    ASSERT_EQ(txt.lines.size(), 4);
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(txt.json(i)["added"].toBool());
        shown << shownValue(txt.json(i));
    }
    const QJsonObject out = txt.json(3);
    EXPECT_EQ(out["out"].toString(), "wb.txt");
    EXPECT_EQ(out["format"].toString(), "txt");
    EXPECT_EQ(out["mode"].toString(), "washboard");
    EXPECT_EQ(out["sheet"].toString(), "WBE");
    EXPECT_EQ(out["columns"].toArray(), QJsonArray{"WBE"});
    EXPECT_EQ(out["header_lines"].toArray(), QJsonArray{});
    // rows is 8 while count is 3: the three values are followed by five empty rows.
    EXPECT_EQ(out["rows"].toInt(), 8);
    EXPECT_EQ(out["count"].toInt(), 3);
    EXPECT_EQ(out["stored"].toInt(), 3);
    EXPECT_FALSE(out["komma"].toBool());
    const QByteArray bytes = test::readAll(path("wb.txt"));
    EXPECT_EQ(out["bytes"].toInteger(), bytes.size());
    // Three values joined by CR LF, then six more CR LF, one ending the last value and five empty
    // lines, make eight line ends in all.
    EXPECT_EQ(bytes, (shown.join("\r\n") + QString("\r\n").repeated(1 + 5)).toLatin1());

    // The workbook under ".xls" is written as ".xlsx"; its numbers are the texts' exactly.
    const test::CliResult xlsx =
        cli(QStringList{"--format", "xlsx", "--out", "wb.XLS"} + washboard);
    ASSERT_EQ(xlsx.exitCode, 0);
    // The .XLS name comes back as wb.xlsx, and no file is written under the name given.
    EXPECT_EQ(xlsx.json(3)["out"].toString(), "wb.xlsx");
    EXPECT_EQ(xlsx.json(3)["header_lines"].toArray(), QJsonArray{});
    EXPECT_FALSE(QFileInfo::exists(path("wb.XLS")));
    const test::Workbook wb = test::readWorkbook(path("wb.xlsx"));
    ASSERT_TRUE(wb.ok);
    EXPECT_EQ(wb.cells["A1"].text, "WBE");
    for (int i = 0; i < 3; ++i) {
        const test::WorkbookCell c = wb.cells[QStringLiteral("A%1").arg(i + 2)];
        EXPECT_FALSE(c.isText);
        // Cells are numbers, not text, and equal the shown text after trimming its padding.
        EXPECT_EQ(c.number, shown[i].trimmed().toDouble()) << i;
    }
    // Only the header and the three values: four cells.
    EXPECT_EQ(wb.cells.size(), 4);
}

TEST_F(CliExport, HomeSettingsGiveHeaderAndDecimalComma) {
    QTemporaryDir home;
    // SAVEFORMAT=1 adds the column name as a header line, and KOMMA=1 writes decimal commas.
    test::writeAll(home.filePath("QUALIPROF.INI"), "[QUALIPROF]\r\nSAVEFORMAT=1\r\nKOMMA=1\r\n");
    const test::CliResult r = cli(
        QStringList{"--home", home.path(), "--format", "txt", "--out", "komma.txt"} + washboard);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.json(3)["header_lines"].toArray(), QJsonArray{"WBE"});
    EXPECT_TRUE(r.json(3)["komma"].toBool());
    // Splitting on LF leaves each line's CR in place, hence the trailing CR in the expectations.
    const QList<QByteArray> lines = test::readAll(path("komma.txt")).split('\n');
    EXPECT_EQ(lines[0], "WBE\r");
    // The first value is the first file's text with its point replaced by a comma.
    EXPECT_EQ(lines[1], shownValue(r.json(0)).replace('.', ',').toLatin1() + "\r");
}

TEST_F(CliExport, UsageErrorsWriteNothing) {
    const struct {
        const char* why;
        QStringList args;
    } cases[] = {
        {"modes mixed", {"--format", "txt", "--out", "u.txt", "wb1.QPI", "flute.QPI"}},
        {"roll", {"--format", "txt", "--out", "u.txt", "roll.QPI"}},
        {"embossing", {"--format", "txt", "--out", "u.txt", "emb.QPI"}},
        {"unknown format", {"--format", "csv", "--out", "u.txt", "wb1.QPI"}},
        {"no format", {"--out", "u.txt", "wb1.QPI"}},
        {"no out", {"--format", "txt", "wb1.QPI"}},
        {"no file", {"--format", "txt", "--out", "u.txt"}},
        {"text under a workbook name", {"--format", "txt", "--out", "u.xlsx", "wb1.QPI"}},
    };
    // Every usage error exits 2 before any line is printed.
    for (const auto& c : cases) {
        const test::CliResult r = cli(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.why;
        EXPECT_TRUE(r.lines.isEmpty()) << c.why;
    }
    // Neither target name was created by any of the cases.
    EXPECT_FALSE(QFileInfo::exists(path("u.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("u.xlsx")));
}

TEST_F(CliExport, FailedFileOrWriteExitsOne) {
    // A missing file fails on its line; the rest is exported.
    const test::CliResult missing =
        cli({"--format", "txt", "--out", "two.txt", "wb1.QPI", "gone.QPI", "wb3.QPI"});
    EXPECT_EQ(missing.exitCode, 1);
    ASSERT_EQ(missing.lines.size(), 4);
    // Its line, the second, carries the error; the summary still counts the two exported files and
    // reports bytes.
    EXPECT_TRUE(missing.json(1).contains("error"));
    EXPECT_EQ(missing.json(3)["count"].toInt(), 2);
    EXPECT_TRUE(missing.json(3).contains("bytes"));
    // The file starts with the first and third values, CR LF between them, with the missing one
    // left out.
    EXPECT_TRUE(test::readAll(path("two.txt"))
                    .startsWith(shownValue(missing.json(2))
                                    .prepend(shownValue(missing.json(0)) + "\r\n")
                                    .toLatin1()));

    // A file cannot be written below a file: the reason instead of the size.
    test::writeAll(path("plain"), "x");
    const test::CliResult blocked = cli({"--format", "xlsx", "--out", "plain/r", "wb1.QPI"});
    EXPECT_EQ(blocked.exitCode, 1);
    // The extension is appended and the path is shown with native separators.
    EXPECT_EQ(blocked.json(1)["out"].toString(), QDir::toNativeSeparators("plain/r.xlsx"));
    EXPECT_FALSE(blocked.json(1).contains("bytes"));
    EXPECT_FALSE(blocked.json(1)["error"].toString().isEmpty());
}

}  // namespace
}  // namespace qp
