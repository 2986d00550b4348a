// qualiprof-cli on roll images and the roll type list: measure's roll fields and rolltypes.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "core/sample_image.h"
#include "device/bench_test_util.h"
#include "modes/roll.h"
#include "modes/roll_bias.h"
#include "test_paths.h"
#include "test_support.h"

namespace qp {
namespace {

using test::CliResult;
using test::runQualiprofCli;

// The stored demo images are taken by absolute path from the source tree, so they are found
// whatever the working folder.
const QString kImages = sourcePath("/data/home/Images/");

class CliRoll : public ::testing::Test {
  protected:
    // Every test writes into dir, so an unusable temporary folder stops the test at once.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // A roll image of the given size and fill, with its mode marker.
    void writeImage(const QString& name, int w, int h, Qt::GlobalColor fill, int marker = CR_ROLL) {
        QImage img(w, h, QImage::Format_BGR888);
        img.fill(fill);
        // The marker is taken as an int so callers can pass the CR_ constants, and it is cast back
        // to TCREASETYPE here.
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
    const CliResult r = runQualiprofCli(
        {"measure", "--profile", kImages + "roll.QPI", kImages + "rollbs.QPI"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.lines.value(0).toStdString();
    ASSERT_EQ(r.lines.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QJsonObject o = r.json(i);
        // A fresh session measures every roll file in the first roll mode.
        EXPECT_EQ(o["roll_mode"].toString(), "roll");
        EXPECT_TRUE(o["found"].toBool());
        // Height must be within 2.5 % after the bias and pitch within 1 %. Flutes per metre is
        // 1000 / 3.5 = 285.7.
        EXPECT_NEAR(o["height_px"].toDouble() / expected, 1, 0.025);
        EXPECT_NEAR(o["pitch_px"].toDouble() / 496.06, 1, 0.01);
        EXPECT_NEAR(o["flutes_per_m"].toDouble(), 285.7, 3);
        // The mm height converts pixels at 3600 per inch: 170 px × 25.4 / 3600 = 1.199 mm.
        EXPECT_NEAR(o["height"].toDouble(), o["height_px"].toDouble() * 25.4 / 3600, 1e-9);
        EXPECT_EQ(o["height_text"].toString(), QString::number(o["height"].toDouble(), 'f', 2));
        const QJsonObject rec = o["record"].toObject();
        for (const char* k :
             {"maxpos", "lpos", "rpos", "sx", "sy",  "sr",  "lx",  "ly", "lr", "rx", "ry",
              "rr",     "h",    "w",    "bc", "ptl", "ptr", "ptm", "lm", "lc", "ba", "lot"})
            EXPECT_TRUE(rec.contains(k)) << k;
        // The profile and edge hold 1281 entries, for columns 0 to 1280, and the maximum lies near
        // the centre column 640.
        EXPECT_NEAR(rec["maxpos"].toInt(), 640, 5);
        EXPECT_EQ(o["profile"].toArray().size(), 1281);
        const QJsonArray edge = o["edge"].toArray();
        ASSERT_EQ(edge.size(), 1281);
        EXPECT_EQ(edge[1280].toInt(), 0);
        EXPECT_EQ(edge[640].toInt() % 10, 0);
    }
}

TEST_F(CliRoll, RollModeOptionPressesThatButtonFirst) {
    const CliResult r =
        runQualiprofCli({"measure", "--roll-mode", "rollbs", kImages + "rollbs.QPI"}, dir.path());
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.json(0)["roll_mode"].toString(), "rollbs");
    EXPECT_TRUE(r.json(0)["found"].toBool());
    EXPECT_EQ(runQualiprofCli({"measure", "--roll-mode", "flute", kImages + "roll.QPI"}, dir.path())
                  .exitCode,
              2);
}

TEST_F(CliRoll, ImagesWithoutARollReportWhy) {
    // Each image carries a roll-family marker, so each is measured as a roll but contains none.
    writeImage("black.QPI", 1280, 1300, Qt::black);
    writeImage("white.QPI", 1280, 1300, Qt::white, CR_ROLLP);
    writeImage("short.QPI", 1280, 830, Qt::gray, CR_ROLLBS);
    writeImage("tiny.QPI", 10, 10, Qt::black);
    const CliResult r =
        runQualiprofCli({"measure", "black.QPI", "white.QPI", "short.QPI", "tiny.QPI"}, dir.path());
    ASSERT_EQ(r.lines.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QJsonObject o = r.json(i);
        EXPECT_FALSE(o["found"].toBool()) << i;
        EXPECT_FALSE(o["reason"].toString().isEmpty()) << i;
        // Missing values are JSON null rather than 0, the text is empty and the record's maxpos is
        // 0.
        for (const char* k : {"height_px", "pitch_px", "flutes_per_m", "height", "pitch"})
            EXPECT_TRUE(o[k].isNull()) << i << " " << k;
        EXPECT_EQ(o["height_text"].toString(), "") << i;
        EXPECT_EQ(o["record"].toObject()["maxpos"].toInt(), 0) << i;
    }
}

// Roll type R7: positions 100, 500 and 900 mm, nominal height 4.7 mm, limits 80 and 130
// thousandths.
QByteArray rollTypeR7() {
    // The fields are tab-separated. Positions fill slots 0 to 2 and zeros pad slots 3 to 50. 4700
    // is read as 4.7 mm, and 80000 and 130000 as 80 and 130 thousandths. The line ends with a tab
    // and CRLF.
    QByteArray line = "R7\tchrome\tnote\t2500\t420\tC\t4700\t8500\t3\t100\t500\t900";
    for (int i = 3; i < 51; ++i)
        line += "\t0";
    return line + "\t80000\t130000\t\r\n";
}

TEST_F(CliRoll, RollTypesPrintsTheListAsRead) {
    // The extra CRLF adds a blank line, and "short\tline" has only two fields. Both still count as
    // types, so the summary reports 3 types and 0 unread lines.
    test::writeAll(path("ROLLTYPELIST.TXT"), rollTypeR7() + "\r\nshort\tline\r\n");
    const CliResult r = runQualiprofCli({"rolltypes", "--home", dir.path()}, dir.path());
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

TEST_F(CliRoll, RollStatAddAppendsTheSeriesLineAndShowChartsIt) {
    test::writeAll(path("ROLLTYPELIST.TXT"), rollTypeR7());
    const QString roll = kImages + "roll.QPI";
    // Each call records the stored roll image for one roll number and stamp, with dir as home.
    auto add = [&](const QString& number, const QString& stamp) {
        return runQualiprofCli({"rollstat", "add", "--home", dir.path(), "--type", "R7", "--roll",
                                number, "--stamp", stamp, roll},
                               dir.path());
    };
    const CliResult first = add("12", "20240131_094501");
    ASSERT_EQ(first.exitCode, 0) << first.lines.join('\n').toStdString();
    ASSERT_EQ(first.lines.size(), 2);  // the file's measure line, then the statistics line
    const QJsonObject measured = first.json(0);
    EXPECT_TRUE(measured["found"].toBool());
    EXPECT_EQ(measured["count"].toInt(), 1);
    const QString height = measured["height_text"].toString();
    const QString pitch = measured["pitch_text"].toString();
    QJsonObject o = first.json(1);
    EXPECT_EQ(o["roll_part"].toString(), "R7-12");
    EXPECT_TRUE(o["rollstat"].toString().endsWith("ROLLRep/R7-12.txt"));
    // Positions not measured yet record 0.
    const QString zero = QString::number(0.0, 'f', height.section('.', 1).size());
    QStringList fields = o["line"].toString().split('\t');
    for (QString& field : fields)
        field = field.trimmed();  // the numbers as StrUnits writes them, maybe padded
    // The fields are: stamp, three heights, three pitches, the unit, and an empty field after the
    // final tab. Only the first position holds a value.
    EXPECT_EQ(fields,
              QStringList({"20240131_094501", height, zero, zero, pitch, zero, zero, "mm", ""}));
    EXPECT_EQ(o["count"].toInt(), 1);
    // A second add for the same roll appends to the file, which then holds two CRLF lines.
    o = add("12", "20240201_101500").json(1);
    EXPECT_EQ(o["count"].toInt(), 2);
    // filePath keeps an absolute path as it is and resolves a relative one against the working
    // folder.
    const QString file = QDir(dir.path()).filePath(o["rollstat"].toString());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count("\r\n"), 2);

    const CliResult shown =
        runQualiprofCli({"rollstat", "show", "--type", "R7", "--roll", "12"}, dir.path());
    ASSERT_EQ(shown.exitCode, 0);
    const QJsonObject chart = shown.json(0);
    // Each position gets a series titled H_<position>mm for height or P_<position>mm for pitch,
    // holding [stamp, value] points in recorded order.
    const QJsonArray h = chart["height"].toArray();
    ASSERT_EQ(h.size(), 3);
    EXPECT_EQ(h[0].toObject()["title"].toString(), "H_100mm");
    EXPECT_EQ(h[2].toObject()["title"].toString(), "H_900mm");
    EXPECT_EQ(chart["pitch"].toArray()[1].toObject()["title"].toString(), "P_500mm");
    const QJsonArray points = h[0].toObject()["points"].toArray();
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].toArray()[0].toString(), "20240131_094501");
    EXPECT_EQ(points[1].toArray()[0].toString(), "20240201_101500");
    EXPECT_DOUBLE_EQ(points[0].toArray()[1].toDouble(), height.toDouble());
    const QJsonArray ref = chart["reference"].toArray();
    ASSERT_EQ(ref.size(), 3);
    // The reference lines are the nominal 4.7 mm, then 4.7 − 0.080 = 4.62 and 4.7 − 0.130 = 4.57.
    const double limits[3] = {4.7, 4.62, 4.57};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(ref[k].toObject()["points"].toArray()[1].toArray()[1].toDouble(), limits[k],
                    1e-9);

