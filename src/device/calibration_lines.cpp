#include "device/calibration_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/image_ops.h"
#include "core/numbers.h"
#include "core/numeric.h"
#include "core/profile.h"
#include "modes/profile_overlay.h"

namespace qp {
namespace {

constexpr int kRed = 2;  // byte of the red value in a BGR888 pixel

// Weighted mean row per column (tenths of a pixel) over rows y0..y1, the weight of a pixel from
// its red value; a column without weight takes the previous column's value.
template <class Weight>
void weightedRows(const QImage& img, int y0, int y1, FeatureLine& line, Weight weight) {
    const int W = std::min(img.width(), kFeatureLineSize);
    std::vector<double> sw(size_t(W), 0.0), swy(size_t(W), 0.0);
    y0 = std::max(y0, 0);
    y1 = std::min(y1, img.height() - 1);
    for (int y = y0; y <= y1; ++y) {
        const uchar* p = img.constScanLine(y);
        for (int x = 0; x < W; ++x) {
            const double w = weight(p[3 * x + kRed]);
            sw[size_t(x)] += w;
            swy[size_t(x)] += w * y;
        }
    }
    line.fill(0);
    for (int x = 0; x < W; ++x) {
        if (sw[size_t(x)] > 0)
            line[size_t(x)] = roundEven32(10.0L * swy[size_t(x)] / sw[size_t(x)]);
        else
            line[size_t(x)] = x > 0 ? line[size_t(x - 1)] : 0;
    }
    Glaetten(line, 0, W - 1);
}

// Distance of the profile point at column x from the line row x 10 = m x + c, in tenths of a
// pixel along both axes (the column scaled to tenths as well).
long double distTenths(const FeatureLine& line, int x, long double m, long double c) {
    return AbstandPunktGerade(10.0L * x, line[size_t(x)], m / 10, c);
}

// Least-squares line through the profile points of the columns `take` accepts (only positive
// entries count); false when there are no more than `minPoints`.
template <class Take>
bool fitLine(const FeatureLine& line, int x0, int x1, Take take, long double& m, long double& c,
             int minPoints = 1) {
    std::vector<double> xs, ys;
    for (int x = std::max(x0, 0); x <= std::min(x1, kFeatureLineSize - 1); ++x)
        if (line[size_t(x)] > 0 && take(x)) {
            xs.push_back(x);
            ys.push_back(line[size_t(x)]);
        }
    if (int(xs.size()) <= minPoints) return false;
    long double mm = 0, cc = 0;
    regression(mm, cc, xs, ys, std::int32_t(xs.size()));
    m = mm;
    c = cc;
    return true;
}

}  // namespace

double GetBaseLineCAL(const QImage& abmp, TRilloxMess& aCrease) {
    ClearRilloxMess(aCrease);
    if (abmp.isNull()) return 0;
    const QImage img = toBGR888(abmp);
    weightedRows(img, 10, img.height() - 10, aCrease.aLine, [](int r) { return double(r) * r; });
    const FeatureLine& L = aCrease.aLine;
    long double m = 0, c = 0;
    fitLine(
        L, 10, 1270, [](int x) { return x < 160 || x > 1100; }, m, c);
    long double m2 = m, c2 = c;
    if (fitLine(
            L, 10, 1270, [&](int x) { return distTenths(L, x, m, c) <= 50; }, m2, c2, 5)) {
        m = m2;
        c = c2;
    }
    aCrease.lm = m;
    aCrease.lc = c;
    const long double slope = m / 10;
    if (std::fabs(double(slope)) <= 0.0001) return 0;
    return double(-std::atan(slope) * 180 / std::numbers::pi_v<long double>);
}

bool GetLineCAL(const QImage& abmp, TRilloxMess& aCrease) {
    ClearRilloxMess(aCrease);
    if (abmp.isNull() || abmp.width() < 1231) return false;
    const QImage img = toBGR888(abmp);
    weightedRows(img, 1, img.height() - 10, aCrease.aLine, [](int r) {
        const double d = 255 - r;
        return d * d;
    });
    const FeatureLine& L = aCrease.aLine;

    long double lm = 0, lc = 0;
    if (!fitLine(
            L, 50, 1230, [](int x) { return x < 160 || x > 1100; }, lm, lc))
        return false;
    {
        long double m = lm, c = lc;
        if (fitLine(
                L, 50, 1230,
                [&](int x) { return (x < 380 || x > 900) && distTenths(L, x, lm, lc) <= 50; }, m, c,
                5)) {
            lm = m;
            lc = c;
        }
    }
    aCrease.lm = lm;
    aCrease.lc = lc;
    auto d = [&](int x) { return distTenths(L, x, lm, lc); };

    long double dmax = 0;
    for (int x = 600; x <= 680; ++x)
        dmax = std::max(dmax, d(x));
    const long double q = dmax / 4;
    int lp = 50;
    while (lp < 600 && d(lp) < q)
        ++lp;
    while (lp > 100 && d(lp) > 100)
        --lp;
    int rp = 1230;
    while (rp > 680 && d(rp) < q)
        --rp;
    while (rp < 1180 && d(rp) > 100)
        ++rp;

    const int maxpos = (lp + rp) / 2;
    const int b = (rp - lp) / 4;
    aCrease.maxpos = maxpos;
    const std::int32_t atMax = L[size_t(maxpos)];
    long double rm = 0, rc = 0;
    // Too few points near the middle: no raised or sunken part to speak of. (A top line made up
    // from the centre distance would be compared as a row and could report a bead that is not
    // there.)
    if (!fitLine(
            L, maxpos - b, maxpos + b, [&](int x) { return std::abs(L[size_t(x)] - atMax) < 150; },
            rm, rc, 5))
        return false;

    int lpos = maxpos, rpos = maxpos;
    auto nearTop = [&](int x) { return distTenths(L, x, rm, rc) <= 50; };
    for (int x = 390; x <= 900; ++x)
        if (L[size_t(x)] > 0 && nearTop(x)) {
            lpos = std::min(lpos, x);
            rpos = std::max(rpos, x);
        }
    {
        long double m = rm, c = rc;
        if (fitLine(L, 390, 900, nearTop, m, c, 5)) rm = m, rc = c;
    }
    {
        long double m = rm, c = rc;
        if (fitLine(L, lpos + 20, rpos - 20, nearTop, m, c, 5)) rm = m, rc = c;
    }
    aCrease.rm = rm;
    aCrease.rc = rc;
    aCrease.lpos = lpos;
    aCrease.rpos = rpos;
    aCrease.cleared = false;
    return true;
}

QImage FilterCalibrationCapture(const QImage& capture) {
    const QImage src = toBGR888(capture);
    if (src.isNull()) return src;
    const int W = src.width(), H = src.height();
    const size_t n = size_t(W) * size_t(H);
    // Only the red channel goes on: six smoothings of it as a plane, then the contrasts and the
    // inversion, which map each value on its own, through one table.
    std::vector<std::uint8_t> plane(n), other(n);
    std::uint8_t* a = plane.data();
    std::uint8_t* b = other.data();
    for (int y = 0; y < H; ++y) {
        const uchar* p = src.constScanLine(y);
        std::uint8_t* q = a + size_t(y) * size_t(W);
        for (int x = 0; x < W; ++x)
            q[x] = p[3 * x + kRed];
    }
    std::copy_n(a, n, b);  // the border is never filtered
    for (int i = 0; i < 3; ++i) {
        SmoothPlane(a, b, W, H);
        SmoothPlane(b, a, W, H);
    }

    QImage values(256, 1, QImage::Format_BGR888), contrast, steep, inverted;
    for (int v = 0; v < 256; ++v)
        std::fill_n(values.scanLine(0) + 3 * v, 3, std::uint8_t(v));
    LContrast(values, contrast, 50, 20);
    ContrastCH(contrast, steep, 10, 2);
    InvImgCh(steep, inverted, 2);
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = inverted.constScanLine(0)[3 * v];

    QImage out(W, H, QImage::Format_BGR888);
    for (int y = 0; y < H; ++y) {
        const std::uint8_t* q = a + size_t(y) * size_t(W);
        uchar* p = out.scanLine(y);
        for (int x = 0; x < W; ++x)
            std::fill_n(p + 3 * x, 3, table[q[x]]);
    }
    return out;
}

TCalibCapture AnalyseCalibrationCapture(QImage& dbmp, QImage& ibmp, TRilloxMess& aCrease) {
    TCalibCapture r;
    ClearRilloxMess(aCrease);
    if (dbmp.isNull()) return r;
    dbmp = FilterCalibrationCapture(dbmp);
    ibmp = dbmp;

    const bool lines = GetLineCAL(ibmp, aCrease);
    r.analysis = ibmp;
    if (!lines) return r;
    DrawCreaseAnalysisResult(r.analysis, &aCrease, CR_BEAD, false, false, false, 1, {}, {});

    const long double lm = aCrease.lm, lc = aCrease.lc, rm = aCrease.rm, rc = aCrease.rc;
    const int W = dbmp.width(), H = dbmp.height();
    auto baseRow = [&](int x) { return roundEven32((lm * x + lc) / 10); };
    auto white = [&](int x, int y) {
        const uchar* p = dbmp.constScanLine(y) + 3 * x;
        return p[0] == 255 && p[1] == 255 && p[2] == 255;
    };
    // The walk along the base line ends at the image's edge as well, where a tilted line leaves
    // it.
    auto inside = [&](int x, int y) { return x >= 0 && x < W && y >= 0 && y < H; };
    int xl = aCrease.lpos, yl = baseRow(xl);
    while (inside(xl, yl) && white(xl, yl) && xl > 160) {
        --xl;
        yl = baseRow(xl);
    }
    int xr = aCrease.rpos, yr = baseRow(xr);
    while (inside(xr, yr) && white(xr, yr) && xr <= 1099) {
        ++xr;
        yr = baseRow(xr);
    }
    const bool feet = inside(xl, yl) && inside(xr, yr) && xl > 160 && xr <= 1099;
    r.dx = feet ? Abstand(xl, yl, xr, yr) : 0;

    DrawAntialisedLine(r.analysis, 0, double(lc / 10), 1280, double((lm * 1280 + lc) / 10),
                       colors::clRed);
    DrawAntialisedLine(r.analysis, 0, double(rc / 10), 1280, double((rm * 1280 + rc) / 10),
                       colors::clLime);

    r.yb = lm * 380 + lc;
    r.yt = rm * 380 + rc;
    const long double d1 = AbstandPunktGerade(380, roundEven(r.yb / 10), rm / 10, rc / 10);
    const long double d2 =
        AbstandPunktGerade(900, roundEven((lm * 900 + lc) / 10), rm / 10, rc / 10);
    r.dy = double((d1 + d2) / 2);
    if (r.yb - 50 > r.yt)
        r.found = CalibFeature::Bead;
    else if (r.yt > r.yb + 30)
        r.found = CalibFeature::Groove;
    return r;
}

}  // namespace qp
