/*
 * Extracts the profile of a bright line from a scan image as one value per column in tenths of a
 * row, smooths and filters it, fits a base line and draws the results into a display copy.
 * AnalyzeScan stitches up to five frames into one long image and hands it to GetScanLine.
 * GetScanLine picks GetLongLine, GetLongLineWB or a caller-supplied crease routine by mode. These
 * build on ExtractTwoPass, a brightness-weighted mean row per column found in two passes, and on
 * GlaettenLongLine, a moving average that ignores values of zero or less. Progress goes to the
 * optional settings.progress callback.
 */
#include "core/scanline.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/image_ops.h"
#include "core/inifile.h"
#include "core/numbers.h"
#include "core/numeric.h"
#include "core/sample_image.h"
#include "core/settings_keys.h"

namespace qp {

namespace {

// Colours are packed with blue in the top byte, as the RGB notes below show, and colorFromBGR
// converts them for QPainter.
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kProfileTeal = 0xC0C000;  // RGB (0, 192, 192)
constexpr std::uint32_t kCreaseRed = 0x0000C0;    // RGB (192, 0, 0)
// 8192 = 2^13, which matches the exponent 13 passed to FFT1D. The profile starts 1024 points into
// the transform.
constexpr int kFftSize = 8192;
constexpr int kFftOffset = 1024;

// Per-column weighted row sums, exact in integers.
struct ColumnSums {
    // Per column, s1 sums y * weight and s0 sums the weights, so s1 / s0 is the weighted mean row.
    std::vector<std::int64_t> s1, s0;
    explicit ColumnSums(int L) : s1(size_t(L), 0), s0(size_t(L), 0) {}
};

// Accumulates the weights v^2 (v >= 50, else 0) of rows y0..y1 for the columns x with
// lo[x] <= y <= hi[x]. Columns go in blocks so
// the sums of a block stay in the first-level cache while its rows stream past; rows that every
// column of the block takes skip the test.
void accumulateBand(const QImage& img, int L, int ch, int y0, int y1, const std::vector<int>& lo,
                    const std::vector<int>& hi, ColumnSums& sums) {
    constexpr int kBlock = 512;
    // `ch` selects one byte of each 3-byte pixel, so img must be a 24-bit format such as the
    // BGR888 copy that ExtractTwoPass makes.
    const std::uint8_t* base = img.constBits() + ch;
    const qsizetype bpl = img.bytesPerLine();
    for (int xb = 0; xb < L; xb += kBlock) {
        const int n = std::min(kBlock, L - xb);
        std::int64_t* s1 = sums.s1.data() + xb;
        std::int64_t* s0 = sums.s0.data() + xb;
        const int* plo = lo.data() + xb;
        const int* phi = hi.data() + xb;
        // These are the latest start and the earliest end among the block's columns, so every row
        // between them lies inside every column's range.
        const int allFrom = *std::max_element(plo, plo + n);
        const int allTo = *std::min_element(phi, phi + n);
        for (int y = y0; y <= y1; ++y) {
            const std::uint8_t* row = base + y * bpl + 3 * xb;
            if (y >= allFrom && y <= allTo) {
                for (int x = 0; x < n; ++x) {
                    // Most pixels are dark background: the test alone is the cheap path.
                    const std::int32_t v = row[3 * x];
                    if (v >= 50) [[unlikely]] {
                        // The weight is the square of the value: 50 gives 2500 and 255 gives
                        // 65025, which fits int32. s1 needs 64 bits because y times that weight is
                        // summed over many rows.
                        const std::int32_t wt = v * v;
                        s0[x] += wt;
                        s1[x] += std::int64_t(y) * wt;
                    }
                }
            } else {
                for (int x = 0; x < n; ++x) {
                    const std::int32_t v = row[3 * x];
                    if (v >= 50 && y >= plo[x] && y <= phi[x]) {
                        const std::int32_t wt = v * v;
                        s0[x] += wt;
                        s1[x] += std::int64_t(y) * wt;
                    }
                }
            }
        }
    }
}

}  // namespace

// Example: L = 9000 on an image 6000 wide gives 6000, a negative L gives 0, and a null image
// always gives 0.
std::int32_t ClampScanLength(const QImage& image, std::int32_t L) {
    if (image.isNull()) return 0;
    return std::clamp(L, 0, std::min(image.width(), kMaxScanLength));
}

void ExtractTwoPass(const QImage& image, std::int32_t top, std::int32_t L, std::int32_t ch,
                    double a, const SegmentArray& segment, LongLineArray& line,
                    const SmoothingPasses& first, const SmoothingPasses& refined) {
    // The line is cleared first, so every early return leaves it all zeros.
    line.fill(0);
    if (L <= 0 || ch < 0 || ch > 2) return;
    const QImage img = toBGR888(image);
    const int H = img.height();
    if (H <= 0) return;

    // First pass: rows y > top - x * t.
    const long double t =
        std::tan(static_cast<long double>(a) * std::numbers::pi_v<long double> / 180.0L);
    // lo is the first whole row strictly below the threshold line. Example: top = 60 and a = 0
    // give a threshold of 60 and lo = 61 in every column. hi stays at the last row in this pass.
    std::vector<int> lo(static_cast<size_t>(L)), hi(static_cast<size_t>(L), H - 1);
    int y0 = H, y1 = -1;
    for (int x = 0; x < L; ++x) {
        const long double thr = top - x * t;
        long double first = std::floor(thr) + 1;
        if (!(first == first)) first = H;  // not a number: no rows
        // lo is clamped to 0..H, and H means the column takes no rows.
        lo[size_t(x)] = int(std::clamp(first, 0.0L, static_cast<long double>(H)));
        y0 = std::min(y0, lo[size_t(x)]);
    }
    y1 = H - 1;
    ColumnSums sums(L);
    if (y0 <= y1) accumulateBand(img, L, ch, y0, y1, lo, hi, sums);
    // Columns with no pixel of value 50 or more keep 0, which later steps treat as a gap.
    for (int x = 0; x < L; ++x)
        if (sums.s0[size_t(x)] != 0)
            line[size_t(x)] = std::int32_t(roundDivEven(sums.s1[size_t(x)], sums.s0[size_t(x)]));

    // Seams between the frames: a straight bridge over +-9 columns. A bridge that would reach
    // outside the scan is left out.
    std::int64_t s = 0;
    // segment holds the frame widths, and their running sum s marks each seam. Example: widths of
    // 1000 put the seams at 1000, 2000, 3000 and 4000, and the seam at 1000 replaces columns
    // 991..1009 with the line from 990 to 1010. The check keeps s - 10 and s + 10 inside 0..L-1.
    for (int i = 0; i < 4; ++i) {
        s += segment[size_t(i)];
        if (s - 10 < 0 || s + 10 > L - 1) continue;
        const int si = int(s);
        long double m = 0, c = 0;
        GeradeDurch2Punkte(si - 10, line[size_t(si - 10)], si + 10, line[size_t(si + 10)], m, c);
        for (int j = si - 9; j <= si + 9; ++j)
            line[size_t(j)] = roundEven32(m * j + c);
    }

    // After this smoothing, line still holds whole rows, not tenths.
    for (int i = 0; i < first.count; ++i)
        GlaettenLongLine(line, first.x1, first.x2, first.d);

    // Second pass: line[x] - 50 < y < line[x] + 50.
    ColumnSums band(L);
    y0 = H;
    y1 = -1;
    for (int x = 0; x < L; ++x) {
        const long long v = line[size_t(x)];
        lo[size_t(x)] = int(std::clamp<long long>(v - 49, 0, H));
        hi[size_t(x)] = int(std::clamp<long long>(v + 49, -1, H - 1));
        if (lo[size_t(x)] <= hi[size_t(x)]) {
            y0 = std::min(y0, lo[size_t(x)]);
            y1 = std::max(y1, hi[size_t(x)]);
        }
    }
    if (y0 <= y1) accumulateBand(img, L, ch, y0, y1, lo, hi, band);
    for (int x = 0; x < L; ++x) {
        // The result is now in tenths of a row (10 * s1 / s0). A column with no weight keeps its
        // first-pass row times 10, so all values share one unit.
        if (band.s0[size_t(x)] != 0)
            line[size_t(x)] =
                std::int32_t(roundDivEven(10 * band.s1[size_t(x)], band.s0[size_t(x)]));
        else
            line[size_t(x)] *= 10;
    }
    for (int i = 0; i < refined.count; ++i)
        GlaettenLongLine(line, refined.x1, refined.x2, refined.d);
}

namespace {

// Straight line through the first n - 1 of the columns with a value (n = their count).
bool fitBaseLine(const LongLineArray& line, std::int32_t L, long double& m, long double& c) {
    std::vector<double> xs, ys;
    xs.reserve(size_t(L));
    ys.reserve(size_t(L));
    for (int x = 0; x < L; ++x) {
        if (line[size_t(x)] > 0) {
            xs.push_back(x);
            ys.push_back(line[size_t(x)]);
        }
    }
    const std::int32_t n = std::int32_t(xs.size());
    if (n <= 1) return false;
    regression(m, c, xs, ys, n - 1);
    return true;
}

void report(const ScanLineSettings& s, int percent, std::uint32_t colour) {
    if (s.progress) s.progress(percent, colour);
}

}  // namespace

// Each position x from x1 + d to x2 - d becomes the mean of the positive values in x - d..x + d.
// Positions nearer the ends stay as they were. Example: d = 2 and the values 10, 0, 20, 30, 40
// give 100 / 4 = 25 at the middle. A window with no positive value keeps the old value.
void GlaettenLongLine(std::span<std::int32_t> line, std::int32_t x1, std::int32_t x2,
                      std::int32_t d) {
    if (d < 0 || line.empty()) return;
    x1 = std::max(x1, 0);
    x2 = std::min<std::int32_t>(x2, std::int32_t(line.size()) - 1);
    const std::int64_t lo = std::int64_t(x1) + d, hi = std::int64_t(x2) - d;
    if (lo > hi) return;
    // Running sums over the window; the results wait in `out` so the pass reads only old values.
    thread_local std::vector<std::int32_t> out;
    out.resize(size_t(hi - lo + 1));
    const std::int32_t* in = line.data();
    std::int64_t sum = 0;
    std::int32_t cnt = 0;
    // This is the window of the first output position. The loop then slides it by one each step,
    // adding the value that enters at x + d + 1 and removing the one that leaves at x - d.
    for (std::int64_t i = lo - d; i <= lo + d; ++i)
        if (in[i] > 0) sum += in[i], ++cnt;
    for (std::int64_t x = lo; x <= hi; ++x) {
        // Exact: the quotient is correctly rounded and a tie k + 0.5 is representable.
        out[size_t(x - lo)] = cnt > 0 ? std::int32_t(std::nearbyint(double(sum) / cnt)) : in[x];
        if (x < hi) {
            const std::int32_t add = in[x + d + 1], del = in[x - d];
            if (add > 0) sum += add, ++cnt;
            if (del > 0) sum -= del, --cnt;
        }
    }
    std::copy(out.begin(), out.end(), line.begin() + lo);
}

double GetLongLine(const QImage& image, std::int32_t filter, std::int32_t top, std::int32_t L,
                   std::int32_t ch, double a, const SegmentArray& segment, LongLineArray& line,
                   long double& m, long double& c) {
    L = ClampScanLength(image, L);
    // Both passes make four runs of a 5-column window (d = 2) over columns 2..L-3.
    ExtractTwoPass(image, top, L, ch, a, segment, line, {4, 2, L - 3, 2}, {4, 2, L - 3, 2});

    // The profile sits at 1024.. of an 8192-point transform; everything else holds its trend.
    std::vector<double> re(kFftSize + 1, 0.0), im(kFftSize + 1, 0.0);
    // Columns whose value is 0 stay 0 in re, and the trend below fills them together with the
    // padding.
    for (int x = 0; x < L; ++x)
        re[size_t(kFftOffset + x)] = line[size_t(x)];
    {
        std::vector<double> xs, ys;
        for (int r = 0; r <= kFftSize; ++r) {
            if (re[size_t(r)] > 0) {
                xs.push_back(r + kFftOffset);
                ys.push_back(re[size_t(r)]);
            }
        }
        m = 0;
        c = 0;
        // The trend is fitted to the positive entries, and every entry that is not positive,
        // padding included, takes the trend's value.
        regression(m, c, xs, ys, std::int32_t(xs.size()) - 1);
        for (int r = 0; r <= kFftSize; ++r)
            if (re[size_t(r)] <= 0) re[size_t(r)] = double(r * m + c);
    }
    FFT1D(1, 13, re, im);
    // The first two frequency bins keep their sign, but their magnitude is reduced to its square
    // root: 400 becomes 20 and -9 becomes -3.
    for (int k = 1; k <= 2; ++k) {
        const double v = re[size_t(k)];
        re[size_t(k)] = (v > 0 ? 1 : (v < 0 ? -1 : 0)) * std::sqrt(std::abs(v));
    }
    // This low-pass clears every bin above `filter`. GetScanLine passes (10 - slider) * 5 + 16,
    // which keeps 16 bins at slider 10 and 66 bins at slider 0.
    for (int k = std::max(filter + 1, 0); k <= kFftSize; ++k)
        re[size_t(k)] = im[size_t(k)] = 0;
    // The inverse transform of the mean alone is that constant at every position (each
    // butterfly only ever multiplies zeros), so it is taken directly.
    const double mean = re[0];
    FFT1D(0, 13, re, im);
    for (int x = 0; x < L; ++x)
        line[size_t(x)] = roundEven32(2.0L * re[size_t(kFftOffset + x)] - mean);
    for (int i = 0; i < 4; ++i)
        GlaettenLongLine(line, 2, L - 3, 2);
    long double bm = 0, bc = 0;
    // The base line of the filtered profile replaces the trend only when at least two columns are
    // positive. Otherwise m and c keep the trend.
    if (fitBaseLine(line, L, bm, bc)) m = bm, c = bc;
    // The mean is in tenths, so dividing by 10 returns rows.
    return mean / 10;
}

double GetLongLineWB(const QImage& image, std::int32_t filter, std::int32_t top, std::int32_t L,
                     std::int32_t ch, double a, const SegmentArray& segment, LongLineArray& line,
                     long double& m, long double& c) {
    L = ClampScanLength(image, L);
    // The first pass has x1 = 0 and d = 2, so the smoothed positions are still 2..L-3.
    ExtractTwoPass(image, top, L, ch, a, segment, line, {4, 0, L - 1, 2}, {4, 2, L - 3, 2});
    // This makes filter + 1 runs with a half-width of filter, so slider 5 means six runs over 11
    // columns each. filter = 0 gives a window of one column and changes nothing.
    for (int i = 0; i <= filter; ++i)
        GlaettenLongLine(line, 2, L - 3, filter);

    // Gaps take the straight line between their neighbours; a leading gap the first value and a
    // trailing gap the last one.
    int x = 0;
    // Example: the values 100, 0, 0, 130 fill the gap with 110 and 120, on the straight line from
    // column 0 to column 3. A line with no positive value at all is left unchanged.
    while (x < L) {
        if (line[size_t(x)] > 0) {
            ++x;
            continue;
        }
        int j = x + 1;
        while (j < L && line[size_t(j)] <= 0)
            ++j;
        if (x > 0 && j < L) {
            long double gm = 0, gc = 0;
            GeradeDurch2Punkte(x - 1, line[size_t(x - 1)], j, line[size_t(j)], gm, gc);
            for (int k = x; k < j; ++k)
                line[size_t(k)] = roundEven32(gm * k + gc);
        } else if (x == 0) {
            if (j < L) std::fill(line.begin(), line.begin() + j, line[size_t(j)]);
        } else {
            std::fill(line.begin() + x, line.begin() + L, line[size_t(x - 1)]);
        }
        // Column j is positive, so the scan resumes after it.
        x = j + 1;
    }

    m = 0;
    c = 0;
    fitBaseLine(line, L, m, c);
    // c is in tenths, so dividing by 10 returns rows.
    return double(c / 10);
}

void GetScanLine(QImage& image, QImage& rotImage, LongLineArray& aLine, LongLineArray& sLine,
                 std::int32_t& L, long double& m, long double& c, long double& kx, long double& ky,
                 long double& kr, const SegmentArray& ddx, const ScanLineSettings& settings,
                 ScanDisplay& display) {
    // The working image is converted in place, so the drawing code and rotImage see the same
    // 24-bit layout.
    if (image.format() != QImage::Format_BGR888 && !image.isNull())
        image = image.convertToFormat(QImage::Format_BGR888);
    L = ClampScanLength(image, L);
    report(settings, 0, kBlue);
    display.sina = 0;
    display.cosa = 1;
    m = c = 0;

    // Slider 0 gives filters of 178 (crease) and 66 (default), and slider 10 gives 128 and 16. The
    // washboard routine takes the slider value itself.
    const std::int32_t slider = settings.filterPosition;
    switch (settings.mode) {
        case CR_CREASE:
            if (settings.GetLongLineCrease)
                settings.GetLongLineCrease(image, (10 - slider) * 5 + 128, 60, L, 0, settings.angle,
                                           ddx, aLine, m, c);
            else
                aLine.fill(0);
            break;
        case CR_WASHBOARD:
            GetLongLineWB(image, slider, 60, L, 0, settings.angle, ddx, aLine, m, c);
            break;
        default:
            GetLongLine(image, (10 - slider) * 5 + 16, 60, L, 0, settings.angle, ddx, aLine, m, c);
            break;
    }
    report(settings, 20, kBlue);

    sLine = aLine;
    const bool washboard = settings.mode == CR_WASHBOARD;
    const bool wbeFilter = settings.WBEFilter > 0 && L > 0;
    // The smoothing here makes 151 runs of a 101-column window (d = 50), which changes positions
    // 50..L-51.
    if (washboard && settings.NewWBE) {
        // The washboard filter below replaces sLine; smoothing it here would be thrown away.
        if (!wbeFilter)
            for (int i = 0; i < 151; ++i)
                GlaettenLongLine(sLine, 0, L - 1, 50);
        report(settings, 30, kBlue);
    }

    // Tilt: the image is turned so that the base line becomes horizontal; everything drawn
    // afterwards goes into the turned copy through the same mapping.
    const bool tilt = settings.ImgRotate && L > 0;
    // The rotation is centred on column L/2 and row 400.
    const int cx = int(roundEven(L / 2.0L)), cy = 400;
    if (tilt) {
        // 100 * m is passed with 1000, and the result is converted from degrees to radians.
        const double alpha = GetWinkelD(1000, double(100 * m)) * 2 * std::numbers::pi / 360;
        // rotImage is replaced by a copy only when its size or format differs from the image.
        if (rotImage.size() != image.size() || rotImage.format() != QImage::Format_BGR888)
            rotImage = image.copy();
        RotateBitmapMethod(image, rotImage, cx, cy, alpha, kBlack);
        display.sina = std::sin(static_cast<long double>(alpha));
        display.cosa = std::cos(static_cast<long double>(alpha));
        report(settings, 50, kBlue);
    }
    QImage& target = tilt ? rotImage : image;
    auto map = [&](double x, double y, double& xn, double& yn) {
        if (tilt)
            Rotate(display.sina, display.cosa, cx, cy, x, y, xn, yn);
        else
            xn = x, yn = y;
    };
    // m and c are in tenths, so they are divided by 10 to draw in rows. The line spans the whole
    // image width, or only L columns when the image is tilted.
    if (!settings.NewWBE && !target.isNull()) {
        double xa, ya, xb, yb;
        const double xEnd = tilt ? L : image.width();
        map(0, double(c / 10), xa, ya);
        map(xEnd, double((xEnd * m + c) / 10), xb, yb);
        QPainter p(&target);
        p.setPen(QPen(colorFromBGR(kBlue), 1));
        p.drawLine(QPointF(roundEven(xa), roundEven(ya)), QPointF(roundEven(xb), roundEven(yb)));
    }

    report(settings, 80, kBlue);
    kx = ky = kr = 0;
    // Circle of the classic washboard evaluation; with NewWBE it has no effect, so it is skipped.
    if (washboard && !settings.NewWBE && L > 0) {
        // Example: L = 5280 gives step 52 and 102 positions from column 10 on. The first 100 are
        // stored, and min(101, 100) = 100 of them are passed to the fit.
        const int step = std::max(1, L / 100);
        std::array<double, 100> xs{}, ys{};
        int positions = 0;
        for (int x = 10; x < L; x += step) {
            // Lengths whose sampling gives more than 100 positions keep the first 100.
            if (positions < 100) {
                xs[size_t(positions)] = x;
                ys[size_t(positions)] = aLine[size_t(x)] / 10.0;
            }
            ++positions;
        }
        const double mid = aLine[size_t(L / 2)];
        // The starting centre lies L rows from the middle value, on the side chosen by comparing
        // aLine at L/2 with the base line there, and the starting radius is L.
        double mx = L / 2.0, my = mid > L * m / 2 + c ? mid / 10 - L : mid / 10 + L;
        double r = L;
        Kreisausgleich(mx, my, r, xs, ys, std::min(positions - 1, 100), 0.1);
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The circle is kept only if its radius is below 500000 and it crosses the base line
        // twice, both times more than 200 columns from either end. Otherwise kx, ky and kr stay 0.
        const bool accepted = r < 500000 &&
                              SchnittpunktKreisGerade(double(m / 10), double(c / 10), mx, my, r, x0,
                                                      y0, x1, y1) == 2 &&
                              x0 > 200 && x0 < L - 200 && x1 > 200 && x1 < L - 200;
        if (accepted) {
            double px, py;
            map(mx, my, px, py);
            QPainter p(&target);
            p.setPen(QPen(colorFromBGR(colors::clLime), 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(QPointF(roundEven(px - r), roundEven(py - r)),
                                 QPointF(roundEven(px + r), roundEven(py + r))));
            kx = mx;
            ky = my;
            kr = r;
        }
    }

    report(settings, 90, kBlue);
    if (wbeFilter) {
        // t is aLine after WBEFilter + 1 smoothing runs, scaled by g. Example: if the scaled
        // values average 30 tenths above the originals, then k = 30 and every value drops by 30.
        // The integer division truncates k toward zero.
        LongLineArray t = aLine;
        for (int i = 0; i <= settings.WBEFilter; ++i)
            GlaettenLongLine(t, 0, L - 1, 50);
        const double g = std::pow(settings.WBFilerM, settings.WBEFilter);
        sLine = aLine;
        std::int64_t sum = 0;
        for (int x = 0; x < L; ++x) {
            aLine[size_t(x)] = roundEven32(t[size_t(x)] * static_cast<long double>(g));
            sum += aLine[size_t(x)] - sLine[size_t(x)];
        }
        const std::int64_t k = sum / L;
        for (int x = 0; x < L; ++x)
            aLine[size_t(x)] -= std::int32_t(k);
        sLine = aLine;
        for (int i = 0; i < 151; ++i)
            GlaettenLongLine(sLine, 0, L - 1, 50);
    }

    if (!target.isNull()) {
        // The profile is drawn three times, one row apart, which gives a line three pixels high.
        for (int o = -1; o <= 1; ++o) {
            for (int x = 0; x + 1 < L; ++x) {
                double xa, ya, xb, yb;
                map(x, aLine[size_t(x)] / 10.0 + o, xa, ya);
                map(x + 1, aLine[size_t(x + 1)] / 10.0 + o, xb, yb);
                DrawAntialisedLine(target, xa, ya, xb, yb, kProfileTeal);
            }
        }
        if (settings.mode == CR_CREASE) {
            // Crease segments with an end value of zero or less are skipped.
            for (int x = 1; x <= L - 3; ++x) {
                if (sLine[size_t(x)] <= 0 || sLine[size_t(x + 1)] <= 0) continue;
                double xa, ya, xb, yb;
                map(x, sLine[size_t(x)] / 10.0, xa, ya);
                map(x + 1, sLine[size_t(x + 1)] / 10.0, xb, yb);
                DrawAntialisedLine(target, xa, ya, xb, yb, kCreaseRed);
            }
        }
        // The display copy is always 1280 wide, whatever L is.
        display.dbmp =
            target.scaled(1280, kScanHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    } else {
        // Without an image the display copy is plain black.
        display.dbmp = QImage(1280, kScanHeight, QImage::Format_BGR888);
        display.dbmp.fill(Qt::black);
    }
    report(settings, 100, kBlack);
}

void AnalyzeScan(std::span<const QImage> frames, LongLineArray& aLine, LongLineArray& sLine,
                 std::int32_t& L, long double& m, long double& c, long double& kx, long double& ky,
                 long double& kr, const SegmentArray& ddx, const ScanLineSettings& settings,
                 ScanDisplay& display) {
    // The canvas is as long as the longest scan and starts black.
    QImage work(kMaxScanLength, kScanHeight, QImage::Format_BGR888);
    work.fill(Qt::black);
    report(settings, 0, kBlue);
    auto frame = [&](int i) -> QImage {
        if (i >= int(frames.size()) || frames[size_t(i)].isNull()) return {};
        const QImage& f = frames[size_t(i)];
        // Each frame is cropped to at most 1280 by kScanHeight. A missing or null frame gives a
        // null image.
        return toBGR888(f.copy(0, 0, std::min(f.width(), 1280), std::min(f.height(), kScanHeight)));
    };
    // Height of the bright line near a column range: a coarse window, then three narrower ones.
    auto lineRow = [](const QImage& f, int left) {
        std::int32_t r = GetBRMaxY(f, {left, 20, left + 30, 620}, 0);
        for (int k = 0; k < 3; ++k)
            r = GetBRMaxY(f, {left, r - 50, left + 30, r + 50}, 0);
        return r;
    };

    // Frame 0 goes at the origin. Each later frame moves a further ddx[i] to the right and,
    // vertically, by the accumulated difference between the line's row at column ddx[i] of the
    // previous frame and at column 1 of this frame. ddx[0] is not used here.
    DrawImageAt(work, frame(0), 0, 0);
    std::int64_t x = 0, y = 0;
    for (int i = 1; i <= 4; ++i) {
        const QImage fi = frame(i);
        x += ddx[size_t(i)];
        const std::int32_t bl = lineRow(fi, 1);
        const std::int32_t br = lineRow(frame(i - 1), ddx[size_t(i)]);
        y += br - bl;
        // Offsets far outside the long image only clip the frame away.
        const int xi = int(std::clamp<std::int64_t>(x, -2 * kMaxScanLength, 2 * kMaxScanLength));
        const int yi = int(std::clamp<std::int64_t>(y, -2 * kScanHeight, 2 * kScanHeight));
        DrawImageAt(work, fi, xi, yi);
        if (yi < 0)
            FloodFillSurface(work, xi + 1, yi + 641, colors::clWhite, kBlack);
        else if (yi > 0)
            FloodFillSurface(work, xi + 1, 0, colors::clWhite, kBlack);
        // Stitching covers the first quarter of the progress and reaches 25 after the fourth
        // frame.
        report(settings, int(roundEven(i * 100 / 16.0L)), kBlue);
    }
    // Example: ddx[1..4] = 1000 each gives x = 4000 and L = 4000 + 1280 = 5280.
    L = std::int32_t(std::clamp<std::int64_t>(x + 1280, 1, kMaxScanLength));
    work = work.copy(0, 0, L, kScanHeight);
    FloodFillSurface(work, 1, 828, colors::clWhite, kBlack);

    QImage rot = work.copy();
    display.ibmp = work.copy();
    // The scan length goes into pixel (1, 0) of the display copy only, not into work.
    WriteScanLength(display.ibmp, L);
    GetScanLine(work, rot, aLine, sLine, L, m, c, kx, ky, kr, ddx, settings, display);
}

ScanConfig ReadScanOffsets(const IniFile& ini) {
    ScanConfig cfg;
    for (int i = 0; i < 5; ++i) {
        // The keys are looked up at indices 1..5 for array slots 0..4.
        cfg.ddx[size_t(i)] = readInt(ini, keys::OFFSETX.at(i + 1));
        cfg.ddy[size_t(i)] = readInt(ini, keys::OFFSETY.at(i + 1));
    }
    return cfg;
}

double ReadScanAngle(const IniFile& ini) {
    // The angle is stored in hundredths of a degree: 150 gives 1.5.
    return readInt(ini, keys::ANGLE) / 100.0;
}

double ReadWBFilerM(const IniFile& ini) {
    return double(readReal(ini, keys::WBFilerM));
}

}  // namespace qp
