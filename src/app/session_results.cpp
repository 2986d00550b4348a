// The result picture of the result pages: its background and the redraw by mode. Each mode adds
// the drawing of its picture to RedrawResImg's dispatch from its own session file.

#include <QPainter>

#include "app/session.h"
#include "core/numbers.h"

namespace qp {

void MeasurementSession::ClearResImg(QPainter& canvas, double base, double step) {
    CImgf = 2;
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(QColor(220, 220, 220));
    canvas.drawRect(0, 0, 300, 200);
    if (step != 0) {
        canvas.setPen(QPen(Qt::white, 1));
        for (int j = -40; j <= 40; ++j) {
            const int y = int(roundEven(base - step * j));
            canvas.drawLine(0, y, 300, y);
        }
    }
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(Qt::black);
    QFont font = canvas.font();
    font.setPointSize(9);
    canvas.setFont(font);
}

void MeasurementSession::RedrawResImg() {
    GSLine.fill(0);
    switch (creasetype) {
        default:
            // Modes without a result picture draw nothing.
            break;
    }
    emit resImgChanged();
}

}  // namespace qp
