/*
 * Tests CalibrationStore on a temporary home folder: loading the calibration record with its
 * defaults and guarded conversions, saving it in the stored integer and text encodings, judging
 * whether a saved record counts as a calibration, and the depth, WBE and height tables with their
 * copies in the device folder. The fixture routes the store's questions, messages and sounds into
 * lists, and scripted answers decide each question. Most tests call a store method and then read
 * the configuration file back key by key through IniFile.
 */
#include "device/calibration_store.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/inifile.h"
#include "core/settings_keys.h"
#include "test_support.h"

namespace qp {
namespace {

using test::readAll;
using test::writeAll;

// A home folder with its configuration file, and a store wired to scripted answers.
class CalStore : public ::testing::Test {
  protected:
    // HomeDir and cf_inifile are filled here, after the store was built on them; the tests expect
    // the store to see these values, and later changes to Units too.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        HomeDir = dir.path();
        cf_inifile = dir.filePath("QUALIPROF.INI");
        store.hooks.question = [this](const QString& text, const QString&) {
            questions << text;
            return answerYes;
        };
        store.hooks.message = [this](const QString& text) { messages << text; };
        store.hooks.playSound = [this](const QString& name) { sounds << name; };
    }
    QString cal(const char* key) const {
        return IniFile(cf_inifile).readText("QUALIPROFCAL", key, "<none>", 255);
    }
    QString devicePath(const QString& serial) const {
        return dir.filePath("QUALIPROFINI/" + serial + "_QUALIPROF.INI");
    }

    QTemporaryDir dir;
    QString HomeDir;
    QString cf_inifile;
    double Units = 25.4;
    TImgCalibration rec;
    // Declared after the fields it is built on, so they exist when it is constructed.
    CalibrationStore store{rec, HomeDir, cf_inifile, Units};
    bool answerYes = false;
    QStringList questions, messages, sounds;
};

TEST_F(CalStore, DefaultsWithoutAFile) {
    // Loading without a file must reset the tables, not keep this value from memory.
    rec.LUTXN[3] = 7;  // whatever was in memory
    store.LoadCal(cf_inifile);
    EXPECT_EQ(rec.top, 192);
    EXPECT_EQ(rec.size, 830);
    EXPECT_EQ(rec.CorrTop, 292);
    EXPECT_EQ(rec.Shutter, 4);
    EXPECT_EQ(rec.Gain, 32);
    EXPECT_FALSE(rec.Mirror);
    EXPECT_FALSE(rec.Flip);
    EXPECT_EQ(rec.PixelPerInch, 3600);
    EXPECT_EQ(rec.angle, 0);
    EXPECT_EQ(rec.ZFaktor, 1.5);
    EXPECT_EQ(rec.ZPFaktor, 1.0);
    EXPECT_EQ(rec.ZN2Faktor, 0);
    EXPECT_EQ(rec.ZNFaktor, 0.6L);
    EXPECT_EQ(rec.ZNOffset, 0);
    EXPECT_EQ(rec.ZSlope, 1.0);
    EXPECT_EQ(rec.XSlope, 1.0);
    EXPECT_EQ(rec.ZNSlope, 1.0);
    EXPECT_EQ(rec.Trapez, 1415);
    EXPECT_EQ(rec.ROLLSLOPE, 1.0);
    EXPECT_EQ(rec.TOOLCAL, 1.0);
    EXPECT_EQ((std::array{rec.SHGRAYT, rec.SHBLACKT, rec.SHGRAY, rec.SHDKGRAY, rec.SHBLACK}),
              (std::array{2, 3, 3, 6, 8}));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(rec.LUTXN[i] + rec.LUTYN[i], 0) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rec.LUTXW[i] + rec.LUTYW[i], 0) << i;
    EXPECT_EQ(store.SNEdit, "00000");
    EXPECT_EQ(store.BrandIndex, 0);
    EXPECT_TRUE(store.SaveLUTbtnEnabled);
    // The band marker over the half-size preview.
    EXPECT_EQ(store.markerTop, 96);
    // The marker covers the band at half size: top 192 gives 96, size 830 gives a height of 415,
    // and the slider sits at its middle, 96 + 207 = 303.
    EXPECT_EQ(store.sliderPos, 96 + 415 / 2);
    EXPECT_FALSE(QFile::exists(cf_inifile));  // loading writes nothing
}

