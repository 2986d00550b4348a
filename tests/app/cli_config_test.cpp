/*
 * Checks the calibration and settings commands, which print a home folder's configuration as one
 * JSON object. runCli runs the program without a working folder of its own and parses all of
 * stdout as that object. The tests write INI files into a temporary home, or name one with --ini,
 * and compare the printed fields with what they wrote or with the built-in defaults.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include "test_paths.h"
#include "test_support.h"

namespace qp {
namespace {

// Exit code and parsed stdout; json is empty when the output is not a JSON object.
struct CliResult {
    int exitCode = -1;
    QJsonObject json;
};

CliResult runCli(const QStringList& args) {
    const test::CliResult r = test::runQualiprofCli(args);
    return {r.exitCode, QJsonDocument::fromJson(r.out).object()};
}

TEST(CliCalibration, EmptyHomePrintsTheDefaultRecord) {
    QTemporaryDir home;
    // An empty home gives the built-in calibration record; SampleRep is absent from it, and
    // reading creates no INI file.
    const CliResult r = runCli({"calibration", "--home", home.path()});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.json["top"].toInt(), 192);
    EXPECT_EQ(r.json["size"].toInt(), 830);
    EXPECT_EQ(r.json["PixelPerInch"].toDouble(), 3600);
    EXPECT_EQ(r.json["ZNFaktor"].toDouble(), 0.6);
    EXPECT_EQ(r.json["Trapez"].toInt(), 1415);
    EXPECT_EQ(r.json["LUTXN"].toArray().size(), 8);
    EXPECT_EQ(r.json["serial"].toString(), "00000");
    EXPECT_EQ(r.json["brand"].toInt(), 0);
    EXPECT_FALSE(r.json.contains("SampleRep"));
    EXPECT_FALSE(QFile::exists(home.filePath("QUALIPROF.INI")));
}

TEST(CliCalibration, ReadsTheNamedFile) {
    QTemporaryDir home;
    QFile f(home.filePath("dev.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Lines end in CR LF as the INI files here do; LUTYW2 sets index 2 of the LUTYW array.
    f.write("[QUALIPROFCAL]\r\nTOP=100\r\nLUTYW2=-1.25000\r\n[QUALIPROF]\r\nSERIAL=815\r\n");
    f.close();
    const CliResult r =
        runCli({"calibration", "--home", home.path(), "--ini", home.filePath("dev.ini")});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.json["top"].toInt(), 100);
    EXPECT_EQ(r.json["CorrTop"].toInt(), 200);
    EXPECT_EQ(r.json["LUTYW"].toArray()[2].toDouble(), -1.25);
    // SERIAL=815 comes back padded to five digits as 00815.
    EXPECT_EQ(r.json["serial"].toString(), "00815");
}

TEST(CliSettings, StartUpSettingsOfAHome) {
    QTemporaryDir home;
    CliResult r = runCli({"settings", "--home", home.path()});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.json["Units"].toDouble(), 25.4);
    EXPECT_EQ(r.json["digits"].toInt(), 1);
    EXPECT_EQ(r.json["Komma"].toInt(), 0);
    EXPECT_TRUE(r.json["HistOn"].toBool());
    EXPECT_TRUE(r.json["OutputFilename"].toBool());
    EXPECT_EQ(r.json["WBEFilter"].toInt(), 0);
    EXPECT_EQ(r.json["Sprache"].toString(), "English");
    EXPECT_EQ(r.json["ReportsDirname"].toString(), home.path());
    EXPECT_TRUE(QDir(home.path()).isEmpty());  // starting writes nothing

    QDir(home.path()).mkdir("rep");
    QFile f(home.filePath("QUALIPROF.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The section is written in lower case and Outputfilename in mixed case, yet both are read, so
    // the lookups ignore case.
    f.write(
        "[qualiprof]\r\nUNITS_MM=2\r\nOutputfilename=0\r\nKOMMA=1\r\nWBEFILTER=3\r\n"
        "[QUALIPROFSTANDARD]\r\nREPORTSDIR=" +
        home.filePath("rep").toUtf8() + "\r\n");
    f.close();
    r = runCli({"settings", "--home", home.path()});
    ASSERT_EQ(r.exitCode, 0);
    // UNITS_MM=2 turns the Units factor from 25.4 to 1000.
    EXPECT_EQ(r.json["Units"].toDouble(), 1000);
    EXPECT_FALSE(r.json["OutputFilename"].toBool());
    EXPECT_EQ(r.json["Komma"].toInt(), 1);
    EXPECT_EQ(r.json["WBEFilter"].toInt(), 3);
    EXPECT_EQ(r.json["ReportsDirname"].toString(), home.filePath("rep"));
}

TEST(CliSettings, MissingLanguageIsToldAndTheCommandGoesOnInEnglish) {
    QTemporaryDir home;
    QFile f(home.filePath("QUALIPROF.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A language without a matching text file still leaves Sprache as written; the command
    // succeeds with exactly one warning naming the missing Klingon.txt.
    f.write("[QUALIPROF]\r\nLanguage=Klingon\r\n");
    f.close();
    const CliResult r = runCli({"settings", "--home", home.path()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.json["Sprache"].toString(), "Klingon");
    ASSERT_EQ(r.json["warnings"].toArray().size(), 1);
    EXPECT_TRUE(r.json["warnings"][0].toString().contains("Klingon.txt was not found"));
}

}  // namespace
}  // namespace qp
