#pragma once
// Long scan images for the benchmarks, made directly in memory (decoding is not what they time).

#include <QImage>

namespace qpbench {

// A 5680 x 830 scan: a wave of the given amplitude and period (rows, columns) on a slight bow
// around row 420, a line about five rows wide, sensor noise on the dark background. `phase`
// shifts the wave (radians); `seed` fixes the noise.
QImage noisyWaveScan(double amplitude, double period, double phase, unsigned seed);

// An "E" flute as the simulated instrument's capture delivers it (made once).
const QImage& fluteImage();

}  // namespace qpbench