// Stored integers are scaled: ZPFaktor is in ten-thousandths and ANGLE in hundredths. For
// ZPFaktor, 3001 reads 0.3001 and 10999 reads 1.0999, while 3000, 11000, a negative value or text
// that is no number fall back to 1.0.
TEST_F(CalStore, LoadConvertsAndGuardsTheStoredIntegers) {
    struct Case {
        const char* zp;
        double expected;
    } cases[] = {{"3000", 1.0},  {"3001", 0.3001}, {"10999", 1.0999},
                 {"11000", 1.0}, {"-5000", 1.0},   {"junk", 1.0}};
    for (const Case& c : cases) {
        // The section and key are written in lower case here, so these expectations rely on names
        // being matched regardless of case.
        writeAll(cf_inifile, QByteArray("[qualiprofcal]\r\nzpfaktor=") + c.zp +
                                 "\r\nANGLE=-125\r\nMIRROR=2\r\nZN1Faktor=0,7\r\n"
                                 "ZN2Faktor= -1.25000000000000E-0002\r\n"
                                 "[QUALIPROF]\r\nSERIAL=12\r\nBRAND=3\r\n");
        store.LoadCal(cf_inifile);
        EXPECT_DOUBLE_EQ(rec.ZPFaktor, c.expected) << c.zp;
    }
    // The other keys are the same on every pass, so these checks hold whichever pass wrote them
    // last.
    EXPECT_EQ(rec.angle, -1.25);
    EXPECT_TRUE(rec.Mirror);        // any non-zero value
    EXPECT_EQ(rec.ZNFaktor, 0.7L);  // the decimal comma older files hold
    EXPECT_EQ(rec.ZN2Faktor, -0.0125L);
    // A serial of 12 is shown padded to five digits.
    EXPECT_EQ(store.SNEdit, "00012");
    EXPECT_EQ(store.BrandIndex, 3);
}

// PixelPerInch is stored whole, ANGLE in hundredths and ZFaktor in thousandths, halves going to
// the even neighbour: 3312.5 gives 3312 but 3313.5 gives 3314, and an angle of 0.125 gives 12.5,
// stored as 12.
TEST_F(CalStore, SaveRoundsHalvesToEvenAndResetsTheSlopes) {
    struct Case {
        double ppi, angle, zf;
        const char *ppiText, *angleText, *zfText;
    } cases[] = {
        {3312.5, 0.125, 1.5, "3312", "12", "1500"},
        {3313.5, -0.125, 1.0005, "3314", "-12", "1000"},
        {3600.49, 0.135, 1.0015, "3600", "14", "1002"},
    };
    for (const Case& c : cases) {
        rec.PixelPerInch = c.ppi;
        rec.angle = c.angle;
        rec.ZFaktor = c.zf;
        rec.ZSlope = 1.2;
        rec.XSlope = 0.9;
        rec.ZNSlope = 1.1;
        rec.ZNFaktor = 0.6L;
        rec.ZNOffset = -1.5L;
        ASSERT_TRUE(store.SaveCal(cf_inifile));
        EXPECT_EQ(cal("PixelPerInch"), c.ppiText);
        EXPECT_EQ(cal("ANGLE"), c.angleText);
        EXPECT_EQ(cal("ZFaktor"), c.zfText);
        // Each save writes the three slopes as 10000, which reads back as 1.0, whatever memory
        // holds.
        for (const char* k : {"ZSLOPE", "XSLOPE", "ZNSLOPE"})
            EXPECT_EQ(cal(k), "10000") << k;
        EXPECT_EQ(rec.ZSlope, 1.2);  // memory keeps its slopes
    }
    const QByteArray file = readAll(cf_inifile);
    EXPECT_TRUE(file.contains("ZN1Faktor= 6.00000000000000E-0001\r\n")) << file.constData();
    EXPECT_TRUE(file.contains("ZNOffset=-1.50000000000000E+0000\r\n"));
    EXPECT_TRUE(file.contains("ZN2Faktor= 0.00000000000000E+0000\r\n"));
    EXPECT_TRUE(file.contains("LUTYN5=0.00000\r\n"));
    EXPECT_TRUE(file.contains("LUTYW3=0.00000\r\n"));
    // The depth table's entries 0 to 5 go to the file; 6 and 7 stay in memory only.
    EXPECT_FALSE(file.contains("LUTXN6"));  // entries 6 and 7 are never saved

    // A second store on the same file shows the round trip: the factors come back as written and
    // the slopes as 1.0.
    TImgCalibration back;
    CalibrationStore other(back, HomeDir, cf_inifile, Units);
    other.LoadCal(cf_inifile);
    EXPECT_EQ(back.ZNFaktor, 0.6L);
    EXPECT_EQ(back.ZNOffset, -1.5L);
    EXPECT_EQ(back.ZSlope, 1.0);
}

