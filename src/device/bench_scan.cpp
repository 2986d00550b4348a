/*
 * Works out the exposures and frame positions of a virtual capture and asks a FrameRenderer for
 * the frames. captureExposures derives each mode's kept exposures from modeExposure. renderScan
 * renders five frames of one exposure at the placements framePlacement sums, each displaced by
 * scanJitter, while renderSeries renders one position at every exposure given. captureBuffer then
 * cuts the rows a capture keeps out of a rendered frame. Each frame's noise seed follows from the
 * scan seed and the frame index, so one seed repeats the whole capture.
 */
#include "device/bench_scan.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace qp::bench {

namespace {

// Shutter index less the colour's reduction; the result can drop below zero, and only modeExposure
// and the series clamp it.
std::int32_t colourShutter(const CameraModel& cam, SampleColour colour) {
    switch (colour) {
        case SampleColour::White:
            return cam.shutter;
        case SampleColour::Gray:
            return cam.shutter - cam.shGray;
        case SampleColour::DarkGray:
            return cam.shutter - cam.shDkGray;
        case SampleColour::Black:
            return cam.shutter - cam.shBlack;
    }
    return cam.shutter;
}

quint64 frameSeed(quint64 seed, int i) {
    // Gives each frame of a capture its own renderer seed, from the scan seed and the frame index.
    return seed * 0x9E3779B97F4A7C15ULL + quint64(i) + 1;
}

}  // namespace

std::int32_t framePlacement(const ScanOptions& o, int i) {
    std::int32_t x = 0;
    // The first frame sits at 0 and frame i adds offsets[1..i], so offsets[0] never moves a frame;
    // with the defaults, frame 2 sits at 2200. Indices above 4 stop at the fifth frame.
    for (int k = 1; k <= i && k < 5; ++k)
        x += o.offsets[k];
    return x;
}

std::int32_t scanJitter(quint64 seed, int i, std::int32_t jitterRows) {
    if (jitterRows <= 0) return 0;
    // Seeded only by seed and i, so a frame's displacement repeats for the same seed whatever the
    // other frames do.
    std::mt19937_64 rng(seed * 0x2545F4914F6CDD1DULL + quint64(i) * 0x9E3779B97F4A7C15ULL + 7);
    return std::uniform_int_distribution<std::int32_t>(-jitterRows, jitterRows)(rng);
}

std::int32_t scanLength(const ScanOptions& o) {
    // With the default offsets: 4400 plus one frame width.
    return framePlacement(o, 4) + kFrameWidth;
}

Exposure modeExposure(TCREASETYPE mode, const CameraModel& cam, SampleColour colour,
                      std::int32_t brightness, bool calibration) {
    Exposure e;
    e.mirror = cam.mirror;
    e.flip = cam.flip;
    // Calibration keeps the calibration shutter and gain, except in washboard mode, which takes
    // the colour and brightness adjustments.
    if (calibration && mode != CR_WASHBOARD) {
        e.shutter = cam.shutter;
        e.gain = cam.gain;
        return e;
    }
    // Example with the camera defaults and a gray roll sample: gain 32 + 5 = 37, and shutter 4 - 3
    // - 2 = -1, clamped to 0.
    e.gain = std::min(cam.gain + brightness, 220);
    e.shutter = colourShutter(cam, colour);
    if (mode == CR_ROLL) e.shutter -= 2;
    e.shutter = std::max(e.shutter, 0);
    return e;
}

