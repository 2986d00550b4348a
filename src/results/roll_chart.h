#pragma once
// The charts of the roll statistics: one value axis, the report stamps along the bottom in a
// short form and thinned so they never overlap, the nominal height and the yellow and red limits
// as light bands behind the points, one line with points per measuring position, and a legend
// whose boxes show which positions are switched on. The window and the PDF report both draw
// through this code, so they look alike and use the same series colours.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <vector>

#include "results/roll_statistics.h"

class QPainter;
class QPaintDevice;

namespace qp {

// The colour of line series `index` (position index + 0), on screen and in reports.
QColor RollSeriesColour(int index);
// The line colours of the nominal height, the yellow limit and the red limit.
QColor RollReferenceColour(int k);

struct TRollChart {
    QString title;
    std::vector<TRollSeries> lines;      // one per position
    std::vector<bool> visible;           // per line; a line without a flag is shown
    std::vector<TRollSeries> reference;  // nominal, yellow limit, red limit (may be empty)

    bool shown(size_t line) const { return line >= visible.size() || visible[line]; }
};

// A value that is drawn: a position not measured is written as 0 and is left out.
inline bool RollChartHasValue(double v) {
    return v > 0 && v < 1e300;
}

// The stamps (yyyyMMdd_hhmmss) in the short form their span needs: "dd.MM." for reports on
// different days, "dd.MM. hh:mm" when a day holds several, with the year ("dd.MM.yy") when they
// span more than one year. A text that is not a stamp stays as it is.
QStringList RollChartShortStamps(const QStringList& stamps);

struct TRollChartLayout {
    QSizeF size;
    QRectF titleRect;
    QRectF plot;
    double lo = 0, hi = 1;          // the value axis
    std::vector<double> ticks;      // values with a tick and a label, ascending
    int decimals = 2;               // of the tick labels
    int points = 0;                 // points per series (the x axis)
    std::vector<int> labelIndex;    // the points that carry a time label
    QStringList labelText;          // their texts
    std::vector<QRectF> labelRect;  // where they are drawn
    std::vector<QRectF> legendBox;  // per line series: its legend entry (empty when not room)

    QPointF map(double index, double value) const;
};

// Where everything goes in a chart of `size`, texts in `font` as `device` measures it.
TRollChartLayout LayoutRollChart(const TRollChart& c, QSizeF size, const QFont& font,
                                 QPaintDevice* device);
// Draws the chart into (0, 0, size): background, bands, axis, labels, lines, legend, title.
void PaintRollChart(QPainter& p, const TRollChart& c, const TRollChartLayout& l, const QFont& font);

// The legend entry at `pos`, or -1.
int RollChartLegendAt(const TRollChartLayout& l, QPointF pos);
struct TRollChartPoint {
    int series = -1;
    int index = -1;
};
// The shown point nearest to `pos` within `radius` pixels.
TRollChartPoint RollChartPointAt(const TRollChart& c, const TRollChartLayout& l, QPointF pos,
                                 double radius = 6);

}  // namespace qp