// A record is a calibration only once a calibration saved it (its date) and while it is complete
// and plausible; the demo home's factors and a hand-edited record are not. A save says whether
// its captures came from the simulated instrument.
TEST_F(CalStore, CalibrationStateOfTheRecordInForce) {
    // Only a record that a save has dated counts; without any file the state is not calibrated.
    EXPECT_FALSE(ReadCalibrationState(cf_inifile).calibrated);  // no file at all
    rec.top = 192;
    rec.size = 830;
    rec.PixelPerInch = 3312;
    rec.ZFaktor = 1.5;
    rec.ZNFaktor = 0.6L;
    for (const bool simulated : {true, false}) {
        store.simulatedCaptures = simulated;
        ASSERT_TRUE(store.SaveCal(cf_inifile));
        const TCalibrationState st = ReadCalibrationState(cf_inifile);
        EXPECT_TRUE(st.calibrated) << st.why.toStdString();
        EXPECT_EQ(st.simulated, simulated);
        EXPECT_EQ(cal("CALSIMULATED"), simulated ? "1" : "0");
        EXPECT_TRUE(QDateTime::fromString(st.date, "yyyy-MM-dd hh:mm").isValid());
    }
    const QByteArray saved = readAll(cf_inifile);
    struct Case {
        const char* key;
        const char* value;  // nullptr: the key is removed
    } cases[] = {
        {"CALDATE", nullptr},   {"CALDATE", "yesterday"}, {"PixelPerInch", nullptr},
        {"PixelPerInch", "0"},  {"ZFaktor", "1.5"},       {"ZN1Faktor", "-0.6"},
        {"ZN1Faktor", nullptr}, {"TOP", "2000"},
    };
    // Each case starts again from the saved file and then removes or rewrites one line, so only
    // that key can make the record fail, and why must name it. ZFaktor is stored in thousandths,
    // so a plain 1.5 is out of range, as are a negative ZN1Faktor and a TOP of 2000.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        writeAll(cf_inifile, saved);
        QString text = QString::fromLatin1(saved);
        // Matches the whole line of the key, line break included, so removing it leaves no empty
        // line behind.
        const QRegularExpression line(QStringLiteral("(?m)^%1=[^\r\n]*\r\n").arg(c.key));
        ASSERT_TRUE(text.contains(line));
        text.replace(line, c.value ? QStringLiteral("%1=%2\r\n").arg(c.key, c.value) : QString());
        writeAll(cf_inifile, text.toLatin1());
        const TCalibrationState st = ReadCalibrationState(cf_inifile);
        EXPECT_FALSE(st.calibrated);
        EXPECT_EQ(st.why, QLatin1String(c.key));
    }
}

