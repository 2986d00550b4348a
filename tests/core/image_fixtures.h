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
