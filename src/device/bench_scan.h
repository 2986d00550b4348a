#pragma once
// Virtual bench, scans and exposure series: the frames a capture of each mode takes, as the
// camera delivers them.
//
// - Washboard and crease: five frames; between two frames the operator moves the sample by the
//   frame offset (keys "OFFSETX2".."OFFSETX5", the offsets the stitching places the frames by),
//   and it comes to rest a few rows higher or lower.
// - Flute: the kept frames of the exposure series, each one shutter step longer.
// - Roll modes: the kept frames of the roll series (or the single frame of the second roll
//   mode), through the trapezoid distortion of the roll view.
// - Embossing and calibration targets: one frame.

#include <QImage>
#include <array>
#include <vector>

#include "core/records.h"
#include "device/bench_camera.h"
#include "device/bench_sample.h"

namespace qp::bench {

constexpr int kScanFrames = 5;

struct ScanOptions {
    std::array<std::int32_t, 5> offsets{1100, 1100, 1100, 1100, 1100};  // "OFFSETX1".."OFFSETX5"
    std::int32_t jitterRows = 3;  // largest vertical displacement of a frame
};

// Columns of the stitched scan: the fifth frame's placement plus one frame width.
std::int32_t scanLength(const ScanOptions& o);
// Placement of frame i (0..4) in the stitched scan.
std::int32_t framePlacement(const ScanOptions& o, int i);
// Vertical displacement (whole rows, at most jitterRows either way) of the sample at scan
// position i: where the operator's hand left it, the same for a seed.
std::int32_t scanJitter(quint64 seed, int i, std::int32_t jitterRows);

// The exposure the main window sets for a sample colour in a mode (shutter less the colour's
// reduction, gain raised by the brightness slider; in calibration the calibration's own).
Exposure modeExposure(TCREASETYPE mode, const CameraModel& cam, SampleColour colour,
                      std::int32_t brightness, bool calibration = false);

// One kept frame of a capture.
struct RenderedFrame {
    QImage image;  // kFrameWidth x kFrameHeight, as the camera delivers it
    Exposure exposure;
    double firstColumnMm = 0;
    std::int32_t jitterRows = 0;
    double weight = 0;         // exposure weight of a roll series frame (IMBR of its shutter)
    std::vector<double> rows;  // line (or roll edge) row per column, undistorted
};

// The exposures of the frames a capture keeps, in order.
std::vector<Exposure> captureExposures(TCREASETYPE mode, const CameraModel& cam,
                                       SampleColour colour, std::int32_t brightness,
                                       std::int32_t fluteImgs, bool calibration = false);

// The five frames of a washboard or crease scan. The sample position seen by column 0 of the
// first frame is firstColumnMm.
std::vector<RenderedFrame> renderScan(FrameRenderer& r, const Sample& s, const CameraModel& cam,
                                      const Exposure& e, const ScanOptions& o, quint64 seed,
                                      double firstColumnMm = 0);

// Frames of one sample position at the given exposures (exposure series and single frames).
std::vector<RenderedFrame> renderSeries(FrameRenderer& r, const Sample& s, const CameraModel& cam,
                                        const std::vector<Exposure>& exposures, bool trapezoid,
                                        quint64 seed, double firstColumnMm = 0);

// The rows of a frame that the capture keeps, in a capture buffer (kFrameWidth x
// kCaptureHeight, black elsewhere): from corrTop on in flute and roll modes (to the top of the
// buffer), the whole frame in calibration, else the rows above 1024 - corrTop.
QImage captureBuffer(const QImage& frame, TCREASETYPE mode, std::int32_t corrTop, bool calibration);

}  // namespace qp::bench