// realText always gives 23 characters: a sign or a space, a mantissa with 14 decimals, E, a signed
// four-digit exponent. fixedText5 gives five decimals and no minus sign when the value rounds to
// zero.
TEST(CalEncodings, RealAndFixedText) {
    struct Real {
        long double v;
        const char* text;
    } reals[] = {{0, " 0.00000000000000E+0000"},
                 {0.6L, " 6.00000000000000E-0001"},
                 {-1.5L, "-1.50000000000000E+0000"},
                 {12345.678L, " 1.23456780000000E+0004"},
                 {1e-300L, " 1.00000000000000E-0300"}};
    for (const Real& r : reals) {
        EXPECT_EQ(realText(r.v), r.text);
        EXPECT_EQ(realText(r.v).size(), 23);
    }
    struct Fixed {
        double v;
        const char* text;
    } fixeds[] = {{0, "0.00000"},    {-1.5, "-1.50000"},        {1e-7, "0.00000"},
                  {-0.0, "0.00000"}, {123.456789, "123.45679"}, {-12.000004, "-12.00000"}};
    for (const Fixed& f : fixeds)
        EXPECT_EQ(fixedText5(f.v), f.text);

    // parseRealText says whether the whole text was a number, and sets the value from the longest
    // leading number it read: "1.5abc" gives 1.5 and false, text without any number gives 0. The
    // 99 set first shows that the value is written in every case.
    struct Parse {
        const char* text;
        long double value;
        bool complete;
    } parses[] = {{" 6.00000000000000E-0001", 0.6L, true},
                  {"0.6", 0.6L, true},
                  {"-2", -2, true},
                  {".5", 0.5L, true},
                  {"1.5abc", 1.5L, false},
                  {"1e", 1, false},
                  {"2E+0003", 2000, true},
                  {"abc", 0, false},
                  {"", 0, false},
                  {"-", 0, false}};
    for (const Parse& p : parses) {
        long double v = 99;
        EXPECT_EQ(parseRealText(p.text, v), p.complete) << p.text;
        EXPECT_EQ(v, p.value) << p.text;
    }
}

TEST_F(CalStore, SerialNormalisation) {
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {{"7", "00007"},     {"12", "00012"},  {"123456", "123456"}, {" 42 ", "00042"},
                 {"00000", "00000"}, {"abc", "00000"}, {"", "00000"}};
    // GetSerial trims, pads numbers to five digits, keeps longer ones whole, turns anything else
    // into 00000, and writes the result back into SNEdit.
    for (const Case& c : cases) {
        store.SNEdit = c.typed;
        EXPECT_EQ(store.GetSerial(), c.shown) << c.typed;
        EXPECT_EQ(store.SNEdit, c.shown);
    }
    store.SNEdit = "00099";
    // The next serial keeps the padding: 00099 becomes 00100.
    store.NextSNbtnClick();
    EXPECT_EQ(store.SNEdit, "00100");
}

TEST_F(CalStore, GetValuesTakesMagnitudesInMillimetres) {
    double v = -1;
    // Only the magnitude is kept, and a decimal comma and trailing spaces are accepted: "-0,25 "
    // gives 0.25.
    EXPECT_TRUE(store.GetValues("-0,25 ", v));
    EXPECT_DOUBLE_EQ(v, 0.25);
    // Text that is not wholly a number returns false but still leaves the leading 1.5 in v; empty
    // text leaves 0.
    EXPECT_FALSE(store.GetValues("1.5x", v));
    EXPECT_DOUBLE_EQ(v, 1.5);
    EXPECT_FALSE(store.GetValues("", v));
    EXPECT_EQ(v, 0);
    // With Units 25.4 values are taken as millimetres; with Units 1 (inch) 0.1 becomes 2.54 mm,
    // and with Units 0 the result is 0.
    Units = 1;  // inch
    store.GetValues("0.1", v);
    EXPECT_DOUBLE_EQ(v, 2.54);
    Units = 0;
    store.GetValues("0.1", v);
    EXPECT_EQ(v, 0);
}

