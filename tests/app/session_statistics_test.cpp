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

// The series of each measuring page, measured as its analysis leaves a result.
struct SeriesPage {
    const char* name;
    TCREASETYPE mode;
    void (MeasurementSession::*enter)();
    void (MeasurementSession::*toggle)();
    void (MeasurementSession::*add)();
};
const SeriesPage kSeriesPages[] = {
    {"flute", CR_FLUTE, &MeasurementSession::FlutebtnClick, &MeasurementSession::SFStatbtnClick,
     &MeasurementSession::SFAddStatistik},
    {"crease", CR_CREASE, &MeasurementSession::CreasebtnClick, &MeasurementSession::StatbtnClick,
     &MeasurementSession::AddStatistik},
    {"roll", CR_ROLL, &MeasurementSession::RollbtnClick, &MeasurementSession::RollStatbtnClick,
     &MeasurementSession::RollAddStatistik},
};

class SeriesSession : public SessionStatistics {
  protected:
    // A measurement of the page's mode with height h, added when the series is on.
    void measure(const SeriesPage& p, double h) {
        s.ActCR->cleared = false;
        s.ActCR->maxpos = 600;
        s.ActCR->aLine.fill(std::int32_t(h * 10));
        s.GRillox.height = h;
        s.GRillox.beadwidth = 2 * h;
        s.stats.measured(p.mode, true);
        if (*s.stats.activeOf(p.mode)) (s.*p.add)();
    }
};

TEST_F(SeriesSession, EverySeriesSurvivesEveryPageModeAndMaterial) {
    for (const SeriesPage& p : kSeriesPages) {
        SCOPED_TRACE(p.name);
        s.stats = TStatistics{};
        (s.*p.enter)();
        ClearRilloxMess(*s.ActCR);  // no measurement of an earlier round shown
        (s.*p.toggle)();
        measure(p, 30);
        measure(p, 50);
        ASSERT_EQ(s.stats.storedCount(p.mode), 2);
        const TStatistics before = s.stats;

        for (ResultPage page :
             {ResultPage::Washboarding, ResultPage::SingleFace, ResultPage::Creasing,
              ResultPage::CorrugatedRoll, ResultPage::PdfReport})
            s.ResultPagesChange(page);
        for (auto button :
             {&MeasurementSession::WashboardbtnClick, &MeasurementSession::FlutebtnClick,
              &MeasurementSession::CreasebtnClick, &MeasurementSession::EmbossingbtnClick,
              &MeasurementSession::RollbtnClick, &MeasurementSession::RollPBtnClick,
              &MeasurementSession::RollBSbtnClick})
            (s.*button)();
        s.SelectMaterial(MeasurementSession::kMaterialBrownCorrugated);
        (s.*p.enter)();

        EXPECT_FALSE(*s.stats.activeOf(p.mode));  // statistics input switches off
        EXPECT_EQ(s.stats.storedCount(p.mode), 2);
        EXPECT_EQ(s.stats.SFStat.text(0, 1), before.SFStat.text(0, 1));
        EXPECT_EQ(s.stats.SetupStat.text(0, 1), before.SetupStat.text(0, 1));
        EXPECT_EQ(s.stats.RollStat.text(0, 1), before.RollStat.text(0, 1));
        EXPECT_EQ(s.stats.SpineLine, before.SpineLine);  // the averaged crease profile
        EXPECT_EQ(s.stats.pageOf(p.mode)->countLabel, "2");
    }
}

