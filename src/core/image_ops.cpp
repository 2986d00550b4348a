/*
 * Pixel routines on 24-bit images: most entry points first bring their images to Format_BGR888
 * with toBGR888 and then work on raw scanlines. Exposure series are merged into gray pictures by
 * blended bands, a weighted sum or a per-column choice of exposure; other routines straighten
 * scans by trapezoid and rotation, measure a window, filter, invert or stretch one channel, and
 * draw lines, fills and pasted images. Fractional results mostly go through rint, which in the
 * default rounding mode rounds halves to even.
 */
#include "core/image_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qp {

namespace {

// Three bytes per pixel with no gap between pixels of a row, which every 3 * x index below
// assumes.
constexpr auto kFmt = QImage::Format_BGR888;

// Rounds to nearest with halves to even in the default mode: rint(2.5) is 2, rint(3.5) is 4.
inline int rint(double v) {
    return static_cast<int>(std::nearbyint(v));
}
// Adding and taking away 1.5 * 2^52 rounds a double below 2^51 in magnitude to the nearest
// integer, halves to even, like nearbyint in the default rounding mode, without a library call
// (not reassociated: no fast-math anywhere).
constexpr double kRoundShift = 6755399441055744.0;
inline std::uint8_t clampByte(long v) {
    return std::uint8_t(std::clamp(v, 0L, 255L));
}
inline void setGray(std::uint8_t* p, std::uint8_t g) {
    p[0] = p[1] = p[2] = g;
}

// Frames of a series may differ in size; reads outside a frame give 0.
struct FrameReader {
    std::vector<QImage> imgs;
    // Converts the first n frames once; n must not exceed frames.size(), which each caller ensures
    // by clamping.
    explicit FrameReader(std::span<const QImage> frames, int n) {
        for (int i = 0; i < n; ++i)
            imgs.push_back(toBGR888(frames[size_t(i)]));
    }
    const std::uint8_t* row(int k, int y) const {
        const QImage& im = imgs[size_t(k)];
        return (y >= 0 && y < im.height()) ? im.constScanLine(y) : nullptr;
    }
    int width(int k) const { return imgs[size_t(k)].width(); }
};

// Makes result a copy of source unless it already has its size and format, so routines that
// change only some pixels or channels keep the rest of the source.
void prepareResultLike(const QImage& src, QImage& result) {
    // A result that already matches is kept as it is, so pixels a routine leaves alone keep the
    // result's previous content rather than the source's.
    if (result.size() != src.size() || result.format() != kFmt) result = src.copy();
}

void prepareResultSized(QImage& result, QSize size) {
    // A non-null result keeps its own size even when it differs from the requested one; callers
    // then work in that size and treat missing source pixels as zero or edge.
    if (result.isNull()) {
        result = QImage(size, kFmt);
        result.fill(Qt::black);
    } else if (result.format() != kFmt) {
        result = result.convertToFormat(kFmt);
    }
}

}  // namespace

QImage toBGR888(const QImage& img) {
    if (img.isNull() || img.format() == kFmt) return img;
    return img.convertToFormat(kFmt);
}

