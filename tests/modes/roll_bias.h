#pragma once
// The expected bias of the roll height, for tests that compare with rendered rolls.
//
// - Step 5 stretches profile values by (1 + GLF) three times: heights read (1 + GLF)^3 high.
// - The spike removal (an opening of radius 20 columns) cuts the rounded valley bottom: the
//   valley reads higher by the valley's sag over 20 columns, s(20) = rows/mm * (20 px in mm)^2 /
//   (2 Rv).
// - The seven 21-column means (StarkGlaetten once, StarkGlaettenSym three times, each with the
//   interpolation, and the level smoothing) flatten the tip by the mean sag over +-10 columns,
//   36.7 px^2 * rows/mm / (cols/mm)^2 / (2 Rt), each.
// The circle fits recover part of both, so a measured height lies within a few percent of
// truth * stretch * (1 - (valley + tip loss) / height rows).

#include <cmath>

namespace qp::testing {

inline double expectedRollHeightFactor(double GLF, double heightMm, double tipRadiusMm,
                                       double valleyRadiusMm, double rowsPerMm, double colsPerMm) {
    const double heightRows = heightMm * rowsPerMm;
    const double valley = rowsPerMm * std::pow(20 / colsPerMm, 2) / (2 * valleyRadiusMm);
    const double tip = 7 * rowsPerMm * 36.67 / (colsPerMm * colsPerMm) / (2 * tipRadiusMm);
    return std::pow(1 + GLF, 3) * (1 - (valley + tip) / heightRows);
}

}  // namespace qp::testing
