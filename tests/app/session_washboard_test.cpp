#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>

#include "app/session.h"
#include "core/inifile.h"
#include "modes/washboard.h"

namespace qp {
namespace {

class SessionWashboard : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        s.cf_inifile = home.filePath("QUALIPROF.INI");
        s.ImgCalibration.PixelPerInch = 3600;
        s.ImgCalibration.ZNFaktor = 0.6L;
        s.WashboardbtnClick();
        // Eight waves of 5 pixels over a 4096-column scan, base line at row 400.
        for (int x = 0; x < kLongLineSize; ++x) {
            s.SLongLine[x] = 4000;
            s.LongLine[x] =
                4000 + int(std::lround(50 * std::cos(2 * std::numbers::pi * 8 * x / 4096)));
        }
        s.scan = TScanValues{};
        s.scan.L = 4096;
        s.scan.c = 4000;
    }
    long double rawWave() const { return WashboardWave(s.LongLine, s.SLongLine, 4096).value; }

    QTemporaryDir home;
    MeasurementSession s;
};

TEST_F(SessionWashboard, WaveEvaluationGivesTheLabelTheScrollAndAClearedRecord) {
    s.ActCR->cleared = false;
    s.ActCR->h = 3;
    QSignalSpy scroll(&s, &MeasurementSession::verticalScrollRequested);
    QSignalSpy image(&s, &MeasurementSession::imageChanged);
    s.AnalyzeWaschbrett(s.LongLine, s.SLongLine, s.scan);

    EXPECT_GT(s.WBEValue, 0);
    EXPECT_DOUBLE_EQ(s.WBEValue, WBEFromRaw(s.ImgCalibration, rawWave(), 0));
    EXPECT_EQ(s.view.WBELabel, s.unitFormat().StrUnitsMM(s.WBEValue));
    EXPECT_TRUE(s.view.WBELabel.endsWith(" mm"));
    EXPECT_TRUE(s.ActCR->cleared);
    EXPECT_EQ(s.ActCR->h, 0);
    EXPECT_EQ(s.CapActCR, s.ActCR);
    EXPECT_EQ(s.capcreasetype, CR_WASHBOARD);
    ASSERT_EQ(scroll.count(), 1);
    EXPECT_EQ(scroll.at(0).at(0).toInt(), 250);  // base line row 400, 150 rows below the top
    EXPECT_GE(image.count(), 1);
    EXPECT_EQ(s.view.progress, 100);
}

TEST_F(SessionWashboard, OffsetFromTheConfigurationIsReadAtEveryAnalysis) {
    s.AnalyzeWaschbrett(s.LongLine, s.SLongLine, s.scan);
    const double plain = s.WBEValue;
    ASSERT_TRUE(IniFile(s.cf_inifile).writeInteger("QUALIPROFSCAN", "WBOFFSET", 20));
    s.AnalyzeWaschbrett(s.LongLine, s.SLongLine, s.scan);
    EXPECT_NEAR(s.WBEValue, plain - 0.6 * 2, 1e-9);
}

TEST_F(SessionWashboard, ClassicEvaluationWhenTheWaveVariantIsOff) {
    s.NewWBE = false;
    s.AnalyzeWaschbrett(s.LongLine, s.SLongLine, s.scan);
    const long double raw = CalcWashbrett(s.LongLine, 4096, 0, 4000, 0, 0, 0);
    EXPECT_GT(raw, 0);
    EXPECT_DOUBLE_EQ(s.WBEValue, WBEFromRaw(s.ImgCalibration, raw, 0));
}

TEST_F(SessionWashboard, LabelFollowsTheDisplayUnitAndTheButtonResetsIt) {
    s.Units = 1000;
    s.digits = 0;
    s.AnalyzeWaschbrett(s.LongLine, s.SLongLine, s.scan);
    EXPECT_TRUE(s.view.WBELabel.endsWith(" mil"));
    s.WashboardbtnClick();
    EXPECT_EQ(s.WBEValue, 0);
    // Nothing measured yet: the empty text, which the window shows as "---".
    EXPECT_TRUE(s.view.WBELabel.isEmpty());
}

TEST_F(SessionWashboard, FlatProfileShowsZero) {
    s.LongLine = s.SLongLine;
    s.AnalyzeWaschbrett(s.LongLine, s.SLongLine, s.scan);
    EXPECT_EQ(s.WBEValue, 0);
    EXPECT_EQ(s.view.WBELabel, "0.00 mm");
}

}  // namespace
}  // namespace qp
