/*
 * Shows one TRollChart on screen and hands drawing and hit-testing to the free functions of
 * roll_chart.h. The layout is recomputed from the current size and font for every paint, click and
 * tooltip, so no positions are cached between events. A left click first looks for a legend entry,
 * which toggles that series, and then for a point, which is reported through pointClicked.
 * Tooltips use the same point lookup.
 */
#include "results/ui/roll_chart_view.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace qp {

TRollChartView::TRollChartView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(532, 186);
    setMouseTracking(true);
    // Qt does not clear the widget before paintEvent, so each paint draws over the previous
    // contents.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRollChartView::setTitle(const QString& title) {
    chart_.title = title;
    update();
}

void TRollChartView::setSeries(std::vector<TRollSeries> lines, std::vector<TRollSeries> reference) {
    chart_.lines = std::move(lines);
    chart_.reference = std::move(reference);
    // Every line series starts visible. Reference series get no flags.
    chart_.visible.assign(chart_.lines.size(), true);
    update();
}

std::vector<bool> TRollChartView::visibleSeries() const {
    std::vector<bool> out;
    for (size_t i = 0; i < chart_.lines.size(); ++i)
        out.push_back(chart_.shown(i));
    return out;
}

void TRollChartView::setSeriesVisible(int series, bool on) {
    // An index out of range is ignored, including any index before setSeries has been called.
    if (series < 0 || size_t(series) >= chart_.visible.size()) return;
    chart_.visible[size_t(series)] = on;
    update();
}

TRollChartLayout TRollChartView::layout() const {
    return LayoutRollChart(chart_, QSizeF(size()), font(), const_cast<TRollChartView*>(this));
}

void TRollChartView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintRollChart(p, chart_, layout(), font());
}

void TRollChartView::mousePressEvent(QMouseEvent* e) {
    // Other buttons go to the base class.
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    const TRollChartLayout l = layout();
    const int legend = RollChartLegendAt(l, e->position());
    // A legend hit wins over any point beneath it.
    if (legend >= 0) {
        setSeriesVisible(legend, !chart_.shown(size_t(legend)));
        return;
    }
    const TRollChartPoint at = RollChartPointAt(chart_, l, e->position());
    if (at.series >= 0) emit pointClicked(at.series, at.index);
}

bool TRollChartView::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        const TRollChartPoint at = RollChartPointAt(chart_, layout(), QPointF(h->pos()));
        // With no point under the cursor, the tooltip is hidden and the event is consumed without
        // showing anything.
        if (at.series < 0) {
            QToolTip::hideText();
            e->ignore();
            return true;
        }
        const TRollSeries& s = chart_.lines[size_t(at.series)];
        // The tooltip shows the series title and value, then the point's label on a new line.
        // QStringList::value yields an empty label when the index is past the labels.
        QToolTip::showText(h->globalPos(),
                           s.title + QStringLiteral(": ") +
                               QString::number(s.values[size_t(at.index)]) + QStringLiteral("\n") +
                               s.labels.value(at.index),
                           this);
        return true;
    }
    return QWidget::event(e);
}

}  // namespace qp