TEST_F(CalStore, DepthTableFromTheGridAndBack) {
    // At 100 pixels per mm the grid's millimetres turn into pixels: column 0 holds the reference,
    // column 1 the measured depth.
    rec.PixelPerInch = 2540;  // 100 pixels per mm
    rec.LUTXN.fill(9);
    for (int r = 1; r <= 5; ++r) {
        store.VeryGridNeg.setCell(0, r, QString::number(0.1 * r, 'f', 3));
        store.VeryGridNeg.setCell(1, r, QString::number(0.1 * r + 0.02, 'f', 3));
    }
    // Entry r comes from grid row r: 0.12 mm measured gives an X of 12 px, and 0.10 - 0.12 mm
    // gives a Y of -2 px; entries 0 and 6 are set to 0 even though they held 9.
    store.GetLUTNeg(store.VeryGridNeg);
    EXPECT_EQ(rec.LUTXN[0], 0);
    EXPECT_EQ(rec.LUTXN[6], 0);
    EXPECT_NEAR(rec.LUTXN[1], 12, 1e-9);
    EXPECT_NEAR(rec.LUTYN[1], -2, 1e-9);
    EXPECT_NEAR(rec.LUTXN[5], 52, 1e-9);

    // An empty serial saves to the configuration file only.
    store.SaveLUTbtnClick(QString());
    EXPECT_EQ(cal("LUTXN1"), "12.00000");
    EXPECT_EQ(cal("LUTYN1"), "-2.00000");
    EXPECT_EQ(cal("LUTXN0"), "0.00000");
    // Reloaded from the file: column 2 shows it, the save button waits for a clear.
    EXPECT_EQ(store.VeryGridNeg.cell(2, 1), "-2.00");
    EXPECT_EQ(store.VeryGridNeg.cell(1, 1), "");
    EXPECT_FALSE(store.SaveLUTbtnEnabled);
    EXPECT_EQ(sounds, QStringList{"OK"});
}

TEST_F(CalStore, ClearingAsksFirstAndWritesEveryKey) {
    writeAll(cf_inifile, "[QUALIPROFCAL]\r\nLUTYN1=-2.00000\r\nLUTYW2=1.00000\r\nLUTX3=4.0\r\n");
    store.LoadCal(cf_inifile);
    const QByteArray before = readAll(cf_inifile);

    // With No the file is not touched and memory keeps its table; the question is still asked.
    answerYes = false;
    store.ClearLUTNClick();
    EXPECT_EQ(readAll(cf_inifile), before);
    EXPECT_EQ(rec.LUTYN[1], -2);
    EXPECT_EQ(questions, QStringList{"Delete the depth LUT from the INI file?"});

    answerYes = true;
    store.ClearLUTNClick();
    // Every entry 0 to 7 of both depth tables and of the height table is written as 0, not
    // removed.
    for (int i = 0; i <= 7; ++i) {
        EXPECT_EQ(cal(qPrintable("LUTXN" + QString::number(i))), "0") << i;
        EXPECT_EQ(cal(qPrintable("LUTYN" + QString::number(i))), "0") << i;
        EXPECT_EQ(cal(qPrintable("LUTX" + QString::number(i))), "0") << i;  // height table too
    }
    EXPECT_EQ(cal("LUTYW2"), "1.00000");  // the WBE table stays
    EXPECT_EQ(rec.LUTYN[1], 0);
    // Clearing allows a new depth table to be saved and blocks saving the WBE table.
    EXPECT_TRUE(store.SaveLUTbtnEnabled);
    EXPECT_FALSE(store.SaveWBELUTbtnEnabled);

    store.ClearLUTWClick();
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(cal(qPrintable("LUTYW" + QString::number(i))), "0");
    // The WBE table has four entries, 0 to 3.
    EXPECT_FALSE(readAll(cf_inifile).contains("LUTXW4"));
    EXPECT_TRUE(store.SaveWBELUTbtnEnabled);
    // One OK for each clear that was carried out; the refused clear played no sound.
    EXPECT_EQ(sounds, (QStringList{"OK", "OK"}));
}

