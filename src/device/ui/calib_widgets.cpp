#include "device/ui/calib_widgets.h"

#include <QLayout>

#include <QChart>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScatterSeries>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace qp {

ShapeLamp::ShapeLamp(QWidget* parent) : QWidget(parent) {
    setFixedSize(26, 26);
}

void ShapeLamp::setState(TShapeState s) {
    if (s == state_) return;
    state_ = s;
    update();
}

void ShapeLamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = state_ == TShapeState::Green ? QColor(0, 200, 0)
                        : state_ == TShapeState::Red ? QColor(230, 0, 0)
                                                     : QColor(255, 255, 255);
    p.setBrush(fill);
    p.setPen(QPen(Qt::black, 1));
    p.drawEllipse(rect().adjusted(2, 2, -2, -2));
}

PictureLabel::PictureLabel(int w, int h, QWidget* parent) : QLabel(parent) {
    setFixedSize(w, h);
    setFrameShape(QFrame::Box);
    setAlignment(Qt::AlignCenter);
    setStyleSheet("background: black;");
}

void PictureLabel::setImage(const QImage& img) {
    if (img.isNull()) {
        clear();
        return;
    }
    setPixmap(
        QPixmap::fromImage(img).scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

namespace {
void fitAxis(QValueAxis* a, const CheckChart::Range& r, const QList<QPointF>& pts, bool useX,
             int maxIntervals) {
    // The nominal range until there are points, then the points' own range: five checks of
    // 0.1-0.5 mm huddled in a corner of a 0-5 mm axis.
    double lo = r.min, hi = r.max;
    if (!pts.isEmpty()) lo = hi = useX ? pts.front().x() : pts.front().y();
    for (const QPointF& p : pts) {
        const double v = useX ? p.x() : p.y();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (!std::isfinite(lo) || !std::isfinite(hi)) lo = r.min, hi = r.max;
    // Whole steps of 1, 2 or 5 x 10^k beyond the points, so none sits on the frame; few
    // intervals, as more labels do not fit the axis of a small chart (they were all cut to "...").
    const double minV = lo, maxV = hi;
    const double span = std::max(maxV - minV, r.step);
    const int decade = int(std::floor(std::log10(span / 10)));
    double step = r.step;
    int stepDecade = decade;
    for (int i = 0; i < 60; ++i) {
        stepDecade = decade + i / 3;
        step = std::pow(10.0, stepDecade) * (i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 5);
        lo = step * std::floor(minV / step - 1e-9);
        hi = step * std::ceil(maxV / step + 1e-9);
        if ((hi - lo) / step <= maxIntervals + 1e-9) break;
    }
    a->setRange(lo, hi);
    // Ticks at whole multiples of the step from 0, so the zero label reads "0.0", not "-0.0".
    a->setTickType(QValueAxis::TicksDynamic);
    a->setTickAnchor(0);
    a->setTickInterval(step);
    a->setLabelFormat(QString("%.%1f").arg(std::clamp(-stepDecade, 0, 6)));
}
}  // namespace

CheckChart::CheckChart(const QString& first, const QColor& firstColour, const QString& second,
                       const QColor& secondColour, Range x, Range y, QWidget* parent)
    : QChartView(parent), xr_(x), yr_(y) {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    first_ = new QLineSeries;
    first_->setName(first);
    first_->setColor(firstColour);
    first_->setPointsVisible(true);
    chart->addSeries(first_);
    // The differences as marks only: joined by a line they looked like a second curve.
    second_ = new QScatterSeries;
    second_->setName(second);
    second_->setColor(secondColour);
    second_->setBorderColor(secondColour);
    second_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    second_->setMarkerSize(8);
    chart->addSeries(second_);
    // Both series share the one reference axis: a second x axis on top read as a second scale
    // for the same points.
    x_ = new QValueAxis;
    y_ = new QValueAxis;
    chart->addAxis(x_, Qt::AlignBottom);
    chart->addAxis(y_, Qt::AlignLeft);
    for (QAbstractSeries* s :
         {static_cast<QAbstractSeries*>(first_), static_cast<QAbstractSeries*>(second_)}) {
        s->attachAxis(x_);
        s->attachAxis(y_);
    }
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    setPoints({}, {});
}

void CheckChart::setPoints(const QList<QPointF>& first, const QList<QPointF>& second) {
    first_->replace(first);
    second_->replace(second);
    // The value axis stands on the chart's short side: fewer labels fit there.
    fitAxis(x_, xr_, first + second, true, 10);
    fitAxis(y_, yr_, first + second, false, 5);
}

void fillTable(QTableWidget* t, int cols, int rows, const std::function<QString(int, int)>& cell) {
    t->setColumnCount(cols);
    t->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            QTableWidgetItem* it = t->item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                t->setItem(r, c, it);
            }
            const QString text = cell(c, r);
            if (it->text() != text) it->setText(text);
        }
}

QLabel* valueLabel(QWidget* parent, int minWidth) {
    auto* l = new QLabel(parent);
    l->setMinimumWidth(minWidth);
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // As high as its text, not as the picture beside it.
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return l;
}

void showText(QLabel* l, const QString& t) {
    if (l->text() != t) l->setText(t);
}

void showEdit(QLineEdit* e, const QString& t) {
    if (!e->hasFocus() && e->text() != t) e->setText(t);
}

QTableWidget* gridWidget(int cols, int rows, QWidget* parent, bool editable) {
    auto* t = new QTableWidget(rows, cols, parent);
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    if (!editable) t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Rows of a height the text fits in (26 pixels were too low for some fonts), and the grid
    // as high as its rows, so no row hides behind a scroll bar.
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int rowHeight = std::max(26, t->fontMetrics().height() + 10);
    t->verticalHeader()->setDefaultSectionSize(rowHeight);
    t->setFixedHeight(rows * rowHeight + 2 * t->frameWidth());
    return t;
}

bool compactScreen(const QWidget* w) {
    const QScreen* sc = w ? w->screen() : QGuiApplication::primaryScreen();
    if (!sc) return false;
    const QRect a = sc->availableGeometry();
    return a.width() < 1700 || a.height() < 900;
}

void tightenLayouts(QWidget* window) {
    if (!compactScreen(window->parentWidget())) return;
    for (QLayout* l : window->findChildren<QLayout*>()) {
        l->setSpacing(std::min(l->spacing(), 3));
        l->setContentsMargins(4, 4, 4, 4);
    }
}

int chartHeight(const QWidget* w) {
    const QScreen* sc = w ? w->screen() : QGuiApplication::primaryScreen();
    // A 768-line screen with a task bar leaves about 728 lines for the whole window.
    const int h = sc ? sc->availableGeometry().height() : 1080;
    return h < 800 ? 180 : h < 900 ? 220 : 300;
}

QSize pictureSize(const QWidget* w, QSize full) {
    return compactScreen(w) ? full * 3 / 4 : full;
}

}  // namespace qp
