#pragma once
// The measured profile drawn over the analysis image: the first step of every result drawing
// (crease, flute, embossing, calibration), kept on its own so each drawing shares it.

#include <QImage>

#include "core/records.h"

namespace qp {

// Colour of measured profiles ($BBGGRR: RGB 0, 192, 192).
constexpr std::uint32_t kProfileColour = 0xC0C000;

// Draws aLine (rows in tenths of a pixel, 0 or less = no value) as an antialiased line two
// pixels thick, column i of the canvas showing entry round(i / zoom), for i up to
// round(zoom * 1270).
void DrawProfileOverlay(QImage& canvas, const FeatureLine& aLine, double zoom);

}  // namespace qp
