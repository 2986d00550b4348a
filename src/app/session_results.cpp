// The results of the result pages: the captured record into the grid of its mode, and the result
// picture's background and redraw. Each mode adds its case to the dispatches from its own
// session file.

#include <QPainter>

#include "app/session.h"
#include "core/numbers.h"

namespace qp {

void MeasurementSession::ShowCorrugatedCreasingResult() {
    switch (capcreasetype) {
        case CR_CREASE:
            ShowCreaseResult();
            break;
        case CR_ROLL:
        case CR_ROLLP:
        case CR_ROLLBS:
            ShowRollResult(*CapActCR, 1);
            break;
        default:
            // The flute result is written by the flute mode itself.
            break;
    }
}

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
        case CR_FLUTE: {
            // The flute picture draws only over a measured flute; otherwise the background.
            QPainter p(&MyResImg);
            ClearResImg(p, 180, 0);
            p.end();
            ShowFlute(MyResImg, false);
            break;
        }
        case CR_CREASE:
            ShowCrease();
            break;
        case CR_ROLL:
        case CR_ROLLP:
        case CR_ROLLBS:
            ShowRoll();
            break;
        default:
            // Modes without a result picture draw nothing.
            break;
    }
    emit resImgChanged();
}

}  // namespace qp
