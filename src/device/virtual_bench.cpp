/*
 * Turns a bench setup into simulated capture frames, the image a capture produces from them, and a
 * JSON record of the true geometry behind them. renderCapture chooses the mode's exposures,
 * applies the sample orientation and renders either a scan or an exposure series. captureBuffers
 * cuts each rendered frame to the rows the mode keeps, and captureImage combines those buffers as
 * the mode does. outputRowOrigin and outputLineRows move camera rows into rows of that output
 * image. benchTruth writes them with the camera, the frames and per-shape features in both pixels
 * and millimetres, rounded to hundredths.
 */
#include "device/virtual_bench.h"

#include <QJsonArray>
#include <QPainter>
#include <cmath>

#include "core/image_ops.h"
#include "core/scanline.h"

namespace qp::bench {

namespace {

// Rounds to hundredths: 12.345678 becomes 1234.5678, rounds to 1235 and gives 12.35; std::round
// takes halves away from zero.
double round2(double v) {
    return std::round(v * 100) / 100;
}

// Keeps the order of v, so entry i of the array is still column i when it holds line rows.
QJsonArray numbers(const std::vector<double>& v) {
    QJsonArray a;
    for (double x : v)
        a.append(round2(x));
    return a;
}

// A value outside the listed cases falls back to "CR_BEAD".
QString modeKey(TCREASETYPE m) {
    switch (m) {
        case CR_BEAD:
            return "CR_BEAD";
        case CR_WASHBOARD:
            return "CR_WASHBOARD";
        case CR_FLUTE:
            return "CR_FLUTE";
        case CR_CREASE:
            return "CR_CREASE";
        case CR_EMBOSSING:
            return "CR_EMBOSSING";
        case CR_ROLL:
            return "CR_ROLL";
        case CR_ROLLP:
            return "CR_ROLLP";
        case CR_ROLLBS:
            return "CR_ROLLBS";
    }
    return "CR_BEAD";
}

// Positions and rows of features in the image the capture produces.
struct Place {
    const BenchSetup& s;
    // Camera row shown at row 0 of the output image (outputRowOrigin), so row() gives output-image
    // rows.
    double origin;
    // Millimetres to output column counted from the view's first column: firstColumnMm 10, 20
    // columns/mm and xMm 12.5 give column 50.
    double column(double xMm) const { return (xMm - s.firstColumnMm) * s.camera.colsPerMm(); }
    double row(double xMm) const {
        // Height lifts the line, so it lowers the row number: baseRow 400, 0.5 mm at 40 rows/mm
        // and origin 100 give row 400 - 20 - 100 = 280.
        return s.sample.baseRow - sampleHeight(s.sample, xMm) * s.camera.rowsPerMm() - origin;
    }
    QJsonObject point(double xMm) const {
        return {{"column", round2(column(xMm))}, {"row", round2(row(xMm))}};
    }
};

// Only the shape the sample's variant holds adds entries; a shape not listed here leaves the
// object empty.
QJsonObject features(const BenchSetup& s, const Place& p) {
    const CameraModel& cam = s.camera;
    QJsonObject f;
    if (const auto* w = std::get_if<WashboardShape>(&s.sample.shape)) {
        QJsonArray waves;
        for (const Wave& wave : w->waves) {
            const double periodPx = wave.periodMm * cam.colsPerMm();
            waves.append(QJsonObject{{"periodMm", wave.periodMm},
                                     {"depthMm", wave.depthMm},
                                     {"phaseDeg", wave.phaseDeg},
                                     {"periodPx", round2(periodPx)},
                                     {"depthRows", round2(wave.depthMm * cam.rowsPerMm())},
                                     {"periodsOverScan", round2(s.viewColumns() / periodPx)}});
        }
        f["waves"] = waves;
        f["roughnessMm"] = w->roughnessMm;
    } else if (const auto* fl = std::get_if<FluteShape>(&s.sample.shape)) {
        f["flute"] = fl->name.isEmpty() ? "custom" : fl->name;
        f["heightMm"] = fl->heightMm;
        f["pitchMm"] = fl->pitchMm;
        f["materialMm"] = fl->materialMm;
        // Flutes per metre is 1000 mm over the pitch: an 8 mm pitch gives 125.
        f["flutesPerMetre"] = round2(1000 / fl->pitchMm);
        f["crest"] = p.point(fl->crestMm);
        f["leftValley"] = p.point(fl->crestMm - fl->pitchMm / 2);
        f["rightValley"] = p.point(fl->crestMm + fl->pitchMm / 2);
        // Height less the material thickness, as rows of the line's swing.
        f["amplitudeRows"] = round2((fl->heightMm - fl->materialMm) * cam.rowsPerMm());
        f["pitchPx"] = round2(fl->pitchMm * cam.colsPerMm());
    } else if (const auto* c = std::get_if<CreaseShape>(&s.sample.shape)) {
        f["depthMm"] = c->depthMm;
        f["widthMm"] = c->widthMm;
        f["apex"] = p.point(c->centreMm);
        f["depthRows"] = round2(c->depthMm * cam.rowsPerMm());
        f["widthPx"] = round2(c->widthMm * cam.colsPerMm());
        // The board points lie two groove widths either side of the centre, well outside the
        // groove.
        f["leftBoard"] = p.point(c->centreMm - c->widthMm * 2);
        f["rightBoard"] = p.point(c->centreMm + c->widthMm * 2);
    } else if (const auto* e = std::get_if<EmbossingShape>(&s.sample.shape)) {
        f["heightMm"] = e->heightMm;
        f["heightRows"] = round2(e->heightMm * cam.rowsPerMm());
        f["shape"] = e->plateau ? "plateau" : "step";
        // A plateau is sampled 1 mm beyond its left edge and at its centre; a step 1 mm either
        // side of its centre. A 6 mm plateau gives reach 4 mm.
        const double reach = e->plateau ? e->widthMm / 2 + 1 : 1;
        f["low"] = p.point(e->centreMm - reach);
        f["high"] = p.point(e->plateau ? e->centreMm : e->centreMm + reach);
        f["centreColumn"] = round2(p.column(e->centreMm));
    } else if (const auto* r = std::get_if<RollShape>(&s.sample.shape)) {
        RollGeometry g;
        // Of the computed geometry only the flank angle is written.
        rollGeometry(*r, &g, nullptr);
        f["heightMm"] = r->heightMm;
        f["pitchMm"] = r->pitchMm;
        f["tipRadiusMm"] = r->tipRadiusMm;
        f["valleyRadiusMm"] = r->valleyRadiusMm;
        f["flankAngleDeg"] = round2(g.flankAngleDeg);
        f["flutesPerMetre"] = round2(1000 / r->pitchMm);
        f["top"] = p.point(r->topMm);
        f["leftValley"] = p.point(r->topMm - r->pitchMm / 2);
        f["rightValley"] = p.point(r->topMm + r->pitchMm / 2);
        f["heightRows"] = round2(r->heightMm * cam.rowsPerMm());
        // What the roll analysis reports: the height in pixels of the image scale.
        f["heightPx"] = round2(r->heightMm * cam.pixelPerInch / 25.4);
        f["pitchPx"] = round2(r->pitchMm * cam.colsPerMm());
        f["empty"] = r->empty;
    } else if (const auto* t = std::get_if<TargetShape>(&s.sample.shape)) {
        // The sign of the height picks the kind; zero is a flat target.
        f["kind"] = t->heightMm > 0 ? "bead" : (t->heightMm < 0 ? "groove" : "flat");
        f["heightMm"] = t->heightMm;
        // The width between the feet, where the procedures measure it.
        const double feet = t->widthMm + t->flankMm;
        f["widthMm"] = feet;
        f["centre"] = p.point(t->centreMm);
        // The base points lie 1 mm outside each foot.
        f["leftBase"] = p.point(t->centreMm - feet / 2 - 1);
        f["rightBase"] = p.point(t->centreMm + feet / 2 + 1);
        f["heightRows"] = round2(t->heightMm * cam.rowsPerMm());
        f["widthPx"] = round2(feet * cam.colsPerMm());
    }
    return f;
}

}  // namespace

// Only a scan moves the view: the position is clamped to the scan's frames, the frame's placement
// in columns becomes millimetres added to the first column, and the jitter comes from the setup's
// seed and the position.
FrameView benchView(const BenchSetup& s, int position) {
    FrameView v;
    v.firstColumnMm = s.firstColumnMm;
    if (s.isScan()) {
        position = std::clamp(position, 0, kScanFrames - 1);
        v.firstColumnMm += framePlacement(s.scan, position) / s.camera.colsPerMm();
        v.jitterRows = scanJitter(s.seed, position, s.scan.jitterRows);
    }
    // The trapezoid distortion applies to roll modes outside calibration only.
    v.trapezoid = !s.calibration && isRollMode(s.mode);
    return v;
}

QImage renderBenchFrame(FrameRenderer& r, const BenchSetup& s, const Exposure& e, int position,
                        quint64 frameSeed) {
    return r.render(s.sample, s.camera, e, benchView(s, position), frameSeed);
}

// An empty capture yields an all-black image of capture size instead of a combination.
QImage captureImage(const BenchSetup& s, const BenchCapture& c) {
    std::vector<QImage> frames = captureBuffers(s, c);
    if (frames.empty()) {
        QImage black(kFrameWidth, kCaptureHeight, QImage::Format_BGR888);
        black.fill(Qt::black);
        return black;
    }
    const std::uint32_t white = 0xFFFFFF, black = 0;
    const int count = int(frames.size());
    const int cut = kFrameHeight - 1 - s.camera.corrTop();  // last row a roll frame fills
    // The combinations write into the capture bitmap, which holds the first kept frame.
    QImage out = frames[0].copy();
    if (s.isScan()) {
        // The frames side by side as the scan places them, with the length marker.
        LongLineArray aLine{}, sLine{};
        std::int32_t L = 0;
        long double m = 0, c0 = 0, kx = 0, ky = 0, kr = 0;
        ScanLineSettings settings;
        settings.mode = s.mode;
        ScanDisplay display;
        // Only the stitched display image is kept; the line arrays and fitted values are
        // discarded, and the return skips the final flood fill.
        AnalyzeScan(frames, aLine, sLine, L, m, c0, kx, ky, kr, s.scan.offsets, settings, display);
        return display.ibmp;
    } else if (s.calibration) {
    } else if (s.mode == CR_FLUTE || s.mode == CR_ROLL || s.mode == CR_ROLLBS) {
        // The end of a series capture: white areas touching the bottom go black, then the
        // frames are combined.
        for (QImage& f : frames)
            FloodFillSurface(f, 1, f.height() - 1, white, black);
        if (s.mode == CR_FLUTE) {
            BRKombi(out, frames, count - 1);
        } else if (s.mode == CR_ROLL) {
            // Weights follow c.frames in order, which matches the buffers one to one because
            // captureBuffers maps each rendered frame to one buffer.
            std::vector<double> weights;
            for (const RenderedFrame& f : c.frames)
                weights.push_back(f.weight);
            QImage combined;
            BRKombiIMBR(combined, frames, count, weights);
            TrapezLin(combined, out, 1280, s.camera.trapez);
        } else {
            BRKombiRoll(out, frames, 0, count, 1280, s.camera.trapez, cut, 120, 30, 1);
            // Draws a 5-pixel black line across the full width at row cut.
            QPainter p(&out);
            p.setPen(QPen(Qt::black, 5));
            p.drawLine(0, cut, out.width(), cut);
        }
    } else if (s.mode == CR_ROLLP) {
        // Only the first buffer is trapezoid-corrected; modes not named above keep the first
        // buffer.
        TrapezLin(frames[0], out, 1280, s.camera.trapez);
    }
    // The capture dispatch blackens the white area at the bottom left before keeping the image.
    FloodFillSurface(out, 1, out.height() - 1, white, black);
    return out;
}

BenchCapture renderCapture(const BenchSetup& s, FrameRenderer& r) {
    BenchCapture c;
    // Both the single base exposure (used for scans) and the per-frame list (used for series) are
    // built and oriented, whichever path follows.
    Exposure base = modeExposure(s.mode, s.camera, s.sample.colour, s.brightness, s.calibration);
    std::vector<Exposure> exposures = captureExposures(s.mode, s.camera, s.sample.colour,
                                                       s.brightness, s.fluteImgs, s.calibration);
    for (Exposure& e : exposures) {
        e.mirror = s.orientation.mirror;
        e.flip = s.orientation.flip;
    }
    base.mirror = s.orientation.mirror;
    base.flip = s.orientation.flip;
    // A scan renders from the base exposure with the scan offsets; otherwise one frame per
    // exposure.
    if (s.isScan())
        c.frames = renderScan(r, s.sample, s.camera, base, s.scan, s.seed, s.firstColumnMm);
    else
        c.frames = renderSeries(r, s.sample, s.camera, exposures, isRollMode(s.mode), s.seed,
                                s.firstColumnMm);
    return c;
}

// One buffer per rendered frame, in the same order.
std::vector<QImage> captureBuffers(const BenchSetup& s, const BenchCapture& c) {
    std::vector<QImage> out;
    for (const RenderedFrame& f : c.frames)
        out.push_back(captureBuffer(f.image, s.mode, s.camera.corrTop(), s.calibration));
    return out;
}

double outputRowOrigin(const BenchSetup& s, const BenchCapture& c) {
    // A scan's origin is the negated jitter of its first frame: jitter 3 gives origin -3, so
    // output rows lie 3 below camera rows. An empty scan gives 0.
    if (s.isScan()) return c.frames.empty() ? 0 : -double(c.frames[0].jitterRows);
    // Flute and roll buffers start at corrTop outside calibration; every other case keeps the
    // frame's top.
    if (!s.calibration && (s.mode == CR_FLUTE || isRollMode(s.mode))) return s.camera.corrTop();
    return 0;
}

std::vector<double> outputLineRows(const BenchSetup& s, const BenchCapture& c) {
    FrameView v;
    v.firstColumnMm = s.firstColumnMm;
    // Line rows come from an unshifted view at the setup's first column, without scan placement or
    // jitter, over the view's columns.
    std::vector<double> rows = FrameRenderer::lineRows(s.sample, s.camera, v, s.viewColumns());
    const double origin = outputRowOrigin(s, c);
    for (double& r : rows)
        r -= origin;
    return rows;
}

QJsonObject benchTruth(const BenchSetup& s, const BenchCapture& c) {
    QJsonObject t;
    t["mode"] = s.modeName;
    t["captureMode"] = modeKey(s.mode);
    t["calibration"] = s.calibration;
    // The seed is written as text, so it does not pass through a JSON double.
    t["seed"] = QString::number(s.seed);
    QJsonObject params;
    for (auto it = s.values.begin(); it != s.values.end(); ++it)
        params[it.key()] = it.value();
    t["parameters"] = params;

    const CameraModel& cam = s.camera;
    t["camera"] = QJsonObject{{"pixelPerInch", cam.pixelPerInch},
                              {"znFaktor", cam.znFaktor},
                              {"columnsPerMm", cam.colsPerMm()},
                              {"rowsPerMm", cam.rowsPerMm()},
                              {"top", cam.top},
                              {"corrTop", cam.corrTop()},
                              {"trapez", cam.trapez}};
    t["sample"] = QJsonObject{{"colour", colourName(s.sample.colour)},
                              {"tiltDeg", s.sample.tiltDeg},
                              {"baseRow", s.sample.baseRow},
                              {"pivotMm", s.sample.pivotMm}};
    QJsonArray frames;
    for (size_t i = 0; i < c.frames.size(); ++i) {
        const RenderedFrame& f = c.frames[i];
        QJsonObject o{{"index", int(i)},
                      {"firstColumnMm", f.firstColumnMm},
                      {"firstColumnPx", round2(f.firstColumnMm * cam.colsPerMm())},
                      {"jitterRows", f.jitterRows},
                      {"shutter", f.exposure.shutter},
                      {"gain", f.exposure.gain},
                      {"mirror", f.exposure.mirror},
                      {"flip", f.exposure.flip}};
        // A weight is written only for frames that carry a positive one.
        if (f.weight > 0) o["weight"] = f.weight;
        frames.append(o);
    }
    t["frames"] = frames;

    const double origin = outputRowOrigin(s, c);
    QJsonObject image{{"columns", s.viewColumns()}, {"rowOrigin", origin}};
    if (s.isScan()) image["scanLength"] = scanLength(s.scan);
    t["image"] = image;
    // Features use the same origin as lineRows, so both are in output-image rows.
    t["features"] = features(s, Place{s, origin});
    t["lineRows"] = numbers(outputLineRows(s, c));
    // The warnings key appears only when there are warnings.
    if (!s.warnings.isEmpty()) t["warnings"] = QJsonArray::fromStringList(s.warnings);
    return t;
}

}  // namespace qp::bench
