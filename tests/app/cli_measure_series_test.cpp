/*
 * Runs measure --series through the command line and checks its output: one JSON line per file,
 * with added and wbe_px, then a closing line with the series summary. Rendered washboard scans of
 * rising depth must give rising values and matching statistics. A scan without a line of light is
 * reported but left out. Mixed modes, a mode without a series and --csv are refused with exit 2
 * before anything is printed.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "core/sample_image.h"
#include "test_paths.h"
#include "test_support.h"
#include "washboard_scan.h"

namespace qp {
namespace {

// The result cut down to what these tests read, with the error stream as text.
struct CliRun {
    int exitCode = -1;
    QList<QByteArray> lines;
    QString err;
};

CliRun cli(const QStringList& args, const QString& workDir) {
    const test::CliResult r = test::runQualiprofCli(args, workDir);
    return {r.exitCode, r.lines, r.errText()};
}

// A line that is not a JSON object yields an empty object, whose fields then read as their
// defaults.
QJsonObject json(const QByteArray& line) {
    return QJsonDocument::fromJson(line).object();
}

TEST(CliMeasureSeries, ThreeRenderedWashboardScansMakeOneSeries) {
    QTemporaryDir dir;
    QStringList files;
    for (const char* depth : {"0.1", "0.2", "0.35"}) {
        // Names such as wb0.1.QPI, one file per depth.
        const QString f = QStringLiteral("wb%1.QPI").arg(depth);
        const CliRun r = cli({"render", "washboard", "--depth", depth, "--out", f}, dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        files << f;
    }
    const CliRun r = cli(QStringList{"measure", "--series"} + files, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Three lines for the files plus the summary line.
    ASSERT_EQ(r.lines.size(), 4);
    std::vector<double> wbe;
    for (int i = 0; i < 3; ++i) {
        const QJsonObject o = json(r.lines[i]);
        EXPECT_TRUE(o["added"].toBool());
        wbe.push_back(o["wbe_px"].toDouble());
    }
    // Different depths: a series of three different values, each file's load kept it going.
    EXPECT_LT(wbe[0], wbe[1]);
    EXPECT_LT(wbe[1], wbe[2]);
    // The summary opens with its keys in this fixed order; count and stored are both 3 because
    // every file was added.
    EXPECT_TRUE(r.lines[3].startsWith(R"({"series":{"mode":"washboard","count":3,"stored":3,)"))
        << r.lines[3].constData();
    const QJsonObject s = json(r.lines[3])["series"].toObject();
    const QJsonObject q = s["wbe"].toObject();
    EXPECT_NEAR(q["mean"].toDouble(), (wbe[0] + wbe[1] + wbe[2]) / 3, 1e-9);
    // The depths rise, so the last file holds the largest value and the first the smallest.
    EXPECT_EQ(q["max"].toDouble(), wbe[2]);
    EXPECT_EQ(q["min"].toDouble(), wbe[0]);
    EXPECT_GT(q["std"].toDouble(), 0);
    EXPECT_FALSE(q["text"].toObject()["mean"].toString().isEmpty());
}

// A scan without a line of light is read but not added: its 0 would enter the series as a flat
// liner.
TEST(CliMeasureSeries, AScanWithoutALineStaysOutOfTheSeries) {
    QTemporaryDir dir;
    ASSERT_TRUE(SaveBmpAsPNG(testing::washboardScan(5680, 8), dir.filePath("wb.QPI")));
    QImage black(5680, 830, QImage::Format_BGR888);
    black.fill(Qt::black);
    WriteModeMarker(black, CR_WASHBOARD);
    WriteScanLength(black, 5680);
    ASSERT_TRUE(SaveBmpAsPNG(black, dir.filePath("black.QPI")));
    // wb.QPI is given twice and counts both times, so the series holds 2, while the black scan
    // between them is read but not added.
    const CliRun r = cli({"measure", "--series", "wb.QPI", "black.QPI", "wb.QPI"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 4);
    const bool added[] = {true, false, true};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(json(r.lines[i])["added"].toBool(), added[i]) << r.lines[i].constData();
    // With true as the default, a missing found key fails the check as well.
    EXPECT_FALSE(json(r.lines[1])["found"].toBool(true));
    EXPECT_EQ(json(r.lines[3])["series"].toObject()["count"].toInt(), 2) << r.lines[3].constData();
}

TEST(CliMeasureSeries, FilesOfDifferentModesOrWithoutASeriesAreRefused) {
    QTemporaryDir dir;
    QImage wb = testing::washboardScan(5680, 8);
    ASSERT_TRUE(SaveBmpAsPNG(wb, dir.filePath("wb.QPI")));
    QImage crease = wb;
    // The same pixels under a crease marker make a second mode.
    WriteModeMarker(crease, CR_CREASE);
    ASSERT_TRUE(SaveBmpAsPNG(crease, dir.filePath("crease.QPI")));
    QImage emboss(1280, 830, QImage::Format_BGR888);
    emboss.fill(Qt::black);
    WriteModeMarker(emboss, CR_EMBOSSING);
    ASSERT_TRUE(SaveBmpAsPNG(emboss, dir.filePath("emboss.QPI")));

    const struct {
        QStringList args;
        const char* mentions;
    } cases[] = {
        {{"wb.QPI", "crease.QPI"}, "one mode"},
        {{"emboss.QPI"}, "keeps no series"},
        {{"--csv", "wb.QPI"}, "--csv"},
    };
    // Each is refused with exit 2 and nothing on standard output; the error stream names the
    // cause.
    for (const auto& c : cases) {
        const CliRun r = cli(QStringList{"measure", "--series"} + c.args, dir.path());
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.lines.isEmpty());
        EXPECT_TRUE(r.err.contains(c.mentions)) << r.err.toStdString();
    }
}

}  // namespace
}  // namespace qp
