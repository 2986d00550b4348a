/*
 * Tests the main settings. ReadMainSettings reads QUALIPROF.INI into TMainSettings, falling back
 * to defaults for missing or out-of-range values. SettingsForDialog turns those settings into the
 * dialog's TSettingsChoice, and ApplySettings writes a choice back into memory and the file,
 * copying a device file home. Each test gets a fresh temporary folder, and InitConfigFiles points
 * the configuration paths there before anything is read. The later tests start a
 * MeasurementSession in that folder to check that it reads the same settings and calibration, and
 * check the decimal labels that follow the unit.
 */
#include "app/main_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/session.h"
#include "app/user_prompts.h"
#include "core/inifile.h"
#include "test_support.h"

namespace qp {
namespace {

using test::readAll;
using test::writeAll;

// ASSERT in SetUp skips the test body when the temporary folder could not be made, so no test
// reads or writes outside it.
class MainSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Sets the configuration file names into the temporary folder; the first test shows
        // cf_inifile becomes QUALIPROF.INI there and G_inifile the same path.
        InitConfigFiles(s, dir.path());
    }
    QTemporaryDir dir;
    TMainSettings s;
};

TEST_F(MainSettingsTest, EmptyFileGivesTheDefaults) {
    writeAll(s.cf_inifile, "");
    // Units and HistOn are moved away from their defaults first, so the checks prove
    // ReadMainSettings resets them instead of leaving what was in memory.
    s.Units = 1;
    s.HistOn = false;
    ReadMainSettings(s);
    EXPECT_EQ(s.cf_inifile, dir.filePath("QUALIPROF.INI"));
    EXPECT_EQ(s.G_inifile, s.cf_inifile);
    // With no UNITS_mm key the factor is 25.4, the same result as a stored 0 or an unreadable
    // value in the next test.
    EXPECT_EQ(s.Units, 25.4);
    EXPECT_EQ(s.digits, 1);
    EXPECT_EQ(s.Komma, 0);
    EXPECT_TRUE(s.HistOn && s.ImgRotate && s.NewWBE && s.FileJob && s.OutputFilename);
    EXPECT_EQ(s.WBEFilter, 0);
    EXPECT_EQ(s.Sprache, "English");
    EXPECT_EQ(s.ReportsDirname, s.HomeDir);
    // outputHeader is false here while OutputFilename is true, and true in the next test where
    // Outputfilename=0, so the dialog shows the inverse of that key.
    EXPECT_EQ(SettingsForDialog(s).outputHeader, false);
}

TEST_F(MainSettingsTest, StoredValuesAndTheirFallbacks) {
    struct Case {
        const char* units;
        double expected;
    } cases[] = {{"2", 1000}, {"1", 1}, {"0", 25.4}, {"7", 25.4}, {"x", 25.4}};
    for (const Case& c : cases) {
        writeAll(s.cf_inifile, QByteArray("[QUALIPROF]\r\nUNITS_mm=") + c.units + "\r\n");
        ReadMainSettings(s);
        EXPECT_EQ(s.Units, c.expected) << c.units;
    }
    // The reports folder must exist, because a REPORTSDIR naming a missing folder falls back to
    // HomeDir, as the last read in this test shows.
    QDir(dir.path()).mkdir("reports");
    // Outputfilename is spelled in a different case from the OutputFilename key written elsewhere
    // and is still read.
    writeAll(s.cf_inifile,
             "[QUALIPROF]\r\nOutputfilename=0\r\nHISTON=2\r\nDIGITS=5\r\nLanguage="
             "Deutsch-Langer-Name\r\nSAVEFORMAT=1\r\nROLLALG=3\r\n"
             "[QUALIPROFSTANDARD]\r\nREPORTSDIR=" +
                 dir.filePath("reports").toUtf8() + "\r\n");
    ReadMainSettings(s);
    EXPECT_FALSE(s.OutputFilename);
    EXPECT_FALSE(s.HistOn);                  // only exactly 1 is on
    EXPECT_EQ(s.digits, 2);                  // out of range: the widest decimals, as 5 formatted
    EXPECT_EQ(s.Sprache, "Deutsch-Langer");  // 14 characters
    EXPECT_EQ(s.ReportsDirname, dir.filePath("reports"));
    const TSettingsChoice c = SettingsForDialog(s);
    EXPECT_TRUE(c.outputHeader);
    // ROLLALG has no field checked in TMainSettings here; it reaches the dialog choice unchanged,
    // as do the clamped decimals.
    EXPECT_EQ(c.rollAlg, 3);
    EXPECT_EQ(c.digits, 2);

    // Only the standard section is written, so the folder name points at a gone folder that was
    // never created and ReportsDirname returns to HomeDir.
    writeAll(s.cf_inifile,
             "[QUALIPROFSTANDARD]\r\nREPORTSDIR=" + dir.filePath("gone").toUtf8() + "\r\n");
    ReadMainSettings(s);
    EXPECT_EQ(s.ReportsDirname, s.HomeDir);
}