void BRKombi(QImage& result, std::span<const QImage> frames, int count) {
    // At most ten frames take part (indices 0 to count), never more than exist; an empty span
    // gives count -1 and returns.
    count = std::min({count, 9, int(frames.size()) - 1});
    if (count < 0) return;
    prepareResultSized(result, frames[0].size());
    const FrameReader fr(frames, count + 1);
    const int W = result.width(), H = result.height();
    // Leftover rows below the last full band belong to the last frame.
    const int j = std::max(1, H / (count + 1));
    for (int y = 0; y < H; ++y) {
        // With count 2 and H 300 the bands are 100 rows: at y 150, k is 1 and both neighbours get
        // weight 0.5; at y 100 the previous frame gets 1 and the next 0.
        int k = y / j;
        double wl = 0, wr = 0;
        if (k > count) {
            k = count;
        } else {
            if (k > 0) wl = 1.0 - double(y % j) / j;
            if (k < count) wr = 1.0 - double((k + 1) * j - y) / j;
        }
        const std::uint8_t* rl = k > 0 ? fr.row(k - 1, y) : nullptr;
        const std::uint8_t* rc = fr.row(k, y);
        const std::uint8_t* rr = k < count ? fr.row(k + 1, y) : nullptr;
        const int wlW = k > 0 ? fr.width(k - 1) : 0, wcW = fr.width(k);
        const int wrW = k < count ? fr.width(k + 1) : 0;
        std::uint8_t* out = result.scanLine(y);
        for (int x = 0; x < W; ++x) {
            // Only the first byte of each frame pixel is read, and the output is gray.
            double s = (rc && x < wcW) ? rc[3 * x] : 0;
            if (wl > 0 && rl && x < wlW) s += wl * rl[3 * x];
            if (wr > 0 && rr && x < wrW) s += wr * rr[3 * x];
            // Dividing by the sum of the weights keeps the mean in range, e.g. (100 + 0.5 x 80 +
            // 0.5 x 120) / 2 is 100.
            setGray(out + 3 * x, clampByte(rint(s / (wl + 1 + wr))));
        }
    }
}

void BRKombiIMBR(QImage& result, std::span<const QImage> frames, int count,
                 std::span<const double> weights) {
    if (frames.empty()) return;
    // The result always takes frame 0's size and content, replacing what the caller passed, even
    // when no weight follows.
    result = toBGR888(frames[0]).copy();
    count = std::min({count, int(frames.size()), int(weights.size())});
    if (count <= 0) return;
    const FrameReader fr(frames, count);
    const int W = result.width(), H = result.height();
    std::vector<const std::uint8_t*> rows(static_cast<size_t>(count));
    for (int y = 0; y < H; ++y) {
        for (int q = 0; q < count; ++q)
            rows[size_t(q)] = fr.row(q, y);
        std::uint8_t* out = result.scanLine(y);
        for (int x = 0; x < W; ++x) {
            double v = 0;
            for (int q = 0; q < count; ++q) {
                if (!rows[size_t(q)] || x >= fr.width(q)) continue;
                const double t = weights[size_t(q)] * rows[size_t(q)][3 * x] / 255.0;
                if (t > 0) v += t;
            }
            // The positive sum is scaled by 10 / count and capped: two frames of 255 with weights
            // 10 give v 20, then 100.
            if (v > 0) v = std::min(v * 10.0 / count, 255.0);
            setGray(out + 3 * x, std::uint8_t(rint(v)));
        }
    }
}

