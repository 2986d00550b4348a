// The roll statistics window: roll numbers of a type, the charts of a file, the click on a point.

#include "results/ui/roll_stat_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "results/ui/roll_chart_view.h"
#include "test_support.h"

namespace qp {
namespace {

// A roll type, its report files and their PDF reports are set up in a temporary home, then the
// window's lists, charts, point clicks and report button are checked.
TEST(RollStatWindow, ChartsTheFileOfTheChosenRoll) {
    QTemporaryDir home;
    TRollTypes types;
    types.addEntry();
    TRoll& t = types.MTypeList[0];
    t.ID = "R7";
    t.W = 1000;
    t.Flute = "C";
    t.FH = 4.7;
    t.MPosCount = 3;
    t.MPos = {100, 500, 900};
    t.YTol = 80;
    // With FH 4.7 these tolerances give the reference values checked below, such as 4.62 for the
    // yellow limit.
    t.RTol = 130;
    types.addEntry();
    // A second type whose ID begins like R7's, so that its files must not be listed under R7.
    types.MTypeList[1].ID = "R7-1";
    QDir(home.path()).mkpath("ROLLRep");
    // Two report lines, each a stamp followed by six values, where 0.00 stands for a position not
    // measured.
    test::writeAll(home.filePath("ROLLRep/R7-12.txt"),
                   "20240131_094501\t4.70\t4.65\t0.00\t8.50\t8.52\t0.00\t\r\n"
                   "20240201_101010\t4.68\t4.60\t4.61\t8.51\t8.50\t8.49\t\r\n");
    // This file belongs to type R7-1, even though its name begins with "R7-1".
    test::writeAll(home.filePath("ROLLRep/R7-1-5.txt"), "x\t\r\n");
    // This PDF matches the stamp of the second line only.
    test::writeAll(home.filePath("ROLLRep/QUALIPROF_R7-12_20240201_101010.pdf"), "%PDF");

    TRollStatFrm w(types, home.path());
    // The hooks replace the reports folder, the unit format and the report viewer, so nothing
    // outside the temporary home is touched.
    w.reportsDir = [&] { return home.path(); };
    w.unitFormat = [] { return TUnitFormat{kMmPerInch, 2, 3600}; };
    QStringList shown;
    w.showReport = [&](const QString& p) { shown.append(p); };
    w.setRollList({"R7-1", "NONE", "R7"});
    // "NONE" is listed first, whatever order it was passed in.
    EXPECT_EQ(w.RollList->itemText(0), "NONE");
    EXPECT_EQ(w.RollFH->text(), "---");

    w.RollList->setCurrentIndex(w.RollList->findText("R7"));
    ASSERT_EQ(w.RollNoList->count(), 1);  // R7-1-5 belongs to type R7-1
    EXPECT_EQ(w.RollNoList->item(0)->text(), "R7-12");
    // The type's flute height, written with three decimals under this unit format.
    EXPECT_EQ(w.RollFH->text(), "4.700");
    w.RollNoList->setCurrentRow(0);
    w.RollNoListClick();

    QStringList names;
    for (const TRollSeries& s : w.RollHChart->chart().lines) {
        names.append(s.title);
        EXPECT_EQ(s.values.size(), 2u);
    }
    EXPECT_EQ(names, (QStringList{"H_100mm", "H_500mm", "H_900mm"}));
    ASSERT_EQ(w.RollHChart->chart().reference.size(), 3u);
    ASSERT_EQ(w.chartData().reference[1].values.size(), 2u);
    // 4.7 − 0.080 gives the yellow limit of 4.62 for each report.
    EXPECT_DOUBLE_EQ(w.chartData().reference[1].values[1], 4.62);
    EXPECT_EQ(w.RollPChart->chart().lines.size(), 3u);
    EXPECT_TRUE(w.RollPChart->chart().reference.empty());

    // Series 0, point 1 is the second line, so its stamp is shown and its PDF is opened.
    w.RollHChartClickSeries(0, 1);
    EXPECT_EQ(w.HLabel->text(), "20240201_101010");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].endsWith("ROLLRep/QUALIPROF_R7-12_20240201_101010.pdf"));
    w.RollHChartClickSeries(0, 0);  // no report for that line
    EXPECT_EQ(shown.size(), 1);

    // The report button hands what the window shows to the report writer.
    ASSERT_TRUE(w.CreateReportbtn->isEnabled());
    TRollStatisticsReport report;
    QString reportId;
    w.createReport = [&](const TRollStatisticsReport& r, const QString& id) {
        report = r;
        reportId = id;
    };
    // The button passes the current chart data, the visibility of each series and the chosen type
    // to the createReport hook.
    w.CreateReportbtn->click();
    EXPECT_EQ(reportId, "R7");
    EXPECT_TRUE(report.rollLine.endsWith(" R7-12")) << report.rollLine.toStdString();
    EXPECT_EQ(report.data.height.size(), w.chartData().height.size());
    EXPECT_EQ(report.heightVisible.size(), w.chartData().height.size());
    EXPECT_FALSE(report.typePicture.isNull());
}

// A roll with one report so far: a chart of one point per position, whose click opens the report.
TEST(RollStatWindow, AFileOfOneLineChartsOnePointThatOpensItsReport) {
    QTemporaryDir home;
    TRollTypes types;
    types.addEntry();
    TRoll& t = types.MTypeList[0];
    t.ID = "R7";
    t.FH = 4.7;
    t.MPosCount = 2;
    t.MPos = {100, 900};
    t.YTol = 80;
    t.RTol = 130;
    QDir(home.path()).mkpath("ROLLRep");
    // One line, with two heights and two pitches for the two positions.
    test::writeAll(home.filePath("ROLLRep/R7-3.txt"),
                   "20240131_094501\t4.66\t4.55\t8.50\t8.52\tmm\t\r\n");
    test::writeAll(home.filePath("ROLLRep/QUALIPROF_R7-3_20240131_094501.pdf"), "%PDF");

    TRollStatFrm w(types, home.path());
    w.reportsDir = [&] { return home.path(); };
    w.unitFormat = [] { return TUnitFormat{kMmPerInch, 2, 3600}; };
    QStringList shown;
    w.showReport = [&](const QString& p) { shown.append(p); };
    w.resize(900, 600);
    // The window is shown, so the chart has a real size and its layout maps to the points on
    // screen.
    w.show();
    w.setRollList({"NONE", "R7"});
    w.RollList->setCurrentIndex(w.RollList->findText("R7"));
    ASSERT_EQ(w.RollNoList->count(), 1);
    w.RollNoList->setCurrentRow(0);
    w.RollNoListClick();

    const TRollChartLayout l = w.RollHChart->layout();
    EXPECT_EQ(l.points, 1);
    EXPECT_EQ(l.labelText, QStringList{"31.01."});
    // The point below the red limit is clicked where it is drawn.
    QTest::mouseClick(w.RollHChart, Qt::LeftButton, {}, l.map(0, 4.55).toPoint());
    EXPECT_EQ(w.HLabel->text(), "20240131_094501");
    EXPECT_EQ(shown.size(), 1);

    // A position switched off in the legend is not printed.
    QTest::mouseClick(w.RollHChart, Qt::LeftButton, {}, l.legendBox[1].center().toPoint());
    EXPECT_EQ(w.reportContent().heightVisible, (std::vector<bool>{true, false}));
    const QImage chart =
        RollChartPicture(w.reportContent().data.height, w.reportContent().heightVisible,
                         w.reportContent().data.reference, "H", QSize(532, 186));
    EXPECT_FALSE(chart.isNull());
}

}  // namespace
}  // namespace qp
