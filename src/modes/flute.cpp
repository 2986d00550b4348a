// Single-face flute measurement and its result picture.

#include "modes/flute.h"

#include <QFont>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/image_ops.h"
#include "core/limits.h"
#include "core/numbers.h"
#include "core/numeric.h"
#include "core/profile.h"

namespace qp {

TRectI FluteRect(const QImage& img) {
    return {20, 20, img.width() - 21, img.height() - 1};
}

namespace {

constexpr std::int32_t kNoLight = 8000;

// The profile's value at a column, -1 outside the array.
std::int32_t at(const FeatureLine& line, std::int32_t x) {
    return (x >= 0 && x < kFeatureLineSize) ? line[size_t(x)] : -1;
}

}  // namespace

bool GetSingleFaced(const QImage& abmp, const TRectI& aRect, std::int32_t filter, std::int32_t top,
                    std::int32_t ch, double a, TRilloxMess& aCrease) {
    aCrease.aLine.fill(0);
    aCrease.mLine.fill(0);
    const QImage img =
        abmp.format() == QImage::Format_BGR888 ? abmp : abmp.convertToFormat(QImage::Format_BGR888);
    // Only the part of the rectangle inside both the image and the profile is read.
    const std::int32_t x0 = std::max(aRect.Left, 0);
    const std::int32_t x1 = std::min({aRect.Right, img.width() - 1, kFeatureLineSize - 1});
    const std::int32_t y0 = std::max(aRect.Top, 0);
    const std::int32_t y1 = std::min(aRect.Bottom, img.height() - 1);
    if (img.isNull() || x1 < x0 || y1 < y0 || ch < 0 || ch > 2) return false;
    const std::int32_t n = x1 - x0 + 1;

    // 1. The first row of each column's brightest pixel.
    std::vector<std::uint8_t> best(size_t(n), 0);
    std::vector<std::int32_t> brightRow(size_t(n), y0);
    for (std::int32_t y = y0; y < y1; ++y) {
        const uchar* row = img.constScanLine(y) + ch;
        for (std::int32_t i = 0; i < n; ++i) {
            const std::uint8_t v = row[3 * (x0 + i)];
            if (v > best[size_t(i)]) {
                best[size_t(i)] = v;
                brightRow[size_t(i)] = y;
            }
        }
    }

    // 3. Brightness-weighted centre within 100 rows below the brightest row; deeper rows are
    // brightened a little, as the light falls off towards the bottom of the image.
    std::vector<std::int64_t> sy(size_t(n), 0), sw(size_t(n), 0);
    std::array<std::int64_t, 256> weight{};
    for (std::int32_t y = y0; y <= y1; ++y) {
        const double k = y > 400 ? (y - 400) / 400.0 : 0.0;
        aCrease.F = k;
        for (int v = 0; v < 256; ++v) {
            const std::int64_t c = std::min<std::int64_t>(v + roundEven(k * 0.1 * (v - 30)), 255);
            weight[size_t(v)] = c >= 50 ? c * c : 0;
        }
        const uchar* row = img.constScanLine(y) + ch;
        for (std::int32_t i = 0; i < n; ++i) {
            if (brightRow[size_t(i)] + 100 <= y) continue;
            const std::int64_t w = weight[row[3 * (x0 + i)]];
            sy[size_t(i)] += y * w;
            sw[size_t(i)] += w;
        }
    }
    // 4. Tenths of a pixel; a column without light gets the marker value.
    bool lit = false;
    for (std::int32_t i = 0; i < n; ++i) {
        if (sw[size_t(i)] == 0) {
            aCrease.aLine[size_t(x0 + i)] = kNoLight;
        } else {
            lit = true;
            aCrease.aLine[size_t(x0 + i)] =
                roundEven32(10.0L * (long double)sy[size_t(i)] / (long double)sw[size_t(i)]);
        }
    }
    // No flute: the record stays cleared (the brightness factor is kept, as after a measurement).
    auto notFound = [&aCrease] {
        const double F = aCrease.F;
        ClearRilloxMess(aCrease);
        aCrease.F = F;
        return false;
    };
    if (!lit) return notFound();
    FeatureLine& L = aCrease.aLine;

    // 5. Usable range.
    std::int32_t l = aRect.Left, r = aRect.Right;
    while (at(L, l) <= 0 && l < 100)
        ++l;
    while (at(L, r) <= 0 && r > aRect.Right - 100)
        --r;
    l = std::clamp(l, 0, kFeatureLineSize - 1);
    r = std::clamp(r, 0, kFeatureLineSize - 1);

    // 6. 61-column moving average.
    StarkGlaetten(L, l + 30, r - 30, 30, 0, 1);

    // 7. Mean level; outside the usable range nothing is read.
    long double sum = 0;
    std::int32_t cnt = 0;
    for (std::int32_t x = l; x <= r; ++x)
        if (L[size_t(x)] > 0) sum += L[size_t(x)], ++cnt;
    const long double m = cnt > 0 ? sum / cnt : 0;
    for (std::int32_t x = 0; x <= l; ++x)
        L[size_t(x)] = -1;
    for (std::int32_t x = std::max(r, 0); x < kFeatureLineSize; ++x)
        L[size_t(x)] = -1;

    // 8. Crest seed nearest the middle, right before left, then the run above the mean.
    std::int32_t seed = -1;
    for (std::int32_t d = 0; d <= 100 && seed < 0; ++d) {
        for (std::int32_t x : {640 + d, 640 - d}) {
            if ((d == 0 && x != 640) || x > 740 || x < 541) continue;
            const std::int32_t v = L[size_t(x)];
            if (v > 0 && v <= m) {
                seed = x;
                break;
            }
        }
    }
    if (seed < 0) return notFound();
    std::int32_t cl = seed, cr = seed;
    while (L[size_t(cl)] < m && cl > 100)
        --cl;
    while (L[size_t(cr)] < m && cr < 1123)
        ++cr;

    // 9. Crest centre weighted by the distance from the mean.
    auto weighted = [&](std::int32_t x, long double& sx, long double& s) {
        const long double w = (L[size_t(x)] - m) * (L[size_t(x)] - m);
        sx += x * w;
        s += w;
    };
    {
        long double sx = 0, s = 0;
        for (std::int32_t x = cl; x <= cr; ++x)
            weighted(x, sx, s);
        aCrease.spunkt = s != 0 ? roundEven32(sx / s) : (cl + cr) / 2;
        aCrease.maxpos = aCrease.spunkt;
    }

    // 10. Valleys: the part below the mean on each side, within 1.2 run widths. A side without
    // such a column takes the crest end itself.
    const double d = 1.2 * (cr - cl);
    auto valley = [&](std::int32_t start, std::int32_t step, std::int32_t end) {
        long double sx = 0, s = 0;
        for (std::int32_t x = start; x >= 0 && x < kFeatureLineSize; x += step) {
            const std::int32_t v = L[size_t(x)];
            if (!(v > m) || v == -1) break;
            if (step < 0 ? !(x > cl - d) : !(x < cr + d)) break;
            weighted(x, sx, s);
        }
        return s != 0 ? std::clamp(roundEven32(sx / s), 0, kFeatureLineSize - 1) : end;
    };
    aCrease.lpos = valley(cl - 2, -1, cl);
    aCrease.rpos = valley(cr + 2, +1, cr);
    // The crest and the valleys must lie where the camera saw the line: positions made of
    // columns without light (a few bright specks in a dark image) are no flute.
    for (std::int32_t x : {aCrease.maxpos, aCrease.lpos, aCrease.rpos})
        if (x < x0 || x > x1 || sw[size_t(x - x0)] == 0) return notFound();

    // 11. Valley line (tenths per column).
    const double yl = L[size_t(aCrease.lpos)], yr = L[size_t(aCrease.rpos)];
    GeradeDurch2Punkte(aCrease.lpos, yl, aCrease.rpos, yr, aCrease.lm, aCrease.lc);
    aCrease.rm = aCrease.lm;
    aCrease.rc = aCrease.lc;

    // 12. Height in pixels.
    aCrease.h = CrestHeight(aCrease);

    // 13. Foot of the perpendicular from the crest, along the line from the right valley to the
    // left one.
    const double e =
        Abstand(aCrease.lpos, yl / 10, aCrease.maxpos, L[size_t(aCrease.maxpos)] / 10.0);
    const double t = std::sqrt(std::fabs(aCrease.h * aCrease.h - e * e));
    aCrease.ba = GetWinkelRad(aCrease.rpos, yr / 10, aCrease.lpos, yl / 10);
    aCrease.lot = {roundEven32(aCrease.lpos - std::cos(double(aCrease.ba)) * t),
                   roundEven32(yl / 10 - std::sin(double(aCrease.ba)) * t)};
    aCrease.cleared = false;
    return true;
}

double CrestHeight(const TRilloxMess& r) {
    const long double x0 = r.maxpos;
    const long double y0 = at(r.aLine, r.maxpos);
    const long double a = r.lm / 10;
    return double(std::fabs(r.lm * x0 - y0 + r.lc) / (10 * std::sqrt(a * a + 1.0L)));
}

double ValleyDistance(const TRilloxMess& r) {
    if (r.rpos == r.lpos) return 0;
    return Abstand(r.lpos, at(r.aLine, r.lpos) / 10.0, r.rpos, at(r.aLine, r.rpos) / 10.0);
}

int AutoFluteIndex(const TStandard& t, double heightMm) {
    int i = 0;
    auto h = [&](int k) { return t.Ref[size_t(k)].values[F_HEIGHT]; };
    while (i < 98 && h(i + 1) > 0 && std::fabs(h(i + 1) - heightMm) < std::fabs(h(i) - heightMm))
        ++i;
    return i;
}

bool OutOfTolerance(const QString& value, const QString& ref, const QString& tol) {
    if (value.trimmed().isEmpty() || ref.trimmed().isEmpty() || tol.trimmed().isEmpty())
        return false;
    return !WithinTolerance(GetVal(value), GetVal(ref), GetVal(tol), ShownDecimals(value));
}

// ---- the result picture -----------------------------------------------------------------------

namespace {

struct Scale {
    int m = 6;               // image columns per picture column
    double relief = 0.375;   // vertical factor before CImgf and ZFaktor
    double spacing = 0.375;  // grid spacing, in PixelPerInch / 254
};

Scale scaleFor(double heightPx, double ppi) {
    const double a = ppi > 0 ? heightPx * 25 / ppi : 0;
    if (a < 0.5) return {2, 1.5, 1.5};
    if (a < 1) return {3, 1, 1.5};
    if (a < 1.5) return {4, 0.75, 0.75};
    return {6, 0.375, 0.375};
}

void drawProfile(QPainter& p, const TRilloxMess& r, const Scale& s, double f, const QColor& colour,
                 int width) {
    const double sb = std::sin(double(r.ba));
    auto Y = [&](int x, double v) { return roundEven32(2 * sb * (x - 150) + f * v); };
    const int y0 = Y(150, (at(r.aLine, r.lpos) + at(r.aLine, r.rpos)) / 2.0) + 1;
    auto column = [&](int x) { return r.spunkt - (150 - x) * s.m; };

    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF line;
    int x = 1;
    while (x <= 100 && !(column(x) >= 0 && at(r.aLine, column(x)) > 0))
        ++x;
    for (; x <= 299; ++x) {
        const int c = column(x);
        if (c < 1 || c > 1279 || at(r.aLine, c) <= 0) continue;
        line.append(QPointF(x, Y(x, at(r.aLine, c)) + 180 - y0));
    }
    if (line.size() > 1) p.drawPolyline(line);
}

}  // namespace

double FlutePictureSpacing(double heightPx, double PixelPerInch) {
    return PixelPerInch * scaleFor(heightPx, PixelPerInch).spacing / 254;
}

void DrawFlutePicture(QPainter& p, const TFlutePicture& pic) {
    if (!pic.current || pic.current->cleared) return;
    const TRilloxMess& r = *pic.current;
    const Scale s = scaleFor(pic.heightPx, pic.PixelPerInch);
    const double f = pic.ZFaktor != 0 ? pic.CImgf * (s.relief / pic.ZFaktor * 0.1) / 2 : 0;
    const double sb = std::sin(double(r.ba));
    auto Y = [&](int x, double v) { return roundEven32(2 * sb * (x - 150) + f * v); };
    const int y0 = Y(150, (at(r.aLine, r.lpos) + at(r.aLine, r.rpos)) / 2.0) + 1;
    const int xl = 150 - (r.spunkt - r.lpos) / s.m;
    const int xr = 150 - (r.spunkt - r.rpos) / s.m;

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(colorFromBGR(0xFFFFC0), 1));
    p.drawLine(xl, 0, xl, 200);
    p.drawLine(xr, 0, xr, 200);