    // Wrong use: usage errors exit 2, an unknown type or an unreadable file exit 1.
    struct Bad {
        QStringList args;
        int code;
    } bad[] = {
        {{"rollstat", "add", "--type", "R7", roll}, 2},
        {{"rollstat", "add", "--type", "R7", "--roll", "1", "--stamp", "2024-01-31", roll}, 2},
        {{"rollstat", "list"}, 2},
        {{"rollstat", "add", "--type", "R9", "--roll", "1", roll}, 1},
        {{"rollstat", "add", "--type", "R7", "--roll", "1", "missing.QPI"}, 1},
    };
    for (const Bad& b : bad) {
        const CliResult r = runQualiprofCli(b.args, dir.path());
        EXPECT_EQ(r.exitCode, b.code) << b.args.join(' ').toStdString();
        if (b.code == 1) {
            EXPECT_TRUE(r.json(int(r.lines.size()) - 1).contains("error"));
        }
    }
    // None of the refused adds for roll 1 may create its statistics file.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).dir().filePath("R7-1.txt")));
}

TEST_F(CliRoll, RollNumbersOfAnyTextStayInTheRollFolderAndListAsTyped) {
    test::writeAll(path("ROLLTYPELIST.TXT"), rollTypeR7());
    // Numbers containing separators, drive prefixes, reserved names, dots, padding spaces,
    // wildcards, non-ASCII letters or nothing at all must each be accepted and reported exactly as
    // typed.
    const QStringList numbers = {"12",  "../x", "a/b", "C:\\x", "CON", "..",
                                 " 7 ", "x*?",  "<>|", "50%",   "Ünï", ""};
    QString folder;
    for (const QString& n : numbers) {
        const CliResult r = runQualiprofCli({"rollstat", "add", "--type", "R7", "--roll", n,
                                             "--stamp", "20240131_094501", kImages + "roll.QPI"},
                                            dir.path());
        ASSERT_EQ(r.exitCode, 0) << n.toStdString() << r.lines.join('\n').toStdString();
        const QJsonObject o = r.json(1);
        EXPECT_EQ(o["roll_part"].toString(), "R7-" + n);
        const QFileInfo written(QDir(dir.path()).filePath(o["rollstat"].toString()));
        EXPECT_TRUE(written.exists()) << n.toStdString();
        EXPECT_EQ(written.dir().dirName(), "ROLLRep") << n.toStdString();
        // canonicalPath resolves ".." and links, so a number that escaped ROLLRep would show up as
        // a different folder.
        if (folder.isEmpty()) folder = written.canonicalPath();
        EXPECT_EQ(written.canonicalPath(), folder) << n.toStdString();
    }
    // One file per number means no two numbers collapsed onto the same file name.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), numbers.size());
    const CliResult r = runQualiprofCli({"rollstat", "show", "--type", "R7"}, dir.path());
    ASSERT_EQ(r.exitCode, 0);
    QStringList listed;
    for (const QJsonValue& v : r.json(0)["rolls"].toArray())
        listed.append(v.toString());
    QStringList expected;
    for (const QString& n : numbers)
        expected.append("R7-" + n);
    // Both lists are sorted because the listing order is not part of the check.
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
}

// A roll report that fails records nothing, however often it is tried.
TEST_F(CliRoll, AFailedRollReportAddsNoStatisticsLine) {
    test::writeAll(path("ROLLTYPELIST.TXT"), rollTypeR7());
    const QStringList args = {"report",        "--out", "/nonexistent/x.pdf", "--roll-type", "R7",
                              "--roll-number", "1",     kImages + "roll.QPI"};
    // A second attempt must also leave no file behind.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const CliResult r = runQualiprofCli(args, dir.path());
        EXPECT_EQ(r.exitCode, 1);
    }
    EXPECT_FALSE(QFileInfo::exists(path("ROLLRep/R7-1.txt")));
    QStringList ok = args;
    // Dropping "--out" and its path lets the report write to its default place, and that
    // successful run records exactly one line.
    ok.remove(1, 2);
    ASSERT_EQ(runQualiprofCli(ok, dir.path()).exitCode, 0);
    EXPECT_EQ(test::readAll(path("ROLLRep/R7-1.txt")).count("\r\n"), 1);
}

// Type "A" and type "A-B" with roll numbers that spell the same roll part keep two files.
TEST_F(CliRoll, RollTypesWithDashesKeepTheirRollsApart) {
    QByteArray a = rollTypeR7(), ab = rollTypeR7();
    // The first two bytes, "R7", are replaced. Type A with roll "B-C" and type A-B with roll "C"
    // both spell "A-B-C".
    a.replace(0, 2, "A");
    ab.replace(0, 2, "A-B");
    test::writeAll(path("ROLLTYPELIST.TXT"), a + ab);
    const QString roll = kImages + "roll.QPI";
    ASSERT_EQ(runQualiprofCli({"rollstat", "add", "--type", "A-B", "--roll", "C", roll}, dir.path())
                  .exitCode,
              0);
    ASSERT_EQ(runQualiprofCli({"rollstat", "add", "--type", "A", "--roll", "B-C", roll}, dir.path())
                  .exitCode,
              0);
    for (const char* type : {"A", "A-B"}) {
        const CliResult r = runQualiprofCli({"rollstat", "show", "--type", type}, dir.path());
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.json(0)["rolls"].toArray(), QJsonArray{"A-B-C"}) << type;
    }
    const CliResult shown =
        runQualiprofCli({"rollstat", "show", "--type", "A", "--roll", "B-C"}, dir.path());
    // One point means the A-B entry was not merged into type A's roll.
    EXPECT_EQ(shown.json(0)["height"].toArray()[0].toObject()["points"].toArray().size(), 1);
}

