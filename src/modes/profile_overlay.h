#pragma once
// A measured profile drawn over the analysis image. Crease, flute, embossing and calibration
// all draw their result through this one routine, so the overlay looks the same everywhere.

#include <QImage>

#include "core/records.h"
#include "results/units.h"

namespace qp {

// Colour of measured profiles ($BBGGRR: RGB 0, 192, 192).
constexpr std::uint32_t kProfileColour = 0xC0C000;

// The record's aLine (rows in tenths of a pixel, 0 or less = no value) as an antialiased line two
// pixels thick, canvas column i showing entry round(i / Zoom) for i up to round(Zoom * 1270); in
// the embossing mode the height label (DrawEmbossingLabel); with `all` (debug) the flank lines,
// the bead ends, the edge strength curve and the deepest column. Rule and Tools have no effect.
// Nothing is drawn without a record.
void DrawCreaseAnalysisResult(QImage& aCanvas, const TRilloxMess* aCrease, TCREASETYPE CRType,
                              bool all, bool Rule, bool Tools, double Zoom,
                              const TImgCalibration& cal, const TUnitFormat& units);

}  // namespace qp
