// qualiprof-cli on roll images and the roll type list: measure's roll fields and rolltypes.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "app/cli_run.h"
#include "core/sample_image.h"
#include "modes/roll_bias.h"
#include "test_paths.h"
#include "test_support.h"

namespace qp {
namespace {

using test::CliRun;
using test::runCli;

const QString kImages = sourcePath("/data/home/Images/");

class CliRoll : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // A roll image of the given size and fill, with its mode marker.
    void writeImage(const QString& name, int w, int h, Qt::GlobalColor fill, int marker = CR_ROLL) {
        QImage img(w, h, QImage::Format_BGR888);
        img.fill(fill);
        WriteModeMarker(img, TCREASETYPE(marker));
        ASSERT_TRUE(SaveBmpAsPNG(img, path(name)));
    }
    QTemporaryDir dir;
};

TEST_F(CliRoll, StoredRollImagesGiveHeightAndPitchOfTheirGeometry) {
    // The demo images are rolls of 1.2 mm height and 3.5 mm pitch at 3600 pixels per inch:
    // 170.1 and 496.1 pixels; the height with the method's bias of roll_bias.h.
    const double expected =
        170.08 * testing::expectedRollHeightFactor(0.006, 1.2, 0.45, 0.5, 236.22, 141.73);
    const CliRun r =
        runCli({"measure", "--profile", kImages + "roll.QPI", kImages + "rollbs.QPI"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.lines.value(0).toStdString();
    ASSERT_EQ(r.lines.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject o = r.json(i);
        // A fresh session measures every roll file in the first roll mode.
        EXPECT_EQ(o["roll_mode"].toString(), "roll");
        EXPECT_TRUE(o["found"].toBool());
        EXPECT_NEAR(o["height_px"].toDouble() / expected, 1, 0.025);
        EXPECT_NEAR(o["pitch_px"].toDouble() / 496.06, 1, 0.01);
        EXPECT_NEAR(o["flutes_per_m"].toDouble(), 285.7, 3);
        EXPECT_NEAR(o["height"].toDouble(), o["height_px"].toDouble() * 25.4 / 3600, 1e-9);
        EXPECT_EQ(o["height_text"].toString(), QString::number(o["height"].toDouble(), 'f', 2));
        const QJsonObject rec = o["record"].toObject();
        for (const char* k :
             {"maxpos", "lpos", "rpos", "sx", "sy",  "sr",  "lx",  "ly", "lr", "rx", "ry",
              "rr",     "h",    "w",    "bc", "ptl", "ptr", "ptm", "lm", "lc", "ba", "lot"})
            EXPECT_TRUE(rec.contains(k)) << k;
        EXPECT_NEAR(rec["maxpos"].toInt(), 640, 5);
        EXPECT_EQ(o["profile"].toArray().size(), 1281);
        const QJsonArray edge = o["edge"].toArray();
        ASSERT_EQ(edge.size(), 1281);
        EXPECT_EQ(edge[1280].toInt(), 0);
        EXPECT_EQ(edge[640].toInt() % 10, 0);
    }
}

TEST_F(CliRoll, RollModeOptionPressesThatButtonFirst) {
    const CliRun r =
        runCli({"measure", "--roll-mode", "rollbs", kImages + "rollbs.QPI"}, dir.path());
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.json(0)["roll_mode"].toString(), "rollbs");
    EXPECT_TRUE(r.json(0)["found"].toBool());
    EXPECT_EQ(
        runCli({"measure", "--roll-mode", "flute", kImages + "roll.QPI"}, dir.path()).exitCode, 2);
}

TEST_F(CliRoll, ImagesWithoutARollReportWhy) {
    writeImage("black.QPI", 1280, 1300, Qt::black);
    writeImage("white.QPI", 1280, 1300, Qt::white, CR_ROLLP);
    writeImage("short.QPI", 1280, 830, Qt::gray, CR_ROLLBS);
    writeImage("tiny.QPI", 10, 10, Qt::black);
    const CliRun r =
        runCli({"measure", "black.QPI", "white.QPI", "short.QPI", "tiny.QPI"}, dir.path());
    ASSERT_EQ(r.lines.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QJsonObject o = r.json(i);
        EXPECT_FALSE(o["found"].toBool()) << i;
        EXPECT_FALSE(o["reason"].toString().isEmpty()) << i;
        for (const char* k : {"height_px", "pitch_px", "flutes_per_m", "height", "pitch"})
            EXPECT_TRUE(o[k].isNull()) << i << " " << k;
        EXPECT_EQ(o["height_text"].toString(), "") << i;
        EXPECT_EQ(o["record"].toObject()["maxpos"].toInt(), 0) << i;
    }
}

TEST_F(CliRoll, RollTypesPrintsTheListAsRead) {
    QByteArray file = "R7\tchrome\tnote\t2500\t420\tC\t4700\t8500\t3\t100\t500\t900";
    for (int i = 3; i < 51; ++i)
        file += "\t0";
    file += "\t80000\t130000\t\r\n\r\nshort\tline\r\n";
    test::writeAll(path("ROLLTYPELIST.TXT"), file);
    const CliRun r = runCli({"rolltypes", "--home", dir.path()}, dir.path());
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.lines.size(), 4);
    const QJsonObject t = r.json(0);
    EXPECT_EQ(t["index"].toInt(), 0);
    EXPECT_EQ(t["id"].toString(), "R7");
    EXPECT_EQ(t["w"].toInt(), 2500);
    EXPECT_DOUBLE_EQ(t["fh"].toDouble(), 4.7);
    EXPECT_EQ(t["positions"].toArray(), (QJsonArray{100, 500, 900}));
    EXPECT_DOUBLE_EQ(t["ytol"].toDouble(), 80);
    EXPECT_DOUBLE_EQ(t["rtol"].toDouble(), 130);
    EXPECT_EQ(r.json(1)["id"].toString(), "");  // a blank line is an empty type
    EXPECT_EQ(r.json(2)["id"].toString(), "short");
    EXPECT_EQ(r.json(3)["count"].toInt(), 3);
    EXPECT_EQ(r.json(3)["lines_not_read"].toInt(), 0);
}

}  // namespace
}  // namespace qp