TEST_F(MainSettingsTest, ClosingWritesEveryKeyAndTheSettings) {
    // The expected text below shows ApplySettings rewrites OutputFilename in its place, keeps
    // SERIAL untouched, and appends every other key after them in a fixed order.
    writeAll(s.cf_inifile, "[QUALIPROF]\r\nOutputFilename=1\r\nSERIAL=00042\r\n");
    TSettingsChoice c = SettingsForDialog(s);
    c.unit = kUnitMil;
    c.digits = 5;  // a stored value out of range
    c.komma = 1;
    c.outputHeader = true;
    c.histOn = false;
    c.outputFilename = false;
    c.wbeFilter = 7;
    c.rollAlg = 2;
    s.Sprache = "German";
    // The language is not part of the choice; ApplySettings writes s.Sprache as it stands in
    // memory.
    ASSERT_TRUE(ApplySettings(s, c));
    EXPECT_EQ(s.Units, 1000);
    // The chosen 5 is clamped to 2 both in memory and in the written DIGITS, matching how an
    // out-of-range stored value reads as 2.
    EXPECT_EQ(s.digits, 2);
    EXPECT_EQ(s.Komma, 1);
    EXPECT_FALSE(s.HistOn);
    EXPECT_EQ(s.WBEFilter, 7);
    EXPECT_EQ(readAll(s.cf_inifile),
              "[QUALIPROF]\r\nOutputFilename=0\r\nSERIAL=00042\r\nUNITS_mm=2\r\nDIGITS=2\r\n"
              "KOMMA=1\r\nSAVEFORMAT=1\r\nLanguage=German\r\nHISTON=0\r\nROTATE=1\r\n"
              "NewWBE=1\r\nFileJob=1\r\nWBEFILTER=7\r\nROLLALG=2\r\nHISTORYIMAGES=1\r\n"
              "HISTORYIMAGEDAYS=0\r\nHISTORYDB=\r\n");
    // What was written reads back as what is in memory.
    TMainSettings back = s;
    // The copy keeps the file paths of s, so the read-back comes from the file just written.
    ReadMainSettings(back);
    EXPECT_EQ(back.Units, s.Units);
    EXPECT_EQ(back.OutputFilename, s.OutputFilename);
    EXPECT_EQ(SettingsForDialog(back).rollAlg, 2);
}

TEST_F(MainSettingsTest, DeviceFileInUseIsCopiedHome) {
    // G_inifile is the home QUALIPROF.INI; with cf_inifile pointed at a device file, ApplySettings
    // writes that file and then makes the home file an identical copy.
    writeAll(s.G_inifile, "[QUALIPROF]\r\nSERIAL=1\r\n");
    s.cf_inifile = dir.filePath("LAB2_QUALIPROF.INI");
    writeAll(s.cf_inifile, "[QUALIPROF]\r\nSERIAL=00777\r\n");
    ASSERT_TRUE(ApplySettings(s, SettingsForDialog(s)));
    EXPECT_EQ(readAll(s.G_inifile), readAll(s.cf_inifile));
    EXPECT_TRUE(readAll(s.G_inifile).contains("SERIAL=00777"));
}

