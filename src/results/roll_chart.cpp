/*
 * Lays out and paints the roll statistics charts in two passes. LayoutRollChart measures the texts
 * and computes the plot rectangle, the rounded value axis, the legend boxes and the thinned time
 * labels into a TRollChartLayout. PaintRollChart then draws from that layout and measures only the
 * tick label height. RollChartLegendAt and RollChartPointAt hit-test against the same layout. All
 * four agree only while the chart, size and font given to the layout stay unchanged. Series and
 * limit colours come from fixed tables, indexed by position and by limit number.
 */
#include "results/roll_chart.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "core/numbers.h"

namespace qp {

namespace {

// Dark enough to stand on the light bands, and none of them green, yellow or red, which are the
// bands' colours.
const QColor kSeriesColours[] = {QColor(0x1f, 0x5f, 0xbf), QColor(0xe6, 0x55, 0x0d),
                                 QColor(0x7b, 0x32, 0x94), QColor(0x00, 0x80, 0x80),
                                 QColor(0x8c, 0x56, 0x4b), QColor(0xd6, 0x27, 0x90),
                                 QColor(0x17, 0xa2, 0xb8), QColor(0x40, 0x40, 0x40),
                                 QColor(0x6b, 0x8e, 0x23), QColor(0x94, 0x67, 0xbd)};

// Moves each channel toward white: share 1 keeps the colour and share 0 gives white. For example,
// channel 0 with share 0.18 becomes round(255 - 255 * 0.18) = round(209.1) = 209.
QColor mixWithWhite(const QColor& c, double share) {
    auto m = [share](int v) { return int(std::lround(255 - (255 - v) * share)); };
    return QColor(m(c.red()), m(c.green()), m(c.blue()));
}

// The edge of a band: the light yellow of the yellow limit would vanish on white.
QColor referenceEdge(int k) {
    // The nominal and red limits take their line colour darkened, with QColor::darker(125)
    // dividing the brightness by 1.25.
    const QColor c = RollReferenceColour(k);
    return k == 1 ? QColor(0xc8, 0xa0, 0x00) : c.darker(125);
}

QColor referenceBand(int k) {
    // The yellow band keeps 55 percent of its colour, the other bands only 18 percent, so all of
    // them stay light behind the points.
    return mixWithWhite(RollReferenceColour(k), k == 1 ? 0.55 : 0.18);
}

// 1, 2 or 5 times a power of ten, at least `raw`.
double niceStep(double raw) {
    // p is the power of ten at or below raw. For example, raw 0.037 gives p 0.01, and the loop
    // returns 0.05, the first of 0.01, 0.02 and 0.05 that is not below 0.037. The tolerance lets a
    // raw value that already equals a nice step, apart from rounding error, return itself.
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw * (1 - 1e-9)) return m * p;
    // Reached only when even ten times p falls short of raw after the tolerance; it returns the
    // same value as the loop's last candidate.
    return 10 * p;
}

// The time labels come from the nominal series when it has any, else from the first line series
// with labels, else none. The static empty list lets every path return a reference.
const QStringList& stampLabels(const TRollChart& c) {
    static const QStringList none;
    if (!c.reference.empty() && !c.reference[0].labels.isEmpty()) return c.reference[0].labels;
    for (const TRollSeries& s : c.lines)
        if (!s.labels.isEmpty()) return s.labels;
    return none;
}

}  // namespace

QColor RollSeriesColour(int index) {
    constexpr int n = int(std::size(kSeriesColours));
    // The double modulo keeps any index inside the 10 colours: index 12 gives 2, and index -1
    // gives ((-1 % 10) + 10) % 10 = 9.
    return kSeriesColours[((index % n) + n) % n];
}

QColor RollReferenceColour(int k) {
    static const QColor colours[3] = {colorFromBGR(0x00FF00), colorFromBGR(0x80FFFF),
                                      colorFromBGR(0x0000FF)};
    // Indices below 0 give the nominal colour, and indices above 2 give the red limit colour.
    return colours[std::clamp(k, 0, 2)];
}

