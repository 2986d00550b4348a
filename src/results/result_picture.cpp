/*
 * Paints the result picture's light grey background and, around row base, horizontal white lines
 * spaced step apart.
 */
#include "results/result_picture.h"

#include <QPainter>

#include "core/numbers.h"

namespace qp {

void ClearResImg(QImage& canvas, double base, double step) {
    if (canvas.isNull()) canvas = QImage(kResImgWidth, kResImgHeight, QImage::Format_BGR888);
    QPainter g(&canvas);
    g.fillRect(QRect(0, 0, kResImgWidth, kResImgHeight), QColor(220, 220, 220));
    // With step 0 every line would fall on row base, so the picture stays plain grey.
    if (step == 0) return;
    g.setPen(QPen(Qt::white, 1));
    for (int j = -40; j <= 40; ++j) {
        const double y = double(roundEven(base - step * j));
        g.drawLine(QPointF(0, y), QPointF(kResImgWidth, y));
    }
}

}  // namespace qp
