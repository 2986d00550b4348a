#pragma once
// A stored washboard scan for the session, window and command-line tests.

#include <QImage>
#include <cmath>
#include <numbers>

#include "core/sample_image.h"

namespace qp::testing {

// A bright line about row 400 with `periods` cosine waves of 4 pixels over the scan, carrying
// the washboard marker and its length.
inline QImage washboardScan(int L, double periods) {
    QImage img(L, 830, QImage::Format_BGR888);
    img.fill(Qt::black);
    for (int x = 0; x < L; ++x) {
        const double row = 400 + 4 * std::cos(2 * std::numbers::pi * periods * x / L);
        const int r = int(std::lrint(row));
        for (int dy = -2; dy <= 2; ++dy) {
            const int v = dy == 0 ? 250 : std::abs(dy) == 1 ? 160 : 60;
            std::uint8_t* p = img.scanLine(r + dy) + 3 * x;
            p[0] = p[1] = p[2] = std::uint8_t(v);
        }
    }
    WriteModeMarker(img, CR_WASHBOARD);
    WriteScanLength(img, L);
    return img;
}

}  // namespace qp::testing