std::int32_t BRKombiRoll(QImage& result, std::span<const QImage> frames, int count1, int count2,
                         int dxOben, int dxUnten, int aHeight, int th1, int th2, int glatt) {
    // Computed from the arguments as passed, before any clamping, and returned on every path.
    const std::int32_t ret = (count1 + count2) / 2;
    if (frames.empty()) return ret;
    count2 = std::min({count2, 16, int(frames.size())});
    count1 = std::max(count1, 0);
    result = toBGR888(frames[0]).copy();
    // At least two exposures, count1 to count2 - 1, are needed; otherwise the result stays a copy
    // of frame 0.
    if (!(count1 + 1 < count2)) return ret;
    const int W = result.width(), H = result.height();
    if (W < 3) return ret;
    const FrameReader fr(frames, count2);
    const int B = W - 2, M = B / 2;
    // The column shift grows linearly with the row and is zero in row 0; column M never moves.
    const double factor = H > 1 ? double(dxOben - dxUnten) / (H - 1) : 0.0;
    std::vector<int> s(static_cast<size_t>(W));
    auto sourceColumns = [&](int y) {
        for (int x = 0; x < W; ++x)
            s[size_t(x)] = x + rint(y * factor * (M - x) / B);
    };
    auto value = [&](int k, int x, int y) -> int {
        const std::uint8_t* r = fr.row(k, y);
        return (r && x < fr.width(k)) ? r[3 * x] : 0;
    };

    // Bright pixels per column and exposure.
    const int nk = count2;
    std::vector<int> N(static_cast<size_t>(nk) * W, 0);
    const int lastRow = std::min(aHeight, H - 1);
    // Counting starts at row 10 and stops before aHeight, while the output below is built up to
    // row aHeight.
    for (int y = 10; y <= std::min(aHeight - 1, H - 1); ++y) {
        sourceColumns(y);
        for (int x = 0; x < W; ++x) {
            const int sx = s[size_t(x)];
            if (sx < 0 || sx > B) continue;
            for (int k = count1; k < count2; ++k)
                if (value(k, sx, y) > th1) ++N[size_t(k) * W + x];
        }
    }
    // The first exposure with enough bright pixels, blended with the one before it.
    std::vector<int> sel(static_cast<size_t>(W));
    std::vector<double> a(static_cast<size_t>(W), 0.0);
    for (int x = 0; x < W; ++x) {
        int k = count1;
        while (k < count2 && N[size_t(k) * W + x] < th2)
            ++k;
        if (k >= count2) k = count2 - 1;
        sel[size_t(x)] = k;
        // a is the share of the earlier exposure: with th2 40 and 10 bright pixels there, a is
        // 0.25, so the column mixes 25 % of exposure k - 1 with 75 % of k.
        if (count1 < k && k < count2 && N[size_t(k - 1) * W + x] > 0)
            a[size_t(x)] = double(N[size_t(k - 1) * W + x]) / th2;
    }
    // Horizontal triangle smoothing of the squared samples; the window shrinks at the edges.
    std::vector<int> colmax(static_cast<size_t>(W), 0);
    std::vector<double> samp(static_cast<size_t>(W));
    for (int y = 0; y <= lastRow; ++y) {
        sourceColumns(y);
        for (int i = 0; i < W; ++i) {
            const int sx = s[size_t(i)];
            if (sx < 0 || sx > B) {
                samp[size_t(i)] = 0;
                continue;
            }
            const int k = sel[size_t(i)];
            double v;
            if (count1 < k && k < count2)
                v = a[size_t(i)] * value(k - 1, sx, y) + (1 - a[size_t(i)]) * value(k, sx, y);
            else if (k == count1)
                v = value(k, sx, y);
            else
                v = value(count2 - 1, sx, y);
            // Squaring over 255 darkens mid-tones, e.g. 128 becomes about 64 while 255 stays 255.
            samp[size_t(i)] = v * v / 255.0;
        }
        std::uint8_t* out = result.scanLine(y);
        for (int x = 0; x < W; ++x) {
            // Half-width 9 inside, shrinking toward the edges: x 5 uses z 4, x 1 uses z 0 (the
            // pixel alone), x 0 gets z -1 and an empty window.
            const int z = (x >= 10 && x < W - 10) ? 9 : (x >= W - 10 ? W - x - 2 : x - 1);
            double sw = 0, sv = 0;
            for (int i = x - z; i <= x + z; ++i) {
                if (i < 0 || i >= W) continue;
                const double w = 1.0 - std::abs(x - i) / 10.0;
                sw += w;
                sv += w * samp[size_t(i)];
            }
            // The outermost columns have an empty window; they stay black.
            const int v = sw > 0 ? std::min(255, rint(sv / sw)) : 0;
            out[3 * x] = std::uint8_t(v);
            colmax[size_t(x)] = std::max(colmax[size_t(x)], v);
        }
    }
    // Each column is stretched so its brightest value over rows 0 to lastRow becomes 255; rows
    // below lastRow keep frame 0's copy.
    for (int y = 0; y <= lastRow; ++y) {
        std::uint8_t* out = result.scanLine(y);
        for (int x = 0; x < W; ++x) {
            // Columns that stayed 0 in every row are skipped, avoiding a division by zero.
            if (colmax[size_t(x)] <= 0) continue;
            // E.g. a column peaking at 200 maps 100 to 128 (127.5 rounds to even).
            setGray(out + 3 * x,
                    std::uint8_t(std::min(255, rint(out[3 * x] * 255.0 / colmax[size_t(x)]))));
        }
    }
    return ret;
}