// Before a height table is written, the values in the file go to QUALIPROFCALOLD; an entry the
// file lacked is kept there as "0".
TEST_F(CalStore, HeightTableKeepsThePreviousGeneration) {
    writeAll(cf_inifile, "[QUALIPROFCAL]\r\nLUTX1=5.00000\r\nLUTY1=-0.50000\r\n");
    rec.LUTX[1] = 6;
    rec.LUTY[1] = 0.25;
    ASSERT_TRUE(store.SaveHeightLUT(cf_inifile));
    const IniFile ini(cf_inifile);
    EXPECT_EQ(ini.readText("QUALIPROFCALOLD", "LUTX1", "", 30), "5.00000");
    EXPECT_EQ(ini.readText("QUALIPROFCALOLD", "LUTY1", "", 30), "-0.50000");
    EXPECT_EQ(ini.readText("QUALIPROFCALOLD", "LUTX7", "", 30), "0");
    EXPECT_EQ(cal("LUTX1"), "6.00000");
    EXPECT_EQ(cal("LUTY1"), "0.25000");
}

TEST_F(CalStore, TheStoredHeightTableIsInForceAfterAStart) {
    writeAll(cf_inifile, "[QUALIPROFCAL]\r\nLUTX1=5.00000\r\nLUTY1=-0.50000\r\nLUTX7=9\r\n");
    store.LoadCal(cf_inifile);
    EXPECT_EQ(rec.LUTX[1], 5);
    EXPECT_EQ(rec.LUTY[1], -0.5);
    EXPECT_EQ(rec.LUTX[7], 9);
    EXPECT_EQ(rec.LUTX[2], 0);
    // A file without a table leaves heights uncorrected.
    writeAll(cf_inifile, "[QUALIPROFCAL]\r\n");
    store.LoadCal(cf_inifile);
    EXPECT_EQ(rec.LUTX[1], 0);
    EXPECT_EQ(rec.LUTY[1], 0);
}

// The height table's numbers are read as strictly as the other reals stored as text: a value
// that is no plain number, or beyond any frame, leaves that point uncorrected and is reported.
TEST_F(CalStore, AHeightTableValueThatIsNoNumberIsRefused) {
    struct Case {
        const char* text;
        double expected;
        bool reported;
    } cases[] = {{"5.25", 5.25, false}, {"5,25", 5.25, false}, {"-2.5E+0001", -25, false},
                 {"12abc", 0, true},    {"nan", 0, true},      {"inf", 0, true},
                 {"1e400", 0, true},    {"99999999", 0, true}, {"", 0, true}};
    for (const Case& c : cases) {
        // Draining the warnings first makes each case see only the warnings of its own load.
        takeSettingWarnings();
        writeAll(cf_inifile,
                 QByteArray("[QUALIPROFCAL]\r\nLUTX2=") + c.text + "\r\nLUTY2=" + c.text + "\r\n");
        store.LoadCal(cf_inifile);
        EXPECT_EQ(rec.LUTX[2], c.expected) << c.text;
        EXPECT_EQ(rec.LUTY[2], c.expected) << c.text;
        const QStringList warnings = takeSettingWarnings();
        // A comma or exponent notation is still a number; text with trailing junk, nan, inf, a
        // value that overflows or one too large for any frame gives 0 and a warning naming the
        // key.
        EXPECT_EQ(warnings.join('\n').contains("LUTX2"), c.reported) << c.text;
    }
}