QStringList RollChartShortStamps(const QStringList& stamps) {
    // A text that fails isRollStamp gets an invalid QDateTime. This keeps t aligned index by index
    // with stamps, so the last loop can fall back to the original text.
    std::vector<QDateTime> t;
    for (const QString& s : stamps)
        t.push_back(isRollStamp(s) ? QDateTime::fromString(s, QStringLiteral("yyyyMMdd_HHmmss"))
                                   : QDateTime());
    bool severalYears = false, sameDay = false;
    const QDateTime* first = nullptr;
    const QDateTime* previous = nullptr;
    // Only valid stamps count. severalYears compares each stamp with the first valid one. sameDay
    // compares only consecutive valid stamps, so two reports on one day with a report of another
    // day between them do not add the time.
    for (const QDateTime& d : t) {
        if (!d.isValid()) continue;
        if (!first) first = &d;
        severalYears = severalYears || d.date().year() != first->date().year();
        sameDay = sameDay || (previous && previous->date() == d.date());
        previous = &d;
    }
    // For example, stamps on different days within one year give "dd.MM.". If any two neighbouring
    // stamps share a day, every label gets " hh:mm" as well.
    QString format = severalYears ? QStringLiteral("dd.MM.yy") : QStringLiteral("dd.MM.");
    if (sameDay) format += QStringLiteral(" hh:mm");
    QStringList out;
    for (size_t i = 0; i < t.size(); ++i)
        out.append(t[i].isValid() ? t[i].toString(format) : stamps[qsizetype(i)]);
    return out;
}

QPointF TRollChartLayout::map(double index, double value) const {
    // Each point gets an equal slot of the plot width and sits in its middle. For example, a plot
    // 400 wide with 8 points gives slots of 50, and point 0 sits at left + 25. Values map
    // linearly, with lo on the bottom edge and hi on the top. LayoutRollChart keeps hi above lo,
    // and the max guards against zero points.
    const double slot = plot.width() / std::max(points, 1);
    return QPointF(plot.left() + (index + 0.5) * slot,
                   plot.bottom() - (value - lo) / (hi - lo) * plot.height());
}