TEST_F(SeriesSession, AMeasurementEntersItsSeriesOnce) {
    for (const SeriesPage& p : kSeriesPages) {
        SCOPED_TRACE(p.name);
        s.stats = TStatistics{};
        (s.*p.enter)();
        measure(p, 30);   // series off: shown, not added
        (s.*p.toggle)();  // on: the measurement shown enters
        EXPECT_EQ(s.stats.storedCount(p.mode), 1);
        (s.*p.toggle)();
        (s.*p.toggle)();  // on again: it is in the series already
        EXPECT_EQ(s.stats.storedCount(p.mode), 1);
        measure(p, 50);  // a new measurement while on
        EXPECT_EQ(s.stats.storedCount(p.mode), 2);
        // A page visit and back: the switch is off, and switching on adds nothing twice.
        s.WashboardbtnClick();
        (s.*p.enter)();
        (s.*p.toggle)();
        EXPECT_EQ(s.stats.storedCount(p.mode), 2);
    }
    // Flute and roll share their record: a flute measurement never enters the roll series.
    s.stats = TStatistics{};
    s.FlutebtnClick();
    measure(kSeriesPages[0], 30);
    s.RollbtnClick();
    s.RollStatbtnClick();
    EXPECT_EQ(s.stats.RollStatCount, 0);
}

TEST_F(SeriesSession, DeletingTheNewestLetsTheMeasurementShownBackIn) {
    const SeriesPage& p = kSeriesPages[0];
    s.FlutebtnClick();
    s.SFStatbtnClick();
    measure(p, 30);
    measure(p, 50);
    s.RemoveSFStat();
    EXPECT_EQ(s.stats.SFStatCount, 1);
    s.SFStatbtnClick();  // off
    s.SFStatbtnClick();  // on: the measurement shown was taken out, it may come back
    EXPECT_EQ(s.stats.SFStatCount, 2);
}

TEST_F(SeriesSession, ClearExitAndCloseAskBeforeUnsavedValuesGo) {
    SilentPrompts prompts;
    s.setPrompts(&prompts);
    s.HomeDir = s.ReportsDirname = home.path();
    s.AnalyseImg = QImage(1280, 830, QImage::Format_BGR888);
    s.AnalyseImg.fill(Qt::darkGray);
    const QDateTime pressed(QDate(2024, 3, 5), QTime(7, 8, 9));
    int closes = 0;
    QObject::connect(&s, &MeasurementSession::closeRequested, [&] { ++closes; });

    s.FlutebtnClick();
    s.SFStatbtnClick();
    measure(kSeriesPages[0], 30);
    prompts.answerYes = false;
    s.NewSFStatbtnClick();
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_TRUE(prompts.questions[0].contains(QLatin1String("Single Face")))
        << prompts.questions[0].toStdString();
    EXPECT_EQ(s.stats.SFStatCount, 1);  // No keeps the series
    s.Exit1Click();
    EXPECT_EQ(prompts.questions.size(), 2);
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(s.FormCloseQuery());
    EXPECT_FALSE(s.closeTimerEnabled());
    EXPECT_EQ(s.stats.SFStatCount, 1);

    // Reported: nothing is asked any more.
    ASSERT_FALSE(s.CreatePDF(1, pressed).isEmpty()) << prompts.messages.join("|").toStdString();
    const int asked = int(prompts.questions.size());
    EXPECT_TRUE(s.FormCloseQuery());
    s.NewSFStatbtnClick();
    EXPECT_EQ(prompts.questions.size(), asked);
    EXPECT_EQ(s.stats.SFStatCount, 0);
    EXPECT_TRUE(s.stats.SFStat.text(0, 1).isEmpty());

    // A new washboard value: Yes lets the window close, and it is asked once.
    s.stats.WBEAddStatistik(12, s.unitFormat());
    prompts.answerYes = true;
    EXPECT_TRUE(s.FormCloseQuery());
    EXPECT_TRUE(s.FormCloseQuery());
    EXPECT_EQ(prompts.questions.size(), asked + 1);
}

TEST_F(SessionStatistics, RefreshStopsOnlyTheCreaseSeries) {
    s.stats.WBEStatActive = s.stats.StatActive = s.stats.SFStatActive = true;
    s.RefreshbtnClick();
    EXPECT_FALSE(s.stats.StatActive);
    EXPECT_TRUE(s.stats.WBEStatActive);
    EXPECT_TRUE(s.stats.SFStatActive);
}

TEST_F(SessionStatistics, NewRollSeriesClearsTheShownMeasurementSoItIsNotAddedTwice) {
    SilentPrompts prompts;
    prompts.answerYes = true;  // discard the unsaved series
    s.setPrompts(&prompts);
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