void TrapezLin(const QImage& source, QImage& result, int dxOben, int dxUnten) {
    const QImage src = toBGR888(source);
    prepareResultSized(result, src.size());
    const int W = result.width(), H = result.height();
    // Narrow or empty input returns with the result already prepared, black when it was created
    // here.
    if (W < 4 || src.isNull()) return;
    const double factor = H > 1 ? double(dxOben - dxUnten) / (H - 1) : 0.0;
    const int half = (W - 2) / 2;
    const int sw = src.width();
    for (int y = 0; y < std::min(H, src.height()); ++y) {
        const std::uint8_t* in = src.constScanLine(y);
        std::uint8_t* out = result.scanLine(y);
        // Only columns 0 to W - 2 are written; column W - 1 keeps the prepared result's content.
        for (int x = 0; x <= W - 2; ++x) {
            // Same shift as in BRKombiRoll with half as the middle: with W 102, H 101, dxOben 10
            // and dxUnten 0, row 100 takes source column 5 for column 0.
            int c = x + rint(factor * y * (half - x) / (W - 2));
            // Clamping keeps the read inside columns 0 to W - 3.
            if (c < 0)
                c = 0;
            else if (c >= W - 2)
                c = W - 4;
            if (c >= sw) continue;
            std::memcpy(out + 3 * x, in + 3 * c, 3);
        }
    }
}

namespace {

// Source coordinates of one result row, rounded to nearest with halves to even. Offsets beyond
// a billion pixels lie outside any image either way; clamping them keeps the conversion defined.
void rowSources(const double* ics, const double* isn, double jsn, double jcs, int ci, int cj, int W,
                int* si, int* sj) {
    int i = 0;
#if defined(__SSE2__)
    // Two columns at a time; the conversion rounds in the default (nearest-even) mode.
    const __m128d vjsn = _mm_set1_pd(jsn), vjcs = _mm_set1_pd(jcs);
    const __m128d lo = _mm_set1_pd(-1e9), hi = _mm_set1_pd(1e9);
    const __m128i vci = _mm_set1_epi32(ci), vcj = _mm_set1_epi32(cj);
    // Each pass handles two columns; the scalar loop below finishes odd widths and serves builds
    // without SSE2.
    for (; i + 2 <= W; i += 2) {
        const __m128d x = _mm_min_pd(_mm_max_pd(_mm_sub_pd(_mm_loadu_pd(ics + i), vjsn), lo), hi);
        const __m128d y = _mm_min_pd(_mm_max_pd(_mm_add_pd(_mm_loadu_pd(isn + i), vjcs), lo), hi);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(si + i),
                         _mm_add_epi32(_mm_cvtpd_epi32(x), vci));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(sj + i),
                         _mm_add_epi32(_mm_cvtpd_epi32(y), vcj));
    }
#endif
    for (; i < W; ++i) {
        const double x = std::clamp(ics[i] - jsn, -1e9, 1e9);
        const double y = std::clamp(isn[i] + jcs, -1e9, 1e9);
        si[i] = ci + int((x + kRoundShift) - kRoundShift);
        sj[i] = cj + int((y + kRoundShift) - kRoundShift);
    }
}

}  // namespace