TRollChartLayout LayoutRollChart(const TRollChart& c, QSizeF size, const QFont& font,
                                 QPaintDevice* device) {
    TRollChartLayout l;
    l.size = size;
    // Measuring with the target device makes text widths match what that device will draw; without
    // a device, the application's default metrics are used.
    const QFontMetricsF fm = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    const double lineH = fm.height();
    const double margin = 4;

    double top = margin;
    if (!c.title.isEmpty()) {
        l.titleRect = QRectF(0, margin, size.width(), lineH + 4);
        top = l.titleRect.bottom() + 2;
    }
    top += lineH / 2;  // room for the top tick's label
    // The time labels sit below the bottom tick's label, which reaches half a line under the plot.
    const double labelTop = lineH / 2 + 2;
    // The plot's bottom edge leaves the margin, the half line under the lowest tick label and one
    // line for the time labels.
    const double bottom = size.height() - margin - labelTop - lineH;

    // The legend: a column of entries at the right, more columns when they do not fit.
    double legendWidth = 0;
    // Each legend row is at least as tall as the 10 px box, plus 3 px between rows.
    const double rowH = std::max(lineH, 10.0) + 3;
    if (!c.lines.empty()) {
        double textW = 0;
        for (const TRollSeries& s : c.lines)
            textW = std::max(textW, fm.horizontalAdvance(s.title));
        // The 22 px cover the 10 px box, the 6 px gap before the text and a little spare.
        const double colW = textW + 22;
        // Entries fill columns top to bottom. For example, a plot height of 200 with rows 20 high
        // gives 10 rows, so 23 positions need 3 columns.
        const int rows = std::max(1, int((bottom - top) / rowH));
        const int cols = (int(c.lines.size()) + rows - 1) / rows;
        // The legend gets at most a third of the chart width, but always at least one column.
        // Entries in columns past that get an empty rectangle, which the painter skips and
        // RollChartLegendAt never matches.
        const int colsShown = std::clamp(int(size.width() / 3 / colW), 1, cols);
        legendWidth = colsShown * colW;
        const double x0 = size.width() - margin - legendWidth;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const int col = int(i) / rows, row = int(i) % rows;
            l.legendBox.push_back(
                col < colsShown ? QRectF(x0 + col * colW, top + row * rowH, colW, rowH) : QRectF());
        }
    }

    // The value axis: every shown value and every limit inside, ticks at round steps.
    double lo = 1e300, hi = -1e300;
    // Collects the minimum and maximum over drawable values and the length of the longest series
    // seen.
    auto take = [&](const TRollSeries& s) {
        for (double v : s.values)
            if (RollChartHasValue(v)) lo = std::min(lo, v), hi = std::max(hi, v);
        l.points = std::max(l.points, int(s.values.size()));
    };
    // Hidden lines are left out of the value range, so switching a position off can rescale the
    // axis. The loop after the reference series still counts their lengths, so the x slots do not
    // change. The reference limits always count.
    for (size_t i = 0; i < c.lines.size(); ++i)
        if (c.shown(i)) take(c.lines[i]);
    for (const TRollSeries& s : c.reference)
        take(s);
    for (const TRollSeries& s : c.lines)
        l.points = std::max(l.points, int(s.values.size()));
    if (lo > hi) {
        lo = 0, hi = 1;  // nothing to show
    } else {
        // A span too small for the numbers' precision (or none) is widened around them.
        if (hi - lo < std::max(std::max(std::abs(lo), std::abs(hi)) * 1e-6, 1e-9)) {
            const double pad = std::max(std::abs(hi) * 0.01, 0.01);
            lo -= pad, hi += pad;
        }
        // A little room, so that no point lies on the frame.
        const double room = (hi - lo) * 0.04;
        lo -= room, hi += room;
    }
    // About one tick per 1.8 text lines of plot height, with at least 2 ticks.
    const int wanted = std::max(2, int((bottom - top) / (lineH * 1.8)));
    const double step = niceStep((hi - lo) / wanted);
    // lo and hi are rounded outward to multiples of step. The 1e-9 keeps a bound that already lies
    // on a multiple from moving a whole step. For example, 4.946 and 5.054 with step 0.02 become
    // 4.94 and 5.06.
    l.lo = std::floor(lo / step + 1e-9) * step;
    l.hi = std::ceil(hi / step - 1e-9) * step;
    // When rounding leaves no span, the axis is widened to one whole step.
    if (l.hi - l.lo < step / 2) l.hi = l.lo + step;
    // The tick count is capped at 1000, so a tiny step cannot make an endless tick list.
    const long steps = std::lround(std::min((l.hi - l.lo) / step, 1000.0));
    for (long k = 0; k <= steps; ++k) {
        const double v = l.lo + double(k) * step;
        // Values within a millionth of a step of zero are stored as exactly 0, so no label prints
        // a tiny nonzero value or a negative zero.
        l.ticks.push_back(std::abs(v) < step * 1e-6 ? 0.0 : v);
    }
    // These are the decimals the step needs. Step 0.02 gives ceil(1.699) = 2, and step 5 gives
    // ceil(-0.699) = 0. The result is kept between 0 and 6.
    l.decimals = std::clamp(int(std::ceil(-std::log10(step) - 1e-9)), 0, 6);
    double tickW = 0;
    for (double v : l.ticks)
        tickW = std::max(tickW, fm.horizontalAdvance(QString::number(v, 'f', l.decimals)));

    // The plot starts after the widest tick label and a 6 px gap; PaintRollChart right-aligns the
    // labels into exactly that space.
    const double left = margin + tickW + 6;
    const double right = size.width() - margin - (legendWidth > 0 ? legendWidth + 8 : 0);
    // Width and height are at least 10, so a small chart still gets a usable plot rectangle.
    l.plot = QRectF(left, top, std::max(right - left, 10.0), std::max(bottom - top, 10.0));

    // Time labels: every step-th point, so that a label and its gap fit between two labels.
    const QStringList texts = RollChartShortStamps(stampLabels(c));
    // Only points that have both an x slot and a label text can carry a time label.
    const int n = std::min<int>(l.points, int(texts.size()));
    double widest = 0;
    for (int i = 0; i < n; ++i)
        widest = std::max(widest, fm.horizontalAdvance(texts[i]));
    const double slot = l.plot.width() / std::max(l.points, 1);
    const double gap = std::max(8.0, lineH);
    // For example, widest 60, gap 16 and slot 25 give ceil(76 / 25) = 4, so every fourth point is
    // labelled.
    const int every = std::max(1, int(std::ceil((widest + gap) / slot)));
    double lastRight = -1e300;
    for (int i = 0; i < n; i += every) {
        const double w = fm.horizontalAdvance(texts[i]);
        double x = l.map(i, l.lo).x() - w / 2;
        // A label centred under a point near an edge is pushed inside the chart width, which can
        // bring it closer to the previous label than the gap allows.
        x = std::clamp(x, 0.0, std::max(0.0, size.width() - w));
        if (x < lastRight + gap / 2) continue;  // moved in at an edge onto its neighbour
        l.labelIndex.push_back(i);
        l.labelText.append(texts[i]);
        l.labelRect.emplace_back(x, l.plot.bottom() + labelTop, w, lineH);
        lastRight = x + w;
    }
    return l;
}

