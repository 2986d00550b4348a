/*
 * Draws the program's icons as 48 by 48 transparent pixmaps with an antialiased QPainter. modeIcon
 * picks a line sketch for each measuring mode, and toolIcon picks a small drawing for a tool name,
 * including "reference". Both start from canvas() and share the colour constants. sinePath and
 * drawRoll supply the wave and toothed wheel shapes. An unknown tool name yields a blank
 * transparent icon, and CR_BEAD draws nothing.
 */
#include "app/ui/mode_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace qp {

namespace {

constexpr int kSize = 48;
const QColor kLine(0, 150, 170);    // the teal of measured profiles
const QColor kBoard(150, 120, 80);  // board brown
const QColor kInk(60, 66, 72);

QPixmap canvas() {
    QPixmap pm(kSize, kSize);
    pm.fill(Qt::transparent);
    return pm;
}

// The wave is built from 65 points joined by straight segments. y is reduced by the sine because
// screen y grows downward, so a positive amp rises. With periods 3 across x 4 to 44, each period
// spans about 13.3 pixels.
QPainterPath sinePath(double x0, double x1, double y, double amp, double periods, double phase) {
    QPainterPath path;
    const int steps = 64;
    for (int i = 0; i <= steps; ++i) {
        const double x = x0 + (x1 - x0) * i / steps;
        const double v = y - amp * std::sin(phase + 2 * M_PI * periods * i / steps);
        if (i == 0)
            path.moveTo(x, v);
        else
            path.lineTo(x, v);
    }
    return path;
}

void drawRoll(QPainter& p, const QString& tag) {
    // A corrugating roll seen from its end: a toothed wheel.
    p.setPen(QPen(kInk, 2));
    p.setBrush(QColor(200, 205, 210));
    QPainterPath teeth;
    // The centre sits 2 pixels below the middle, which leaves room for the badge at the top right.
    const QPointF c(kSize / 2.0, kSize / 2.0 + 2);
    const int n = 12;
    // With n = 12, the 25 points step 15 degrees and alternate between radius 17 and 13, which
    // gives 12 teeth. The last point repeats the first.
    for (int i = 0; i <= 2 * n; ++i) {
        const double a = M_PI * i / n;
        const double r = (i % 2 == 0) ? 17 : 13;
        const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            teeth.moveTo(q);
        else
            teeth.lineTo(q);
    }
    teeth.closeSubpath();
    p.drawPath(teeth);
    p.setBrush(QColor(120, 126, 132));
    p.drawEllipse(c, 4, 4);
    if (!tag.isEmpty()) {
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(11);
        p.setFont(f);
        p.setPen(Qt::NoPen);
        p.setBrush(kLine);
        // The badge is 22 by 15 and fills the right edge, x 26 to 48.
        QRectF badge(kSize - 22, 0, 22, 15);
        p.drawRoundedRect(badge, 4, 4);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, tag);
    }
}

}  // namespace

QIcon modeIcon(TCREASETYPE mode) {
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (mode) {
        case CR_WASHBOARD: {
            // Liner over the flutes: the waviness between the flute tips.
            p.setPen(QPen(kBoard, 2));
            // The board wave has amp 6 at y 32. The liner above it has amp 2.2 at y 18 and is
            // shifted a quarter period by the π/2 phase.
            p.drawPath(sinePath(4, 44, 32, 6, 3, 0));
            p.setPen(QPen(kLine, 3));
            p.drawPath(sinePath(4, 44, 18, 2.2, 3, M_PI / 2));
            break;
        }
        case CR_FLUTE: {
            p.setPen(QPen(kBoard, 2));
            p.drawLine(4, 38, 44, 38);
            p.setPen(QPen(kLine, 3));
            // The flute reaches 25 + 11 = 36 at its lowest, just above the base line at 38.
            p.drawPath(sinePath(4, 44, 25, 11, 2, 0));
            break;
        }
        case CR_CREASE: {
            // A board edge with its crease bead.
            QPainterPath path;
            path.moveTo(4, 30);
            path.lineTo(16, 30);
            // The bead rises from y 30 to a top at y 14 and falls back, between x 16 and 32.
            path.cubicTo(20, 30, 21, 14, 24, 14);
            path.cubicTo(27, 14, 28, 30, 32, 30);
            path.lineTo(44, 30);
            p.setPen(QPen(kBoard, 2));
            p.drawLine(4, 38, 44, 38);
            p.setPen(QPen(kLine, 3));
            p.drawPath(path);
            break;
        }
        case CR_EMBOSSING: {
            QPainterPath path;
            path.moveTo(4, 32);
            path.lineTo(18, 32);
            path.cubicTo(21, 32, 21, 20, 24, 20);
            path.lineTo(44, 20);
            p.setPen(QPen(kLine, 3));
            p.drawPath(path);
            // The red dashed bar with end ticks marks the step height, from y 32 to 20, which is
            // 12 pixels.
            p.setPen(QPen(Qt::red, 1.5, Qt::DashLine));
            p.drawLine(10, 32, 10, 20);
            p.drawLine(7, 20, 13, 20);
            p.drawLine(7, 32, 13, 32);
            break;
        }
        case CR_ROLL:
            drawRoll(p, QString());
            break;
        case CR_ROLLP:
            drawRoll(p, QStringLiteral("P"));
            break;
        case CR_ROLLBS:
            drawRoll(p, QStringLiteral("BS"));
            break;
        case CR_BEAD:
            break;
    }
    // The painter must finish before the pixmap is handed to QIcon.
    p.end();
    return QIcon(pm);
}

QIcon toolIcon(const QString& name) {
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (name == QLatin1String("refresh")) {
        // Qt angles are in sixteenths of a degree. The arc starts at 60 degrees and spans 280,
        // which leaves an 80 degree gap where the arrowhead sits.
        p.drawArc(QRectF(10, 10, 28, 28), 60 * 16, 280 * 16);
        QPolygonF head;
        head << QPointF(31, 6) << QPointF(38, 14) << QPointF(28, 16);
        p.setBrush(kInk);
        p.drawPolygon(head);
    } else if (name == QLatin1String("capture")) {
        p.setBrush(QColor(220, 224, 228));
        p.drawRoundedRect(QRectF(6, 14, 36, 26), 5, 5);
        p.drawRect(QRectF(16, 9, 14, 6));
        p.setBrush(kLine);
        p.drawEllipse(QPointF(24, 27), 8, 8);
    } else if (name == QLatin1String("save")) {
        p.setBrush(QColor(220, 224, 228));
        p.drawRoundedRect(QRectF(8, 8, 32, 32), 3, 3);
        p.setBrush(kLine);
        p.drawRect(QRectF(15, 8, 18, 11));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(14, 26, 20, 14));
    } else if (name == QLatin1String("load")) {
        p.setBrush(QColor(235, 200, 120));
        QPainterPath folder;
        folder.moveTo(6, 38);
        folder.lineTo(6, 12);
        folder.lineTo(18, 12);
        folder.lineTo(22, 16);
        folder.lineTo(42, 16);
        folder.lineTo(42, 38);
        folder.closeSubpath();
        p.drawPath(folder);
    } else if (name == QLatin1String("reference")) {
        // A table of nominal values.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 8, 32, 32));
        p.setPen(QPen(kInk, 2));
        for (int y : {17, 25, 33})
            p.drawLine(QPointF(8, y), QPointF(40, y));
        p.drawLine(QPointF(19, 8), QPointF(19, 40));
    }
    p.end();
    return QIcon(pm);
}

}  // namespace qp