void RotateBitmapMethod(const QImage& source, QImage& result, int iRotationAxis, int jRotationAxis,
                        double AngleOfRotation, std::uint32_t Edgecolor) {
    const QImage src = toBGR888(source);
    prepareResultSized(result, src.size());
    const int W = result.width(), H = result.height();
    const int sw = src.width(), sh = src.height();
    const double cs = std::cos(AngleOfRotation), sn = std::sin(AngleOfRotation);
    // Bits 16 to 23 of Edgecolor go to the first byte of a pixel and bits 0 to 7 to the last, the
    // same order DrawAntialisedLine and FloodFillSurface use.
    const std::uint8_t edge[3] = {std::uint8_t(Edgecolor >> 16), std::uint8_t(Edgecolor >> 8),
                                  std::uint8_t(Edgecolor)};
    // The tilt correction turns whole scans (5680 x 830) after every capture, so the products
    // of each column and row are taken once, the source coordinates of a row are computed in a
    // branch-free loop the compiler vectorises, and the source rows come from a table. Sums and
    // rounding are those of the per-pixel formula, so the result is the same.
    std::vector<double> ics(static_cast<size_t>(W)), isn(static_cast<size_t>(W));
    for (int i = 0; i < W; ++i) {
        const double di = i - iRotationAxis;
        ics[size_t(i)] = di * cs;
        isn[size_t(i)] = di * sn;
    }
    std::vector<const std::uint8_t*> rows(static_cast<size_t>(std::max(sh, 0)));
    for (int y = 0; y < sh; ++y)
        rows[size_t(y)] = src.constScanLine(y);
    std::vector<int> si(static_cast<size_t>(W)), sj(static_cast<size_t>(W));
    for (int j = 0; j < H; ++j) {
        std::uint8_t* out = result.scanLine(j);
        const double dj = j - jRotationAxis;
        // A result pixel (i, j) reads source column ci + di cos - dj sin and row cj + di sin + dj
        // cos; at angle 0 that is (i, j) itself.
        const double jsn = dj * sn, jcs = dj * cs;
        rowSources(ics.data(), isn.data(), jsn, jcs, iRotationAxis, jRotationAxis, W, si.data(),
                   sj.data());
        // At small angles neighbouring pixels mostly come from neighbouring source pixels of
        // one row: such runs are copied in one piece.
        for (int i = 0; i < W;) {
            const int x = si[size_t(i)], y = sj[size_t(i)];
            if (x >= 0 && x < sw && y >= 0 && y < sh) {
                int k = i + 1;
                // A run grows while the next pixel reads the same source row and the next source
                // column, and stays inside the source width.
                while (k < W && sj[size_t(k)] == y && si[size_t(k)] == x + (k - i) &&
                       si[size_t(k)] < sw)
                    ++k;
                std::memcpy(out + 3 * i, rows[size_t(y)] + 3 * x, size_t(3 * (k - i)));
                i = k;
            } else {
                // Sources outside the image give the edge colour.
                std::memcpy(out + 3 * i, edge, 3);
                ++i;
            }
        }
    }
}

std::int32_t GetBRMaxY(const QImage& image, PixelRect rect, int channel) {
    const QImage img = toBGR888(image);
    // Right and Bottom count as inclusive here, clipped to the last column and row.
    const int x0 = std::max(rect.Left, 0), x1 = std::min(rect.Right, img.width() - 1);
    const int y0 = std::max(rect.Top, 0), y1 = std::min(rect.Bottom, img.height() - 1);
    std::int64_t sh = 0, syh = 0;
    if (channel >= 0 && channel < 3) {
        for (int y = y0; y <= y1; ++y) {
            const std::uint8_t* r = img.constScanLine(y);
            std::int64_t h = 0;
            for (int x = x0; x <= x1; ++x)
                if (r[3 * x + channel] > 128) h += r[3 * x + channel];
            sh += h;
            syh += std::int64_t(y) * h;
        }
    }
    // With no such byte the window's middle row is returned, e.g. Top 10 and Bottom 13 give 11.5,
    // rounded to 12.
    if (sh == 0) return std::int32_t(std::nearbyintl((rect.Top + rect.Bottom) / 2.0L));
    // Brightness-weighted mean row: rows 10 and 12 with sums of 200 each give 4400 / 400 = 11.
    return std::int32_t(roundDivEven(syh, sh));
}

std::int32_t GetImgBrightnes(const QImage& image, PixelRect rect, int channel) {
    const QImage img = toBGR888(image);
    // Only the part of the window inside the image counts.
    const int x0 = std::max(rect.Left, 0), x1 = std::min(rect.Right, img.width());
    // Unlike GetBRMaxY, Right and Bottom are exclusive here, clipped to width and height.
    const int y0 = std::max(rect.Top, 0), y1 = std::min(rect.Bottom, img.height());
    if (x1 <= x0 || y1 <= y0 || channel < 0 || channel > 2) return 0;
    std::int64_t sum = 0;
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* r = img.constScanLine(y);
        for (int x = x0; x < x1; ++x)
            sum += r[3 * x + channel];
    }
    // Mean truncated toward zero: a 2 x 2 window summing 1021 gives 255.
    return std::int32_t(sum / (std::int64_t(x1 - x0) * (y1 - y0)));
}

