/*
 * Runs the command-line program's render subcommand as a child process and checks what it
 * produces: a help text that covers the bench's whole mode table, refusals of bad arguments, QPI
 * images with their JSON truth files, byte-identical output for a repeated seed, and a folder of
 * camera frames. render() puts the subcommand word first and collects the exit code and both text
 * streams. readJson turns each truth file into an object for field checks.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "core/sample_image.h"
#include "device/virtual_bench.h"
#include "test_paths.h"
#include "test_support.h"

namespace qp {
namespace {

// The default of -1 matches neither 0 nor 2, the exit codes the tests look for.
struct RenderRun {
    int exitCode = -1;
    QString out;
    QString err;
};

RenderRun render(const QStringList& args) {
    // The subcommand goes first, so each test passes only the mode and its options.
    const test::CliResult r = test::runQualiprofCli(QStringList{"render"} + args);
    return {r.exitCode, r.outText(), r.errText()};
}

QJsonObject readJson(const QString& path) {
    QFile f(path);
    // A file that cannot be opened, or that holds invalid JSON, yields an empty object. Every
    // lookup on it then gives empty values, and the assertions report a mismatch instead of
    // crashing.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

TEST(CliRender, HelpListsEveryModeAndItsParameters) {
    const RenderRun r = render({"--help"});
    ASSERT_EQ(r.exitCode, 0);
    // Each mode of the bench table must appear at the start of a line as "name - ", and each of
    // its parameters as a --option, so a mode or parameter added without help text fails here.
    for (const bench::BenchMode& m : bench::benchModes()) {
        EXPECT_TRUE(r.out.contains("\n" + m.name + " - ")) << m.name.toStdString();
        for (const bench::BenchParam& p : m.params)
            EXPECT_TRUE(r.out.contains("--" + p.name)) << p.name.toStdString();
    }
    // The list-valued options and the seed are checked once, with their value forms, not once per
    // mode.
    EXPECT_TRUE(r.out.contains("--depth N,N,..."));
    EXPECT_TRUE(r.out.contains("--period N,N,..."));
    EXPECT_TRUE(r.out.contains("--seed N"));
}

TEST(CliRender, RefusesMissingOutputAndBadParameters) {
    QTemporaryDir dir;
    const QString out = dir.filePath("x.QPI");
    // Each case pairs its arguments with a word the error stream must contain, so the message has
    // to name the actual problem.
    const struct {
        QStringList args;
        const char* mentions;
    } cases[] = {
        {{"washboard"}, "--out"},
        {{"washboard", "--depth", "-1", "--out", out}, "--depth"},
        {{"washboard", "--wobble", "1", "--out", out}, "--wobble"},
        {{"washboard", "--depth", "0.1", "--depth", "0.2", "--out", out}, "twice"},
        {{"washboard", "--out"}, "needs a value"},
        {{"nonsense", "--out", out}, "unknown mode"},
    };
    for (const auto& c : cases) {
        const RenderRun r = render(c.args);
        // Every case here is a usage error, which is exit code 2.
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.mentions)) << r.err.toStdString();
    }
    // No case may leave the output file behind, not even those that did name it with --out.
    EXPECT_FALSE(QFile::exists(out));
}

TEST(CliRender, WritesTheCapturedImageAsQpiWithItsTruth) {
    QTemporaryDir dir;
    const struct {
        QStringList args;
        int marker;
    } cases[] = {
        {{"flute", "--flute", "F", "--seed", "3"}, CR_FLUTE},
        {{"rollp", "--height", "1.1"}, CR_ROLLP},
        {{"embossing", "--shape", "plateau"}, CR_EMBOSSING},
        {{"calib-bead"}, CR_BEAD},
    };
    for (const auto& c : cases) {
        // The output is named after the mode, so the truth path is the same base name with a .json
        // extension.
        const QString out = dir.filePath(c.args[0] + ".QPI");
        const RenderRun r = render(c.args + QStringList{"--out", out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        QImage img;
        ASSERT_TRUE(LoadBmpAsPng(img, out));
        // Every mode here gives a 1280 by 1300 image, and its truth holds one lineRows entry for
        // each of the 1280 columns.
        EXPECT_EQ(img.size(), QSize(1280, 1300));
        EXPECT_EQ(ReadModeMarker(img), c.marker);
        const QJsonObject truth = readJson(dir.filePath(c.args[0] + ".json"));
        EXPECT_EQ(truth["mode"].toString(), c.args[0]);
        EXPECT_EQ(truth["lineRows"].toArray().size(), 1280);
        EXPECT_FALSE(truth["features"].toObject().isEmpty());
    }
    // The same seed renders the same file.
    const QString again = dir.filePath("again.QPI");
    // A second render with identical arguments, including --seed 3, must match the first file byte
    // for byte.
    ASSERT_EQ(render({"flute", "--flute", "F", "--seed", "3", "--out", again}).exitCode, 0);
    QFile a(dir.filePath("flute.QPI")), b(again);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST(CliRender, WritesTheCameraFrames) {
    QTemporaryDir dir;
    const QString frames = dir.filePath("frames");
    // --frames takes a folder instead of --out and fills it with frame0.png to frame3.png plus a
    // truth.json that lists them.
    const RenderRun r = render({"roll", "--frames", frames});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject truth = readJson(QDir(frames).filePath("truth.json"));
    const QJsonArray list = truth["frames"].toArray();
    ASSERT_EQ(list.size(), 4);
    for (int i = 0; i < 4; ++i) {
        QImage img;
        ASSERT_TRUE(LoadBmpAsPng(img, QDir(frames).filePath(QString("frame%1.png").arg(i))));
        // Frames are 1280 by 1024, unlike the 1300 rows of the QPI images above, and each listed
        // frame must carry a positive weight.
        EXPECT_EQ(img.size(), QSize(1280, 1024));
        EXPECT_GT(list[i].toObject()["weight"].toDouble(), 0);
    }
}

}  // namespace
}  // namespace qp
