#pragma once
// Caption texts of the result grids from the language texts.

#include <QString>

namespace qp {

// Text k after the section "MEASRESULT" (1..19: the captions of the result grids and pages).
QString MeasResultText(int k);

class GridTable;
// The fixed captions of the single-face and roll result grids (unit, "Act", height, pitch,
// flutes per length) and of the crease setup grid; the value cells stay.
void FluteGridCaptions(GridTable& g, double units);
void SetupGridCaptions(GridTable& g, double units);

}  // namespace qp
