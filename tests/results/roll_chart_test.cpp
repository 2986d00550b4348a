// The roll statistics charts as the window and the report draw them: the time labels, the one
// value axis, the bands behind the points, the colours on screen and on paper.

#include "results/roll_chart.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "reports/roll_statistics_report.h"
#include "results/ui/roll_chart_view.h"

namespace qp {
namespace {

QFont chartFont() {
    QFont f;
    f.setPixelSize(11);
    return f;
}

// `n` reports `hours` apart; three positions around a nominal 4.7 mm with limits 4.62 and 4.57.
TRollChart chartOf(int n, int hours = 24) {
    TRollChart c;
    c.title = "Flute height";
    const QDateTime start(QDate(2024, 1, 31), QTime(9, 45, 1));
    QStringList stamps;
    for (int i = 0; i < n; ++i)
        stamps.append(start.addSecs(qint64(i) * hours * 3600).toString("yyyyMMdd_HHmmss"));
    for (int s = 0; s < 3; ++s) {
        TRollSeries line{QStringLiteral("H_%1mm").arg(100 + 400 * s), stamps, {}};
        for (int i = 0; i < n; ++i)
            line.values.push_back(4.69 - 0.001 * i - 0.01 * s);
        c.lines.push_back(line);
    }
    for (double v : {4.7, 4.62, 4.57})
        c.reference.push_back({QString(), stamps, std::vector<double>(size_t(n), v)});
    return c;
}

TEST(RollChart, TimeLabelsNeverOverlapAndStayInsideTheChart) {
    QImage device(1, 1, QImage::Format_RGB32);
    for (int n : {1, 12, 200})
        for (int hours : {24, 3})
            for (QSize size : {QSize(532, 186), QSize(1300, 320)}) {
                SCOPED_TRACE(testing::Message() << n << " points " << hours << " h apart, "
                                                << size.width() << " px wide");
                const TRollChart c = chartOf(n, hours);
                const TRollChartLayout l = LayoutRollChart(c, size, chartFont(), &device);
                ASSERT_FALSE(l.labelIndex.empty());
                EXPECT_EQ(l.labelIndex.front(), 0);
                ASSERT_EQ(l.labelRect.size(), l.labelIndex.size());
                for (size_t k = 0; k < l.labelRect.size(); ++k) {
                    const QRectF& r = l.labelRect[k];
                    EXPECT_GE(r.left(), 0);
                    EXPECT_LE(r.right(), size.width());
                    EXPECT_LE(r.bottom(), size.height());
                    if (k > 0) {
                        EXPECT_GT(l.labelIndex[k], l.labelIndex[k - 1]);
                        EXPECT_GT(r.left(), l.labelRect[k - 1].right()) << "label " << k;
                    }
                }
                // Twelve daily reports fit unthinned on the window's smallest chart.
                if (n == 12 && hours == 24 && size.width() > 1000) {
                    EXPECT_EQ(l.labelIndex.size(), 12u);
                }
            }
}

TEST(RollChart, StampsShowInTheShortFormTheirSpanNeeds) {
    struct Case {
        QStringList stamps;
        QStringList shown;
    };
    const Case cases[] = {
        {{"20240131_094501"}, {"31.01."}},
        {{"20240131_094501", "20240201_101010"}, {"31.01.", "01.02."}},
        {{"20240131_094501", "20240131_141500"}, {"31.01. 09:45", "31.01. 14:15"}},
        {{"20231231_235959", "20240102_080000"}, {"31.12.23", "02.01.24"}},
        {{"not a stamp", "20240131_094501"}, {"not a stamp", "31.01."}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RollChartShortStamps(c.stamps), c.shown) << c.stamps.join(' ').toStdString();
}

TEST(RollChart, OneValueAxisHoldsTheShownValuesAndLimitsButNotUnmeasuredPositions) {
    QImage device(1, 1, QImage::Format_RGB32);
    TRollChart c = chartOf(12);
    c.lines[1].values[3] = 0;  // a position not measured for that report
    c.lines.push_back({"H_1300mm", c.lines[0].labels, std::vector<double>(12, 9.5)});
    c.visible = {true, true, true, false};  // switched off: it does not stretch the axis
    const TRollChartLayout l = LayoutRollChart(c, QSizeF(532, 186), chartFont(), &device);
    ASSERT_GE(l.ticks.size(), 2u);
    EXPECT_DOUBLE_EQ(l.ticks.front(), l.lo);
    EXPECT_DOUBLE_EQ(l.ticks.back(), l.hi);
    const double step = l.ticks[1] - l.ticks[0];
    for (size_t k = 1; k < l.ticks.size(); ++k) {
        EXPECT_NEAR(l.ticks[k] - l.ticks[k - 1], step, step * 1e-6);
        // Tick labels stand one below the other, never over each other.
        EXPECT_GE(l.map(0, l.ticks[k - 1]).y() - l.map(0, l.ticks[k]).y(),
                  QFontMetricsF(chartFont(), &device).height());
    }
    EXPECT_LE(l.lo, 4.57);
    EXPECT_GE(l.hi, 4.7);
    EXPECT_GT(l.lo, 4.0);
    EXPECT_LT(l.hi, 5.0);
    // Tick labels tell the steps apart.
    EXPECT_NE(QString::number(l.ticks[0], 'f', l.decimals),
              QString::number(l.ticks[1], 'f', l.decimals));

    // Whatever a file holds gives an axis of a few ticks that hold its values.
    for (const std::vector<double>& values : std::vector<std::vector<double>>{
             {1e15, 1e15 + 1e-3}, {1e-200, 1e200}, {5e-300, 6e-300}, {4.7, 4.7}}) {
        TRollChart odd;
        odd.lines.push_back({"H_100mm", {"20240101_000000", "20240102_000000"}, values});
        const TRollChartLayout a = LayoutRollChart(odd, QSizeF(532, 186), chartFont(), &device);
        EXPECT_GE(a.ticks.size(), 2u) << values[0];
        EXPECT_LE(a.ticks.size(), 20u) << values[0];
        EXPECT_LE(a.lo, values[0]);
        EXPECT_GE(a.hi, values[1]);
    }

    // No file chosen yet: a plain 0 .. 1 axis, no negative heights.
    const TRollChartLayout empty =
        LayoutRollChart(TRollChart{}, QSizeF(532, 186), chartFont(), &device);
    EXPECT_EQ(empty.lo, 0);
    EXPECT_EQ(empty.hi, 1);
}

// One point in every band: above the nominal height, between nominal and yellow limit, between
// the limits, below the red limit.
TRollChart pointsInEveryBand() {
    TRollChart c = chartOf(4);
    c.lines.resize(2);
    c.lines[0].values = {4.75, 4.66, 4.60, 4.50};
    c.lines[1].values = {4.74, 4.65, 0, 4.52};
    return c;
}

// Whether a pixel is the point's colour (antialiased edges aside, its centre is solid).
::testing::AssertionResult sameColour(QRgb got, const QColor& want) {
    const QColor g(got);
    if (std::abs(g.red() - want.red()) <= 8 && std::abs(g.green() - want.green()) <= 8 &&
        std::abs(g.blue() - want.blue()) <= 8)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << g.name().toStdString() << " is not " << want.name().toStdString();
}

// Half-way between the two ticks around v.
double betweenTicks(const TRollChartLayout& l, double v) {
    for (size_t k = 1; k < l.ticks.size(); ++k)
        if (l.ticks[k] > v) return (l.ticks[k - 1] + l.ticks[k]) / 2;
    return v;
}

TEST(RollChart, PointsStandOnLightBandsInTheSameColoursOnScreenAndOnPaper) {
    const TRollChart c = pointsInEveryBand();
    const QSize size(700, 260);

    const QImage paper = RollChartPicture(c.lines, {}, c.reference, c.title, size);
    TRollChartView view;
    view.resize(size);
    view.setTitle(c.title);
    view.setSeries(c.lines, c.reference);
    const QImage screen = view.grab().toImage();
    ASSERT_EQ(screen.size(), size);

    struct Drawn {
        const char* what;
        QImage image;
        TRollChartLayout layout;
    };
    QFont paperFont;
    paperFont.setPixelSize(std::max(10, size.height() / 23));
    QImage paperDevice(size, QImage::Format_RGB32);
    const Drawn drawn[] = {
        {"report", paper, LayoutRollChart(c, QSizeF(size), paperFont, &paperDevice)},
        {"window", screen, view.layout()},
    };
    for (const Drawn& d : drawn) {
        SCOPED_TRACE(d.what);
        for (size_t s = 0; s < c.lines.size(); ++s)
            for (size_t i = 0; i < c.lines[s].values.size(); ++i) {
                if (!RollChartHasValue(c.lines[s].values[i])) continue;
                const QPoint at = d.layout.map(double(i), c.lines[s].values[i]).toPoint();
                EXPECT_TRUE(sameColour(d.image.pixel(at), RollSeriesColour(int(s))))
                    << "point " << i << " of series " << s;
            }
        // Between points the bands are light: the red limit's band is no block of red. (Probed
        // between two grid lines, right of the last points.)
        const double slot = d.layout.plot.width() / 4;
        const QPointF below = d.layout.map(3, betweenTicks(d.layout, 4.51)) + QPointF(slot / 3, 0);
        const QColor band(d.image.pixel(below.toPoint()));
        EXPECT_GT(band.red(), 200);
        EXPECT_GT(band.green(), 170);
        EXPECT_GT(band.red(), band.green());  // still reddish
        const QPointF good = d.layout.map(1, betweenTicks(d.layout, 4.66)) + QPointF(slot / 3, 0);
        const QColor nominal(d.image.pixel(good.toPoint()));
        EXPECT_GT(nominal.green(), nominal.red());
        EXPECT_GT(nominal.red(), 170);
    }
}

TEST(RollChart, ALegendClickSwitchesAPositionAndAPointClickNamesIt) {
    const TRollChart c = pointsInEveryBand();
    TRollChartView view;
    view.resize(700, 260);
    view.setSeries(c.lines, c.reference);
    std::vector<std::pair<int, int>> clicked;
    QObject::connect(&view, &TRollChartView::pointClicked,
                     [&](int s, int i) { clicked.emplace_back(s, i); });
    const TRollChartLayout l = view.layout();

    auto press = [&](QPointF at) { QTest::mouseClick(&view, Qt::LeftButton, {}, at.toPoint()); };
    press(l.map(3, 4.52));
    press(l.map(2, 4.30));  // no point there (series 1 was not measured at report 2)
    EXPECT_EQ(clicked, (std::vector<std::pair<int, int>>{{1, 3}}));

    ASSERT_EQ(l.legendBox.size(), 2u);
    press(l.legendBox[1].center());
    EXPECT_EQ(view.visibleSeries(), (std::vector<bool>{true, false}));
    press(l.map(3, 4.52));  // a position switched off takes no clicks
    EXPECT_EQ(clicked.size(), 1u);
    press(l.legendBox[1].center());
    EXPECT_EQ(view.visibleSeries(), (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace qp