namespace {
// One filtered value: the kernel's sum in doubles around the byte at `at` of the middle row, its
// neighbours `step` bytes apart. The plane smoothing falls back to it, so both round alike.
template <int step>
std::uint8_t filteredAt(const Kernel3& kernel, const std::uint8_t* const r[3], int at) {
    // step 3 walks one channel of interleaved pixels, step 1 a single plane; the sum is clamped to
    // 0 to 255 before rounding.
    double s = 0;
    for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 3; ++dx)
            s += kernel[size_t(dy)][size_t(dx)] * r[dy][at + (dx - 1) * step];
    return std::uint8_t(rint(std::clamp(s, 0.0, 255.0)));
}
}  // namespace

void ApplyFilterCH(const QImage& source, QImage& result, const Kernel3& kernel, int channel) {
    const QImage src = toBGR888(source);
    prepareResultLike(src, result);
    if (channel < 0 || channel > 2) return;
    const int W = src.width(), H = src.height();
    // Border rows and columns have no full neighbourhood and keep the prepared result's content.
    for (int y = 1; y < H - 1; ++y) {
        // Reads come from src, which holds its own shared copy: the first scanLine write detaches
        // result, so even when result is the source image every neighbour is read unfiltered.
        const std::uint8_t* r[3] = {src.constScanLine(y - 1), src.constScanLine(y),
                                    src.constScanLine(y + 1)};
        std::uint8_t* out = result.scanLine(y);
        for (int x = 1; x < W - 1; ++x)
            out[3 * x + channel] = filteredAt<3>(kernel, r, 3 * x + channel);
    }
}

// src and dst are planes of width x height bytes; dst's border rows and columns are not written.
void SmoothPlane(const std::uint8_t* src, std::uint8_t* dst, int width, int height) {
    if (width < 3 || height < 3) return;
    // The smoothing kernel is (corners 1, edges 2, middle 8) / 20: a 1-2-1 column sum taken
    // 1-2-1 along the row, plus 4 x the middle, in integers; n + 10 over 20 rounds it. Only an
    // exact half (n + 10 a multiple of 20) is left to the doubles, whose rounding of 0.05 and 0.1
    // decides it in SmoothCh.
    for (int y = 1; y < height - 1; ++y) {
        const std::uint8_t* r[3] = {src + size_t(y - 1) * size_t(width),
                                    src + size_t(y) * size_t(width),
                                    src + size_t(y + 1) * size_t(width)};
        const std::uint8_t *r0 = r[0], *r1 = r[1], *r2 = r[2];
        std::uint8_t* out = dst + size_t(y) * size_t(width);
        int x = 1;
#if defined(__SSE2__)
        // Eight pixels at a time in 16-bit lanes (n <= 5100); (n + 10) / 20 as
        // ((n + 10) / 4) x 13108 / 65536, exact up to 1277 x 4.
        const __m128i zero = _mm_setzero_si128();
        const __m128i ten = _mm_set1_epi16(10), twenty = _mm_set1_epi16(20);
        const __m128i fifth = _mm_set1_epi16(13108);
        auto load = [&](const std::uint8_t* p) {
            return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        };
        auto column = [&](int at) {
            const __m128i mid = load(r1 + at);
            return _mm_add_epi16(_mm_add_epi16(load(r0 + at), load(r2 + at)),
                                 _mm_add_epi16(mid, mid));
        };
        // Each pass reads bytes x - 1 to x + 8 of the three rows, which the bound keeps inside the
        // row.
        for (; x + 8 <= width - 1; x += 8) {
            const __m128i c = column(x);
            const __m128i n = _mm_add_epi16(
                _mm_add_epi16(_mm_add_epi16(column(x - 1), column(x + 1)), _mm_add_epi16(c, c)),
                _mm_slli_epi16(load(r1 + x), 2));
            const __m128i n10 = _mm_add_epi16(n, ten);
            // For n 1990: n + 10 is 2000, shifted to 500, times 13108 over 65536 gives 100.
            const __m128i q = _mm_mulhi_epu16(_mm_srli_epi16(n10, 2), fifth);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(q, q));
            // Each 16-bit lane sets two mask bits, so lane i is tested at bit 2i; lanes where q x
            // 20 equals n + 10 are the exact halves.
            const int ties = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_mullo_epi16(q, twenty), n10));
            if (ties != 0)
                for (int i = 0; i < 8; ++i)
                    if (ties & (1 << (2 * i))) out[x + i] = filteredAt<1>(filter, r, x + i);
        }
