#pragma once
// Washboard measurement: the periodic waviness of a liner between the flute tips, as one number
// (the WBE value) from the long scan profile. Two evaluations exist, chosen by the NewWBE
// setting: the wave evaluation (dominant wave, crests, depth below the crest lines) and the
// classic one (mean distance from the base line or the fitted circle).
//
// Profiles are long lines in tenths of a pixel (rows counted downward, 0 = no value).

#include <QImage>
#include <cstdint>
#include <span>
#include <vector>

#include "core/records.h"

namespace qp {

// Number of samples the profile deviation is resampled to for the wave evaluation.
constexpr std::int32_t kWaveSamples = 4096;
// Colour of the crest lines ($BBGGRR: red 255, green 128, blue 128).
constexpr std::uint32_t kCrestLineColour = 0x8080FF;

// What the wave evaluation found, kept so the crest lines can be drawn as a separate step.
struct TWashboardWave {
    long double value = 0;  // raw result: 0.15 x mean depth below the crest lines (+5 per sample)
    double freq = 2;        // wave number of the dominant wave over the resampled span
    double amp = 0;         // its real Fourier part
    std::int32_t l = 100;   // first long-line column of the resampled span
    double dx = 0;          // long-line columns per resampled sample
    std::vector<std::int32_t> crests;   // sample positions (0 .. kWaveSamples) of the crests
    std::vector<std::int32_t> valleys;  // collected, not used by the value
};

// The wave evaluation without drawing. aLine and sLine hold at least L + 1 entries (a shorter
// span is read only inside its bounds).
TWashboardWave WashboardWave(std::span<const std::int32_t> aLine,
                             std::span<const std::int32_t> sLine, std::int32_t L);

// Draws the crest lines of `wave` into the analysis image dbmp (the long image stretched to the
// width of dbmp); with a tilt (sina != 0) the points are first rotated like the image was.
void DrawWashbrettCrests(QImage& dbmp, const TWashboardWave& wave,
                         std::span<const std::int32_t> aLine, std::int32_t L, long double sina,
                         long double cosa);

// The wave evaluation with its drawing: returns the raw value, freq and amp of the dominant wave.
long double CalcWashbrettHSeg(QImage& dbmp, std::span<const std::int32_t> aLine,
                              std::span<const std::int32_t> sLine, std::int32_t L, long double sina,
                              long double cosa, double& freq, double& amp);

// The classic evaluation over the columns 512 .. L - 512: 1.5 x (mean distance of the points
// above the base line + mean distance of those below), the distance being to the circle
// (kx, ky, kr in pixels) where that is nearer and kr > 0. Base line in tenths: m * x + c.
long double CalcWashbrett(std::span<const std::int32_t> aLine, std::int32_t L, long double m,
                          long double c, long double kx, long double ky, long double kr);

// The raw value to WBEValue: the offset "WBOFFSET" (tenths of a pixel) is taken off, the depth
// curve converts (negative results become 0) and the WBE correction table applies.
double WBEFromRaw(const TImgCalibration& cal, long double raw, std::int32_t wbOffset);

}  // namespace qp