TEST_F(CalStore, SaveWritesTheDeviceCopyOrAsksBeforeOverwriting) {
    // The marker is set on the half-size preview, so a top of 100 and height of 400 are saved as
    // 200 and 800.
    store.SNEdit = "12";
    store.BrandIndex = 2;
    store.markerTop = 100;
    store.markerHeight = 400;
    store.GainEdit = 40;
    // The setup values are stored in thousandths of a mm: 1.8125 gives 1812.5, rounded to the even
    // 1812.
    store.CalRef = {0.6, 5.5, 0.05, 0.5, 1.8125, 150, 90};
    rec.LUTYN[2] = 0.5;

    // No device copy yet: the folder and the copy are made without a question.
    store.SavebtnClick();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(rec.top, 200);
    EXPECT_EQ(rec.size, 800);
    EXPECT_EQ(cal("TOP"), "200");
    const IniFile device(devicePath("00012"));
    EXPECT_EQ(device.readText("QUALIPROFCAL", "GAIN", "", 30), "40");
    EXPECT_EQ(device.readText("QUALIPROF", "SERIAL", "", 30), "00012");
    EXPECT_EQ(device.readText("QUALIPROF", "BRAND", "", 30), "2");
    EXPECT_EQ(device.readText("QUALIPROFCAL", "LUTYN2", "", 30), "0.50000");
    const IniFile config(cf_inifile);
    EXPECT_EQ(config.readText("QUALIPROF", "SERIAL", "", 30), "00012");
    EXPECT_EQ(config.readText("QUALIPROFCALSETUP", "CALD3", "", 30), "1812");  // 1812.5 -> even
    EXPECT_EQ(config.readText("QUALIPROFCALSETUP", "CALA", "", 30), "90");
    // The setup section goes to the configuration file only, not to the device copy.
    EXPECT_FALSE(device.readText("QUALIPROFCALSETUP", "CALH", "", 30).size());
    EXPECT_EQ(sounds, QStringList{"OK"});

    // The copy exists now: "NO" saves the configuration file's record only.
    QFile::remove(cf_inifile);
    const QByteArray deviceBefore = readAll(devicePath("00012"));
    store.GainEdit = 99;
    // With No the device copy stays byte for byte as it was, and the configuration file gets the
    // calibration record but not the serial, brand or setup values.
    answerYes = false;
    store.SavebtnClick();
    EXPECT_EQ(questions,
              QStringList{"A file with this serial number already exists. Save anyway?"});
    EXPECT_EQ(readAll(devicePath("00012")), deviceBefore);
    EXPECT_EQ(cal("GAIN"), "99");
    EXPECT_EQ(config.readText("QUALIPROF", "SERIAL", "<none>", 30), "<none>");
    EXPECT_EQ(config.readText("QUALIPROF", "BRAND", "<none>", 30), "<none>");
    EXPECT_EQ(config.readText("QUALIPROFCALSETUP", "CALH", "<none>", 30), "<none>");
    EXPECT_EQ(sounds, (QStringList{"OK", "OK"}));

    // With Yes the device copy is overwritten with the new gain.
    answerYes = true;
    store.SavebtnClick();
    EXPECT_EQ(device.readText("QUALIPROFCAL", "GAIN", "", 30), "99");
}

TEST_F(CalStore, TableCopiesGoOnlyWhereTheRulesSay) {
    rec.PixelPerInch = 2540;
    store.SaveAllLut = true;
    store.SaveAllWBE = true;
    store.VeryGridNeg.setCell(0, 1, "0.1");
    store.VeryGridNeg.setCell(1, 1, "0.12");
    // The depth table never creates a device copy.
    store.SaveLUTbtnClick("77");
    EXPECT_FALSE(QFile::exists(devicePath("00077")));
    // The WBE table creates it without asking.
    store.WBEGRID.setCell(0, 1, "0.1");
    store.WBEGRID.setCell(1, 1, "0.08");
    store.SaveWBELUTbtnClick("77");
    // At 100 px per mm, a reference of 0.1 measured as 0.08 gives a correction of 2 px.
    EXPECT_EQ(IniFile(devicePath("00077")).readText("QUALIPROFCAL", "LUTYW1", "", 30), "2.00000");
    EXPECT_TRUE(questions.isEmpty());
    // Now the depth table goes there after a Yes.
    answerYes = true;
    // The Yes also answers the clear's question, which is needed to allow a second depth save; now
    // that the device copy exists, the depth table goes there too: 0.1 - 0.13 mm gives -3 px.
    store.ClearLUTNClick();
    store.VeryGridNeg.setCell(1, 1, "0.13");
    store.SaveLUTbtnClick("77");
    EXPECT_EQ(IniFile(devicePath("00077")).readText("QUALIPROFCAL", "LUTYN1", "", 30), "-3.00000");
}