// Captures through the acquisition and the simulated instrument, over rolls of several sizes,
// positions and colours: the capture's own analysis gives the rendered height and pitch within
// the method's tolerance (roll_bias.h; the bench test's 2.5 % of the height after the bias and 1 %
// of the pitch), and a stored band-wise capture measures as it was captured.
TEST_F(CliRoll, CapturedRollsGiveTheirGeometryAndMeasureAsStored) {
    // Pitch tolerance: 1 % where both valleys lie within about 450 columns of the centre (the
    // bench test's range); a 7 mm pitch puts them 496 columns out, where the view's distortion
    // is left to the linear trapezoid correction: measured 1.7 % short, so 2 % there.
    struct Case {
        const char* mode;
        QMap<QString, QString> values;
        // Pitch tolerance defaults to 1 %; only the 7 mm case overrides it.
        double pitchTol = 0.01;
    } cases[] = {
        {"roll", {}},
        {"rollp",
         {{"height", "0.5"}, {"pitch", "2.5"}, {"tip-radius", "0.25"}, {"valley-radius", "0.3"}}},
        {"rollbs",
         {{"height", "3"}, {"pitch", "7"}, {"tip-radius", "1"}, {"valley-radius", "1.2"}},
         0.02},
        {"roll", {{"tilt", "1.5"}, {"colour", "darkgray"}}},
        {"rollp", {{"offset", "0.4"}, {"colour", "gray"}}},
        {"rollbs", {{"offset", "-0.6"}}},
    };
    int k = 0;
    for (const Case& c : cases) {
        std::string what = c.mode;
        QStringList args{"capture", c.mode};
        // Each value becomes a --key value option, in QMap key order, and what collects them for
        // failure messages.
        for (auto it = c.values.begin(); it != c.values.end(); ++it) {
            args << "--" + it.key() << it.value();
            what += " " + it.key().toStdString() + "=" + it.value().toStdString();
        }
        const QString out = path(QString("cap%1.QPI").arg(k++));
        const CliResult cap = runQualiprofCli(args << "--out" << out, dir.path());
        ASSERT_EQ(cap.exitCode, 0) << what;
        // The capture's own analysis is on its last output line.
        const QJsonObject o = cap.json(int(cap.lines.size()) - 1);
        ASSERT_TRUE(o["found"].toBool()) << what << " " << o["reason"].toString().toStdString();

        // The truth of the same sample (same parameters, same seed) rendered here.
        const bench::BenchSetup setup = bench::testing::setupFor(c.mode, c.values);
        bench::FrameRenderer renderer;
        const QJsonObject truth = bench::benchTruth(setup, bench::renderCapture(setup, renderer));
        const QJsonObject f = truth["features"].toObject();
        const QJsonObject cam = truth["camera"].toObject();
        // The expected height is the true height in pixels times the bias factor for this mode's
        // GLF, radii and camera scale.
        const double factor = testing::expectedRollHeightFactor(
            rollGLF(setup.mode), f["heightMm"].toDouble(), f["tipRadiusMm"].toDouble(),
            f["valleyRadiusMm"].toDouble(), cam["rowsPerMm"].toDouble(),
            cam["columnsPerMm"].toDouble());
        EXPECT_NEAR(o["height_px"].toDouble() / (f["heightPx"].toDouble() * factor), 1, 0.025)
            << what;
        EXPECT_NEAR(o["pitch_px"].toDouble() / f["pitchPx"].toDouble(), 1, c.pitchTol) << what;

        // Only rollbs captures are measured again. The stored file must give exactly the same JSON
        // values for every listed key.
        if (QString(c.mode) == "rollbs") {
            const CliResult mea =
                runQualiprofCli({"measure", "--roll-mode", "rollbs", out}, dir.path());
            ASSERT_EQ(mea.exitCode, 0) << what;
            const QJsonObject m = mea.json(0);
            for (const char* key :
                 {"roll_mode", "found", "height_px", "pitch_px", "flutes_per_m", "record"})
                EXPECT_EQ(o[key], m[key]) << what << " " << key;
        }
    }
}

}  // namespace
}  // namespace qp
