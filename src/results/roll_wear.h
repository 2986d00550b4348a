#pragma once
// Worn flutes of a corrugating roll: a position whose flute height is at or below the roll type's
// yellow limit (FH - YTol) is flagged yellow, at or below the red limit (FH - RTol) red, judged
// in the rounding the height is shown with. A limit of 0 is not given and flags nothing.

#include <QColor>
#include <span>
#include <vector>

#include "core/records.h"
#include "references/roll_types.h"
#include "results/units.h"

namespace qp {

struct TRollChartData;

enum class RollWear { Good, Yellow, Red };

// A height in the display unit, shown with `decimals`, against the type's limits.
RollWear RollWearOf(const TRoll& type, double shownHeight, int decimals, const TUnitFormat& f);
// A height in calibrated pixels as StrUnits shows it (no height, no flag).
RollWear RollWearOfPixels(const TRoll& type, double heightPx, const TUnitFormat& f);

// The mark of a flagged cell or marker: yellow, red; invalid when good.
QColor RollWearColour(RollWear w);

// One colour per position of the type: the series' heights (pixels) of entries 0 .. count - 1;
// positions not yet measured stay invalid.
std::vector<QColor> RollSeriesWearColours(const TRoll& type, std::span<const TFlute> data,
                                          int count, const TUnitFormat& f);
// One colour per position from the newest line of a statistics file (values as written).
std::vector<QColor> RollChartWearColours(const TRoll& type, const TRollChartData& d,
                                         const TUnitFormat& f);

}  // namespace qp