TEST_F(CalStore, AFailedSaveIsReportedAndChangesNothingElse) {
    // A folder where the configuration file belongs makes the save fail.
    ASSERT_TRUE(QDir(HomeDir).mkdir("QUALIPROF.INI"));  // the configuration file is a folder
    store.SNEdit = "5";
    store.SavebtnClick();
    ASSERT_EQ(messages.size(), 1);
    // The message names the file that failed, the device folder is not created, and no OK sound is
    // played, so the configuration file is written before anything else.
    EXPECT_TRUE(messages[0].contains("QUALIPROF.INI")) << messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("QUALIPROFINI")));
    EXPECT_TRUE(sounds.isEmpty());
}

TEST_F(CalStore, TypedSerialsNeverLeaveTheDeviceFolder) {
    store.SaveAllWBE = true;
    // A serial holding path parts is refused for the device copy with one message.
    store.SaveWBELUTbtnClick("../../evil");
    EXPECT_EQ(messages.size(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("../evil_QUALIPROF.INI")));
    // Only the device copy is refused; the table still reaches the configuration file.
    EXPECT_TRUE(QFile::exists(cf_inifile));  // the configuration file got its table
}

TEST_F(CalStore, SetupValuesFromBothFiles) {
    writeAll(cf_inifile, "[QUALIPROFCALSETUP]\r\nCALH=700\r\nCALA=45\r\n");
    // The configuration file stores setup values in thousandths of a mm (700 gives 0.7); CALW
    // falls back to 5.5 when absent.
    store.ReadCalRefFromConfig();
    EXPECT_EQ(store.CalRef.CALH, 0.7);
    EXPECT_EQ(store.CalRef.CALW, 5.5);
    EXPECT_EQ(store.CalRef.CALA, 45);
    // The setup file overrides, with its own default for the bead height; counts are at least 1.
    writeAll(dir.filePath("qualiprofeich.ini"),
             "[QUALIPROFCALSETUP]\r\nCALD1=70\r\nCOUNTH=0\r\nCOUNTD=3\r\n"
             "[QUALIPROFCHECKSETUP]\r\nD2=250\r\nW3=333\r\n");
    store.ReadCalRefFromSetupFile();
    store.ReadCheckSetup();
    // The setup file's own default for CALH, 0.52, replaces the 0.7 read before even though the
    // file has no CALH. CALA, absent there, keeps 45, and COUNTH 0 is raised to 1.
    EXPECT_EQ(store.CalRef.CALH, 0.52);
    EXPECT_EQ(store.CalRef.CALD1, 0.07);
    EXPECT_EQ(store.CalRef.CALA, 45);
    EXPECT_EQ(store.MessCountH, 1);
    EXPECT_EQ(store.MessCountD, 3);
    // Check references absent from the file keep their defaults; D2 250 and W3 333 become 0.25 and
    // 0.333 mm.
    EXPECT_EQ(store.VerRef, (std::array<double, 5>{0.1, 0.25, 0.3, 0.4, 0.5}));
    EXPECT_EQ(store.WBERef, (std::array<double, 3>{0.1, 0.2, 0.333}));
}

// CALA is not measured: a save writes what the files hold, never an unset 0.
TEST_F(CalStore, AKeyTheCalibrationDoesNotMeasureKeepsItsValue) {
    store.ReadCalRefFromSetupFile();
    // 90 is the default when neither file holds CALA; a setup file value then replaces it.
    EXPECT_EQ(store.CalRef.CALA, 90);  // neither file gives it: the default
    writeAll(dir.filePath("QUALIPROFEICH.INI"), "[QUALIPROFCALSETUP]\r\nCALA=80\r\n");
    store.ReadCalRefFromSetupFile();
    EXPECT_EQ(store.CalRef.CALA, 80);
}

}  // namespace
}  // namespace qp
