/*
 * Lays out the roll statistics report: the report head, the roll and flute lines, the roll type
 * picture and the height and pitch charts. Each chart is painted off screen into an image by the
 * same chart layout and painter as the window's. The builder places that image as a picture
 * element, and the finished document is handed back for rendering.
 */
#include "reports/roll_statistics_report.h"

#include <QPainter>
#include <algorithm>

#include "results/roll_chart.h"

namespace qp {

namespace {

QImage chartPicture(const std::vector<TRollSeries>& lines, const std::vector<bool>& visible,
                    const std::vector<TRollSeries>& reference, const QString& title, QSize size,
                    const QString& fontName) {
    // A size under 50 pixels in either direction falls back to 532 × 186, the size of the chart's
    // place on the page in points.
    if (size.width() < 50 || size.height() < 50) size = QSize(532, 186);
    QImage img(size, QImage::Format_RGB32);
    const TRollChart chart{title, lines, visible, reference};
    QFont font;
    if (!fontName.isEmpty()) font.setFamily(fontName);
    // The font grows with the picture. For the report's 372-pixel-high chart it is 372 / 23 = 16
    // pixels; any picture under 230 pixels high keeps the 10-pixel floor.
    font.setPixelSize(std::max(10, size.height() / 23));
    // The layout is computed first and handed to the painter, so both work from the same font.
    const TRollChartLayout layout = LayoutRollChart(chart, QSizeF(size), font, &img);
    QPainter p(&img);
    PaintRollChart(p, chart, layout, font);
    return img;
}

}  // namespace

QImage RollChartPicture(const std::vector<TRollSeries>& lines, const std::vector<bool>& visible,
                        const std::vector<TRollSeries>& reference, const QString& title,
                        QSize size) {
    // An empty font name leaves QFont's default family in place.
    return chartPicture(lines, visible, reference, title, size, QString());
}

TReportDoc LayoutRollStatisticsReport(const TRollStatisticsReport& r, const QString& fontName) {
    TReportBuilder b(fontName);
    LayoutReportHead(b, r.head);
    b.text(24, 110, 9, false, r.rollLine);
    b.text(24, 132, 9, false, r.fluteName);
    b.text(24, 144, 9, false, r.fluteHeight);
    b.text(24, 156, 9, false, r.flutePitch);
    // Only the top-left 400 × 60 pixels are copied, which is two pixels per point of the 200 × 30
    // place.
    if (!r.typePicture.isNull())
        b.picture(356, 132, 200, 30, r.typePicture.copy(0, 0, 400, 60),
                  QStringLiteral("roll type picture"));
    // Drawn at twice the size of its place on the page, so lines and texts print sharply.
    const QSize size(2 * 532, 2 * 186);
    // The height chart also draws the reference series.
    b.picture(24, 300, 532, 186,
              chartPicture(r.data.height, r.heightVisible, r.data.reference, r.heightTitle, size,
                           fontName),
              QStringLiteral("height chart"));
    // The pitch chart has no reference series.
    b.picture(24, 500, 532, 186,
              chartPicture(r.data.pitch, r.pitchVisible, {}, r.pitchTitle, size, fontName),
              QStringLiteral("pitch chart"));
    return b.take();
}

}  // namespace qp
