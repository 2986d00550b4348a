/*
 * Draws a measured record onto the analysis image in layers: the profile first, then the embossing
 * height label in that mode, then the debug lines with `all`, so each later layer covers the
 * earlier ones. Profile rows are stored in tenths of a pixel and scaled by Zoom, while the debug
 * lines are drawn in unzoomed pixels.
 */
#include "modes/profile_overlay.h"

#include <QPainter>
#include <algorithm>

#include "core/image_ops.h"
#include "core/numbers.h"
#include "modes/embossing.h"

namespace qp {

namespace {

// Two passes one row apart give the two-pixel thickness. A segment is skipped when either end has
// no value, so gaps stay open. Example: with Zoom 2, canvas column 6 shows entry 3, and columns
// past the line's end read 0 and draw nothing.
void drawProfile(QImage& canvas, const FeatureLine& aLine, double zoom) {
    auto at = [&](long long i) -> std::int32_t {
        const long long k = roundEven(i / static_cast<long double>(zoom));
        return k >= 0 && k < kFeatureLineSize ? aLine[size_t(k)] : 0;
    };
    const long long last = roundEven(static_cast<long double>(zoom) * 1270);
    for (int offset = 0; offset < 2; ++offset)
        for (long long i = 0; i <= last; ++i) {
            const std::int32_t a = at(i), b = at(i + 1);
            if (a <= 0 || b <= 0) continue;
            DrawAntialisedLine(canvas, double(i), zoom * a / 10 + offset, double(i + 1),
                               zoom * b / 10 + offset, kProfileColour);
        }
}

// The flank lines hold rows in tenths per column (row = x * lm + lc), hence the division by 10.
// The yellow curve draws mLine at a hundredth of its size upward from row 160, starting from (0,
// 160).
void drawDebugLines(QImage& canvas, const TRilloxMess& r) {
    QPainter g(&canvas);
    auto pt = [](long double x, long double y) { return QPointF(double(x), double(y)); };
    g.setPen(QPen(colorFromBGR(colors::clRed), 1));
    g.drawLine(pt(r.lpos / 2, roundEven(r.lpos * r.lm / 2 + r.lc) / 10),
               pt(r.lpos, roundEven(r.lpos * r.lm + r.lc) / 10));
    g.drawLine(pt(r.lpos, roundEven(r.lpos * r.lm + r.lc) / 10), pt(r.lpos, 0));
    g.drawLine(pt(r.rpos, 0), pt(r.rpos, roundEven(r.rpos * r.rm + r.rc) / 10));
    g.drawLine(pt(r.rpos, roundEven(r.rpos * r.rm + r.rc) / 10),
               pt((r.rpos + 1280) / 2, roundEven((r.rpos + 1280) * r.rm / 2 + r.rc) / 10));
    g.setPen(QPen(colorFromBGR(colors::clYellow), 1));
    QPointF last(0, 160);
    for (int j = 0; j <= 1280; ++j) {
        const QPointF next(j, double(160 - roundEven(r.mLine[size_t(j)] / 100.0L)));
        g.drawLine(last, next);
        last = next;
    }
    g.setPen(QPen(colorFromBGR(colors::clBlue), 1));
    g.drawLine(pt(0, roundEven(r.lc) / 10), pt(1280, roundEven(1280 * r.lm + r.lc) / 10));
    g.drawLine(pt(0, roundEven(r.rc) / 10), pt(1280, roundEven(1280 * r.rm + r.rc) / 10));
    g.drawLine(pt(r.maxpos, 0), pt(r.maxpos, 512));
}

}  // namespace

void DrawCreaseAnalysisResult(QImage& aCanvas, const TRilloxMess* aCrease, TCREASETYPE CRType,
                              bool all, bool /*Rule*/, bool /*Tools*/, double Zoom,
                              const TImgCalibration& cal, const TUnitFormat& units) {
    // !(Zoom > 0) also rejects a NaN zoom, so no division by a bad zoom reaches drawProfile.
    if (!aCrease || aCanvas.isNull() || !(Zoom > 0)) return;
    const TRilloxMess& r = *aCrease;
    drawProfile(aCanvas, r.aLine, Zoom);
    if (CRType == CR_EMBOSSING)
        DrawEmbossingLabel(aCanvas, r, Zoom, EmbossingHeightText(r, cal, units));
    if (all) drawDebugLines(aCanvas, r);
}

}  // namespace qp
