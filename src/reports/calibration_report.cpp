/*
 * Lays out three printed reports as TReportDoc pages through a TReportBuilder: the calibration
 * certificate, the verification report and the scale verification report. It also paints the two
 * images they use, the emblem and the scale chart. Each Layout function creates a builder with the
 * given font, places text, grey rules and pictures at fixed coordinates, and returns the result of
 * b.take(). The verification layouts start with LayoutReportHead, and all three place the emblem
 * near the page foot.
 */
#include "reports/calibration_report.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "results/units.h"

namespace qp {

namespace {

const QColor kGrey(128, 128, 128);

// A grid of equal cells with 0.5 pt grey lines, each text at the cell's top-left + 2 pt.
template <size_t Cols, size_t Rows>
void cellGrid(TReportBuilder& b, double x, double y, double w, double h,
              const std::array<std::array<QString, Rows>, Cols>& cells) {
    // Cols+1 vertical and Rows+1 horizontal lines are drawn, each 0.5 wide and centred on its
    // boundary by the −0.25 offset. Example: w = 120 and Cols = 3 give cw = 40 and lines at x,
    // x+40, x+80 and x+120. The cells are indexed [column][row].
    const double cw = w / Cols, ch = h / Rows;
    for (size_t c = 0; c <= Cols; ++c)
        b.rect(x + cw * double(c) - 0.25, y, 0.5, h, kGrey);
    for (size_t r = 0; r <= Rows; ++r)
        b.rect(x, y + ch * double(r) - 0.25, w, 0.5, kGrey);
    for (size_t c = 0; c < Cols; ++c)
        for (size_t r = 0; r < Rows; ++r)
            b.text(x + cw * double(c) + 2, y + ch * double(r) + 2, 9, false, cells[c][r]);
}

void valueRow(TReportBuilder& b, double y, const QString& label, const QString& measured,
              const QString& reference, double size = 12) {
    // The label, the bold measured value and the reference sit in fixed columns at x = 32, 174 and
    // 294.
    b.text(32, y, size, false, label);
    b.text(174, y, size, true, measured);
    b.text(294, y, size, false, reference);
}

void serialLine(TReportBuilder& b, double x, double y, const QString& product,
                const QString& serial) {
    b.text(x, y, 14, true, product + QStringLiteral(" Serial Number: ") + serial);
}

}  // namespace

QImage ReportEmblem() {
    // The image is 270×170 on white, with the wave in the upper part and the name centred in the
    // band from y = 125 to 165.
    QImage img(270, 170, QImage::Format_BGR888);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The line of light over a fluted profile, the instrument's principle.
    QPainterPath path;
    path.moveTo(20, 110);
    // Four humps, each 57.5 wide, rise from y = 110 to 50 and back, covering x = 20 to 250.
    for (int k = 0; k < 4; ++k) {
        const double x = 20 + 57.5 * k;
        path.cubicTo(x + 14, 110, x + 14, 50, x + 29, 50);
        path.cubicTo(x + 44, 50, x + 44, 110, x + 57.5, 110);
    }
    p.setPen(QPen(QColor(0, 170, 190), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
    QFont f;
    f.setBold(true);
    f.setPixelSize(24);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    p.setFont(f);
    p.setPen(QColor(30, 60, 90));
    p.drawText(QRect(0, 125, 270, 40), Qt::AlignCenter, QStringLiteral("QUALIPROF"));
    return img;
}

QImage ScaleChartPicture(const QList<QPointF>& heights, const QList<QPointF>& diffs) {
    QImage img(400, 476, QImage::Format_BGR888);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The plot area leaves a 48 px margin on the left for the value labels and 40 px at the bottom
    // for the x labels.
    const QRectF plot(48, 16, 336, 420);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(plot);
    QList<QPointF> all = heights;
    all += diffs;
    // Both series share one range. With no points, the range is 0 to 1 on both axes. Non-finite
    // points are skipped when the range is widened.
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    if (!all.isEmpty()) {
        x0 = x1 = all[0].x();
        y0 = y1 = all[0].y();
        for (const QPointF& q : all) {
            if (!std::isfinite(q.x()) || !std::isfinite(q.y())) continue;
            x0 = std::min(x0, q.x());
            x1 = std::max(x1, q.x());
            y0 = std::min(y0, q.y());
            y1 = std::max(y1, q.y());
        }
        // A range narrower than 1e−9 is widened by 1, so map never divides by zero.
        if (x1 - x0 < 1e-9) x1 = x0 + 1;
        if (y1 - y0 < 1e-9) y1 = y0 + 1;
    }
    auto map = [&](const QPointF& q) {
        // y is inverted so that larger values sit higher. Example: x0 = 0 and x1 = 10 map x = 5 to
        // 48 + 0.5·336 = 216.
        return QPointF(plot.left() + (q.x() - x0) / (x1 - x0) * plot.width(),
                       plot.bottom() - (q.y() - y0) / (y1 - y0) * plot.height());
    };
    QFont f;
    f.setPixelSize(11);
    p.setFont(f);
    // Five gridlines at the quarters, k = 0 to 4, each labelled with its value to two decimals: y
    // values to the left of the plot, x values below it.
    for (int k = 0; k <= 4; ++k) {
        const double v = y0 + (y1 - y0) * k / 4;
        const double y = plot.bottom() - plot.height() * k / 4;
        p.setPen(QPen(QColor(220, 220, 220), 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, y - 8, 44, 16), Qt::AlignRight | Qt::AlignVCenter, formatFixed(v, 2));
        const double xv = x0 + (x1 - x0) * k / 4;
        const double x = plot.left() + plot.width() * k / 4;
        p.drawText(QRectF(x - 30, plot.bottom() + 4, 60, 16), Qt::AlignCenter, formatFixed(xv, 2));
    }
    // Consecutive points are joined by 2 px lines, and each point gets a dot of radius 3. The
    // brush is reset afterwards so later drawing is not filled.
    auto drawSeries = [&](const QList<QPointF>& s, const QColor& colour) {
        p.setPen(QPen(colour, 2));
        for (qsizetype i = 1; i < s.size(); ++i)
            p.drawLine(map(s[i - 1]), map(s[i]));
        p.setBrush(colour);
        for (const QPointF& q : s)
            p.drawEllipse(map(q), 3, 3);
        p.setBrush(Qt::NoBrush);
    };
    // Heights are drawn in blue, then differences in red on top.
    drawSeries(heights, QColor(0, 90, 200));
    drawSeries(diffs, QColor(200, 30, 30));
    return img;
}

const QColor kVerdictGreen(0, 128, 0);

TReportDoc LayoutCertificate(const TCertificateContent& c, const QString& fontName) {
    TReportBuilder b(fontName);
    // The brand logo is in the top right, with the product name, title and date at the left.
    b.picture(368, 27, 200, 78, c.brandLogo, QStringLiteral("brand logo"));
    b.text(24, 35, 16, true, c.productName);
    b.text(24, 57, 16, true, QStringLiteral("CALIBRATION CERTIFICATE"));
    b.text(24, 91, 12, false, c.dateText);
    b.rect(24, 106, 545, 5, kGrey);
    serialLine(b, 32, 143, c.productName, c.serial);
    b.rect(24, 183, 545, 5, kGrey);
    valueRow(b, 215, QStringLiteral("Calibration Brightness:"), c.BRLabel2,
             c.BRRefLabel + QStringLiteral(" \u00b1") + c.brightnessTol + QLatin1Char(' '));
    valueRow(b, 233, QStringLiteral("Orientation:"), c.HorizLabel, c.orientationTol);
    valueRow(b, 279, QStringLiteral("Height calibration"), c.BHeight,
             c.CalHEdit + QStringLiteral(" \u00b1") + c.heightTol);
    valueRow(b, 299, QStringLiteral("Width calibration"), c.BWidth,
             c.CALWEdit + QStringLiteral(" \u00b1") + c.widthTol);
    valueRow(b, 371, QStringLiteral("Depth calibration"), c.BDepth1,
             c.CALDEdit1 + QStringLiteral(" \u00b1") + c.depthTol[0]);
    valueRow(b, 389, QString(), c.BDepth2, c.CALDEdit2 + QStringLiteral(" \u00b1") + c.depthTol[1]);
    valueRow(b, 407, QString(), c.BDepth3, c.CALDEdit3 + QStringLiteral(" \u00b1") + c.depthTol[2]);
    // A check table is printed only when its check was run.
    auto checked = [](const auto& grid) {
        // Only column 1 below row 0 is checked. Any non-blank cell there counts as a run check.
        for (size_t r = 1; r < grid[1].size(); ++r)
            if (!grid[1][r].trimmed().isEmpty()) return true;
        return false;
    };
    if (checked(c.depthGrid)) cellGrid(b, 32, 443, 120, 108, c.depthGrid);
    if (checked(c.wbeGrid)) cellGrid(b, 174, 443, 120, 76, c.wbeGrid);
    // The verdict is green for PASS and red for FAIL. For a failure, the line below lists the
    // outOfTolerance names joined by ", ".
    b.text(250, 625, 12, true,
           c.pass ? QStringLiteral("Result: PASS") : QStringLiteral("Result: FAIL"),
           c.pass ? kVerdictGreen : QColor(Qt::red));
    b.text(250, 643, 8, false,
           c.pass ? QStringLiteral("Every check within its tolerance")
                  : QStringLiteral("Out of tolerance: ") +
                        c.outOfTolerance.join(QStringLiteral(", ")));
    b.text(30, 565, 12, false, QStringLiteral("Brightness settings:"));
    b.text(174, 565, 12, false, c.GainEdit + QStringLiteral(" - ") + c.ShutterIndex);
    const std::pair<const char*, const QString*> factors[] = {
        {"PPI:", &c.PPIRes},      {"ZF:", &c.ZFactorRes},  {"ZN1", &c.ZNFaktorRes},
        {"ZN2", &c.ZN2FaktorRes}, {"ZN0", &c.ZNOffsetRes},
    };
    const double factorY[] = {583, 597, 613, 627, 641};
    // The five factor rows are placed at the uneven y values listed in factorY, with labels at x =
    // 30 and values at x = 174.
    for (int i = 0; i < 5; ++i) {
        b.text(30, factorY[i], 10, false, QLatin1String(factors[i].first));
        b.text(174, factorY[i], 10, false, *factors[i].second);
    }
    const char* names[] = {"brightness", "bead", "crease 1", "crease 2", "crease 3"};
    for (int i = 0; i < 5; ++i)
        b.picture(401, 194 + 86 * i, 160, 80, c.pictures[size_t(i)], QLatin1String(names[i]));
    b.rect(24, 662, 545, 3, kGrey);
    b.picture(425, 671, 135, 85, ReportEmblem(), QStringLiteral("emblem"));
    b.rect(24, 762, 545, 5, kGrey);
    b.text(24, 771, 8, false, c.fileName);
    return b.take();
}

TReportDoc LayoutVerification(const TVerificationContent& c, const QString& fontName) {
    TReportBuilder b(fontName);
    LayoutReportHead(b, c.head);
    serialLine(b, 24, 110, c.productName, c.serial);
    b.text(24, 200, 9, false, c.DLabel);
    b.text(124, 200, 9, false, c.BDepth);
    b.text(224, 200, 9, false, c.CALDEdit + QStringLiteral(" \u00b10.015"));
    // The verdicts in the colours the window showed them in.
    auto verdict = [&](double y, bool in) {
        b.text(304, y, 9, true, in ? QStringLiteral("in") : QStringLiteral("out"),
               in ? kVerdictGreen : QColor(Qt::red));
    };
    // The depth verdict is printed only when depthIn holds a value. Each bead row always gets one.
    if (c.depthIn) verdict(200, *c.depthIn);
    double y = 212;
    for (const TCheckRow& r : c.bead) {
        b.text(24, y, 9, false, r.label);
        b.text(124, y, 9, false, r.measured);
        b.text(224, y, 9, false, r.nominal + QStringLiteral(" \u00b1") + r.tolerance);
        verdict(y, r.in);
        // Each bead row takes 12 units, starting at y = 212, just below the depth line.
        y += 12;
    }
    b.picture(365, 200, 160, 100, c.crease1, QStringLiteral("crease 1"));
    b.picture(365, 600, 135, 80, ReportEmblem(), QStringLiteral("emblem"));
    return b.take();
}

TReportDoc LayoutScaleVerification(const TScaleVerificationContent& c, const QString& fontName) {
    TReportBuilder b(fontName);
    LayoutReportHead(b, c.head);
    serialLine(b, 24, 110, c.productName, c.serial);
    // The 400×476 chart is placed at 200×238, exactly half size, so its proportions are kept.
    b.picture(24, 120, 200, 238, ScaleChartPicture(c.HeightSeries, c.HeightDiffSeries),
              QStringLiteral("chart"));
    // Eight rows, 10 apart from y = 120: the VeryGrid text, then the two ActGrid columns at x =
    // 280 and 310.
    for (int r = 0; r < 8; ++r) {
        b.text(250, 120 + 10 * r, 9, false, c.VeryGrid[size_t(r)]);
        b.text(280, 120 + 10 * r, 9, false, c.ActGrid[size_t(r)][0]);
        b.text(310, 120 + 10 * r, 9, false, c.ActGrid[size_t(r)][1]);
    }
    b.picture(365, 600, 135, 80, ReportEmblem(), QStringLiteral("emblem"));
    return b.take();
}

}  // namespace qp
