#pragma once
// Image routines on 24-bit images (QImage::Format_BGR888: bytes blue, green, red per pixel;
// channel 0 is the first byte). Exposure fusion of frame series, trapezoid correction, rotation,
// bright-line height, brightness, 3 x 3 filters, contrast, antialiased lines and the surface
// flood fill of the capture paths.

#include <QImage>
#include <array>
#include <cstdint>
#include <span>

namespace qp {

// Denominators of the camera's shutter times (1/2 s ... 1/5000 s), indexed by shutter index;
// the weights of a weighted exposure series.
inline constexpr std::array<double, 19> IMBR = {
    2, 4, 7.5, 15, 20, 30, 50, 60, 100, 120, 200, 250, 500, 750, 1000, 2000, 3000, 4000, 5000};

// 3 x 3 kernel, indexed [dy + 1][dx + 1].
using Kernel3 = std::array<std::array<double, 3>, 3>;
inline constexpr Kernel3 filter = {{{0.05, 0.1, 0.05}, {0.1, 0.4, 0.1}, {0.05, 0.1, 0.05}}};

// A pixel window with the edges as given (whether Right/Bottom are included is up to each
// routine, as documented there).
struct PixelRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
};

// Returns img itself when it already is Format_BGR888, else a converted copy.
QImage toBGR888(const QImage& img);

// round(num / den) with halves to even, exactly, for den != 0.
inline std::int64_t roundDivEven(std::int64_t num, std::int64_t den) {
    if (den < 0) num = -num, den = -den;
    const bool neg = num < 0;
    const std::int64_t a = neg ? -num : num;
    std::int64_t q = a / den;
    const std::int64_t r2 = 2 * (a % den);
    if (r2 > den || (r2 == den && (q & 1))) ++q;
    return neg ? -q : q;
}

// Band-wise fusion: count + 1 horizontal bands, band k from frame k, blended into the neighbours.
// Writes gray values; result keeps its size (sized like frame 0 when it is null).
void BRKombi(QImage& result, std::span<const QImage> frames, int count);

// Weighted fusion: gray := min(255, sum(weights[q] * F[q] / 255) * 10 / count).
void BRKombiIMBR(QImage& result, std::span<const QImage> frames, int count,
                 std::span<const double> weights);

// Column-wise choice of the exposure with enough bright pixels, with trapezoid correction.
// Returns (count1 + count2) div 2.
std::int32_t BRKombiRoll(QImage& result, std::span<const QImage> frames, int count1, int count2,
                         int dxOben, int dxUnten, int aHeight, int th1, int th2, int glatt);

// Trapezoid correction from source into result (result keeps its size; sized like source when
// it is null). The last column of result is not written.
void TrapezLin(const QImage& source, QImage& result, int dxOben, int dxUnten);

// Nearest-pixel rotation by AngleOfRotation (radians) about the axis; pixels without a source
// get Edgecolor ($BBGGRR). result keeps its size (sized like source when it is null).
void RotateBitmapMethod(const QImage& source, QImage& result, int iRotationAxis, int jRotationAxis,
                        double AngleOfRotation, std::uint32_t Edgecolor);

// Brightness-weighted mean row of the channel values above 128 in rect (all edges included).
std::int32_t GetBRMaxY(const QImage& image, PixelRect rect, int channel);

// Mean of the channel over Left..Right-1, Top..Bottom-1 (integer division).
std::int32_t GetImgBrightnes(const QImage& image, PixelRect rect, int channel);

void ApplyFilterCH(const QImage& source, QImage& result, const Kernel3& kernel, int channel);
void SmoothCh(const QImage& source, QImage& result, int channel);
// SmoothCh on one channel held as a plane of bytes (width x height, rows packed), for filter
// chains that run it many times: dst's inner pixels get the values SmoothCh gives, bit for bit;
// its border rows and columns are left as they are.
void SmoothPlane(const std::uint8_t* src, std::uint8_t* dst, int width, int height);
void InvImgCh(const QImage& source, QImage& result, int channel);
void LContrast(const QImage& source, QImage& result, int n, double f);
void ContrastCH(const QImage& source, QImage& result, double f, int channel);

// Xiaolin Wu's antialiased line; colour is $BBGGRR.
void DrawAntialisedLine(QImage& canvas, double x1, double y1, double x2, double y2,
                        std::uint32_t colour);

// Surface fill: paints the 4-connected area of pixels equal to surface ($BBGGRR) that contains
// (x, y) with fill. Nothing happens when (x, y) lies outside or does not have the surface colour.
void FloodFillSurface(QImage& image, int x, int y, std::uint32_t surface, std::uint32_t fill);

// Copies src into dst with its top-left corner at (x, y), clipped to dst (a block transfer).
void DrawImageAt(QImage& dst, const QImage& src, int x, int y);

}  // namespace qp
