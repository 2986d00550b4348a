/*
 * Drives the program's report subcommand over five washboard samples that the fixture renders. It
 * checks the single JSON line the program prints, then inspects the PDF it writes with external
 * PDF tools (pdfinfo, pdffonts, pdftotext, pdfimages). SetUp renders the depths in increasing
 * order and stores bare file names, so every later command must run with the temporary folder as
 * its working directory. The tests cover the printed fields and statistics, and the text
 * placement, fonts and image inside the PDF. They also check that failed writes leave existing
 * files untouched, and that usage errors, mixed modes and embossing input exit with code 2.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

#include "core/sample_image.h"
#include "test_paths.h"
#include "test_support.h"
#include "washboard_scan.h"

namespace qp {
namespace {

// Standard output stays as raw lines. last() parses the final line; with no output,
// lines.value(-1) is an empty array, which parses to an empty object.
struct CliRun {
    int exitCode = -1;
    QList<QByteArray> lines;
    QString err;
    QJsonObject last() const {
        return QJsonDocument::fromJson(lines.value(lines.size() - 1)).object();
    }
};

CliRun run(const QString& program, const QStringList& args, const QString& workDir) {
    const test::CliResult r = test::runProgram(program, args, workDir);
    return {r.exitCode, r.lines, r.errText()};
}

// cli always runs the built binary, while run accepts any program, so the disk-full case can start
// the binary through a shell.
CliRun cli(const QStringList& args, const QString& workDir) {
    return run(binaryPath("/qualiprof-cli"), args, workDir);
}

// Only standard output is returned; the tool's exit code is not checked, so a missing tool shows
// up as text mismatches.
QString tool(const QString& name, const QStringList& args) {
    return test::runProgram(name, args).outText();
}

// Five rendered washboard samples of growing depth in a fresh folder.
class CliReport : public ::testing::Test {
  protected:
    void SetUp() override {
        // The depths are passed verbatim, giving names such as wb0.05.QPI. Because depth grows
        // along this list, the measured wbe values checked below must grow in the same order.
        for (const char* depth : {"0.05", "0.1", "0.15", "0.2", "0.25"}) {
            const QString f = QStringLiteral("wb%1.QPI").arg(depth);
            const CliRun r = cli({"render", "washboard", "--depth", depth, "--out", f}, dir.path());
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            files << f;
        }
    }
    QStringList filesIn(const QString& folder) const {
        return QDir(dir.filePath(folder)).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir;
    QStringList files;
};

TEST_F(CliReport, WashboardSeriesReportPrintsWhatTheLayoutSays) {
    // With --layout, the printed line also carries the grids and layout elements that are read
    // further down.
    const CliRun r =
        cli(QStringList{"report", "--comment", "ABC", "--time", "2024-03-05T07:08:09", "--layout"} +
                files,
            dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 1);
    const QJsonObject o = r.last();
    // The PDF goes into WBERep, under a name built from the title, the comment, a double
    // underscore and the --time value written as yyyyMMdd_hhmmss.
    const QString pdf = dir.filePath("WBERep/QUALIPROF_WBE_ABC__20240305_070809.pdf");
    EXPECT_EQ(o["file"].toString(), pdf);
    EXPECT_EQ(o["report"].toString(), "washboard");
    EXPECT_EQ(o["kind"].toInt(), 0);
    EXPECT_EQ(o["mode"].toString(), "washboard");
    EXPECT_EQ(o["count"].toInt(), 5);
    EXPECT_EQ(o["pages"].toInt(), 1);
    EXPECT_EQ(o["stamp"].toString(), "20240305_070809");
    // date_text gives the same time in dd.MM.yyyy-hh:mm:ss form.
    EXPECT_EQ(o["date_text"].toString(), "05.03.2024-07:08:09");
    // The JSON title includes "WBE", while the PDF metadata checked below must read "QUALIPROF
    // REPORT".
    EXPECT_EQ(o["title"].toString(), "QUALIPROF WBE REPORT");
    EXPECT_EQ(o["comment"].toString(), "ABC");

    // The list: each file's value as shown, in order; the statistics row in line with them.
    const QJsonArray m = o["measurements"].toArray();
    ASSERT_EQ(m.size(), 5);
    // WBEStatGrid has one row per file, in argument order, and the first cell holds the shown
    // text. A tolerance of 0.051 covers rounding to one decimal: for example, 0.2449 shown as
    // "0.2" is 0.0449 off.
    const QJsonArray list = o["grids"].toObject()["WBEStatGrid"].toArray();
    std::vector<double> wbe;
    for (int i = 0; i < 5; ++i) {
        wbe.push_back(m[i].toObject()["wbe"].toDouble());
        const QString text = list[i].toArray()[0].toString();
        EXPECT_NEAR(text.toDouble(), wbe.back(), 0.051) << text.toStdString();
        if (i > 0) {
            EXPECT_GT(wbe[size_t(i)], wbe[size_t(i) - 1]);
        }
    }
    // Row 0 is the header and row 1 holds mean, maximum and minimum. Since wbe strictly increases,
    // the maximum is the last file and the minimum the first.
    const QJsonArray stat = o["grids"].toObject()["WBEStatResGrid"].toArray();
    ASSERT_EQ(stat.size(), 2);
    const QJsonArray values = stat[1].toArray();
    double mean = 0;
    for (double v : wbe)
        mean += v / 5;
    EXPECT_NEAR(values[0].toString().toDouble(), mean, 0.051);
    EXPECT_NEAR(values[1].toString().toDouble(), wbe[4], 0.051);
    EXPECT_NEAR(values[2].toString().toDouble(), wbe[0], 0.051);

    // The PDF: A4, one page, the title, Liberation Sans embedded, texts where the layout put
    // them, the analysed picture at its pixel size.
    const QString info = tool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+QUALIPROF REPORT")));
    // A4 in points is 595 by 841 or 842, depending on rounding.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.[0-9]+)? x 84[12]")));
    // mid(2) drops the two header lines of the font table. The regex then requires "yes" in the
    // embedded column, followed by two yes/no columns and the object number.
    const QStringList fonts = tool("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& f : fonts) {
        EXPECT_TRUE(f.contains("LiberationSans")) << f.toStdString();
        EXPECT_TRUE(f.contains(QRegularExpression("\\syes\\s+(yes|no)\\s+(yes|no)\\s+\\d")))
            << f.toStdString();
    }
    // -bbox prints every word as an HTML element with its coordinates. The regex captures xMin,
    // yMin and the word text.
    const QString bbox = tool("pdftotext", {"-bbox", pdf, "-"});
    static const QRegularExpression word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    struct Word {
        double x, y;
        QString text;
    };
    std::vector<Word> words;
    for (auto it = word.globalMatch(bbox); it.hasNext();) {
        const auto mm = it.next();
        words.push_back({mm.captured(1).toDouble(), mm.captured(2).toDouble(), mm.captured(3)});
    }
    int texts = 0;
    for (const QJsonValue& v : o["elements"].toArray()) {
        const QJsonObject e = v.toObject();
        if (e["type"].toString() != "text") continue;
        ++texts;
        // Only the first word of each text element is compared. It is HTML-escaped to match the
        // escaped bbox output, and its top-left corner must lie within 0.5 pt of the element's x
        // and y.
        const QString first = e["text"].toString().section(' ', 0, 0).toHtmlEscaped();
        // Elements whose text starts with a space have an empty first word. They are skipped but
        // still counted.
        if (first.isEmpty()) continue;
        const double x = e["x"].toDouble(), y = e["y"].toDouble();
        const bool found = std::any_of(words.begin(), words.end(), [&](const Word& w) {
            return w.text == first && std::abs(w.x - x) <= 0.5 && std::abs(w.y - y) <= 0.5;
        });
        EXPECT_TRUE(found) << first.toStdString() << " at " << x << "," << y;
    }
    // Requiring more than 15 text elements keeps an empty or near-empty layout from passing
    // without checks.
    EXPECT_GT(texts, 15);
    const QString images = tool("pdfimages", {"-list", pdf});
    // The picture must be embedded at 1280 by 640 pixels, so the check catches a resampled image.
    EXPECT_TRUE(images.contains(QRegularExpression("\\b1280\\s+640\\b"))) << images.toStdString();
}

TEST_F(CliReport, FailedWritesLeaveNothingAndTheOldReportIntact) {
    // A file in place of the report folder.
    test::writeAll(dir.filePath("WBERep"), "in the way");
    CliRun r = cli(QStringList{"report", "--comment", "x"} + files, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.last()["error"].toString().contains("WBERep")) << r.lines.value(0).constData();
    EXPECT_EQ(test::readAll(dir.filePath("WBERep")), "in the way");

    // A full disk while an older report of that name exists.
    const QByteArray old = "%PDF-old report";
    test::writeAll(dir.filePath("old.pdf"), old);
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // ulimit -f 2 caps the size of written files so that writing the PDF fails partway. trap ''
    // XFSZ ignores the size signal, so the write returns an error instead of killing the process.
    // exec replaces the shell with the binary, which arrives as $0.
    r = run("sh",
            {"-c", "ulimit -f 2; trap '' XFSZ; exec \"$0\" \"$@\"", binaryPath("/qualiprof-cli"),
             "report", "--out", "old.pdf", files[0], files[1]},
            dir.path());
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.last().contains("error"));
    EXPECT_EQ(test::readAll(dir.filePath("old.pdf")), old);
    // Hidden files are listed as well, so a leftover temporary file would change the listing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
}

TEST_F(CliReport, UsageErrorsMixedModesAndEmbossingAreRefused) {
    // A black image carrying the embossing marker, which the report must refuse.
    QImage emboss(1280, 830, QImage::Format_BGR888);
    emboss.fill(Qt::black);
    WriteModeMarker(emboss, CR_EMBOSSING);
    ASSERT_TRUE(SaveBmpAsPNG(emboss, dir.filePath("emboss.QPI")));
    // A crease-marked scan. Passing it together with a washboard file mixes modes, which must be
    // refused.
    QImage crease = testing::washboardScan(5680, 8);
    WriteModeMarker(crease, CR_CREASE);
    ASSERT_TRUE(SaveBmpAsPNG(crease, dir.filePath("crease.QPI")));
    // The cases are: no input file, an unparseable --time, a roll option on a washboard file,
    // mixed modes, and embossing alone.
    const QStringList cases[] = {
        {"report"},
        {"report", "--time", "yesterday", files[0]},
        {"report", "--roll-number", "12", files[0]},
        {"report", files[0], "crease.QPI"},
        {"report", "emboss.QPI"},
    };
    for (const QStringList& args : cases) {
        const CliRun r = cli(args, dir.path());
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
    }
    // No refused run may create the report folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("WBERep")));
}

}  // namespace
}  // namespace qp
