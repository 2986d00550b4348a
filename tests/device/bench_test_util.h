#pragma once
// Helpers of the virtual bench tests: read line positions back from rendered images.

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <vector>

#include <QTemporaryDir>

#include "device/calibration_store.h"
#include "device/virtual_bench.h"

namespace qp::bench::testing {

inline int px(const QImage& img, int x, int y) {
    return img.constScanLine(y)[x * 3];
}

// Brightness-weighted centre row of the line in each column (pixels of 50 and more, squared
// weights, within 50 rows of the brightest row): how the profile extraction reads a line.
inline std::vector<double> centroidRows(const QImage& img) {
    std::vector<double> rows(img.width(), -1);
    for (int x = 0; x < img.width(); ++x) {
        int best = -1, bestRow = 0;
        for (int y = 0; y < img.height(); ++y)
            if (px(img, x, y) > best) best = px(img, x, y), bestRow = y;
        double s1 = 0, s0 = 0;
        for (int y = std::max(0, bestRow - 50); y < std::min(img.height(), bestRow + 51); ++y) {
            const int v = px(img, x, y);
            if (v < 50) continue;
            s1 += double(y) * v * v;
            s0 += double(v) * v;
        }
        if (s0 > 0) rows[x] = s1 / s0;
    }
    return rows;
}

// Row where a column turns from dark to bright (half way between the mean levels above and
// below the edge), from the top.
inline std::vector<double> edgeRows(const QImage& img) {
    std::vector<double> rows(img.width(), -1);
    auto crossing = [&](int x, double half) {
        for (int y = 1; y < img.height(); ++y) {
            const int a = px(img, x, y - 1), b = px(img, x, y);
            if (a < half && b >= half) return y - 1 + (half - a) / double(b - a);
        }
        return -1.0;
    };
    auto mean = [&](int x, int y0, int y1) {
        double s = 0;
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(img.height(), y1); ++y)
            s += px(img, x, y), ++n;
        return n ? s / n : 0.0;
    };
    for (int x = 0; x < img.width(); ++x) {
        int hi = 0;
        for (int y = 0; y < img.height(); ++y)
            hi = std::max(hi, px(img, x, y));
        const double lo = mean(x, 0, 20);
        const double rough = crossing(x, (hi + lo) / 2);
        if (rough < 0) continue;
        const int e = int(rough);
        rows[x] = crossing(x, (mean(x, e - 40, e - 25) + mean(x, e + 25, e + 40)) / 2);
    }
    return rows;
}

// The calibration of a fresh installation (no configuration file).
inline TImgCalibration defaultCalibration() {
    QTemporaryDir home;
    TImgCalibration cal;
    const double units = 25.4;
    CalibrationStore store(cal, home.path(), home.filePath("QUALIPROF.INI"), units);
    store.LoadCal(home.filePath("QUALIPROF.INI"));
    return cal;
}

inline BenchSetup setupFor(const QString& mode, const QMap<QString, QString>& values = {}) {
    BenchSetup s;
    QString error;
    if (!makeBenchSetup(mode, values, &s, &error)) ADD_FAILURE() << error.toStdString();
    return s;
}

}  // namespace qp::bench::testing
