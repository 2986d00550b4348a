#pragma once
// Crease tolerance evaluation: a crease result (or the means of a crease series) judged against
// a crease standard. Each quantity is in tolerance when it lies within its bounds, the bounds
// included; the depth is always judged, the other four only when their check flag is set.

#include <array>
#include <cstdint>

#include "references/crease_standards.h"

namespace qp {

// Rows of the crease grids: 1 height (depth), 2 bead width, 3 width at mean depth, 4 symmetry,
// 5 cavity. Index 0 is the caption row.
constexpr int kCreaseRows = 5;
using TCreaseRowColours = std::array<std::int32_t, kCreaseRows + 1>;
constexpr std::int32_t kTolWhite = 0xFFFFFF;
constexpr std::int32_t kTolRed = 0x0000FF;  // $BBGGRR

// The quantities in millimetres (cavity in square millimetres), with the decimals each row shows
// in millimetres: a value is judged in that rounding.
struct TCreaseMm {
    double height = 0, beadwidth = 0, beadwidth2 = 0, symmetry = 0, cavity = 0;
    std::array<int, kCreaseRows + 1> decimals{3, 3, 3, 3, 3, 3};
};

// The check flags CHECKWIDTH, CHECKWIDTH2, CHECKSYMMETRY, CHECKCAVITY.
struct TCreaseChecks {
    bool width = false, width2 = false, symmetry = false, cavity = false;
};

class IniFile;
// The four flags as the configuration holds them now (1 = judged).
TCreaseChecks ReadCreaseChecks(const IniFile& ini);
// Whether a row is judged under these flags (row 1, the depth, always).
bool CreaseRowJudged(const TCreaseChecks& checks, int row);

// The colour of each row: white, or red for a quantity outside its tolerance.
TCreaseRowColours JudgeCrease(const TCreaseMm& v, const TCreaseStandard& s,
                              const TCreaseChecks& checks);

// All rows white.
TCreaseRowColours WhiteCreaseRows();

}  // namespace qp