    if (pic.previous && !pic.previous->cleared && pic.previous->maxpos != 0)
        drawProfile(p, *pic.previous, s, f, Qt::red, 3);
    drawProfile(p, r, s, f, Qt::black, 3);

    p.setPen(QPen(Qt::blue, 1));
    p.drawLine(QPointF(xl, Y(xl, double(r.lm * r.lpos + r.lc)) + 180 - y0),
               QPointF(xr, Y(xr, double(r.rm * r.rpos + r.rc)) + 180 - y0));

    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);  // 11 points on the 96-dpi picture
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics fm(font);
    auto centred = [&](const QString& text, int bottom) {
        const int w = fm.horizontalAdvance(text);
        p.drawText(150 - w / 2, bottom - fm.descent(), text);
    };
    const int hb = std::clamp(roundEven32(at(r.aLine, r.maxpos) * f - y0) + 175, 20, 180);
    centred(pic.heightText, hb);
    centred(pic.pitchText, 178);

    if (pic.previous && !pic.previous->cleared && pic.previous->maxpos != 0 &&
        !pic.previousText.isEmpty()) {
        QFont small(QStringLiteral("Arial"));
        small.setPixelSize(11);  // 8 points
        p.setFont(small);
        p.setPen(Qt::red);
        const QFontMetrics sm(small);
        p.drawText(150 - sm.horizontalAdvance(pic.previousText) / 2, 185 + sm.ascent(),
                   pic.previousText);
    }
    p.restore();
}

}  // namespace qp
