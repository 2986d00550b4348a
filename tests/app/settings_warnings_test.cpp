// The window tells once, in one message, which settings of its files are out of range.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/session.h"
#include "core/inifile.h"
#include "test_support.h"

namespace qp {
namespace {

// The session gets this camera, whose CheckKey returns 0 on every call, so start-up runs without
// any key being reported.
class Released : public NoCamera {
  public:
    int CheckKey() override { return 0; }
};

class SettingsWarnings : public ::testing::Test {
  protected:
    // Each test works in its own empty temporary folder: the session reads QUALIPROF.INI and
    // QUALIPROFEICH.INI from the current directory, and TearDown switches back so later tests are
    // not affected.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        old = QDir::currentPath();
        QDir::setCurrent(home.path());
    }
    void TearDown() override { QDir::setCurrent(old); }
    // Camera and prompts must be set before FormCreate and FormActivate, so every message raised
    // during start-up is caught in prompts.messages.
    void start(MeasurementSession& s, SilentPrompts& prompts) {
        s.setCamera(std::make_unique<Released>());
        s.setPrompts(&prompts);
        s.FormCreate();
        ASSERT_TRUE(s.FormActivate());
    }
    QTemporaryDir home;
    QString old;
};

TEST_F(SettingsWarnings, StartUpNamesEveryKeyOutOfRangeInOneMessageOnce) {
    // WBEFILTER=830 and GAIN and SHGRAY at the int limits must be reported; UNITS_mm=1 and TOP=192
    // are in range and must not be.
    const QByteArray settings =
        "[QUALIPROF]\r\nWBEFILTER=830\r\nUNITS_mm=1\r\n[QUALIPROFCAL]\r\nGAIN=2147483647\r\n"
        "SHGRAY=-2147483648\r\nTOP=192\r\n";
    test::writeAll(home.filePath("QUALIPROF.INI"), settings);
    test::writeAll(home.filePath("QUALIPROFEICH.INI"), "[QUALIPROF]\r\nISEICH=123456\r\n");
    SilentPrompts prompts;
    MeasurementSession s;
    start(s, prompts);
    ASSERT_EQ(prompts.messages.size(), 1) << prompts.messages.join('\n').toStdString();
    for (const char* key : {"WBEFILTER=830", "GAIN=2147483647", "SHGRAY=-2147483648",
                            "QUALIPROFEICH.INI [QUALIPROF] ISEICH=123456"})
        EXPECT_TRUE(prompts.messages[0].contains(key)) << key;
    EXPECT_FALSE(prompts.messages[0].contains("UNITS_mm"));
    EXPECT_FALSE(prompts.messages[0].contains("TOP"));
    // Out-of-range values are replaced only in memory, by the same values the second test writes
    // as valid (10, 220, 0); the file itself stays byte for byte as written.
    EXPECT_EQ(s.WBEFilter, 10);
    EXPECT_EQ(s.ImgCalibration.Gain, 220);
    EXPECT_EQ(s.ImgCalibration.SHGRAY, 0);
    EXPECT_EQ(test::readAll(home.filePath("QUALIPROF.INI")), settings);

    // Entering a roll mode reads the exposure again: nothing new to tell.
    s.selectMode(CR_ROLL);
    EXPECT_EQ(prompts.messages.filter("GAIN").size(), 1);
}

TEST_F(SettingsWarnings, SettingsInRangeGiveNoMessage) {
    test::writeAll(home.filePath("QUALIPROF.INI"),
                   "[QUALIPROF]\r\nWBEFILTER=10\r\n[QUALIPROFCAL]\r\nGAIN=220\r\nSHGRAY=0\r\n");
    SilentPrompts prompts;
    MeasurementSession s;
    start(s, prompts);
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join('\n').toStdString();
}

}  // namespace
}  // namespace qp