#endif
        for (; x < width - 1; ++x) {
            const int n = r0[x - 1] + 2 * r0[x] + r0[x + 1] + 2 * (r1[x - 1] + r1[x + 1]) +
                          8 * r1[x] + r2[x - 1] + 2 * r2[x] + r2[x + 1];
            // n % 20 == 10 is the same exact-half test as in the vector loop; otherwise e.g. n
            // 2000 gives 2010 / 20 = 100.
            out[x] = n % 20 == 10 ? filteredAt<1>(filter, r, x) : std::uint8_t((n + 10) / 20);
        }
    }
}

void SmoothCh(const QImage& source, QImage& result, int channel) {
    // Smooths through the generic interleaved path, so borders and other channels follow
    // ApplyFilterCH.
    ApplyFilterCH(source, result, filter, channel);
}

void InvImgCh(const QImage& source, QImage& result, int channel) {
    const QImage src = toBGR888(source);
    prepareResultLike(src, result);
    if (channel < 0 || channel > 2) return;
    for (int y = 0; y < src.height(); ++y) {
        const std::uint8_t* in = src.constScanLine(y);
        std::uint8_t* out = result.scanLine(y);
        for (int x = 0; x < src.width(); ++x)
            setGray(out + 3 * x, std::uint8_t(255 - in[3 * x + channel]));
    }
}

void LContrast(const QImage& source, QImage& result, int n, double f) {
    const QImage src = toBGR888(source);
    prepareResultLike(src, result);
    for (int y = 0; y < src.height(); ++y) {
        const std::uint8_t* in = src.constScanLine(y);
        std::uint8_t* out = result.scanLine(y);
        for (int i = 0; i < 3 * src.width(); ++i)
            out[i] = clampByte(in[i] + rint(f * 0.1 * (in[i] - n)));
    }
}

void ContrastCH(const QImage& source, QImage& result, double f, int channel) {
    const QImage src = toBGR888(source);
    prepareResultLike(src, result);
    if (channel < 0 || channel > 2) return;
    for (int y = 0; y < src.height(); ++y) {
        const std::uint8_t* in = src.constScanLine(y);
        std::uint8_t* out = result.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            const int v = in[3 * x + channel];
            // Same stretch around a fixed 127 on one channel; the other two bytes are left as
            // prepared.
            out[3 * x + channel] = clampByte(v + rint(f * 0.1 * (v - 127)));
        }
    }
}

void DrawAntialisedLine(QImage& canvas, double x1, double y1, double x2, double y2,
                        std::uint32_t colour) {
    if (canvas.isNull()) return;
    // The canvas is replaced by a converted copy, so the caller's image is 24-bit afterwards.
    if (canvas.format() != kFmt) canvas = canvas.convertToFormat(kFmt);
    const double col[3] = {double((colour >> 16) & 0xFF), double((colour >> 8) & 0xFF),
                           double(colour & 0xFF)};
    const int W = canvas.width(), H = canvas.height();
    std::uint8_t* bits = canvas.bits();
    const qsizetype bpl = canvas.bytesPerLine();
    const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    auto plot = [&](double a, double b, double c) {
        if (steep) std::swap(a, b);
        // Far-off coordinates (a line to a missing profile value) are simply clipped.
        if (!(a >= 0 && a < W && b >= 0 && b < H)) return;
        const int x = int(a), y = int(b);
        std::uint8_t* p = bits + y * bpl + 3 * x;
        for (int k = 0; k < 3; ++k)
            p[k] = std::uint8_t(rint((1 - c) * p[k] + c * col[k]));
    };
    if (steep) std::swap(x1, y1), std::swap(x2, y2);
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    if (x1 == x2 && y1 == y2) return;
    const double dx = x2 - x1, dy = y2 - y1;
    const double gradient = dx == 0 ? 1.0 : dy / dx;
    auto fpart = [](double v) { return v - std::floor(v); };

    double xend = std::nearbyint(x1);
    double yend = y1 + gradient * (xend - x1);
    // Endpoint coverage along the main axis: x1 2.3 rounds to column 2 with xgap 0.2.
    double xgap = 1 - fpart(x1 + 0.5);
    const double xp1 = xend, yp1 = std::floor(yend);
    plot(xp1, yp1, (1 - fpart(yend)) * xgap);
    plot(xp1, yp1 + 1, fpart(yend) * xgap);
    double intery = yend + gradient;

    xend = std::nearbyint(x2);
    yend = y2 + gradient * (xend - x2);
    xgap = fpart(x2 + 0.5);
    const double xp2 = xend, yp2 = std::floor(yend);
    plot(xp2, yp2, (1 - fpart(yend)) * xgap);
    plot(xp2, yp2 + 1, fpart(yend) * xgap);

    // Each interior column splits its ink between the two pixels across the line by the fractional
    // part of intery.
    for (double x = xp1 + 1; x <= xp2 - 1; x += 1) {
        const double fy = std::floor(intery);
        plot(x, fy, 1 - (intery - fy));
        plot(x, fy + 1, intery - fy);
        intery += gradient;
    }
}

