#include "device/ui/calib_widgets.h"

#include <QChart>
#include <QPainter>
#include <QScatterSeries>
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
void fitAxis(QValueAxis* a, const CheckChart::Range& r, const QList<QPointF>& pts, bool useX) {
    double lo = r.min, hi = r.max;
    for (const QPointF& p : pts) {
        const double v = useX ? p.x() : p.y();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Whole steps beyond the points, so none sits on the frame.
    lo = r.step * std::floor(lo / r.step - 1e-9);
    hi = r.step * std::ceil(hi / r.step + 1e-9);
    a->setRange(lo, hi);
    const int ticks = int(std::round((hi - lo) / r.step)) + 1;
    a->setTickCount(std::clamp(ticks, 2, 21));
}
}  // namespace

CheckChart::CheckChart(const QString& first, const QColor& firstColour, const QString& second,
                       const QColor& secondColour, Range x, Range x2, Range y, QWidget* parent,
                       bool secondAsBars)
    : QChartView(parent), xr_(x), x2r_(x2), yr_(y) {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    first_ = new QLineSeries;
    first_->setName(first);
    first_->setColor(firstColour);
    first_->setPointsVisible(true);
    chart->addSeries(first_);
    QAbstractSeries* secondSeries = nullptr;
    if (secondAsBars) {
        barSeries_ = new QBarSeries;
        bars_ = new QBarSet(second);
        bars_->setColor(secondColour);
        bars_->setBorderColor(secondColour);
        barSeries_->append(bars_);
        barSeries_->setBarWidth(0.4);
        secondSeries = barSeries_;
    } else {
        second_ = new QLineSeries;
        second_->setName(second);
        second_->setColor(secondColour);
        second_->setPointsVisible(true);
        secondSeries = second_;
    }
    chart->addSeries(secondSeries);
    x_ = new QValueAxis;
    x2_ = new QValueAxis;
    y_ = new QValueAxis;
    chart->addAxis(x_, Qt::AlignBottom);
    chart->addAxis(x2_, Qt::AlignTop);
    chart->addAxis(y_, Qt::AlignLeft);
    first_->attachAxis(x_);
    first_->attachAxis(y_);
    secondSeries->attachAxis(x2_);
    secondSeries->attachAxis(y_);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    setPoints({}, {});
}

void CheckChart::setPoints(const QList<QPointF>& first, const QList<QPointF>& second) {
    first_->replace(first);
    if (bars_) {
        // A bar series places its n-th value at x = n: one value per whole x from 0 on.
        QList<qreal> heights;
        for (const QPointF& p : second) {
            const int k = int(std::lround(p.x()));
            if (k < 0 || k > 1000) continue;
            if (heights.size() <= k) heights.resize(k + 1, 0.0);
            heights[k] = p.y();
        }
        bars_->remove(0, bars_->count());
        bars_->append(heights);
    } else {
        second_->replace(second);
    }
    fitAxis(x_, xr_, first, true);
    fitAxis(x2_, x2r_, second, true);
    fitAxis(y_, yr_, first + second, false);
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

}  // namespace qp
