#pragma once
// The virtual bench: renders what the instrument's camera sees of a sample whose geometry is
// known in millimetres, so that every measurement can be checked against the truth it was made
// from. It is the simulated camera's frame source, the command line's render command and the
// tests' fixture generator.
//
//   bench_sample.h  sample models (washboard, flute, crease, embossing, roll, targets)
//   bench_camera.h  camera model: geometry, exposure, line, noise, trapezoid distortion
//   bench_scan.h    the frames of each mode's capture (scans, exposure series)
//   bench_setup.h   the modes and parameters the bench offers, built from text values

#include <QJsonObject>
#include <vector>

#include "device/bench_camera.h"
#include "device/bench_sample.h"
#include "device/bench_scan.h"
#include "device/bench_setup.h"

namespace qp::bench {

// The kept frames of one capture of the setup's mode, as the camera delivers them.
struct BenchCapture {
    std::vector<RenderedFrame> frames;
};

BenchCapture renderCapture(const BenchSetup& s, FrameRenderer& r);

// Where the setup's sample lies at scan position `position` (0..4; 0 without a scan): moved by
// the frame offsets, at that position's jitter, seen through the roll view's distortion.
FrameView benchView(const BenchSetup& s, int position = 0);

// One frame as the simulated camera delivers it: the sample at the scan position, exposed with
// the camera's present shutter, gain, mirror and flip. frameSeed varies the noise from frame to
// frame; the sample's place depends on the setup's seed only.
QImage renderBenchFrame(FrameRenderer& r, const BenchSetup& s, const Exposure& e, int position,
                        quint64 frameSeed);

// The image the capture produces, as the main window receives it and saves it: the stitched
// scan with its length marker (washboard, crease), the combined exposure series (flute, roll
// modes, with the trapezoid correction of the roll modes), or the kept frame. Without its mode
// marker; the saving writes that.
QImage captureImage(const BenchSetup& s, const BenchCapture& c);

// The frames in the camera code's capture buffers (the rows each mode keeps).
std::vector<QImage> captureBuffers(const BenchSetup& s, const BenchCapture& c);

// Camera row shown by row 0 of the image a capture produces: the band's first row for flute
// and roll modes, else the frame's top; a stitched scan follows its first frame's jitter.
double outputRowOrigin(const BenchSetup& s, const BenchCapture& c);

// Rows of the line (or roll edge) per column of the image the capture produces.
std::vector<double> outputLineRows(const BenchSetup& s, const BenchCapture& c);

// The true geometry: parameters, camera, frames, the line per output column and the features
// of the sample in output image pixels and in millimetres.
QJsonObject benchTruth(const BenchSetup& s, const BenchCapture& c);

}  // namespace qp::bench
