/*
 * Runs the command-line program in a temporary home directory to capture, render, measure and
 * report sample images, and reads the last JSON line of its output. The capture tests check the
 * reported mode marker and frame count, then reload the stored file to check that the marker in
 * its pixels matches. Measuring a stored capture must give exactly the values the capture printed,
 * and flute measurements are judged against a chosen or automatically picked flute. Bad requests
 * must end with exit code 2, name the problem on stderr and write no file.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "core/sample_image.h"
#include "test_paths.h"
#include "test_support.h"

namespace qp {
namespace {

// Holds the exit code and the whole stdout and stderr texts of one run.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Each run is given the test's home directory, so runs within one test share its files and
// settings.
CliRun cli(const QString& home, const QStringList& args) {
    const test::CliResult r = test::runQualiprofCli(args, home);
    return {r.exitCode, r.outText(), r.errText()};
}

QJsonObject lastJsonLine(const QString& out) {
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    // An empty output gives an empty object, whose lookups yield undefined values that fail the
    // comparisons.
    return lines.isEmpty() ? QJsonObject()
                           : QJsonDocument::fromJson(lines.last().toUtf8()).object();
}

TEST(CliCapture, CapturesEachKindOfSampleThroughTheAcquisition) {
    struct Case {
        const char* mode;
        QStringList params;
        int marker;
        int frames;
    };
    // Each row gives a mode, its extra arguments, and the marker and frame count the run must
    // report.
    const Case cases[] = {
        {"washboard", {"--depth", "0.4", "--seed", "5"}, 1, 6},
        {"flute", {}, 2, 3},
        {"embossing", {}, 4, 0},
        {"rollp", {}, 6, 0},
    };
    QTemporaryDir home;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // One home directory serves all cases; naming each file after its mode keeps the cases
        // from overwriting each other.
        const QString out = home.filePath(QString("%1.QPI").arg(c.mode));
        const CliRun r =
            cli(home.path(), QStringList{"capture", c.mode} + c.params + QStringList{"--out", out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonObject o = lastJsonLine(r.out);
        EXPECT_EQ(o.value("marker").toInt(), c.marker);
        EXPECT_EQ(o.value("frames").toInt(), c.frames);
        EXPECT_EQ(o.value("file").toString(), out);
        QImage img;
        QString error;
        // Reading the marker back from the pixels checks that the stored file, and not only the
        // printed line, carries the mode.
        ASSERT_TRUE(LoadBmpAsPng(img, out, &error)) << error.toStdString();
        EXPECT_EQ(ReadModeMarker(img), c.marker);
    }
}

// The capture analyses the frames it stitched; measuring the stored image must give the same
// numbers, or a saved sample would not reproduce what the operator saw.
TEST(CliCapture, WashboardCaptureMeasuresAsItsStoredImage) {
    QTemporaryDir home;
    const QString out = home.filePath("wb.QPI");
    const CliRun cap = cli(home.path(), {"capture", "washboard", "--depth", "0.5", "--period", "9",
                                         "--seed", "11", "--out", out});
    ASSERT_EQ(cap.exitCode, 0) << cap.err.toStdString();
    const CliRun mea = cli(home.path(), {"measure", out});
    ASSERT_EQ(mea.exitCode, 0) << mea.err.toStdString();
    const QJsonObject c = lastJsonLine(cap.out), m = lastJsonLine(mea.out);
    ASSERT_TRUE(c.contains("wbe_px"));
    EXPECT_GT(c.value("wbe_px").toDouble(), 0.0);
    // QJsonValue equality is exact, so any difference in rounding or text between capture and
    // measure fails here.
    for (const char* key : {"scan_length", "base_m", "base_c", "wbe_px", "wbe", "wbe_text"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(c.value(key), m.value(key));
    }
}

TEST(CliCapture, FluteCaptureMeasuresAsItsStoredImageAndIsJudged) {
    QTemporaryDir home;
    const QString out = home.filePath("f.QPI");
    const CliRun cap = cli(home.path(), {"capture", "flute", "--flute", "F", "--out", out});
    ASSERT_EQ(cap.exitCode, 0) << cap.err.toStdString();
    const CliRun mea = cli(home.path(), {"measure", "--profile", out});
    ASSERT_EQ(mea.exitCode, 0) << mea.err.toStdString();
    const QJsonObject c = lastJsonLine(cap.out), m = lastJsonLine(mea.out);
    EXPECT_GT(c.value("height_px").toDouble(), 0.0);
    for (const char* key :
         {"height_px", "pitch_px", "flutes_per_m", "height", "pitch", "flute", "record"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(c.value(key), m.value(key));
    }
    // Without a chosen flute, no flute is named and there is no judged object, but the profile
    // array is still printed.
    EXPECT_TRUE(m.value("flute").isNull());
    EXPECT_EQ(m.value("profile").toArray().size(), 1281);
    EXPECT_FALSE(m.contains("judged"));

    // The nominal "F" flute, chosen: its material is added and both values are within.
    const CliRun judged = cli(home.path(), {"measure", "--flute", "F", out});
    ASSERT_EQ(judged.exitCode, 0) << judged.err.toStdString();
    const QJsonObject j = lastJsonLine(judged.out);
    EXPECT_EQ(j.value("flute").toString(), "F");
    // The 1e-9 tolerance means the chosen flute's height must be exactly the plain height plus
    // 0.07.
    EXPECT_NEAR(j.value("height").toDouble(), m.value("height").toDouble() + 0.07, 1e-9);
    EXPECT_EQ(j.value("judged").toObject().value("pitch").toString(), "in");
    // "AUTO" picks the flute nearest the height seen (0.65 mm without material: "G", 0.55).
    const QJsonObject a = lastJsonLine(cli(home.path(), {"measure", "--auto", out}).out);
    EXPECT_EQ(a.value("flute").toString(), "G");
    EXPECT_TRUE(a.value("judged").isObject());
    // An unknown flute name is a usage error, exit code 2, like the other refused requests.
    EXPECT_EQ(cli(home.path(), {"measure", "--flute", "nope", out}).exitCode, 2);
}

// A nominal flute is within its own tolerance, even where its height lands on a limit, and the
// output says which material thickness the height includes.
TEST(CliCapture, NominalFlutesAreWithinTheirTolerance) {
    QTemporaryDir home;
    // Each nominal flute is rendered and then measured with itself chosen; a plain measure of the
    // same file must leave material null.
    for (const char* name : {"G", "E", "O"}) {
        SCOPED_TRACE(name);
        const QString out = home.filePath(QStringLiteral("%1.QPI").arg(name));
        ASSERT_EQ(cli(home.path(), {"render", "flute", "--flute", name, "--out", out}).exitCode, 0);
        const QJsonObject j = lastJsonLine(cli(home.path(), {"measure", "--flute", name, out}).out);
        EXPECT_EQ(j.value("judged").toObject().value("height").toString(), "in");
        EXPECT_EQ(j.value("judged").toObject().value("pitch").toString(), "in");
        EXPECT_GT(j.value("material").toDouble(), 0.0);
        const QJsonObject none = lastJsonLine(cli(home.path(), {"measure", out}).out);
        EXPECT_TRUE(none.value("material").isNull());
    }
    // The report says that the heights include the material.
    const CliRun rep =
        cli(home.path(), {"report", "--flute", "G", "--layout", home.filePath("G.QPI")});
    ASSERT_EQ(rep.exitCode, 0) << rep.err.toStdString();
    QStringList texts;
    // The report's layout is printed as an elements array, and the text of each element is
    // gathered to search for the material note.
    for (const QJsonValue& v : lastJsonLine(rep.out).value("elements").toArray())
        texts << v.toObject().value("text").toString();
    EXPECT_TRUE(texts.contains("incl. material 0.050 mm")) << texts.join('|').toStdString();
}

TEST(CliCapture, RefusesBadRequests) {
    QTemporaryDir home;
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"capture", "washboard"}, "--out"},
        {{"capture", "nothing", "--out", "x.QPI"}, "unknown mode"},
        {{"capture", "washboard", "--depth", "deep", "--out", "x.QPI"}, "depth"},
        {{"capture", "washboard", "--out", "x.png"}, ".QPI"},
        {{"capture", "calib-bead", "--out", "x.QPI"}, "calibration"},
    };
    // Every case must fail with exit code 2, name its problem on stderr, and leave no x.QPI in the
    // home directory.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = cli(home.path(), c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(home.filePath("x.QPI")));
    }
}

}  // namespace
}  // namespace qp
