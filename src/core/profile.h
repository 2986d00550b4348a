#pragma once
// Conditioning of feature profiles (smoothing, gap filling, outlier removal), the calibrated
// conversion of heights, widths and depths, and the running averages of profiles and values.
//
// Profiles hold image rows in tenths of a pixel; 0 or a negative value marks a column without
// value and the smoothers write -1 where they have none. Ranges are clipped to the array, so a
// short array is never read or written outside its bounds.

#include <cstdint>
#include <span>

#include "core/records.h"

namespace qp {

// 5-point mean of the positive entries for x1 + 2 .. x2 - 2; x1, x1 + 1, x2 - 1, x2 get -1.
void Glaetten(std::span<std::int32_t> line, std::int32_t x1, std::int32_t x2);

// For x1 .. x2: mean of round(line[i] - c) over the positive entries of x - d .. x + d (clipped
// to x1 .. x2), then line[x] = round(c + f * mean); -1 when the window has no positive entry.
void StarkGlaetten(std::span<std::int32_t> line, std::int32_t x1, std::int32_t x2, std::int32_t d,
                   double c, double f);

// For x1 + d .. x2 - d: t = mean of the positive entries of x - d .. x + d; below c the distance
// to c is scaled by f1, above by f2. The first and last d positions of x1 .. x2 get -1.
void StarkGlaettenSym(std::span<std::int32_t> line, std::int32_t x1, std::int32_t x2,
                      std::int32_t d, double c, double f1, double f2);

// Fills runs of negative entries of positions 0 .. 1279 by linear interpolation; leading and
// trailing gaps take the nearest value.
void Interpollieren(std::span<std::int32_t> line);

// Replaces outliers (far from the 21-point kernel and with a strong second derivative) by cubic
// interpolation over their neighbours.
FeatureLine RemoveOutliersSGSpline(const FeatureLine& line, double T1, double T2);

// Correction tables of the calibration: height (LUTX/LUTY), depth (LUTXN/LUTYN) and WBE
// (LUTXW/LUTYW). A table whose entry 1 is not above 0 is not in use and returns v.
double LUTTable(std::span<const double> X, std::span<const double> Y, double v);
double LUT(const TImgCalibration& cal, double v);
double LUTN(const TImgCalibration& cal, double v);
double LUTW(const TImgCalibration& cal, double v);

// Profile height (tenths of a pixel) to calibrated height, with the height table.
double GetHeight(const TImgCalibration& cal, double r);
// Column distance to calibrated width.
double GetWidth(const TImgCalibration& cal, double r);
// Depth curve ZN2*r^2 + ZN*r + offset (0 for r < 1e-6), then the depth table when uselut.
long double GetDepth(const TImgCalibration& cal, bool uselut, long double r);

// Adds sLine (shifted by posdiff, base-line tilt ba removed) to the running mean dLine of count
// profiles; DelLine takes it out again (count <= 1 clears dLine).
void AddLine(std::span<const std::int32_t> sLine, std::span<std::int32_t> dLine,
             std::int32_t posdiff, double count, double ba);
void DelLine(std::span<const std::int32_t> sLine, std::span<std::int32_t> dLine,
             std::int32_t posdiff, double count, double ba);

// Adds w to the running mean v, sum of squares s, maximum mx and minimum mi of c values;
// returns the new count.
std::int32_t AddAV(double& v, double& s, double& mx, double& mi, std::int32_t c, double w);

}  // namespace qp
