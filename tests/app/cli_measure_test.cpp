/*
 * Runs the measure command on synthetic scans in a temporary folder and checks the JSON or CSV it
 * prints for each file; the fixture writes a 5680-sample washboard scan to wb.QPI before every
 * test. The tests cover values in the display unit, the profile arrays, settings from a --home
 * folder, unreadable files, and images with no mode, no line or no flute. They also cover CSV
 * quoting and refused command lines. A file that cannot be read makes the exit 1 while later files
 * are still measured; a bad command line gives exit 2 and no output.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "core/inifile.h"
#include "core/sample_image.h"
#include "test_support.h"
#include "washboard_scan.h"

namespace qp {
namespace {

using test::CliResult;
using test::runQualiprofCli;

using testing::washboardScan;

class CliMeasure : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // An ASSERT here stops the test before its body runs; the image is stored as PNG even
        // under a .QPI name.
        ASSERT_TRUE(SaveBmpAsPNG(washboardScan(5680, 8), path("wb.QPI")));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(CliMeasure, WashboardScanGivesItsValuesInTheDisplayUnit) {
    const CliResult r = runQualiprofCli({"measure", "wb.QPI"}, dir.path());
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.lines.size(), 1);
    // Keys in the documented order.
    EXPECT_TRUE(
        r.lines[0].startsWith(R"({"file":"wb.QPI","marker":1,"mode":"washboard","unit":"mm",)"))
        << r.lines[0].constData();
    const QJsonObject o = r.json(0);
    EXPECT_EQ(o["scan_length"].toInt(), 5680);
    EXPECT_NEAR(o["base_c"].toDouble(), 4000, 20);
    EXPECT_NEAR(o["base_m"].toDouble(), 0, 0.01);
    EXPECT_EQ(o["circle"].toArray().size(), 3);
    // Waves of 4 pixels: the profile lies on average 40 tenths below the crest lines, plus 5 per
    // sample, times 0.15, through the default depth factor 0.6 (less a little extraction
    // smoothing).
    const double px = o["wbe_px"].toDouble();
    // Worked through: 0.6 × 0.15 × (40 + 5) = 4.05 pixels, with 0.4 of room for the smoothing.
    EXPECT_NEAR(px, 0.6 * 0.15 * (40 + 5), 0.4);
    // Pixels are counted at 3600 per inch, so 4.05 px gives 4.05 × 25.4 / 3600 ≈ 0.0286 mm.
    EXPECT_DOUBLE_EQ(o["wbe"].toDouble(), px * 25.4 / 3600);  // default calibration scale
    EXPECT_TRUE(o["wbe_text"].toString().endsWith(" mm"));
    // Without --profile the line arrays are left out.
    EXPECT_FALSE(o.contains("long_line"));
    EXPECT_FALSE(o.contains("error"));
}

TEST_F(CliMeasure, ProfileAddsBothLinesOverTheScanLength) {
    const CliResult r = runQualiprofCli({"measure", "--profile", path("wb.QPI")}, dir.path());
    ASSERT_EQ(r.exitCode, 0);
    const QJsonObject o = r.json(0);
    // The file field echoes the argument as given, here an absolute path.
    EXPECT_EQ(o["file"].toString(), path("wb.QPI"));
    const QJsonArray a = o["long_line"].toArray(), s = o["smooth_line"].toArray();
    // One entry per sample of the scan length.
    ASSERT_EQ(a.size(), 5680);
    ASSERT_EQ(s.size(), 5680);
    EXPECT_NEAR(a[2840].toInt(), 4000, 60);
    EXPECT_NEAR(s[2840].toInt(), 4000, 60);
}

TEST_F(CliMeasure, SettingsComeFromTheHomeFolder) {
    QTemporaryDir home;
    IniFile ini(home.filePath("QUALIPROF.INI"));
    // UNITS_mm=2 selects mil and DIGITS=0 selects no decimals, as the checks below expect.
    ASSERT_TRUE(ini.writeText("QUALIPROF", "UNITS_mm", "2"));
    ASSERT_TRUE(ini.writeText("QUALIPROF", "DIGITS", "0"));
    const CliResult r = runQualiprofCli({"measure", "--home", home.path(), "wb.QPI"}, dir.path());
    ASSERT_EQ(r.exitCode, 0);
    const QJsonObject o = r.json(0);
    EXPECT_EQ(o["unit"].toString(), "mil");
    // A mil is a thousandth of an inch, so 4.05 px gives 4.05 × 1000 / 3600 = 1.125 mil.
    EXPECT_DOUBLE_EQ(o["wbe"].toDouble(), o["wbe_px"].toDouble() * 1000 / 3600);
    const QString text = o["wbe_text"].toString();
    EXPECT_TRUE(text.endsWith(" mil")) << text.toStdString();
    EXPECT_FALSE(text.contains('.')) << text.toStdString();  // no decimals for mil at DIGITS 0
}

TEST_F(CliMeasure, FilesThatCannotBeMeasuredCarryAnErrorAndTheOthersGoOn) {
    QFile bad(path("bad.QPI"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    // The same image as wb.QPI under a .png name ends up among the errors, so here the name, not
    // the content, decides.
    ASSERT_TRUE(SaveBmpAsPNG(washboardScan(5680, 8), path("scan.png")));
    const CliResult r =
        runQualiprofCli({"measure", "missing.QPI", "bad.QPI", "scan.png", "wb.QPI"}, dir.path());
    // Any failed file makes the exit 1, yet all four lines are printed in argument order and the
    // last file is measured.
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(r.lines.size(), 4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(r.json(i)["error"].toString().isEmpty()) << r.lines[i].constData();
        EXPECT_FALSE(r.json(i).contains("wbe")) << i;
    }
    EXPECT_EQ(r.json(0)["file"].toString(), "missing.QPI");
    EXPECT_FALSE(r.json(3).contains("error"));
    EXPECT_EQ(r.json(3)["mode"].toString(), "washboard");
}

TEST_F(CliMeasure, AnImageWithoutAModeIsReadButNotFound) {
    QImage img(1280, 830, QImage::Format_BGR888);
    img.fill(Qt::black);  // marker 0: no mode
    ASSERT_TRUE(SaveBmpAsPNG(img, path("plain.QPI")));
    const CliResult r = runQualiprofCli({"measure", "plain.QPI"}, dir.path());
    ASSERT_EQ(r.exitCode, 0);
    // Exit 0, since a readable image without a mode is no failure; the whole line is compared, so
    // keys and their order count.
    EXPECT_EQ(r.lines.value(0), R"({"file":"plain.QPI","marker":0,"mode":"none","unit":"mm",)"
                                R"("found":false,"reason":"the image carries no measuring mode"})");
}

// Scans without a measurable line of light are read (exit 0) but give no value, where a flat
// liner gives 0 and is found.
TEST_F(CliMeasure, ScansWithoutALineSayWhyAndAFlatLinerIsFound) {
    // A uniform image of one grey at the given length, marked as a washboard scan, so there is no
    // line of light to extract.
    auto scan = [](int L, int grey) {
        QImage img(L, 830, QImage::Format_BGR888);
        img.fill(QColor(grey, grey, grey));
        WriteModeMarker(img, CR_WASHBOARD);
        WriteScanLength(img, L);
        return img;
    };
    // Black gives no line of light, white is overexposed and length 3 is too short; flat.QPI, a
    // washboard of depth 0, is found with a value near 0.
    ASSERT_TRUE(SaveBmpAsPNG(scan(5680, 0), path("black.QPI")));
    ASSERT_TRUE(SaveBmpAsPNG(scan(5680, 255), path("saturated.QPI")));
    ASSERT_TRUE(SaveBmpAsPNG(scan(3, 0), path("tiny.QPI")));
    ASSERT_TRUE(SaveBmpAsPNG(washboardScan(5680, 0), path("flat.QPI")));
    const CliResult r = runQualiprofCli(
        {"measure", "black.QPI", "saturated.QPI", "tiny.QPI", "flat.QPI", "wb.QPI"}, dir.path());
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.lines.size(), 5);
    struct Expect {
        bool found;
        const char* reason;
    } expect[] = {{false, "No line of light"},
                  {false, "overexposed"},
                  {false, "too short"},
                  {true, ""},
                  {true, ""}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(r.lines[i].constData());
        const QJsonObject o = r.json(i);
        // The default is the opposite of the expectation, so a missing found key fails the check.
        EXPECT_EQ(o["found"].toBool(!expect[i].found), expect[i].found);
        EXPECT_TRUE(o["reason"].toString().contains(expect[i].reason));
        // reason appears only on scans that were not found; for found ones, contains("") holds on
        // the empty string.
        EXPECT_EQ(o.contains("reason"), !expect[i].found);
        EXPECT_FALSE(o.contains("error"));
        if (!expect[i].found) {
            EXPECT_EQ(o["wbe_text"].toString(), "");
        } else {
            EXPECT_TRUE(o["wbe_text"].toString().endsWith(" mm"));
        }
    }
    EXPECT_NEAR(r.json(3)["wbe"].toDouble(), 0, 0.01);
}

// A flute image in which the analysis finds no flute (no light, or a strip of a few rows cut
// from a good image) says so; it must not read as a measurement with empty values.
TEST_F(CliMeasure, FluteImagesWithoutAFluteSayWhy) {
    ASSERT_EQ(runQualiprofCli({"render", "flute", "--out", "good.QPI"}, dir.path()).exitCode, 0);
    QImage good(path("good.QPI"));
    ASSERT_FALSE(good.isNull());
    QImage dark(1280, 1300, QImage::Format_BGR888);
    dark.fill(Qt::black);
    QImage strip = good.copy(0, 300, good.width(), 5);  // through the line of light
    // Both get the flute marker so that they are analysed as flute images.
    for (QImage* img : {&dark, &strip})
        WriteModeMarker(*img, CR_FLUTE);
    ASSERT_TRUE(SaveBmpAsPNG(dark, path("dark.QPI")));
    ASSERT_TRUE(SaveBmpAsPNG(strip, path("strip.QPI")));
    const CliResult r =
        runQualiprofCli({"measure", "dark.QPI", "strip.QPI", "good.QPI"}, dir.path());
    ASSERT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.lines.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(r.lines[i].constData());
        const QJsonObject o = r.json(i);
        const bool found = i == 2;
        EXPECT_EQ(o["found"].toBool(!found), found);
        EXPECT_EQ(o["reason"].toString(), found ? "" : "No flute found");
        // height is a number only when a flute was found.
        EXPECT_EQ(o["height"].isDouble(), found);
    }
}

TEST_F(CliMeasure, CsvHasAHeaderAndOneRowPerFile) {
    // A comma in the file name forces its CSV field to be quoted.
    ASSERT_TRUE(QFile::copy(path("wb.QPI"), path("a,b.QPI")));
    const CliResult r =
        runQualiprofCli({"measure", "--csv", "wb.QPI", "a,b.QPI", "missing.QPI"}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    ASSERT_EQ(r.lines.size(), 4);
    const QList<QByteArray> header = r.lines[0].split(',');
    EXPECT_EQ(header.mid(0, 5), (QList<QByteArray>{"file", "marker", "mode", "unit", "error"}));
    for (const char* col : {"scan_length", "circle_kr", "wbe_px", "wbe", "wbe_text"})
        EXPECT_TRUE(header.contains(col)) << col;
    EXPECT_FALSE(header.contains("long_line"));
    const qsizetype wbeCol = header.indexOf("wbe_px");
    const QList<QByteArray> row = r.lines[1].split(',');
    // The row for wb.QPI has no quoted field, so splitting on commas gives as many cells as the
    // header has.
    ASSERT_EQ(row.size(), header.size());
    EXPECT_EQ(row[0], "wb.QPI");
    EXPECT_EQ(row[2], "washboard");
    EXPECT_GT(row[wbeCol].toDouble(), 0);
    EXPECT_TRUE(r.lines[2].startsWith("\"a,b.QPI\",1,washboard,mm,,"));
    // A missing file fills only file and error; marker, mode and unit stay empty.
    EXPECT_TRUE(r.lines[3].startsWith("missing.QPI,,,,missing.QPI does not exist,"));
}

TEST_F(CliMeasure, BadCommandLinesAreRefused) {
    for (const QStringList& args :
         {QStringList{"measure"}, QStringList{"measure", "--bogus", "wb.QPI"},
          QStringList{"measure", "--home"},
          QStringList{"measure", "--home", path("nothere"), "wb.QPI"}}) {
        const CliResult r = runQualiprofCli(args, dir.path());
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.lines.isEmpty());
    }
}

}  // namespace
}  // namespace qp
