#pragma once
// Small synthetic 24-bit images for the image and extraction tests.

#include <QImage>
#include <cstdint>

namespace qp::testing {

inline QImage grayImage(int w, int h, int v) {
    QImage img(w, h, QImage::Format_BGR888);
    img.fill(QColor(v, v, v));
    return img;
}

inline std::uint8_t* px(QImage& img, int x, int y) {
    return img.scanLine(y) + 3 * x;
}
inline const std::uint8_t* px(const QImage& img, int x, int y) {
    return img.constScanLine(y) + 3 * x;
}
inline int ch0(const QImage& img, int x, int y) {
    return px(img, x, y)[0];
}
inline void setGrayPx(QImage& img, int x, int y, int v) {
    std::uint8_t* p = px(img, x, y);
    p[0] = p[1] = p[2] = std::uint8_t(v);
}

}  // namespace qp::testing

#include <cmath>
#include <functional>

namespace qp::testing {

// A black image with a bright line: per column the row round(rowOf(x)) at 250 and the rows
// above and below at 100, so the brightness-weighted centroid is that row exactly.
inline QImage lineImage(int w, int h, const std::function<double(int)>& rowOf) {
    QImage img = grayImage(w, h, 0);
    for (int x = 0; x < w; ++x) {
        const int r = int(std::lrint(rowOf(x)));
        for (int dy = -1; dy <= 1; ++dy)
            if (r + dy >= 0 && r + dy < h) setGrayPx(img, x, r + dy, dy == 0 ? 250 : 100);
    }
    return img;
}

}  // namespace qp::testing
