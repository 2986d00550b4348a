#include "results/statistics.h"

#include <gtest/gtest.h>

namespace qp {
namespace {

// 254 pixels per inch: one pixel is 0.1 mm; mm with `digits` 1 shows two decimals.
const TUnitFormat kMm{kMmPerInch, 1, 254};

TRilloxMess measured(std::int32_t maxpos = 640) {
    TRilloxMess m;
    ClearRilloxMess(m);
    m.cleared = false;
    m.maxpos = maxpos;
    return m;
}

TRillox flute(double h, double p) {
    TRillox r;
    r.height = h;
    r.beadwidth = p;
    return r;
}

std::vector<QString> column(const GridTable& g, int col) {
    std::vector<QString> out;
    for (int r = 0; r < g.rowCount(); ++r)
        out.push_back(g.text(col, r));
    return out;
}

TEST(StatAccumulator, MeanExtremesAndSampleDeviation) {
    struct Case {
        std::vector<double> values;
        double mean, max, min, dev;
    };
    const Case cases[] = {
        {{10, 12, 14}, 12, 14, 10, 2},  // sample deviation (n - 1)
        {{7}, 7, 7, 7, 0},
        {{5.3, 5.3}, 5.3, 5.3, 5.3, 0},  // variance rounds below zero
        {{-3, -5}, -4, -3, -5, std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        TStatAcc a;
        std::int32_t n = 0;
        for (double v : c.values)
            a.add(v, n++);
        EXPECT_DOUBLE_EQ(a.AV, c.mean);
        EXPECT_EQ(a.Max, c.max);
        EXPECT_EQ(a.Min, c.min);
        EXPECT_NEAR(a.deviation(n), c.dev, 1e-12);
    }
}

TEST(StatMarks, WashboardListHasOnlyAnUpperLimit) {
    EXPECT_TRUE(WBEAboveLimit("0.76", "0.50", "0.25"));
    EXPECT_FALSE(WBEAboveLimit("0.75", "0.50", "0.25"));
    EXPECT_FALSE(WBEAboveLimit("0.10", "0.50", "0.25"));
    EXPECT_FALSE(WBEAboveLimit("9.99", "", "0.25"));  // no reference: no marks
    EXPECT_FALSE(WBEAboveLimit("", "0.50", "0.25"));
    EXPECT_TRUE(WBEAboveLimit("0,76", "0.50", "0.25"));  // a comma reads as a point
    // Decimal fractions whose binary sum lands just below the value stay in.
    EXPECT_FALSE(WBEAboveLimit("0.07", "0.01", "0.06"));
}

TEST(WashboardSeries, ListGrowsByOneRowAndStatisticsFollowEveryAdd) {
    TStatistics st;
    for (double v : {10.0, 12.0, 14.0})
        st.WBEAddStatistik(v, kMm);
    EXPECT_EQ(st.WBEStatCount, 3);
    EXPECT_EQ(st.wbePage.countLabel, "3");
    EXPECT_EQ(st.WBEStatRow, 2);
    EXPECT_EQ(st.WBEStatGrid.text(0, 2), "1.40");
    EXPECT_EQ(st.WBEStatResGrid.text(0, 1), "1.20");
    EXPECT_EQ(st.WBEStatResGrid.text(1, 1), "1.40");
    EXPECT_EQ(st.WBEStatResGrid.text(2, 1), "1.00");
    EXPECT_EQ(st.WBEStatResGrid.text(3, 1), "0.200");
    EXPECT_EQ(st.WBEStatResGrid.text(0, 0), "Mean");

    for (int i = 3; i < 8; ++i)
        st.WBEAddStatistik(20, kMm);
    // The eighth value fills the last of eight rows, so one empty row is added below it.
    EXPECT_EQ(st.WBEStatGrid.rowCount(), 9);
    st.WBEAddStatistik(20, kMm);
    EXPECT_EQ(st.WBEStatGrid.rowCount(), 10);
    EXPECT_EQ(st.WBEStatGrid.text(0, 8), "2.00");
    EXPECT_TRUE(st.WBEStatGrid.text(0, 9).isEmpty());
}

TEST(WashboardSeries, DeletingTheSelectedMiddleRowRebuildsFromTheStoredValues) {
    TStatistics st;
    for (double v : {10.04, 12.0, 30.0, 14.0, 16.0})
        st.WBEAddStatistik(v, kMm);
    st.WBEStatRow = 2;
    st.WBEDelbtnClick(kMm);
    EXPECT_EQ(column(st.WBEStatGrid, 0),
              (std::vector<QString>{"1.00", "1.20", "1.40", "1.60", "", "", "", ""}));
    EXPECT_EQ(st.WBEStatCount, 4);
    EXPECT_EQ(st.wbePage.countLabel, "4");
    EXPECT_DOUBLE_EQ(st.WBEStat.AV, 13.01);
    EXPECT_EQ(st.WBEStat.Min, 10.04);
    EXPECT_EQ(st.WBEStatResGrid.text(0, 1), "1.30");
    EXPECT_EQ(st.WBEStatRow, 2);  // the row that moved up is selected
    // The next value goes below the last one.
    st.WBEAddStatistik(18, kMm);
    EXPECT_EQ(st.WBEStatGrid.text(0, 4), "1.80");
}

// A list value never changes by itself: a delete in inch and a unit round trip, or a new image
// scale from a calibration, leave every text, the statistics and a fresh reading in agreement.
TEST(WashboardSeries, ListValuesSurviveUnitRoundTripsAndANewImageScale) {
    TStatistics st;
    const TUnitFormat inch{1, 1, 254};
    for (double v : {1.9, 1.2, 2.3})  // 0.19, 0.12, 0.23 mm
        st.WBEAddStatistik(v, kMm);
    st.Retext(inch);
    EXPECT_EQ(st.WBEStatGrid.text(0, 0), "0.007");
    st.WBEStatRow = 1;
    st.WBEDelbtnClick(inch);
    st.Retext(kMm);
    EXPECT_EQ(column(st.WBEStatGrid, 0)[0], "0.19");
    EXPECT_EQ(column(st.WBEStatGrid, 0)[1], "0.23");
    EXPECT_EQ(st.WBEStatResGrid.text(0, 1), "0.21");  // the mean of 0.19 and 0.23
    EXPECT_EQ(st.WBEStatResGrid.text(2, 1), "0.19");

    // A calibration changes the image scale by 3 %: the values keep their millimetres.
    const TUnitFormat recalibrated{kMmPerInch, 1, 254 * 1.03};
    st.Rescale(recalibrated.PixelPerInch / kMm.PixelPerInch);
    st.Retext(recalibrated);
    EXPECT_EQ(column(st.WBEStatGrid, 0)[0], "0.19");
    EXPECT_EQ(st.WBEStatResGrid.text(0, 1), "0.21");
    EXPECT_EQ(st.WBEStatResGrid.text(1, 1), "0.23");
    // The same reading now, in the new scale, shows the same text.
    st.WBEAddStatistik(1.9 * 1.03, recalibrated);
    EXPECT_EQ(column(st.WBEStatGrid, 0)[2], "0.19");
}

TEST(WashboardSeries, DeleteWithoutAValueToDeleteChangesNothing) {
    TStatistics st;
    st.WBEDelbtnClick(kMm);  // empty series
    EXPECT_EQ(st.WBEStatCount, 0);
    st.WBEAddStatistik(10, kMm);
    st.WBEAddStatistik(12, kMm);
    for (int row : {5, -1, 40}) {
        st.WBEStatRow = row;
        st.WBEDelbtnClick(kMm);
        EXPECT_EQ(st.WBEStatCount, 2) << row;
    }
    st.WBEStatRow = 1;
    st.WBEDelbtnClick(kMm);
    st.WBEDelbtnClick(kMm);  // the selection moved to the last value
    EXPECT_EQ(st.WBEStatCount, 0);
    EXPECT_EQ(st.WBEStatRow, -1);
    EXPECT_EQ(st.wbePage.countLabel, "0");
}

TEST(WashboardSeries, ClearSwitchesOffAndEmptiesTheStatistics) {
    TStatistics st;
    st.WBEStatbtnClick(10, kMm);  // switching on adds the value shown
    EXPECT_TRUE(st.WBEStatActive);
    EXPECT_EQ(st.WBEStatCount, 1);
    EXPECT_TRUE(st.wbePage.unsaved);
    st.WBEStatbtnClick(10, kMm);
    EXPECT_FALSE(st.WBEStatActive);
    st.WBEStatbtnClick(10, kMm);  // the value shown is in the series already
    EXPECT_EQ(st.WBEStatCount, 1);
    st.WBEStatbtnClick(0, kMm);
    st.WBEStatbtnClick(0, kMm);  // no value shown: on, nothing added
    EXPECT_EQ(st.WBEStatCount, 1);
    st.SFStatActive = true;
    st.WBEClearbtnClick(kMm);
    EXPECT_FALSE(st.WBEStatActive);
    EXPECT_FALSE(st.SFStatActive);
    EXPECT_FALSE(st.wbePage.unsaved);
    EXPECT_EQ(st.WBEStatCount, 0);
    EXPECT_EQ(st.wbePage.countLabel, "---");
    EXPECT_TRUE(st.WBEStatGrid.text(0, 0).isEmpty());
    // An empty series shows no statistics: 0.00 would read as a measurement.
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(st.WBEStatResGrid.text(c, 1).isEmpty()) << c;
    // The value still shown may start the new series.
    st.WBEStatbtnClick(10, kMm);
    EXPECT_EQ(st.WBEStatCount, 1);
}

TEST(WashboardSeries, ListValuesAboveTheReferenceAreMarkedRed) {
    TStatistics st;
    st.WBERefText = "0.50";
    st.WBETolText = "0.25";
    for (double v : {7.6, 7.5, 1.0})  // 0.76, 0.75, 0.10 mm
        st.WBEAddStatistik(v, kMm);
    EXPECT_EQ(st.WBEStatGrid.mark(0, 0), QColor(Qt::red));
    EXPECT_FALSE(st.WBEStatGrid.mark(0, 1).isValid());
    EXPECT_FALSE(st.WBEStatGrid.mark(0, 2).isValid());
    st.WBERefText.clear();
    st.MarkWBEList();
    EXPECT_FALSE(st.WBEStatGrid.mark(0, 0).isValid());
}

TEST(WashboardSeries, UnitChangeRewritesEveryValueAndStatistic) {
    TStatistics st;
    for (double v : {10.0, 20.0})
        st.WBEAddStatistik(v, kMm);
    const TUnitFormat mil{kMilPerInch, 1, 254};
    st.Retext(mil);
    EXPECT_EQ(st.WBEStatGrid.text(0, 0), mil.StrUnits(10));
    EXPECT_EQ(st.WBEStatGrid.text(0, 1), mil.StrUnits(20));
    EXPECT_EQ(st.WBEStatResGrid.text(0, 1), mil.StrUnits(15));
    EXPECT_TRUE(st.SFStat.text(0, 1).isEmpty());  // an empty grid stays empty
}

TEST(FluteSeries, AddsOnlyAResultOfTheFluteModeWithAHeight) {
    TStatistics st;
    TRilloxMess cleared;
    ClearRilloxMess(cleared);
    EXPECT_FALSE(st.SFAddStatistik(CR_FLUTE, cleared, flute(30, 80), kMm));
    EXPECT_FALSE(st.SFAddStatistik(CR_CREASE, measured(), flute(30, 80), kMm));
    EXPECT_FALSE(st.SFAddStatistik(CR_FLUTE, measured(), flute(0, 80), kMm));
    EXPECT_EQ(st.SFStatCount, 0);
    // Switching on with a cleared record adds nothing either.
    st.SFStatbtnClick(CR_FLUTE, cleared, flute(30, 80), kMm);
    EXPECT_TRUE(st.SFStatActive);
    EXPECT_EQ(st.SFStatCount, 0);

    EXPECT_TRUE(st.SFAddStatistik(CR_FLUTE, measured(), flute(30, 80), kMm));
    EXPECT_FALSE(st.sfPage.deleteEnabled);
    EXPECT_TRUE(st.SFAddStatistik(CR_FLUTE, measured(), flute(40, 60), kMm));
    EXPECT_TRUE(st.sfPage.deleteEnabled);
    EXPECT_EQ(st.sfPage.countLabel, "2");
    EXPECT_EQ(column(st.SFStat, 0), (std::vector<QString>{"Mean", "3.50", "7.00", "143"}));
    EXPECT_EQ(st.SFStat.text(1, 1), "4.00");
    EXPECT_EQ(st.SFStat.text(2, 2), "6.00");
    EXPECT_EQ(st.SFStat.text(3, 1), kMm.StrUnits3(std::sqrt(50.0)));
}

TEST(FluteSeries, DeleteDropsTheNewestOnlyWhileOnAndAboveOne) {
    TStatistics st;
    st.SFStatActive = true;
    for (double h : {30.0, 40.0, 90.0})
        st.SFAddStatistik(CR_FLUTE, measured(), flute(h, 80), kMm);
    EXPECT_TRUE(st.RemoveSFStat(kMm));
    EXPECT_EQ(st.SFStatCount, 2);
    EXPECT_EQ(st.SFHStat.Max, 40);
    EXPECT_EQ(st.SFStat.text(0, 1), "3.50");
    st.SFStatActive = false;
    EXPECT_FALSE(st.RemoveSFStat(kMm));
    st.SFStatActive = true;
    EXPECT_TRUE(st.RemoveSFStat(kMm));
    EXPECT_FALSE(st.sfPage.deleteEnabled);
    EXPECT_FALSE(st.RemoveSFStat(kMm));  // one value stays
    EXPECT_EQ(st.SFStatCount, 1);
}

TEST(FluteSeries, StopsAddingAtAThousandAndNewStartsEmpty) {
    TStatistics st;
    for (int i = 0; i < 1001; ++i)
        st.SFAddStatistik(CR_FLUTE, measured(), flute(30 + i % 3, 80), kMm);
    EXPECT_EQ(st.SFStatCount, 1000);
    st.SFStatActive = true;
    st.NewSFStatbtnClick();
    EXPECT_FALSE(st.SFStatActive);
    EXPECT_EQ(st.SFStatCount, 0);
    EXPECT_EQ(st.sfPage.countLabel, "---");
    EXPECT_TRUE(st.SFStat.text(0, 1).isEmpty());
    EXPECT_EQ(st.SFStat.text(0, 0), "Mean");
    // A fresh series does not remember the old extremes.
    st.SFAddStatistik(CR_FLUTE, measured(), flute(20, 80), kMm);
    EXPECT_EQ(st.SFHStat.Max, 20);
    // One value has no standard deviation: the cell is empty, not 0.000; two values have one.
    EXPECT_TRUE(st.SFStat.text(3, 1).isEmpty());
    st.SFAddStatistik(CR_FLUTE, measured(), flute(20, 80), kMm);
    EXPECT_EQ(st.SFStat.text(3, 1), "0.000");
}

TEST(CreaseSeries, CountsPastTheThousandStoredRecordsAndDeletesFromThem) {
    TStatistics st;
    st.StatActive = true;
    TRillox r;
    for (int i = 0; i < 1001; ++i) {
        r.height = 10 + i % 2;
        r.symmetry = -3 - 2 * (i % 2);
        st.AddStatistik(measured(), r, kMm);
    }
    EXPECT_EQ(st.StatCount, 1001);
    EXPECT_EQ(st.StatDataCount, 1000);
    EXPECT_EQ(st.creasePage.countLabel, "1001");
    EXPECT_EQ(st.SStat.Max, -3);
    EXPECT_EQ(st.SStat.Min, -5);
    EXPECT_TRUE(st.RemoveStat(measured(), kMm));
    EXPECT_EQ(st.StatCount, 999);
    EXPECT_EQ(st.StatDataCount, 999);
    EXPECT_EQ(st.creasePage.countLabel, "999");
    EXPECT_DOUBLE_EQ(st.HStat.AV, (500 * 10.0 + 499 * 11.0) / 999);
}

TEST(CreaseSeries, AveragedProfileIsAlignedOnTheFirstMaximumAndDeleteTakesItOut) {
    TStatistics st;
    st.StatActive = true;
    TRilloxMess a = measured(600), b = measured(610);
    a.aLine.fill(1000);
    b.aLine.fill(2000);
    st.AddStatistik(a, TRillox{}, kMm);
    EXPECT_EQ(st.Spinemax, 600);
    EXPECT_EQ(st.SpineLine[640], 1000);
    st.AddStatistik(b, TRillox{}, kMm);
    EXPECT_EQ(st.Spinemax, 600);
    EXPECT_EQ(st.SpineLine[640], 1500);
    EXPECT_TRUE(st.creasePage.deleteEnabled);
    st.RemoveStat(b, kMm);
    EXPECT_EQ(st.SpineLine[640], 1000);
    EXPECT_FALSE(st.creasePage.deleteEnabled);
    st.NewStatbtnClick();
    EXPECT_FALSE(st.StatActive);
    EXPECT_EQ(st.SpineLine[640], 0);
    EXPECT_EQ(st.StatDataCount, 0);
    EXPECT_EQ(st.creasePage.countLabel, "---");
}

TEST(CreaseSeries, StatisticsRowsUseTheFormatsOfTheirQuantities) {
    TStatistics st;
    TRillox r;
    r.height = 12.34;
    r.beadwidth = 12.34;
    r.beadwidth2 = 12.34;
    r.symmetry = -12.34;
    r.Cavity = 12.34;
    st.AddStatistik(measured(), r, kMm);
    EXPECT_EQ(st.SetupStat.text(0, 1), kMm.StrUnits(12.34));
    EXPECT_EQ(st.SetupStat.text(0, 2), kMm.StrUnits1(12.34));
    EXPECT_EQ(st.SetupStat.text(1, 4), kMm.StrUnits(-12.34));
    // The cavity is an area in square pixels, shown in the unit squared.
    EXPECT_EQ(st.SetupStat.text(2, 5), kMm.StrCavity(12.34));
    // One value has no deviation; from two on it has its quantity's format.
    EXPECT_TRUE(st.SetupStat.text(3, 2).isEmpty());
    EXPECT_TRUE(st.SetupStat.text(3, 5).isEmpty());
    st.AddStatistik(measured(), r, kMm);
    EXPECT_EQ(st.SetupStat.text(3, 2), kMm.StrUnits2(0));
    EXPECT_EQ(st.SetupStat.text(3, 5), kMm.StrCavity3(0));
    // A cleared record is not added.
    TRilloxMess cleared;
    ClearRilloxMess(cleared);
    EXPECT_FALSE(st.AddStatistik(cleared, r, kMm));
    EXPECT_EQ(st.StatCount, 2);
}

TEST(RollSeries, RollTypeLimitSwitchesTheSeriesOff) {
    TStatistics st;
    st.RollPositions = 10;
    st.NewRollStatbtnClick();
    EXPECT_EQ(st.rollPage.countLabel, "0/10");
    st.RollStatActive = true;
    TRollLine line{};
    for (int i = 0; i < 10; ++i) {
        line[0] = i + 1;
        EXPECT_TRUE(st.RollAddStatistik(CR_ROLLP, measured(), flute(30, 80), line, kMm));
    }
    EXPECT_FALSE(st.RollStatActive);
    EXPECT_EQ(st.rollPage.countLabel, "10/10");
    EXPECT_EQ(st.RollLines[9][0], 10);
    EXPECT_FALSE(st.RollAddStatistik(CR_ROLLP, measured(), flute(30, 80), line, kMm));
    EXPECT_EQ(st.RollStatCount, 10);
    // Without a roll type the count alone is shown and no scan line is kept.
    st.RollPositions = -1;
    st.NewRollStatbtnClick();
    EXPECT_EQ(st.rollPage.countLabel, "0");
    EXPECT_TRUE(st.RollAddStatistik(CR_ROLL, measured(), flute(30, 80), line, kMm));
    EXPECT_EQ(st.RollLines[0][0], 0);
    EXPECT_EQ(st.rollPage.countLabel, "1");
    EXPECT_FALSE(st.RollAddStatistik(CR_FLUTE, measured(), flute(30, 80), line, kMm));
}

TEST(RollSeries, DeleteRemovesTheNewestWhileOn) {
    TStatistics st;
    st.RollPositions = 3;
    st.RollStatActive = true;
    TRollLine line{};
    for (double h : {30.0, 50.0})
        st.RollAddStatistik(CR_ROLL, measured(), flute(h, 80), line, kMm);
    EXPECT_TRUE(st.RemoveRollStat(kMm));
    EXPECT_EQ(st.rollPage.countLabel, "1/3");
    EXPECT_EQ(st.RollStat.text(1, 1), "3.00");
    EXPECT_TRUE(st.rollPage.deleteEnabled);
    EXPECT_TRUE(st.RemoveRollStat(kMm));
    EXPECT_FALSE(st.rollPage.deleteEnabled);
    EXPECT_FALSE(st.RemoveRollStat(kMm));  // nothing left
    EXPECT_EQ(st.RollStatCount, 0);
}

}  // namespace
}  // namespace qp
