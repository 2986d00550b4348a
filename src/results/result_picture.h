#pragma once
// The result picture of the mode pages: a 300 x 200 bitmap the mode drawings go into, shown
// stretched over the page's picture control.

#include <QImage>

namespace qp {

constexpr int kResImgWidth = 300;
constexpr int kResImgHeight = 200;

// Light grey background of the result picture with, when step is not 0, 81 white grid lines at
// round(base - step * j), j = -40 .. 40. A null image is first made 300 x 200.
void ClearResImg(QImage& canvas, double base, double step);

}  // namespace qp
