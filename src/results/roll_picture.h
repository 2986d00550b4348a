#pragma once
// The roll result picture (300 x 200): the measured flute profile around its top, the valley
// line, the height and pitch texts and, with the history option, the previous profile in red.
// GSLine receives the picture rows of the profile as drawn (the roll series keeps them).

#include <QImage>
#include <array>
#include <functional>
#include <span>

#include "core/records.h"
#include "results/units.h"

namespace qp {

// Prepares the picture's background: base row and grid spacing of the scale band.
using ClearResImgFn = std::function<void(QImage& canvas, double base, double step)>;

struct TRollPictureInput {
    const TRilloxMess* cur = nullptr;  // GCRMessPos
    const TRilloxMess* old = nullptr;  // OldCrease
    double height = 0;                 // GRillox.height (calibrated pixels)
    double pitch = 0;                  // GRillox.beadwidth
    double PixelPerInch = 0;
    double ZFaktor = 0;
    double TOOLCAL = 1;
    double CImgf = 2;
    bool HistOn = false;
    TUnitFormat format;
    // GetDepth(1, v) of the calibration, for the previous height.
    std::function<double(double)> depth;
};

// The scale band of a height: column step m, vertical factor f and grid spacing.
struct TRollScale {
    int m = 6;
    double f = 0;
    double spacing = 0;
};
TRollScale rollScale(double heightPx, double PixelPerInch, double ZFaktor, double CImgf);
// Grid spacing of the series overlay from a stored height (GSLine[300]).
double rollSpacing(double heightPx, double PixelPerInch);

// Draws the picture into canvas (300 x 200) unless the current record is cleared.
void ShowRoll(QImage& canvas, const TRollPictureInput& in,
              std::array<std::int32_t, kRollLineSize>& GSLine, const ClearResImgFn& clear);

// ShowRollStat: the stored profiles of a roll series on top of each other (blue).
// n: the entries to draw (the series count, at most the type's positions); lastHeight: GSLine[300].
void ShowRollStat(QImage& canvas, std::span<const std::array<std::int32_t, kRollLineSize>> lines,
                  int n, double lastHeight, double PixelPerInch, const ClearResImgFn& clear);

}  // namespace qp