void FloodFillSurface(QImage& image, int x, int y, std::uint32_t surface, std::uint32_t fill) {
    if (image.isNull() || x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    if (image.format() != kFmt) image = image.convertToFormat(kFmt);
    const std::uint8_t sc[3] = {std::uint8_t(surface >> 16), std::uint8_t(surface >> 8),
                                std::uint8_t(surface)};
    const std::uint8_t fc[3] = {std::uint8_t(fill >> 16), std::uint8_t(fill >> 8),
                                std::uint8_t(fill)};
    // Equal colours return at once: the filled span would still match the surface and be pushed
    // again forever.
    if (std::memcmp(sc, fc, 3) == 0) return;
    const int W = image.width(), H = image.height();
    std::uint8_t* bits = image.bits();
    const qsizetype bpl = image.bytesPerLine();
    auto at = [&](int px, int py) { return bits + py * bpl + 3 * px; };
    auto isSurface = [&](int px, int py) { return std::memcmp(at(px, py), sc, 3) == 0; };
    if (!isSurface(x, y)) return;
    // Scan-line fill with an explicit stack: no recursion depth limit on large areas.
    std::vector<std::pair<int, int>> stack{{x, y}};
    while (!stack.empty()) {
        auto [sx, sy] = stack.back();
        stack.pop_back();
        // A seed may have been filled by an earlier span since it was pushed.
        if (!isSurface(sx, sy)) continue;
        int l = sx, r = sx;
        while (l > 0 && isSurface(l - 1, sy))
            --l;
        while (r < W - 1 && isSurface(r + 1, sy))
            ++r;
        for (int i = l; i <= r; ++i)
            std::memcpy(at(i, sy), fc, 3);
        // One seed per run of surface pixels in the row above and below the span.
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= H) continue;
            bool inRun = false;
            for (int i = l; i <= r; ++i) {
                const bool s = isSurface(i, ny);
                if (s && !inRun) stack.emplace_back(i, ny);
                inRun = s;
            }
        }
    }
}

void DrawImageAt(QImage& dst, const QImage& source, int x, int y) {
    if (dst.isNull() || source.isNull()) return;
    if (dst.format() != kFmt) dst = dst.convertToFormat(kFmt);
    const QImage src = toBGR888(source);
    const int x0 = std::max(0, x), x1 = std::min(dst.width(), x + src.width());
    const int y0 = std::max(0, y), y1 = std::min(dst.height(), y + src.height());
    // Negative offsets clip the source: x -5 copies from source column 5 into column 0, without
    // blending.
    if (x1 <= x0 || y1 <= y0) return;
    for (int r = y0; r < y1; ++r)
        std::memcpy(dst.scanLine(r) + 3 * x0, src.constScanLine(r - y) + 3 * (x0 - x),
                    size_t(3) * (x1 - x0));
}

}  // namespace qp
