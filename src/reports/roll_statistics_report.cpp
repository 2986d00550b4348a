#include "reports/roll_statistics_report.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/numbers.h"

namespace qp {

namespace {

// The line colours of the window's chart theme, in series order.
const QColor kLineColours[] = {QColor(0x20, 0x9f, 0xdf), QColor(0x99, 0xca, 0x53),
                               QColor(0xf6, 0xa6, 0x25), QColor(0x6d, 0x5f, 0xd5),
                               QColor(0xbf, 0x59, 0x3e)};

}  // namespace

QImage RollChartPicture(const std::vector<TRollSeries>& lines, const std::vector<bool>& visible,
                        const std::vector<TRollSeries>& reference, const QString& title,
                        QSize size) {
    if (size.width() < 50 || size.height() < 50) size = QSize(532, 186);
    QImage img(size, QImage::Format_BGR888);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f;
    f.setPixelSize(10);
    p.setFont(f);
    const int legendWidth = 90;
    const QRectF plot(44, 20, size.width() - 44 - legendWidth - 8, size.height() - 20 - 34);
    auto shown = [&](size_t i) { return i >= visible.size() || visible[i]; };

    double lo = 1e300, hi = -1e300;
    int points = 0;
    auto take = [&](const TRollSeries& s) {
        for (double v : s.values)
            if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
        points = std::max(points, int(s.values.size()));
    };
    for (size_t i = 0; i < lines.size(); ++i)
        if (shown(i)) take(lines[i]);
    for (const TRollSeries& s : reference)
        take(s);
    if (lo > hi) lo = 0, hi = 1;
    const double pad = std::max((hi - lo) * 0.1, 0.01);
    lo -= pad, hi += pad;
    const double span = std::max(points - 1, 1);
    auto map = [&](double i, double v) {
        return QPointF(plot.left() + (i + 0.5) / (span + 1) * plot.width(),
                       plot.bottom() - (v - lo) / (hi - lo) * plot.height());
    };

    QFont bold = f;
    bold.setBold(true);
    bold.setPixelSize(11);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 2, size.width(), 16), Qt::AlignCenter, title);
    p.setFont(f);

    // Reference bands, filled from the bottom of the plot.
    static const QColor refColours[3] = {colorFromBGR(0x00FF00), colorFromBGR(0x80FFFF),
                                         colorFromBGR(0x0000FF)};
    for (size_t k = 0; k < reference.size() && k < 3; ++k) {
        const TRollSeries& s = reference[k];
        if (s.values.empty()) continue;
        QPolygonF band;
        band << map(0, lo);
        for (size_t i = 0; i < s.values.size(); ++i)
            band << map(double(i), s.values[i]);
        if (s.values.size() == 1) band << map(0.4, s.values[0]);
        band << QPointF(band.back().x(), map(0, lo).y());
        p.setPen(QPen(refColours[k].darker(120), 1));
        p.setBrush(refColours[k]);
        p.drawPolygon(band);
    }
    p.setBrush(Qt::NoBrush);

    // Axes: values on the left, stamps along the bottom.
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(plot);
    for (int k = 0; k <= 4; ++k) {
        const double v = lo + (hi - lo) * k / 4;
        const double y = plot.bottom() - plot.height() * k / 4;
        p.drawText(QRectF(0, y - 7, 40, 14), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(v, 'f', 3));
    }
    const QStringList labels = reference.empty() ? QStringList() : reference[0].labels;
    for (int i = 0; i < labels.size(); ++i) {
        const QPointF at = map(i, lo);
        p.drawText(QRectF(at.x() - 50, plot.bottom() + 3, 100, 14), Qt::AlignCenter, labels[i]);
    }

    int legendRow = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!shown(i)) continue;
        const QColor c = kLineColours[i % std::size(kLineColours)];
        const TRollSeries& s = lines[i];
        p.setPen(QPen(c, 2));
        for (size_t j = 1; j < s.values.size(); ++j)
            p.drawLine(map(double(j - 1), s.values[j - 1]), map(double(j), s.values[j]));
        p.setBrush(c);
        for (size_t j = 0; j < s.values.size(); ++j)
            p.drawEllipse(map(double(j), s.values[j]), 2.5, 2.5);
        p.setBrush(Qt::NoBrush);
        const double ly = 22 + 14 * legendRow++;
        p.fillRect(QRectF(size.width() - legendWidth, ly + 2, 10, 10), c);
        p.setPen(Qt::black);
        p.drawText(QRectF(size.width() - legendWidth + 14, ly, legendWidth - 14, 14),
                   Qt::AlignLeft | Qt::AlignVCenter, s.title);
    }
    return img;
}

TReportDoc LayoutRollStatisticsReport(const TRollStatisticsReport& r, const QString& fontName) {
    TReportBuilder b(fontName);
    LayoutReportHead(b, r.head);
    b.text(24, 110, 9, false, r.rollLine);
    b.text(24, 132, 9, false, r.fluteName);
    b.text(24, 144, 9, false, r.fluteHeight);
    b.text(24, 156, 9, false, r.flutePitch);
    if (!r.typePicture.isNull())
        b.picture(356, 132, 200, 30, r.typePicture.copy(0, 0, 400, 60),
                  QStringLiteral("roll type picture"));
    b.picture(24, 300, 532, 186,
              RollChartPicture(r.data.height, r.heightVisible, r.data.reference, r.heightTitle,
                               r.chartSize),
              QStringLiteral("height chart"));
    // The pitch chart is drawn at the height chart's size.
    b.picture(24, 500, 532, 186,
              RollChartPicture(r.data.pitch, r.pitchVisible, {}, r.pitchTitle, r.chartSize),
              QStringLiteral("pitch chart"));
    return b.take();
}

}  // namespace qp