void PaintRollChart(QPainter& p, const TRollChart& c, const TRollChartLayout& l,
                    const QFont& font) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The outer save and restore leave the caller's painter state as it was. The whole chart area
    // is painted white before anything else.
    p.fillRect(QRectF(QPointF(0, 0), l.size), Qt::white);
    p.setFont(font);
    const QRectF& plot = l.plot;
    const double slot = plot.width() / std::max(l.points, 1);

    // The bands first, so every point stays in sight: nominal down to the yellow limit, down to
    // the red limit, and below it.
    p.save();
    p.setClipRect(plot);
    p.setPen(Qt::NoPen);
    // Bands need all three reference series; with fewer, no band or limit line is drawn.
    if (c.reference.size() >= 3) {
        // A run of reports with the same limits is one rectangle: no seams between columns.
        auto limitAt = [&](int k, int i) {
            const std::vector<double>& v = c.reference[size_t(k)].values;
            // A point past the end of a reference series gives NaN. NaN never compares equal, so
            // such a point never joins a run and is then skipped as not finite.
            return size_t(i) < v.size() ? v[size_t(i)] : std::nan("");
        };
        auto sameLimits = [&](int i, int j) {
            for (int k = 0; k < 3; ++k)
                if (!(limitAt(k, i) == limitAt(k, j))) return false;
            return true;
        };
        // Band rectangles are filled without antialiasing, so their edges stay on whole pixels.
        p.setRenderHint(QPainter::Antialiasing, false);
        // j stops at the first point whose three limits differ from point i's, so points i to j-1
        // form one run drawn as one rectangle. The loop then continues from j.
        for (int i = 0, j = 0; i < l.points; i = j) {
            for (j = i + 1; j < l.points && sameLimits(i, j);)
                ++j;
            // The edges are the rows of the nominal value, the yellow limit, the red limit and the
            // plot bottom. Band k fills from edge k down to edge k+1, and only when that next edge
            // lies lower.
            double edge[4];
            bool ok = true;
            for (int k = 0; k < 3; ++k) {
                ok = ok && std::isfinite(limitAt(k, i));
                if (ok) edge[k] = l.map(i, limitAt(k, i)).y();
            }
            if (!ok) continue;
            edge[3] = plot.bottom();
            // Only the horizontal span of run is used: it covers points i to j-1, each one slot
            // wide.
            const QRectF run(plot.left() + i * slot, 0, (j - i) * slot, 0);
            for (int k = 0; k < 3; ++k)
                if (edge[k + 1] > edge[k])
                    p.fillRect(QRectF(run.left(), edge[k], run.width(), edge[k + 1] - edge[k]),
                               referenceBand(k));
            // The dashed limit lines are drawn even where a band was empty.
            for (int k = 0; k < 3; ++k) {
                p.setPen(QPen(referenceEdge(k), 1, Qt::DashLine));
                p.drawLine(QPointF(run.left(), edge[k]), QPointF(run.right(), edge[k]));
            }
        }
    }
    p.restore();

    // The one value axis: grid lines and labels at its ticks.
    const QFontMetricsF fm(font, p.device());
    for (double v : l.ticks) {
        // Only y is used here, and map gives the same y for every index.
        const double y = l.map(0, v).y();
        p.setPen(QPen(QColor(0xd8, 0xd8, 0xd8), 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::black);
        // Each label is right-aligned into the space left of the plot and centred vertically on
        // its grid line.
        p.drawText(QRectF(0, y - fm.height() / 2, plot.left() - 6, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(v, 'f', l.decimals));
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    for (size_t k = 0; k < l.labelIndex.size(); ++k) {
        const double x = l.map(l.labelIndex[k], l.lo).x();
        // A 3 px tick below the frame marks each labelled point.
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3));
        p.drawText(l.labelRect[k], Qt::AlignCenter, l.labelText[qsizetype(k)]);
    }

    // The positions: a line through the measured points, broken where one was not measured.
    const double radius = std::clamp(slot / 3, 1.5, 3.0);
    p.save();
    // The clip is widened by the radius plus 1, so points on the plot edge are drawn whole, while
    // anything further out stays hidden.
    p.setClipRect(plot.adjusted(-radius - 1, -radius - 1, radius + 1, radius + 1));
    for (size_t s = 0; s < c.lines.size(); ++s) {
        if (!c.shown(s)) continue;
        const QColor colour = RollSeriesColour(int(s));
        const std::vector<double>& v = c.lines[s].values;
        QPainterPath path;
        // A value that is not drawable ends the current subpath, so the next measured point starts
        // a new one with moveTo.
        bool open = false;
        for (size_t i = 0; i < v.size(); ++i) {
            if (!RollChartHasValue(v[i])) {
                open = false;
                continue;
            }
            const QPointF at = l.map(double(i), v[i]);
            if (open)
                path.lineTo(at);
            else
                path.moveTo(at);
            open = true;
        }
        p.setPen(QPen(colour, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // The dots are painted after the line, so they sit on top of it.
        for (size_t i = 0; i < v.size(); ++i)
            if (RollChartHasValue(v[i])) p.drawEllipse(l.map(double(i), v[i]), radius, radius);
    }
    p.restore();

    // The legend: a filled box for a position switched on, an empty one for one switched off.
    p.setBrush(Qt::NoBrush);
    // Both sizes bound the loop, so a layout made for another chart never indexes past c.lines.
    for (size_t s = 0; s < l.legendBox.size() && s < c.lines.size(); ++s) {
        const QRectF& r = l.legendBox[s];
        // Entries the layout had no room for carry empty rectangles and are not drawn.
        if (r.isEmpty()) continue;
        const QRectF box(r.left(), r.center().y() - 5, 10, 10);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(c.shown(s) ? QBrush(RollSeriesColour(int(s))) : QBrush(Qt::white));
        p.drawRect(box);
        // The text of a switched-off position is grey, matching its white box.
        p.setPen(c.shown(s) ? QColor(Qt::black) : QColor(0x90, 0x90, 0x90));
        p.drawText(QRectF(box.right() + 6, r.top(), r.right() - box.right() - 6, r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, c.lines[s].title);
    }

    // The title goes into titleRect, which the layout reserves only for a title that is not empty.
    if (!c.title.isEmpty()) {
        QFont bold = font;
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(Qt::black);
        p.drawText(l.titleRect, Qt::AlignCenter, c.title);
    }
    p.restore();
}

int RollChartLegendAt(const TRollChartLayout& l, QPointF pos) {
    // Returns the first box that contains pos. Empty boxes never match, so entries without room
    // cannot be hit.
    for (size_t i = 0; i < l.legendBox.size(); ++i)
        if (l.legendBox[i].contains(pos)) return int(i);
    return -1;
}

TRollChartPoint RollChartPointAt(const TRollChart& c, const TRollChartLayout& l, QPointF pos,
                                 double radius) {
    TRollChartPoint best;
    // Only points within radius count. For example, radius 6 gives a start of 36, and a point at
    // dx 3, dy 4 has 25 and is taken. The <= lets a later point at equal distance replace an
    // earlier one. With no point in reach, the result stays {-1, -1}.
    double bestD = radius * radius;
    for (size_t s = 0; s < c.lines.size(); ++s) {
        if (!c.shown(s)) continue;
        const std::vector<double>& v = c.lines[s].values;
        for (size_t i = 0; i < v.size(); ++i) {
            if (!RollChartHasValue(v[i])) continue;
            const QPointF d = l.map(double(i), v[i]) - pos;
            const double dd = d.x() * d.x() + d.y() * d.y();
            if (dd <= bestD) bestD = dd, best = {int(s), int(i)};
        }
    }
    return best;
}

}  // namespace qp