TEST_F(MainSettingsTest, AFileThatCannotBeWrittenIsReported) {
    // The missing folder is never created, so writing the file fails.
    s.cf_inifile = dir.filePath("missing/QUALIPROF.INI");
    TSettingsChoice c = SettingsForDialog(s);
    c.unit = kUnitInch;
    QString error;
    // The error text names the file that could not be written, while the chosen unit still takes
    // effect in memory.
    EXPECT_FALSE(ApplySettings(s, c, &error));
    EXPECT_TRUE(error.contains("QUALIPROF.INI")) << error.toStdString();
    EXPECT_EQ(s.Units, 1);  // in effect for this run
}

// No instrument; its button counts as released so the start does not wait.
class ReleasedButton : public NoCamera {
  public:
    int CheckKey() override { return 0; }
};

TEST_F(MainSettingsTest, TheSessionStartReadsSettingsAndCalibration) {
    writeAll(s.cf_inifile,
             "[QUALIPROF]\r\nUNITS_mm=1\r\nSERIAL=77\r\n[QUALIPROFCAL]\r\nPixelPerInch=3400\r\n");
    // The session reads its files from the current directory, so the test switches into the
    // temporary folder and restores the old one only after the inner block has destroyed the
    // session.
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    {
        SilentPrompts prompts;
        MeasurementSession session;
        session.setPrompts(&prompts);
        session.setCamera(std::make_unique<ReleasedButton>());
        session.FormCreate();
        ASSERT_TRUE(session.FormActivate());
        EXPECT_EQ(session.Units, 1);
        EXPECT_EQ(session.ImgCalibration.PixelPerInch, 3400);
        // The file sets only PixelPerInch, so top at 192 comes from the calibration's own default.
        EXPECT_EQ(session.ImgCalibration.top, 192);
        // SERIAL=77 reaches the calibration store padded to five digits as 00077.
        EXPECT_EQ(session.calStore.SNEdit, "00077");
        // Its questions go to the window's prompts.
        prompts.answerYes = true;
        session.calStore.ClearLUTWClick();
        EXPECT_EQ(prompts.questions, QStringList{"Delete the WBE LUT from the INI file?"});
        // The calibration store follows the configuration file in use.
        session.cf_inifile = dir.filePath("other.ini");
        // configFile follows cf_inifile at the time it is asked, with no separate call to update
        // it.
        EXPECT_EQ(session.calStore.configFile(), dir.filePath("other.ini"));
    }
    QDir::setCurrent(old);
}

// Each unit has three decimal labels, shifted by unit; UnitChoiceOf maps a Units factor back to a
// choice, 1000 to mil, 1 to inch and an unlisted value such as 3 to millimetres.
TEST(MainSettingsLabels, DecimalsFollowTheUnit) {
    EXPECT_EQ(DecimalsLabels(kUnitMM), (QStringList{"0.0 mm", "0.00 mm", "0.000 mm"}));
    EXPECT_EQ(DecimalsLabels(kUnitInch), (QStringList{"0.00 Inch", "0.000 Inch", "0.0000 Inch"}));
    EXPECT_EQ(DecimalsLabels(kUnitMil), (QStringList{"0 mil", "0.0 mil", "0.00 mil"}));
    EXPECT_EQ(UnitChoiceOf(1000), kUnitMil);
    EXPECT_EQ(UnitChoiceOf(1), kUnitInch);
    EXPECT_EQ(UnitChoiceOf(3), kUnitMM);
}

}  // namespace
}  // namespace qp
