#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>

#include "app/session.h"

namespace qp {
namespace {

class SessionStatistics : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        s.cf_inifile = home.filePath("QUALIPROF.INI");
        s.ImgCalibration.PixelPerInch = 254;  // one pixel is 0.1 mm
    }
    // A flute result as the flute analysis leaves it.
    void fluteResult(double h, double p) {
        s.ActCR->cleared = false;
        s.GRillox.height = h;
        s.GRillox.beadwidth = p;
    }

    QTemporaryDir home;
    MeasurementSession s;
};

TEST_F(SessionStatistics, WashboardSeriesTakesEachAnalysisWhileOnAndSurvivesAModeChange) {
    s.WashboardbtnClick();
    for (int i = 0; i < kLongLineSize; ++i)
        s.LongLine[size_t(i)] = s.SLongLine[size_t(i)] = 4000 + (i / 64 % 2) * 40;
    s.scan.L = 4096;
    s.scan.c = 4000;
    s.WBEStatbtnClick();  // nothing shown yet: on, nothing added
    EXPECT_TRUE(s.stats.WBEStatActive);
    EXPECT_EQ(s.stats.WBEStatCount, 0);
    QSignalSpy changed(&s, &MeasurementSession::statisticsChanged);
    s.AnalyzeWaschbrett(s.LongLine, s.SLongLine, s.scan);
    s.AnalyzeWaschbrett(s.LongLine, s.SLongLine, s.scan);
    EXPECT_EQ(s.stats.WBEStatCount, 2);
    EXPECT_EQ(s.stats.WBEStatGrid.text(0, 1), s.unitFormat().StrUnits(s.WBEValue));
    EXPECT_GE(changed.count(), 2);

    s.FlutebtnClick();
    EXPECT_FALSE(s.stats.WBEStatActive);
    s.WashboardbtnClick();
    EXPECT_EQ(s.stats.WBEStatCount, 2);  // the washboard series is kept across modes
}

TEST_F(SessionStatistics, EnteringTheFluteModeStartsAFreshFluteSeries) {
    s.FlutebtnClick();
    s.SFStatbtnClick();
    fluteResult(30, 80);
    s.SFAddStatistik();
    fluteResult(50, 90);
    s.SFAddStatistik();
    ASSERT_EQ(s.stats.SFStatCount, 2);  // switching on with a cleared record added nothing
    s.OldCrease.cleared = false;
    s.FlutebtnClick();
    EXPECT_EQ(s.stats.SFStatCount, 0);
    EXPECT_FALSE(s.stats.SFStatActive);
    EXPECT_TRUE(s.stats.SFStat.text(0, 1).isEmpty());
    EXPECT_EQ(s.stats.sfPage.countLabel, "---");
    EXPECT_TRUE(s.OldCrease.cleared);
    s.SFStatbtnClick();  // adds the measurement still shown
    EXPECT_EQ(s.stats.SFStatCount, 1);
    EXPECT_EQ(s.stats.SFHStat.Max, 50);
    EXPECT_EQ(s.stats.SFStat.text(3, 1), "0.000");
}

TEST_F(SessionStatistics, CreaseSeriesRestartsOnCreaseEmbossingAndMaterial) {
    const struct {
        const char* what;
        std::function<void()> act;
    } restarts[] = {
        {"crease button", [&] { s.CreasebtnClick(); }},
        {"embossing button", [&] { s.EmbossingbtnClick(); }},
        {"material", [&] { s.SelectMaterial(MeasurementSession::kMaterialUncoatedLiner); }},
    };
    for (const auto& r : restarts) {
        s.CreasebtnClick();
        s.ActCR->cleared = false;
        s.GRillox.height = 12;
        s.StatbtnClick();
        s.AddStatistik();
        ASSERT_EQ(s.stats.StatCount, 2) << r.what;
        r.act();
        EXPECT_EQ(s.stats.StatCount, 0) << r.what;
        EXPECT_EQ(s.stats.StatDataCount, 0) << r.what;
        EXPECT_FALSE(s.stats.StatActive) << r.what;
        EXPECT_TRUE(s.stats.SetupStat.text(0, 1).isEmpty()) << r.what;
    }
}

TEST_F(SessionStatistics, RefreshStopsOnlyTheCreaseSeries) {
    s.stats.WBEStatActive = s.stats.StatActive = s.stats.SFStatActive = true;
    s.RefreshbtnClick();
    EXPECT_FALSE(s.stats.StatActive);
    EXPECT_TRUE(s.stats.WBEStatActive);
    EXPECT_TRUE(s.stats.SFStatActive);
}

TEST_F(SessionStatistics, NewRollSeriesClearsTheShownMeasurementSoItIsNotAddedTwice) {
    s.RollbtnClick();
    s.ActCR->cleared = false;
    s.GRillox.height = 30;
    s.RollStatbtnClick();
    EXPECT_EQ(s.stats.RollStatCount, 1);
    s.NewRollStatbtnClick();
    EXPECT_EQ(s.stats.rollPage.countLabel, "0");
    EXPECT_TRUE(s.ActCR->cleared);
    s.RollStatbtnClick();
    EXPECT_EQ(s.stats.RollStatCount, 0);
}

TEST_F(SessionStatistics, UnitChangeRewritesTheStatisticsGrids) {
    s.FlutebtnClick();
    fluteResult(30, 80);
    s.SFStatbtnClick();
    EXPECT_EQ(s.stats.SFStat.text(0, 1), "3.00");
    s.Units = 1;  // inch
    s.StatisticsUnitsChanged();
    EXPECT_EQ(s.stats.SFStat.text(0, 1), s.unitFormat().StrUnits(30));
    EXPECT_EQ(s.stats.SFStat.text(0, 3), s.unitFormat().StrPerMeter(1000 / 8.0));
}

TEST_F(SessionStatistics, ResultPictureBackgroundHasItsGridLines) {
    QImage img(300, 200, QImage::Format_BGR888);
    img.fill(Qt::black);
    QPainter p(&img);
    s.CImgf = 1;
    s.ClearResImg(p, 180, 10);
    p.end();
    EXPECT_EQ(s.CImgf, 2);
    EXPECT_EQ(img.pixelColor(150, 180), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(150, 170), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(150, 175), QColor(220, 220, 220));
}

}  // namespace
}  // namespace qp
