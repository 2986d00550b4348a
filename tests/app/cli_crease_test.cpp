// The command line on crease scans: a capture measures as its stored image, the crease values
// and the record are printed, and --standard judges against the database beside the program.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "test_paths.h"
#include "test_support.h"

namespace qp {
namespace {

// Exit code and the two output streams as text.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

CliRun cli(const QString& home, const QStringList& args) {
    // The home is the working folder, with a limit of 180000 ms for each run.
    const test::CliResult r = test::runQualiprofCli(args, home, 180000);
    return {r.exitCode, r.outText(), r.errText()};
}

// A command may print several lines; the result is the last non-empty one parsed as an object, or
// an empty object when nothing was printed.
QJsonObject lastJsonLine(const QString& out) {
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QJsonObject()
                           : QJsonDocument::fromJson(lines.last().toUtf8()).object();
}

TEST(CliCrease, CaptureMeasuresAsItsStoredImageWithEveryCreaseField) {
    QTemporaryDir home;
    const QString out = home.filePath("c.QPI");
    // Captures a crease of depth 0.5 into c.QPI; its printed values should equal those of
    // measuring the stored file.
    const CliRun cap = cli(home.path(), {"capture", "crease", "--depth", "0.5", "--out", out});
    ASSERT_EQ(cap.exitCode, 0) << cap.err.toStdString();
    const CliRun mea = cli(home.path(), {"measure", "--profile", out});
    ASSERT_EQ(mea.exitCode, 0) << mea.err.toStdString();
    const QJsonObject c = lastJsonLine(cap.out), m = lastJsonLine(mea.out);
    EXPECT_TRUE(m.value("found").toBool());
    // height_px is converted to millimetres at 25.4 mm per inch and 3600 pixels per inch and must
    // lie within 0.04 of the requested 0.5; about 71 px gives 0.50 mm.
    EXPECT_NEAR(m.value("height_px").toDouble() * 25.4 / 3600, 0.5, 0.04);
    // Every one of these fields must be present in the measurement and equal to the capture's
    // value, texts included.
    for (const char* key :
         {"base_m", "base_c", "height_px", "width_px", "width2_px", "symmetry_px", "cavity",
          "height_text", "width_text", "width2_text", "symmetry_text", "cavity_text", "record"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(m.contains(key));
        EXPECT_EQ(c.value(key), m.value(key));
    }
    const QJsonObject rec = m.value("record").toObject();
    // The record object must keep each named entry.
    for (const char* key : {"maxpos", "lpos", "rpos", "spunkt", "h", "w", "w50", "F", "lm", "lc",
                            "rm", "rc", "bm", "bc", "ba", "ptl", "ptr", "ptm", "lot"})
        EXPECT_TRUE(rec.contains(key)) << key;
    // The profile holds 1280 values, and long_line holds as many as scan_length says.
    EXPECT_EQ(m.value("profile").toArray().size(), 1280);
    EXPECT_EQ(m.value("long_line").toArray().size(), m.value("scan_length").toInt());
}

TEST(CliCrease, StandardJudgesTheJudgedQuantities) {
    QTemporaryDir home;
    const QString out = home.filePath("c.QPI");
    // render writes a stored crease image of depth 0.4.
    ASSERT_EQ(cli(home.path(), {"render", "crease", "--depth", "0.4", "--out", out}).exitCode, 0);
    // Only the depth is judged until a flag is set.
    CliRun r = cli(home.path(), {"measure", "--standard", "GD2 300 g/m2", out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // tolerance maps each judged quantity to in or out; QJsonObject::keys returns the keys sorted.
    QJsonObject t = lastJsonLine(r.out).value("tolerance").toObject();
    EXPECT_EQ(t.keys(), QStringList({"height"}));
    EXPECT_EQ(t.value("height").toString(), "in");  // 0.40 mm against 0.40 +- 0.08

    {
        // The scope closes the file, so its contents are on disk before the next run reads them.
        QFile ini(home.filePath("QUALIPROF.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[QUALIPROF]\r\nCHECKWIDTH=1\r\nCHECKCAVITY=1\r\n");
    }
    r = cli(home.path(), {"measure", "--standard", "GD2 300 g/m2", out});
    t = lastJsonLine(r.out).value("tolerance").toObject();
    // With CHECKWIDTH and CHECKCAVITY set, width and cavity are judged as well, listed in sorted
    // key order.
    EXPECT_EQ(t.keys(), QStringList({"cavity", "height", "width"}));

    // An unknown standard fails with a nonzero exit and names the standard in the error.
    r = cli(home.path(), {"measure", "--standard", "no such standard", out});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(lastJsonLine(r.out).value("error").toString().contains("no such standard"));
}

// The cavity is an area: the grid, the single-value pages of the report, the export and the
// command line's texts all show the same square millimetres for every crease of a series.
TEST(CliCrease, EveryPlaceShowsTheCavityTheGridShows) {
    QTemporaryDir home;
    QStringList files, cavities;
    // In this order, cavities[0] is the middle depth, [1] the smallest and [2] the largest.
    for (const char* depth : {"0.38", "0.25", "0.50"}) {
        const QString out = home.filePath(QStringLiteral("c%1.QPI").arg(depth));
        ASSERT_EQ(cli(home.path(), {"render", "crease", "--depth", depth, "--out", out}).exitCode,
                  0);
        const CliRun m = cli(home.path(), {"measure", out});
        ASSERT_EQ(m.exitCode, 0) << m.err.toStdString();
        const QJsonObject o = lastJsonLine(m.out);
        cavities << o.value("cavity_text").toString().trimmed();
        // The number is the same area the text shows.
        EXPECT_EQ(QString::number(o.value("cavity").toDouble(), 'f', 2), cavities.last());
        files << out;
    }
    // A deeper bead has the larger cavity, well under a square millimetre for these beads.
    EXPECT_LT(cavities[1].toDouble(), cavities[0].toDouble());
    EXPECT_LT(cavities[0].toDouble(), cavities[2].toDouble());
    EXPECT_LT(cavities[2].toDouble(), 2.0);

    const CliRun r = cli(home.path(), QStringList{"report", "--layout"} + files);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject rep = lastJsonLine(r.out);
    const QJsonArray grid = rep["grids"].toObject()["SetupGrid"].toArray();
    // Row 5 of SetupGrid carries the cavity: column 0 is its label and column 1 matches the last
    // file's text.
    EXPECT_EQ(grid[5].toArray()[1].toString().trimmed(), cavities.last());
    const QString label = grid[5].toArray()[0].toString();
    // Rows of single values: each labelled row's values lie on its line, left to right.
    const QJsonArray elements = rep["elements"].toArray();
    QStringList printed;
    // On pages from 2 on, each element whose text is the cavity label starts a row; the elements
    // on the same page and y to its right, sorted by x, are that row's values.
    for (const QJsonValue& v : elements) {
        const QJsonObject e = v.toObject();
        if (e["page"].toInt() < 2 || e["text"].toString() != label) continue;
        std::vector<std::pair<double, QString>> row;
        for (const QJsonValue& w : elements) {
            const QJsonObject o = w.toObject();
            if (o["page"] == e["page"] && o["y"] == e["y"] && o["x"].toDouble() > e["x"].toDouble())
                row.push_back({o["x"].toDouble(), o["text"].toString().trimmed()});
        }
        std::sort(row.begin(), row.end());
        for (const auto& [x, t] : row)
            printed << t;
    }
    // Joined over all rows, the values must be the three cavities in file order.
    EXPECT_EQ(printed, cavities);

    const QString txt = home.filePath("series.txt");
    ASSERT_EQ(
        cli(home.path(), QStringList{"export", "--format", "txt", "--out", txt} + files).exitCode,
        0);
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The text export is read as Latin-1 with CR LF line ends.
    const QStringList lines = QString::fromLatin1(f.readAll()).split("\r\n");
    QStringList exported;
    for (const QString& line : lines) {
        const QStringList cells = line.split('\t');
        // Data rows have at least five tab-separated cells and a first cell starting with a digit;
        // the fifth cell is the cavity.
        if (cells.size() >= 5 && !cells[0].isEmpty() && cells[0][0].isDigit())
            exported << cells[4].trimmed();
    }
    ASSERT_EQ(exported.size(), 3) << txt.toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(exported[i].toDouble(), cavities[i].toDouble(), 0.0051) << i;
}

}  // namespace
}  // namespace qp