std::vector<Exposure> captureExposures(TCREASETYPE mode, const CameraModel& cam,
                                       SampleColour colour, std::int32_t brightness,
                                       std::int32_t fluteImgs, bool calibration) {
    const Exposure base = modeExposure(mode, cam, colour, brightness, calibration);
    std::vector<Exposure> out;
    // The shutter counts down before each frame, so the first kept frame is one step below start,
    // and it never goes below 0.
    auto series = [&](std::int32_t start, std::int32_t gain, int count) {
        // Each kept frame follows one shutter step towards longer exposure.
        std::int32_t shutter = start;
        for (int i = 0; i < count; ++i) {
            shutter = std::max(shutter - 1, 0);
            Exposure e = base;
            e.shutter = shutter;
            e.gain = gain;
            out.push_back(e);
        }
    };
    // A calibration capture keeps the one base frame, whatever the mode.
    if (calibration) return {base};
    const std::int32_t s = colourShutter(cam, colour);
    // Roll series raise the gain by twice the brightness, capped at 220 like the base gain.
    const std::int32_t rollGain = std::min(cam.gain + 2 * brightness, 220);
    switch (mode) {
        case CR_WASHBOARD:
        case CR_CREASE:
            // Washboard and crease keep five frames of the same exposure, one per scan position.
            return std::vector<Exposure>(kScanFrames, base);
        case CR_FLUTE:
            // At most 15 frames; with a base shutter of 1, the three default frames all clamp to
            // shutter 0.
            series(base.shutter, base.gain, std::clamp(fluteImgs, 0, 15));
            return out;
        case CR_ROLL:
            // The start is one above the colour shutter but at least 4, so the four shutters stay
            // distinct (4 gives 3, 2, 1, 0). The band-wise series starts at the colour shutter but
            // at least 9 for its nine frames.
            series(std::max(s + 1, 4), rollGain, 4);
            return out;
        case CR_ROLLBS:
            series(std::max(s, 9), rollGain, 9);
            return out;
        case CR_ROLLP:
        case CR_BEAD:
        case CR_EMBOSSING:
            return {base};
    }
    return {base};
}

std::vector<RenderedFrame> renderScan(FrameRenderer& r, const Sample& s, const CameraModel& cam,
                                      const Exposure& e, const ScanOptions& o, quint64 seed,
                                      double firstColumnMm) {
    std::vector<RenderedFrame> frames;
    for (int i = 0; i < kScanFrames; ++i) {
        RenderedFrame f;
        f.exposure = e;
        // The placement in scan columns becomes millimetres through the camera's column scale.
        f.firstColumnMm = firstColumnMm + framePlacement(o, i) / cam.colsPerMm();
        f.jitterRows = scanJitter(seed, i, o.jitterRows);
        FrameView v;
        v.firstColumnMm = f.firstColumnMm;
        v.jitterRows = f.jitterRows;
        f.image = r.render(s, cam, e, v, frameSeed(seed, i), &f.rows);
        frames.push_back(std::move(f));
    }
    return frames;
}

std::vector<RenderedFrame> renderSeries(FrameRenderer& r, const Sample& s, const CameraModel& cam,
                                        const std::vector<Exposure>& exposures, bool trapezoid,
                                        quint64 seed, double firstColumnMm) {
    std::vector<RenderedFrame> frames;
    for (size_t i = 0; i < exposures.size(); ++i) {
        RenderedFrame f;
        f.exposure = exposures[i];
        f.firstColumnMm = firstColumnMm;
        // The frame's weight is its shutter's denominator, used to weight the series.
        f.weight = shutterDenominator(exposures[i].shutter);
        FrameView v;
        v.firstColumnMm = firstColumnMm;
        v.trapezoid = trapezoid;
        f.image = r.render(s, cam, exposures[i], v, frameSeed(seed, int(i)), &f.rows);
        frames.push_back(std::move(f));
    }
    return frames;
}

QImage captureBuffer(const QImage& frame, TCREASETYPE mode, std::int32_t corrTop,
                     bool calibration) {
    QImage buf(kFrameWidth, kCaptureHeight, QImage::Format_BGR888);
    buf.fill(Qt::black);
    const int h = frame.height();
    // Rows from .. from + rows of the frame go to the top rows of the black buffer.
    int from = 0, rows = h;
    if (calibration) {
        from = 0;
        rows = h;
    } else if (mode == CR_FLUTE || isRollMode(mode)) {
        // Flute and roll captures drop the rows above corrTop; corrTop 292 copies frame row 292
        // into buffer row 0.
        from = std::clamp(corrTop, 0, h);
        rows = h - from;
    } else {
        // Other modes keep the top h - corrTop rows, and none at all when corrTop exceeds the
        // frame height.
        rows = std::clamp(h - corrTop, 0, h);
    }
    // Three bytes per pixel; a frame narrower than the buffer leaves the right part black.
    const qsizetype bytes = qsizetype(std::min(frame.width(), kFrameWidth)) * 3;
    for (int y = 0; y < rows && y < kCaptureHeight; ++y)
        std::memcpy(buf.scanLine(y), frame.constScanLine(from + y), size_t(bytes));
    return buf;
}

}  // namespace qp::bench
