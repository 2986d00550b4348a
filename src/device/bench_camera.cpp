/*
 * Renders synthetic gray camera frames of a sample under a line of light, reproducible from a
 * seed. render samples the surface height at half-column spacing, turns heights into line rows and
 * brightness into per-column amplitudes scaled by exposure, then fills a noisy background and
 * draws either a Gaussian line with a scatter halo or a lit roll face. It then optionally applies
 * the trapezoid distortion and mirrors or flips the frame where the exposure's settings differ
 * from the camera's mounting. All noise comes from hashes of the seed and pixel position through
 * normal-quantile tables that are built once and shared by every renderer; each renderer reuses
 * its own background buffer.
 */
#include "device/bench_camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/image_ops.h"
#include "core/numbers.h"

namespace qp::bench {

namespace {

// Peak of the line for white at the calibration exposure, chosen so that the calibration's
// brightness search (mean of 640 x 40 pixels around the line) reads about its reference 150.
constexpr double kLineRadianceWhite = 201;
// Gray value of a lit roll face for white at the calibration exposure.
constexpr double kRollRadianceWhite = 200;
// Gray floor of an unlit pixel; render adds the ambient light, scaled by exposure, on top of it to
// make the background level.
constexpr double kBlackLevel = 3;
constexpr double kScatterWidth = 3;  // halo width in line widths

// Lookup tables, computed once: the standard normal CDF and density over [-8, 8], and normal
// quantiles for the noise.
constexpr int kTabSteps = 128;  // per unit
constexpr double kTabRange = 8;
// 2048 steps over [-8, 8] give points t(i) = -8 + i/128 for i up to 2049; lookup clamps at entry
// 2048 (t = 8), so interpolation never reads past it.
constexpr int kTabSize = int(2 * kTabRange * kTabSteps) + 2;
// Must be a power of two because draws index it with h & (kQuantiles - 1); 4096 uses 12 hash bits
// per draw.
constexpr int kQuantiles = 4096;

struct Tables {
    std::array<float, kTabSize> cdf{};
    std::array<float, kTabSize> pdf{};  // exp(-t^2 / 2), peak 1
    std::array<float, kQuantiles> quantile{};
    Tables() {
        for (int i = 0; i < kTabSize; ++i) {
            const double t = -kTabRange + double(i) / kTabSteps;
            cdf[i] = float(0.5 * std::erfc(-t / std::numbers::sqrt2));
            pdf[i] = float(std::exp(-0.5 * t * t));
        }
        for (int i = 0; i < kQuantiles; ++i) {
            // Bins are taken at their midpoints, so p is never 0 or 1: i = 0 gives p ≈ 0.000122,
            // about -3.67 after the bisection below, which bounds every noise draw.
            const double p = (i + 0.5) / kQuantiles;
            double lo = -9, hi = 9;
            // 60 halvings of [-9, 9] solve CDF(t) = p far below float precision.
            for (int k = 0; k < 60; ++k) {
                const double mid = (lo + hi) / 2;
                (0.5 * std::erfc(-mid / std::numbers::sqrt2) < p ? lo : hi) = mid;
            }
            quantile[i] = float((lo + hi) / 2);
        }
    }
};

// Function-local static: built on the first call, then shared by every renderer.
const Tables& tables() {
    static const Tables t;
    return t;
}

// Maps t to a fractional index u = (t + 8) * 128 and interpolates linearly; t = 0 lands exactly on
// entry 1024, and t outside [-8, 8] returns the end values.
inline float lookup(const std::array<float, kTabSize>& tab, double t) {
    const double u = (t + kTabRange) * kTabSteps;
    if (u <= 0) return tab[0];
    if (u >= kTabSize - 2) return tab[kTabSize - 2];
    const int i = int(u);
    const float f = float(u - i);
    return tab[i] + f * (tab[i + 1] - tab[i]);
}

// Pure multiply-xorshift mix, so the same seed and pixel always give the same noise while
// neighbouring inputs give unrelated bits.
inline quint64 hash64(quint64 x) {
    x *= 0x9E3779B97F4A7C15ULL;
    x ^= x >> 32;
    x *= 0xD6E8FEB86659FD93ULL;
    x ^= x >> 32;
    return x;
}

// Rounds to nearest and clips, e.g. 254.6 gives 255 and -3 gives 0.
inline uchar toGray(double v) {
    if (v <= 0) return 0;
    if (v >= 255) return 255;
    return uchar(v + 0.5);
}

inline void putGray(uchar* p, uchar g) {
    p[0] = p[1] = p[2] = g;
}

// One lit pixel: the light with speckle, read and shot noise over the background, the noise
// drawn from the pixel's own hash so a frame is the same for the same seed.
inline void putLitPixel(uchar* p, const Tables& t, double light, double bg, double noise,
                        double speckle, double shot, quint64 h) {
    // Two normal draws from one hash: n1 from bits 0..11, n2 from bits 12..23.
    const double n1 = t.quantile[h & (kQuantiles - 1)];
    const double n2 = t.quantile[(h >> 12) & (kQuantiles - 1)];
    // Speckle scales the light multiplicatively; read and shot noise add in quadrature, e.g. noise
    // 1.5, shot 0.25 and light 100 give a sigma of sqrt(2.25 + 25) ≈ 5.2.
    const double val =
        bg + light * (1 + speckle * n1) + std::sqrt(noise * noise + shot * light) * n2;
    putGray(p, toGray(val));
}

double gainFactor(int gain) {
    // Gain 32 gives 1, and every 200 steps multiply the signal by 10; gain 92 gives about 2.0.
    return std::pow(10.0, (gain - 32) / 200.0);
}

// Line rows at the column edges and centres: entry 2c + 1 is the centre of column c.
std::vector<double> halfColumnRows(const Sample& s, const CameraModel& cam, const FrameView& v,
                                   int columns, std::vector<double>* heights = nullptr) {
    // Even entries are column edges and odd ones centres, starting half a column left of
    // firstColumnMm; at 3600 PPI the step dx is about 0.0035 mm.
    const int n = 2 * columns + 1;
    std::vector<double> z(n);
    const double dx = 0.5 / cam.colsPerMm();
    sampleHeights(s, v.firstColumnMm - dx, dx, n, z.data());
    std::vector<double> rows(n);
    const double k = cam.rowsPerMm();
    for (int i = 0; i < n; ++i)
        rows[i] = s.baseRow + v.jitterRows - z[i] * k;
    if (heights) *heights = std::move(z);
    return rows;
}

}  // namespace

double shutterDenominator(int shutterIndex) {
    // Out-of-range indices stick to the ends of IMBR, e.g. -1 reads entry 0.
    return IMBR[size_t(std::clamp(shutterIndex, 0, int(IMBR.size()) - 1))];
}

double lineRadianceWhite() {
    return kLineRadianceWhite;
}

CameraModel CameraModel::fromCalibration(const TImgCalibration& c) {
    CameraModel m;
    // Zero or negative scale, depth factor or trapezoid values keep the model defaults; the other
    // fields are copied unconditionally.
    if (c.PixelPerInch > 0) m.pixelPerInch = c.PixelPerInch;
    if (c.ZNFaktor > 0) m.znFaktor = double(c.ZNFaktor);
    m.top = c.top;
    if (c.Trapez > 0) m.trapez = c.Trapez;
    m.mirror = c.Mirror;
    m.flip = c.Flip;
    m.shutter = c.Shutter;
    m.gain = c.Gain;
    m.shGray = c.SHGRAY;
    m.shDkGray = c.SHDKGRAY;
    m.shBlack = c.SHBLACK;
    return m;
}

double exposureFactor(const CameraModel&, const Exposure& e, SampleColour colour) {
    // Exposure time is 1 / IMBR, so the light is reflectance times IMBR[4] / IMBR[shutter] times
    // the gain factor: shutter 4 at gain 32 gives the reflectance itself.
    return colourReflectance(colour) * (shutterDenominator(4) / shutterDenominator(e.shutter)) *
           gainFactor(e.gain);
}

FrameRenderer::FrameRenderer() {
    // Builds the shared tables up front so the first render does not pay for them.
    tables();
}

std::vector<double> FrameRenderer::lineRows(const Sample& s, const CameraModel& cam,
                                            const FrameView& v, int columns) {
    // Reuses the half-column grid and keeps only the odd entries, the column centres.
    const std::vector<double> half = halfColumnRows(s, cam, v, columns);
    std::vector<double> rows(columns);
    for (int c = 0; c < columns; ++c)
        rows[c] = half[2 * c + 1];
    return rows;
}

QImage FrameRenderer::render(const Sample& s, const CameraModel& cam, const Exposure& e,
                             const FrameView& v, quint64 seed, std::vector<double>* truth) {
    QImage img(kFrameWidth, kFrameHeight, QImage::Format_BGR888);
    uchar* bits = img.bits();
    const qsizetype bpl = img.bytesPerLine();

    std::vector<double> z;
    // half has 2 * 1280 + 1 rows; z receives the matching heights, whose odd entries feed the
    // brightness of each column centre.
    const std::vector<double> half = halfColumnRows(s, cam, v, kFrameWidth, &z);
    std::vector<double> centreZ(kFrameWidth);
    for (int c = 0; c < kFrameWidth; ++c)
        centreZ[c] = z[2 * c + 1];
    std::vector<double> bright(kFrameWidth);
    sampleBrightness(s, v.firstColumnMm, 1.0 / cam.colsPerMm(), kFrameWidth, centreZ.data(),
                     bright.data());

    const double expo = exposureFactor(cam, e, s.colour);
    const double gf = gainFactor(e.gain);
    const double bg = kBlackLevel + cam.ambient * expo;
    const double noise = cam.noise * gf;
    const double shot = 0.25 * gf;  // photon noise: variance grows with the signal
    // Line width in pixels, floored at 0.3; the defaults give 0.08 mm * 141.7 ≈ 11.3 px.
    const double sigmaPx = std::max(0.3, cam.lineSigmaMm * cam.colsPerMm());
    const quint64 frameSeed = hash64(seed ^ 0x5DEECE66DULL);

    fillBackground(bits, bpl, bg, noise, frameSeed);
    std::vector<double> amp(kFrameWidth);
    if (s.brightBelowEdge()) {
        const auto* roll = std::get_if<RollShape>(&s.shape);
        // An empty roll gets zero amplitude, so drawRollFace skips every column and only
        // background remains.
        const double face = roll && roll->empty ? 0.0 : kRollRadianceWhite;
        for (int c = 0; c < kFrameWidth; ++c)
            amp[c] = face * expo * bright[c];
        std::vector<double> centres(kFrameWidth);
        for (int c = 0; c < kFrameWidth; ++c)
            centres[c] = half[2 * c + 1];
        const double blurPx = std::max(0.3, cam.blurMm * cam.colsPerMm());
        drawRollFace(bits, bpl, centres, amp, bg, blurPx, noise, cam.speckle, shot, frameSeed);
    } else {
        for (int c = 0; c < kFrameWidth; ++c)
            amp[c] = kLineRadianceWhite * expo * bright[c];
        drawLine(bits, bpl, half, amp, bg, sigmaPx, cam.scatter, noise, cam.speckle, shot,
                 frameSeed);
    }
    // Distortion works on the upright frame; mirroring then happens only where the exposure
    // differs from the mounting, so matching settings leave the frame upright.
    if (v.trapezoid) applyTrapezoidDistortion(img, cam.trapez, cam.corrTop());
    if (e.mirror != cam.mirror || e.flip != cam.flip)
        img = img.mirrored(e.mirror != cam.mirror, e.flip != cam.flip);

    // The truth rows come from the geometry before distortion and mirroring.
    if (truth) {
        truth->resize(kFrameWidth);
        for (int c = 0; c < kFrameWidth; ++c)
            (*truth)[c] = half[2 * c + 1];
    }
    return img;
}

void FrameRenderer::fillBackground(uchar* bits, qsizetype bpl, double level, double sigma,
                                   quint64 seed) {
    // A strip of noisy background longer than a row; each row copies a random stretch of it,
    // which costs a memcpy per row instead of a random number per pixel.
    constexpr int kStrip = 8192;
    const Tables& t = tables();
    // The strip is kStrip + 1280 pixels long, so a row starting at any offset below 8192 stays
    // inside it.
    bgTable_.resize(size_t(kStrip + kFrameWidth) * 3);
    for (int i = 0; i < kStrip + kFrameWidth; ++i) {
        const quint64 h = hash64(seed + quint64(i) * 0x2545F4914F6CDD1DULL);
        putGray(&bgTable_[size_t(i) * 3], toGray(level + sigma * t.quantile[h & (kQuantiles - 1)]));
    }
    for (int y = 0; y < kFrameHeight; ++y) {
        const quint64 h = hash64(seed ^ (quint64(y) * 0xC2B2AE3D27D4EB4FULL + 17));
        std::memcpy(bits + y * bpl, &bgTable_[size_t(h % kStrip) * 3], size_t(kFrameWidth) * 3);
    }
}

void FrameRenderer::drawLine(uchar* bits, qsizetype bpl, const std::vector<double>& rows,
                             const std::vector<double>& amp, double bg, double sigmaPx,
                             double scatter, double noise, double speckle, double shot,
                             quint64 seed) {
    const Tables& t = tables();
    const double haloSigma = sigmaPx * kScatterWidth;
    // Rows farther than 4.5 sigma of the widest term (halo if any) are left as background.
    const double reach = 4.5 * (scatter > 0 ? haloSigma : sigmaPx);
    const double sqrt2pi = std::sqrt(2 * std::numbers::pi);
    for (int c = 0; c < kFrameWidth; ++c) {
        const double A = amp[c];
        if (A <= 0) continue;
        const double m = rows[2 * c + 1];
        const double a = std::min({rows[2 * c], rows[2 * c + 2], m});
        const double b = std::max({rows[2 * c], rows[2 * c + 2], m});
        const int y0 = std::max(0, int(std::floor(a - reach)));
        const int y1 = std::min(kFrameHeight - 1, int(std::ceil(b + reach)));
        if (y0 > y1) continue;
        // Light of the column spreads over the rows the surface crosses inside it: a steep
        // flank gives a long, dim line, a level surface a short, bright one.
        const double len = b - a;
        // Near-zero spans use the density directly, peak 1, avoiding division by a tiny len.
        const bool point = len < 0.02 * sigmaPx;
        // The line is a Gaussian integrated over the segment [a, b] and divided by its length, so
        // each column carries the same total light as a point line; for len = 4 sigma the peak
        // drops to about 0.60.
        const double coreNorm = point ? 0 : sigmaPx * sqrt2pi / len;
        const double haloNorm = point ? 0 : haloSigma * sqrt2pi / len;
        for (int y = y0; y <= y1; ++y) {
            double p;
            if (point) {
                p = lookup(t.pdf, (y - m) / sigmaPx);
                if (scatter > 0) p += scatter * lookup(t.pdf, (y - m) / haloSigma);
            } else {
                p = (lookup(t.cdf, (y - a) / sigmaPx) - lookup(t.cdf, (y - b) / sigmaPx)) *
                    coreNorm;
                if (scatter > 0)
                    p += scatter *
                         (lookup(t.cdf, (y - a) / haloSigma) - lookup(t.cdf, (y - b) / haloSigma)) *
                         haloNorm;
            }
            const double light = A * p;
            // Faint light keeps the background pixel instead of drawing new noise.
            if (light < 0.05) continue;
            putLitPixel(bits + y * bpl + c * 3, t, light, bg, noise, speckle, shot,
                        hash64(seed + quint64(y) * kFrameWidth + quint64(c)));
        }
    }
}

void FrameRenderer::drawRollFace(uchar* bits, qsizetype bpl, const std::vector<double>& rows,
                                 const std::vector<double>& amp, double bg, double sigmaPx,
                                 double noise, double speckle, double shot, quint64 seed) {
    const Tables& t = tables();
    // The roll face darkens slowly below its edge zone as the cylinder turns away from the light.
    constexpr int kFall = 2048;
    static const std::vector<float> fall = [] {
        std::vector<float> f(kFall);
        for (int d = 0; d < kFall; ++d)
            f[d] = float(d < 40 ? 1.0 : 0.7 + 0.3 * std::exp(-(d - 40) / 250.0));
        return f;
    }();
    for (int c = 0; c < kFrameWidth; ++c) {
        const double e = rows[c];
        const double A = amp[c];
        if (A <= 0) continue;
        // The edge ramps in over 4 sigma above the edge row and is fully lit from 4 sigma below it
        // onward.
        const int y0 = std::max(0, int(std::floor(e - 4 * sigmaPx)));
        for (int y = y0; y < kFrameHeight; ++y) {
            const double d = y - e;
            double p = d < 4 * sigmaPx ? lookup(t.cdf, d / sigmaPx) : 1.0;
            p *= fall[std::clamp(int(d), 0, kFall - 1)];
            const double light = A * p;
            if (light < 0.05) continue;
            putLitPixel(bits + y * bpl + c * 3, t, light, bg, noise, speckle, shot,
                        hash64(seed + quint64(y) * kFrameWidth + quint64(c)));
        }
    }
}

void applyTrapezoidDistortion(QImage& frame, std::int32_t trapez, std::int32_t corrTop) {
    const int W = frame.width();
    const int B = W - 2;
    const int M = B / 2;
    // Default trapez 1420 gives factor ≈ -0.108; the row at corrTop has y = 0, so s = 0 and it
    // stays unchanged.
    const double factor = double(1280 - trapez) / double(kCaptureHeight - 1);
    std::vector<int> source(W);
    std::vector<uchar> row(size_t(W) * 3);
    for (int Y = 0; Y < frame.height(); ++Y) {
        const int y = Y - corrTop;
        const double s = factor * y / B;
        // The continuous inverse first, then the exact inverse of the correction's rounding for
        // every column the correction reads, so that correcting gives the undistorted frame back.
        for (int c = 0; c < W; ++c)
            source[c] = std::clamp(int(std::lround((c - s * M) / (1 - s))), 0, W - 1);
        // Overwrites with the exact columns the correction's rounded forward mapping reads,
        // limited to 0..W-3, so correcting restores each pixel exactly.
        for (int x = 0; x <= W - 2; ++x) {
            const int c = x + int(roundEven(factor * y * (M - x) / B));
            if (c >= 0 && c < W - 2) source[c] = x;
        }
        uchar* line = frame.scanLine(Y);
        // The row is copied first because source indexes the unmodified pixels while the line is
        // rewritten.
        std::memcpy(row.data(), line, row.size());
        for (int c = 0; c < W; ++c)
            std::memcpy(line + c * 3, &row[size_t(source[c]) * 3], 3);
    }
}

}  // namespace qp::bench
