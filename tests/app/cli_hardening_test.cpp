// Hostile configurations, damaged disks and oversized requests at the command line.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include "core/sample_image.h"
#include "test_paths.h"
#include "test_support.h"
#include "washboard_scan.h"

namespace qp {
namespace {

using test::CliResult;
using test::readAll;
using test::writeAll;

CliResult cli(const QStringList& args, const QString& workDir) {
    return test::runQualiprofCli(args, workDir);
}

bool warns(const QJsonObject& o, const QString& what) {
    for (const QJsonValue& w : o["warnings"].toArray())
        if (w.toString().contains(what)) return true;
    return false;
}

class CliHardening : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid() && home.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString ini() const { return home.filePath("QUALIPROF.INI"); }
    // Names of the folder's entries other than the given ones (temporary files left behind).
    QStringList others(const QString& folder, const QStringList& expected) const {
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QString& e : expected)
            names.removeAll(e);
        return names;
    }
    QTemporaryDir dir;
    QTemporaryDir home;
};

// Each value is used as the nearest valid one, the command says so in its output, and the file
// keeps what it holds.
TEST_F(CliHardening, SettingsOutOfRangeAreUsedInRangeAndListed) {
    const struct {
        const char* command;
        QByteArray ini;
        const char* field;
        double expected;
        const char* warning;
    } cases[] = {
        {"calibration", "[QUALIPROFCAL]\r\nTOP=2147483647\r\n", "CorrTop", 1023, "TOP=2147483647"},
        {"calibration", "[QUALIPROFCAL]\r\nTOP=2147483547\r\n", "top", 923, "TOP=2147483547"},
        {"calibration", "[QUALIPROFCAL]\r\nGAIN=2147483647\r\n", "Gain", 220, "GAIN="},
        {"calibration", "[QUALIPROFCAL]\r\nSHGRAY=-2147483648\r\n", "SHGRAY", 0, "SHGRAY="},
        {"calibration", "[QUALIPROFCAL]\r\nSHUTTER=-1\r\nSHBLACK=99\r\n", "SHBLACK", 18,
         "SHUTTER=-1"},
        {"settings", "[QUALIPROF]\r\nWBEFILTER=830\r\n", "WBEFilter", 10, "WBEFILTER=830"},
        {"settings", "[QUALIPROF]\r\nDIGITS=5\r\n", "digits", 2, "DIGITS=5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini.constData());
        writeAll(ini(), c.ini);
        const CliResult r = cli({c.command, "--home", home.path()}, dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QJsonObject o = r.json(0);
        EXPECT_EQ(o[c.field].toDouble(), c.expected) << r.lines.value(0).constData();
        EXPECT_TRUE(warns(o, c.warning)) << r.lines.value(0).constData();
        EXPECT_EQ(readAll(ini()), c.ini);
    }
    // Values in range: no warnings key at all.
    writeAll(ini(), "[QUALIPROFCAL]\r\nTOP=923\r\n");
    const CliResult r = cli({"calibration", "--home", home.path()}, dir.path());
    EXPECT_FALSE(r.json(0).contains("warnings")) << r.lines.value(0).constData();
}

// The largest filter strength of a hand-edited file is filter 10 (it used to run 2^31 passes).
TEST_F(CliHardening, HugeWashboardFilterMeasuresAsTheStrongestFilter) {
    ASSERT_TRUE(SaveBmpAsPNG(testing::washboardScan(5680, 8), path("wb.QPI")));
    writeAll(ini(), "[QUALIPROF]\r\nWBEFILTER=10\r\n");
    const CliResult strongest = cli({"measure", "--home", home.path(), "wb.QPI"}, dir.path());
    ASSERT_EQ(strongest.exitCode, 0);
    for (const char* value : {"830", "2147483647"}) {
        writeAll(ini(), QByteArray("[QUALIPROF]\r\nWBEFILTER=") + value + "\r\n");
        const CliResult r = cli({"measure", "--home", home.path(), "wb.QPI"}, dir.path());
        ASSERT_EQ(r.exitCode, 0) << value;
        EXPECT_EQ(r.json(0)["wbe"].toDouble(), strongest.json(0)["wbe"].toDouble()) << value;
        EXPECT_TRUE(warns(r.json(0), QString("WBEFILTER=") + value));
    }
}

// Commands that only measure store nothing: not even on a home the program may not write.
TEST_F(CliHardening, MeasuringARollLeavesTheConfigurationAlone) {
    ASSERT_EQ(cli({"render", "rollp", "--out", path("roll.QPI")}, dir.path()).exitCode, 0);
    const QByteArray settings = "[QUALIPROF]\r\nLanguage=English\r\n";
    writeAll(ini(), settings);
    const CliResult measured = cli({"measure", "--home", home.path(), "roll.QPI"}, dir.path());
    EXPECT_EQ(measured.exitCode, 0) << measured.err.constData();
    EXPECT_EQ(measured.json(0)["mode"].toString(), "rollp");
    const CliResult captured =
        cli({"capture", "rollp", "--home", home.path(), "--out", path("cap.QPI")}, dir.path());
    EXPECT_EQ(captured.exitCode, 0) << captured.err.constData();
    EXPECT_EQ(readAll(ini()), settings);
    EXPECT_EQ(others(home.path(), {"QUALIPROF.INI"}), QStringList());
}

// Damaged numbers are never measured with: each is named with its file, and the default is
// used. A decimal comma is a number.
TEST_F(CliHardening, ValuesThatAreNotNumbersAreNamedAndReplacedByTheDefault) {
    const struct {
        QByteArray ini;
        const char* field;
        double expected;
        const char* warning;  // nullptr: taken as it stands
    } cases[] = {
        {"ZN1Faktor=abc", "ZNFaktor", 0.6, "QUALIPROF.INI [QUALIPROFCAL] ZN1Faktor=abc"},
        {"ZN1Faktor=", "ZNFaktor", 0.6, "ZN1Faktor="},
        {"ZN1Faktor=0", "ZNFaktor", 0.6, "ZN1Faktor=0 is outside"},
        {"ZN1Faktor=nan", "ZNFaktor", 0.6, "ZN1Faktor=nan"},
        {"ZN1Faktor=0x10", "ZNFaktor", 0.6, "ZN1Faktor=0x10"},
        {"ZN1Faktor=\xEF\xBC\x91", "ZNFaktor", 0.6, "ZN1Faktor="},  // a full-width digit
        {"ZN1Faktor=1e308", "ZNFaktor", 0.6, "ZN1Faktor=1e308"},
        {"ZN1Faktor=0,65", "ZNFaktor", 0.65, nullptr},
        {"ZN1Faktor= 6.5E-01 ", "ZNFaktor", 0.65, nullptr},
        {"ZNOffset=abc", "ZNOffset", 0, "ZNOffset=abc"},
        {"PixelPerInch=0", "PixelPerInch", 3600, "PixelPerInch=0"},
        {"PixelPerInch=abc", "PixelPerInch", 3600, "PixelPerInch=abc"},
        {"PixelPerInch=nan", "PixelPerInch", 3600, "PixelPerInch=nan"},
        {"ROLLSLOPE=1.5", "ROLLSLOPE", 1, "ROLLSLOPE=1.5 is not a whole number"},
        {"TOOLCAL=1e308", "TOOLCAL", 1, "TOOLCAL=1e308"},
        {"LUTXW1=1e308", "LUTXW", 0, "LUTXW1=1e308"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini.constData());
        const QByteArray settings = "[QUALIPROFCAL]\r\n" + c.ini + "\r\n";
        writeAll(ini(), settings);
        const CliResult r = cli({"calibration", "--home", home.path()}, dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QJsonObject o = r.json(0);
        const QJsonValue v = o[c.field];
        EXPECT_NEAR(v.isArray() ? v.toArray()[1].toDouble() : v.toDouble(), c.expected, 1e-12)
            << r.lines.value(0).constData();
        if (c.warning)
            EXPECT_TRUE(warns(o, c.warning)) << r.lines.value(0).constData();
        else
            EXPECT_FALSE(o.contains("warnings")) << r.lines.value(0).constData();
        EXPECT_EQ(readAll(ini()), settings);
    }
    // A measurement says so too.
    writeAll(ini(),
             "[QUALIPROFCAL]\r\nZN1Faktor=abc\r\n[QUALIPROF]\r\nWBEFILTER=3\r\n"
             "[QUALIPROFCAL]\r\nWBFilerM=abc\r\n");
    const CliResult m =
        cli({"measure", "--home", home.path(), sourcePath("/data/home/Images/washboard.QPI")},
            dir.path());
    ASSERT_EQ(m.exitCode, 0) << m.err.constData();
    EXPECT_TRUE(warns(m.json(0), "ZN1Faktor=abc")) << m.lines.value(0).constData();
    EXPECT_TRUE(warns(m.json(0), "WBFilerM=abc")) << m.lines.value(0).constData();
    EXPECT_GT(m.json(0)["wbe"].toDouble(), 0) << m.lines.value(0).constData();
}

// measure, capture, report and export of a flute image with a flute chosen change no
// configuration: not the file's bytes (UTF-16 too), and no file where there was none.
TEST_F(CliHardening, CommandsThatMeasureWriteNothingButTheirOutputs) {
    const QString flute = sourcePath("/data/home/Images/flute.QPI");
    const QList<QStringList> commands = {
        {"measure", "--flute", "E", flute},
        {"measure", flute},
        {"report", "--flute", "E", "--out", path("r.pdf"), flute},
        {"export", "--format", "txt", "--out", path("e.txt"), flute},
        {"capture", "flute", "--out", path("cap.QPI")},
    };
    QByteArray utf16("\xFF\xFE", 2);
    for (const QChar c : QStringLiteral("[QUALIPROF]\r\nLanguage=English\r\n")) {
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    for (const QByteArray& settings :
         {QByteArray(), QByteArray("[QUALIPROF]\r\nUNITS_mm=0\r\n"), utf16}) {
        QFile::remove(ini());
        if (!settings.isEmpty()) writeAll(ini(), settings);
        for (QStringList c : commands) {
            const int at = c[0] == "capture" ? 2 : 1;  // after capture's MODE
            c.insert(at, home.path());
            c.insert(at, "--home");
            const CliResult r = cli(c, dir.path());
            EXPECT_EQ(r.exitCode, 0) << c.join(' ').toStdString() << r.err.constData();
            if (settings.isEmpty())
                EXPECT_FALSE(QFileInfo::exists(ini())) << c.join(' ').toStdString();
            else
                EXPECT_EQ(readAll(ini()), settings) << c.join(' ').toStdString();
        }
        EXPECT_EQ(others(home.path(), {"QUALIPROF.INI"}), QStringList());
    }
}

// An image and its truth are written together: when the truth cannot be written, the old pair
// stays as it was and no temporary file is left.
TEST_F(CliHardening, RenderWritesAnImageAndItsTruthTogether) {
    ASSERT_EQ(cli({"render", "washboard", "--out", path("s.QPI")}, dir.path()).exitCode, 0);
    const QByteArray oldImage = readAll(path("s.QPI"));
    ASSERT_FALSE(oldImage.isEmpty());
    // The truth's name is taken by a folder now: the second file cannot be written.
    ASSERT_TRUE(QFile::remove(path("s.json")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("s.json"));
    CliResult r = cli({"render", "washboard", "--seed", "9", "--out", path("s.QPI")}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("s.json")) << r.err.constData();
    EXPECT_EQ(readAll(path("s.QPI")), oldImage);
    EXPECT_EQ(others(dir.path(), {"s.QPI", "s.json"}), QStringList());

    // Frames: none is written when their truth cannot be.
    ASSERT_TRUE(QDir(dir.path()).mkpath("frames/truth.json"));
    r = cli({"render", "roll", "--frames", path("frames")}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(others(path("frames"), {"truth.json"}), QStringList());
}

TEST_F(CliHardening, RenderRefusesOverlongLists) {
    QStringList many;
    for (int i = 0; i < 65; ++i)
        many << "0.1";
    const QString list = many.join(',');
    for (const char* param : {"--depth", "--period", "--phase"}) {
        const CliResult r =
            cli({"render", "washboard", param, list, "--out", path("x.QPI")}, dir.path());
        EXPECT_EQ(r.exitCode, 2) << param;
        EXPECT_TRUE(r.err.contains("at most 64")) << r.err.constData();
    }
    EXPECT_FALSE(QFile::exists(path("x.QPI")));
}

}  // namespace
}  // namespace qp
