#include "modes/crease.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/image_ops.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/numbers.h"
#include "core/numeric.h"
#include "core/profile.h"
#include "modes/crease_tolerance.h"

namespace qp {

namespace {

constexpr int kFftSize = 8192;
constexpr int kFftOffset = 300;
constexpr std::uint32_t kGreen = 0x008000;
constexpr std::uint32_t kAqua = 0xFFFF00;

// Distance of (x, y) from the line y = m x + c, all in tenths of a pixel on both axes: the slope
// is per column, so it is divided by 10 before it enters the normalisation. A level line gives
// exactly |y - c|.
long double distTenths(long double x, long double y, long double m, long double c) {
    const long double s = m / 10;
    return std::fabs(m * x - y + c) / std::sqrt(1 + s * s);
}

// The profile with its scan length; columns outside have no value.
struct Profile {
    const LongLineArray& line;
    std::int32_t length;
    bool has(std::int64_t x) const { return x >= 0 && x < length; }
    long double at(std::int64_t x) const { return line[size_t(x)]; }
};

// The profile's resolution in tenths of a pixel: nearer a line than this, a column lies on it.
constexpr long double kResolution = 1;
// A walk down a flank looks this many columns ahead for the rest of the descent.
constexpr int kFallSpan = 30;

// Whether a walk in direction dir goes on at column x: the profile lies beyond the line `off`
// measures from by more than its resolution, and is either deeper than `deep` or still comes
// nearer the line over the columns ahead. A walk thus ends at the foot, where the profile meets
// the board beside the bead, even where that board lies a fraction of a row beyond the line (a
// stitched frame, a slow bump, a line fitted a sliver below it): the board does not descend.
template <class Off>
bool onBead(const Profile& p, Off off, std::int64_t x, int dir, long double deep) {
    if (!p.has(x)) return false;
    const long double here = off(x);
    if (here <= kResolution) return false;
    if (here > deep) return true;
    const std::int64_t ahead = x + dir * kFallSpan;
    return !p.has(ahead) || here - off(ahead) >= kResolution;
}

// Where a walk down a flank ends. The plain walk goes on while the column lies beyond the line
// (the measurement every stored crease and the standards' tolerances were read with), so it
// decides wherever it ends at the bead's foot; it is overruled only where it runs on past the foot
// along board that lies a sliver beyond the line and no longer descends (a stitched frame, a
// line fitted a fraction of a row under the board), which took it hundreds of columns off.
constexpr int kRunaway = 50;

template <class Off>
std::int64_t walkToFoot(const Profile& p, Off off, std::int64_t from, int dir, long double deep,
                        TCreaseWalk* record) {
    auto inner = [&](std::int64_t x) { return dir < 0 ? x > 100 : x < p.length - 100; };
    std::int64_t literal = from;
    while (p.has(literal) && off(literal) > 0 && inner(literal))
        literal += dir;
    std::int64_t foot = from;
    while (onBead(p, off, foot, dir, deep) && inner(foot))
        foot += dir;
    const bool ranAway = (literal - foot) * dir > kRunaway;
    if (record) *record = {literal, foot, ranAway};
    return ranAway ? foot : literal;
}

}  // namespace

double GetLongLineCrease(const QImage& abmp, std::int32_t filter, std::int32_t top,
                         std::int32_t length, std::int32_t ch, double a,
                         const SegmentArray& segment, LongLineArray& aLine, long double& m,
                         long double& c) {
    return GetLongLineCreaseWithView(abmp, filter, top, length, ch, a, segment, aLine, m, c,
                                     nullptr);
}

double GetLongLineCreaseWithView(const QImage& abmp, std::int32_t filter, std::int32_t top,
                                 std::int32_t length, std::int32_t ch, double a,
                                 const SegmentArray& segment, LongLineArray& aLine, long double& m,
                                 long double& c, QImage* scanView) {
    const std::int32_t L = ClampScanLength(abmp, length);
    ExtractTwoPass(abmp, top, L, ch, a, segment, aLine, {11, 2, L - 3, 2}, {4, 5, L - 5, 10});
    m = c = 0;
    if (L <= 0) return 0;

    // Low-pass: the profile sits at 300.. of the transform, the rest holds the line through its
    // first and last 300 values, so the ends do not ring.
    std::vector<double> re(kFftSize + 1, 0.0), im(kFftSize + 1, 0.0);
    for (int x = 0; x < L; ++x)
        re[size_t(kFftOffset + x)] = aLine[size_t(x)];
    {
        std::vector<double> xs, ys;
        for (int k = 0; k <= kFftSize; ++k) {
            if (re[size_t(k)] > 0 && (k < 2 * kFftOffset || k > L)) {
                xs.push_back(k);
                ys.push_back(re[size_t(k)]);
            }
        }
        regression(m, c, xs, ys, std::int32_t(xs.size()));
        for (int k = 0; k <= kFftSize; ++k)
            if (re[size_t(k)] <= 0) re[size_t(k)] = double(m * k + c);
    }
    FFT1D(1, 13, re, im);
    for (int k = std::max(filter + 1, 0); k <= kFftSize; ++k)
        re[size_t(k)] = im[size_t(k)] = 0;
    // The inverse of the mean alone is that constant everywhere.
    const double mean = re[0];
    FFT1D(0, 13, re, im);
    for (int x = 0; x < L; ++x)
        aLine[size_t(x)] = roundEven32(2.0L * re[size_t(kFftOffset + x)] - mean);
    if (scanView) DrawScanView(*scanView, aLine, L, filter, m, c);

    // Base line: refitted to the columns within 20 pixels of it. The first selection takes the
    // line of the transform's padding as it stands.
    std::vector<double> xs, ys;
    xs.reserve(size_t(L));
    ys.reserve(size_t(L));
    for (int it = 0; it < 10; ++it) {
        xs.clear();
        ys.clear();
        for (int x = 0; x < L; ++x) {
            if (std::llabs(roundEven(aLine[size_t(x)] - (m * x + c))) < 200) {
                xs.push_back(x);
                ys.push_back(aLine[size_t(x)]);
            }
        }
        // Too few columns near the line: keep the line rather than lose it.
        if (xs.size() < 2) break;
        regression(m, c, xs, ys, std::int32_t(xs.size()));
    }
    return double(c / 10);
}

namespace {
ScanViewSink& sinkSlot() {
    static ScanViewSink sink;
    return sink;
}
}  // namespace

void SetScanViewSink(ScanViewSink sink) {
    sinkSlot() = std::move(sink);
}

const ScanViewSink& scanViewSink() {
    return sinkSlot();
}

void DrawScanView(QImage& view, const LongLineArray& aLine, std::int32_t length,
                  std::int32_t filter, long double m, long double c) {
    view = QImage(kScanViewWidth, kScanViewHeight, QImage::Format_RGB32);
    view.fill(Qt::white);
    QPainter g(&view);
    g.setPen(Qt::black);
    g.drawText(8, 18, QStringLiteral("FILTER: %1").arg(filter));
    const std::int32_t n = std::clamp(length, 0, std::min(kMaxScanLength, kScanViewWidth));
    auto row = [&](int x) {
        return 360.0 + double((aLine[size_t(x)] - (m * (x + kFftOffset) + c)) / 10);
    };
    // The joins first, so every column's own point stays red.
    g.setPen(colorFromBGR(kGreen));
    for (int x = 1; x < n; ++x)
        g.drawLine(QPointF(x - 1, row(x - 1)), QPointF(x, row(x)));
    g.setPen(colorFromBGR(colors::clRed));
    for (int x = 0; x < n; ++x)
        g.drawPoint(QPointF(x, row(x)));
}

bool CalcCrease(const LongLineArray& aLine, std::int32_t length, long double m, long double c,
                const TImgCalibration& cal, TRilloxMess& aCrease, QString* reason,
                TCreaseWalks* walks) {
    ClearRilloxMess(aCrease);
    auto nothing = [&](const LangText& why) {
        if (reason) *reason = LanguageText(why);
        ClearRilloxMess(aCrease);
        return false;
    };
    length = std::clamp(length, 0, kMaxScanLength);
    if (length <= 0) return nothing(txt::CreaseNoProfile);
    const Profile p{aLine, length};
    if (std::none_of(aLine.begin(), aLine.begin() + length, [](std::int32_t v) { return v > 0; }))
        return nothing(txt::CreaseNoProfile);
    auto base = [&](long double x) { return m * x + c; };
    auto beyond = [&](std::int64_t x) { return p.has(x) && p.at(x) > base(x); };

    // 1. Deepest point of the middle half.
    std::int32_t maxpos = length / 4;
    long long best = 0;
    bool first = true;
    for (std::int32_t x = length / 4; x <= (3 * length) / 4 && x < length; ++x) {
        const long long d = roundEven(p.at(x) - base(x));
        if (first || d > best) best = d, maxpos = x, first = false;
    }

    // The deepest point is searched in the middle half only. A crease lying outside it (deeper
    // beyond the half than anything in it), or whose deepest part lies at the half's edge, is
    // not measured from whatever the half holds: its flank would read as a shallow bead.
    {
        long long outside = 0;
        for (std::int32_t x = 101; x < length - 100; ++x)
            if (x < length / 4 || x > (3 * length) / 4)
                outside = std::max(outside, roundEven(p.at(x) - base(x)));
        const bool atEdge = maxpos == length / 4 || maxpos == (3 * length) / 4;
        if (outside > best + 10 || (atEdge && best > kResolution && outside >= best - kResolution))
            return nothing(txt::CreaseOffCentre);
    }

    // 2. The bead: a seed beyond the base line near the deepest point, widened both ways down
    // to its feet (see walkToFoot: the board beside the bead never carries a walk along it).
    std::int64_t seed = maxpos, lastInScan = maxpos;
    bool found = beyond(seed);
    for (int k = 1; k <= 499 && !found; ++k) {
        seed = (k % 2) ? maxpos + (k + 1) / 2 : maxpos - k / 2;
        if (p.has(seed)) lastInScan = seed;
        found = beyond(seed);
    }
    if (!found) seed = lastInScan;
    const long double halfDepth = best / 2.0L;
    auto offBase = [&](std::int64_t x) { return p.at(x) - base(x); };
    std::int64_t left = seed, right = seed;
    if (found) {
        left = walkToFoot(p, offBase, seed, -1, halfDepth, walks ? &walks->step2Left : nullptr);
        right = walkToFoot(p, offBase, seed, 1, halfDepth, walks ? &walks->step2Right : nullptr);
        // A bead still going on where the walk had to stop runs into the scan's margins: its
        // flanks and width cannot be measured.
        if (left <= 100 || right >= length - 100 || !p.has(left) || !p.has(right))
            return nothing(txt::CreaseAtScanEnd);
    }

    // 3. Flank lines through the board on either side (the base line for 10 points or fewer).
    long double lm = m, lc = c, rm = m, rc = c;
    auto fit = [&](std::int64_t from, std::int64_t to, long double& fm, long double& fc) {
        if (to - from + 1 <= 10) return;
        std::vector<double> xs, ys;
        for (std::int64_t x = from; x <= to; ++x)
            xs.push_back(double(x)), ys.push_back(double(p.at(x)));
        regression(fm, fc, xs, ys, std::int32_t(xs.size()));
    };
    fit(0, left, lm, lc);
    fit(right, length - 1, rm, rc);
    // On to the feet against the board beside each one.
    auto offLeft = [&](std::int64_t x) { return p.at(x) - (lm * x + lc); };
    auto offRight = [&](std::int64_t x) { return p.at(x) - (rm * x + rc); };
    std::int64_t lpos =
        walkToFoot(p, offLeft, left, -1, halfDepth, walks ? &walks->step3Left : nullptr);
    std::int64_t rpos =
        walkToFoot(p, offRight, right, 1, halfDepth, walks ? &walks->step3Right : nullptr);
    if (found && (lpos <= 100 || rpos >= length - 100)) return nothing(txt::CreaseAtScanEnd);

    // 4. Mean depth between the bead ends.
    long double sumIn = 0, sumOut = 0;
    int nIn = 0, nOut = 0;
    for (std::int64_t x = left; x <= right; ++x) {
        const long double d = distTenths(x, p.at(x), m, c);
        if (base(x) <= p.at(x))
            sumIn += d, ++nIn;
        else
            sumOut += d, ++nOut;
    }
    const long double h0 = (nIn ? sumIn / nIn : 0) - (nOut ? sumOut / nOut : 0);

    // 5. Bead ends refined: centres of the squared deviation around each end, measured from the
    // base line. The bead pulls the base line a little under the board on both sides alike; the
    // stored creases were read so. Where the boards either side do not lie on one line (a
    // stitched frame a fraction of a row off), the board beside one end weighs in beside the foot
    // and pulls that end out onto it: there each end is measured from its own side's flank line.
    auto refine = [&](std::int64_t pos, auto off) {
        long double s1 = 0, s0 = 0;
        for (std::int64_t x = pos - 50; x <= pos + 50; ++x) {
            if (!p.has(x)) continue;
            const long double d = off(x);
            s1 += x * d * d;
            s0 += d * d;
        }
        return s0 > 0 ? roundEven(s1 / s0) : pos;
    };
    auto apart = [&](std::int64_t x) { return std::fabs((lm - rm) * x + lc - rc); };
    const bool stepped = apart(lpos) > kResolution || apart(rpos) > kResolution;
    lpos = stepped ? refine(lpos, offLeft) : refine(lpos, offBase);
    rpos = stepped ? refine(rpos, offRight) : refine(rpos, offBase);
    if (walks) walks->boardsApart = stepped;

    // 6. Bead width.
    aCrease.w =
        Abstand(double(lpos), double(p.at(lpos) / 10), double(rpos), double(p.at(rpos) / 10));

    // 7. The region deeper than the mean depth.
    std::int64_t l2 = maxpos, r2 = maxpos;
    while (p.has(l2) && p.at(l2) > base(l2) + h0 && l2 > lpos)
        --l2;
    while (p.has(r2) && p.at(r2) > base(r2) + h0 && r2 < rpos)
        ++r2;
    maxpos = std::int32_t((l2 + r2) / 2);

    // 8. Depth-weighted centre of the bead.
    long double s1 = 0, s0 = 0;
    for (std::int64_t x = lpos; x <= rpos; ++x) {
        const long double e = p.at(x) - (base(x) + h0 / 2);
        if (e > 0) s1 += x * e * e, s0 += e * e;
    }
    const std::int64_t spunkt = s0 > 0 ? roundEven(s1 / s0) : maxpos;

    // 9. Bottom line joining the flank lines at the ends of the mean-depth region.
    long double bm = 0, bc = 0;
    GeradeDurch2Punkte(double(l2), double(lm * l2 + lc), double(r2), double(rm * r2 + rc), bm, bc);

    // 10. Height: mean distance of the bead bottom from that line.
    long double hs = 0;
    int hn = 0;
    for (std::int64_t x = spunkt - 10; x <= spunkt + 10; ++x)
        if (p.has(x)) hs += distTenths(x, p.at(x), bm, bc), ++hn;
    aCrease.h = double(hn ? hs / hn / 10 : 0);

    // 11. Width at mean depth.
    aCrease.w50 = Abstand(double(l2), double(p.at(l2) / 10), double(r2), double(p.at(r2) / 10));

    // 12. Points.
    aCrease.ptl = {std::int32_t(l2), aLine[size_t(l2)]};
    aCrease.ptr = {std::int32_t(r2), aLine[size_t(r2)]};
    aCrease.ba =
        GetWinkelRad(double(lpos), double(p.at(lpos) / 10), double(rpos), double(p.at(rpos) / 10));
    aCrease.ptm = {std::int32_t(spunkt), roundEven32(p.at(spunkt) / 10)};
    aCrease.lot = {std::int32_t(spunkt), roundEven32((spunkt * bm + bc) / 10)};

    // 13. Cavity over the mean-depth region, as a calibrated area.
    const long double u = GetWidth(cal, 1);
    long double area = 0;
    for (std::int64_t x = l2; x <= r2; ++x)
        area += GetDepth(cal, true, distTenths(x, p.at(x), m, c) / 10) * u;
    aCrease.F = double(area);

    aCrease.maxpos = maxpos;
    aCrease.lpos = std::int32_t(lpos);
    aCrease.rpos = std::int32_t(rpos);
    aCrease.spunkt = std::int32_t(spunkt);
    aCrease.lm = lm;
    aCrease.lc = lc;
    aCrease.rm = rm;
    aCrease.rc = rc;
    aCrease.bm = bm;
    aCrease.bc = bc;
    aCrease.cleared = false;
    return true;
}

void RescaleCrease(TRilloxMess& r, const LongLineArray& aLine, std::int32_t length) {
    if (length <= 0) return;
    for (int j = 0; j < 1280; ++j) {
        const long long x = roundEven(static_cast<long double>(j) * length / 1280);
        r.aLine[size_t(j)] = aLine[size_t(std::clamp<long long>(x, 0, kLongLineSize - 1))];
    }
    auto scale = [&](std::int32_t x) {
        return roundEven32(static_cast<long double>(x) * 1280 / length);
    };
    r.lpos = scale(r.lpos);
    r.rpos = scale(r.rpos);
    r.maxpos = scale(r.maxpos);
    r.spunkt = scale(r.spunkt);
    r.ba = GetWinkelRad(r.ptl.X, double(roundEven(r.ptl.Y / 10.0L)), r.ptr.X,
                        double(roundEven(r.ptr.Y / 10.0L)));
}

TCreaseValues CreaseValues(const TRilloxMess& r, const TImgCalibration& cal) {
    TCreaseValues v;
    if (r.cleared) return v;
    v.height = double(GetDepth(cal, true, r.h));
    v.beadwidth = GetWidth(cal, r.w);
    v.beadwidth2 = GetWidth(cal, r.w50);
    v.symmetry = GetWidth(cal, r.spunkt - r.maxpos);
    v.Cavity = r.F > 0 ? r.F : 0;
    return v;
}

std::array<QString, 5> CreaseValueTexts(const TUnitFormat& f, const TCreaseValues& v) {
    return {f.StrUnits(v.height), f.StrUnits1(v.beadwidth), f.StrUnits1(v.beadwidth2),
            f.StrUnits(v.symmetry), f.StrCavity(v.Cavity)};
}

QString StrRefmm2ToUnits2(const TUnitFormat& f, double mm2) {
    const double k = f.Units / kMmPerInch;
    const int decimals = f.unit() == DisplayUnit::inch ? 6 : f.unit() == DisplayUnit::mil ? 1 : 3;
    return formatFixed(mm2 * k * k, decimals, 6);
}

double GetPermm2Units2(const TUnitFormat& f, const QString& text) {
    const double k = f.Units / kMmPerInch;
    return k != 0 ? GetVal(text) / (k * k) : 0;
}

TCreaseMm CreaseInMm(const TUnitFormat& f, const TCreaseValues& v) {
    const TUnitFormat mm = f.inMm();
    const int d = mm.digitsOfStrUnits(), d1 = mm.digitsOfStrUnits1(), d2 = mm.digitsOfStrUnits2();
    return {f.Valmm(v.height),   f.Valmm(v.beadwidth),  f.Valmm(v.beadwidth2),
            f.Valmm(v.symmetry), f.CavityMm2(v.Cavity), {d, d, d1, d1, d, d2}};
}

void DrawCreaseOverlay(QImage& dbmp, const TRilloxMess& r, std::int32_t length, long double m,
                       long double c, bool rotate, long double sina, long double cosa) {
    if (dbmp.isNull() || length <= 0 || r.cleared) return;
    const long double sx = 1280.0L / length;
    // Points in long-image pixels; drawn in the 1280-column scale of the analysis image.
    struct Pt {
        long double x, y;
    };
    const int cx = int(roundEven(length / 2.0L)), cy = 400;
    auto place = [&](Pt q) {
        if (!rotate) return QPointF(double(roundEven(q.x * sx)), double(roundEven(q.y)));
        double xn = 0, yn = 0;
        Rotate(sina, cosa, cx, cy, double(q.x), double(q.y), xn, yn);
        return QPointF(xn * double(sx), yn);
    };
    using LD = long double;
    const Pt start{0, r.lc / 10}, lend{LD(r.lpos), (r.lpos * r.lm + r.lc) / 10},
        rend{LD(r.rpos), (r.rpos * r.rm + r.rc) / 10}, end{LD(length), (length * r.rm + r.rc) / 10},
        lotBase{LD(r.lot.X), (r.lot.X * m + c) / 10}, ptm{LD(r.ptm.X), LD(r.ptm.Y)},
        ptl{LD(r.ptl.X), LD(r.ptl.Y) / 10}, ptr{LD(r.ptr.X), LD(r.ptr.Y) / 10}, lTop{LD(r.lpos), 0},
        lBase{LD(r.lpos), (r.lpos * m + c) / 10}, rTop{LD(r.rpos), 0},
        rBase{LD(r.rpos), (r.rpos * m + c) / 10};

    if (!rotate) {
        QPainter g(&dbmp);
        auto line = [&](Pt a, Pt b, std::uint32_t colour) {
            g.setPen(QPen(colorFromBGR(colour), 1));
            g.drawLine(place(a), place(b));
        };
        line(start, lend, kGreen);
        line(lend, rend, colors::clYellow);
        line(rend, end, kGreen);
        line(lotBase, ptm, colors::clRed);
        line(lTop, lBase, colors::clRed);
        line(rTop, rBase, colors::clRed);
        line(ptl, ptr, colors::clRed);
        return;
    }
    auto aa = [&](Pt a, Pt b, std::uint32_t colour) {
        const QPointF pa = place(a), pb = place(b);
        DrawAntialisedLine(dbmp, pa.x(), pa.y(), pb.x(), pb.y(), colour);
    };
    aa(start, lend, kGreen);
    aa(lend, rend, colors::clYellow);
    aa(rend, end, kGreen);
    aa({LD(r.lot.X), LD(r.lot.Y)}, ptm, colors::clRed);
    aa(ptl, ptr, colors::clBlue);
    // The bead ends as full-height verticals of the turned picture.
    for (std::int32_t x : {r.lpos, r.rpos}) {
        const QPointF q = place({LD(x), (x * m + c) / 10});
        DrawAntialisedLine(dbmp, q.x(), 0, q.x(), kScanHeight, colors::clRed);
    }
}

void ShowCrease(QPainter& g, const TCreasePicture& p, bool isPDF) {
    if (!p.current || p.current->cleared) return;
    const long double e = p.ZFaktor != 0 ? 0.5L / p.ZFaktor * 0.1L * p.CImgf / 2 : 0;
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    auto curve = [&](const FeatureLine& line, std::int32_t centre, const TRilloxMess& ref,
                     bool tilt, const QPen& pen) {
        const long double level = ref.lm * 640 + ref.lc;
        const long double s = tilt ? std::sin(ref.ba) : 0;
        g.setPen(pen);
        QPointF last;
        bool started = false;
        for (int j = -150; j <= 150; ++j) {
            const long long index = centre + 4LL * j;
            if (!(index > 0 && index < 1280)) continue;
            const long long y = roundEven(e * (line[size_t(index)] - level) + 4 * j * s + 60);
            if (y <= 0) continue;
            const QPointF next(started ? j + 150 : 0, double(y));
            if (started) g.drawLine(last, next);
            last = next;
            started = true;
        }
    };
    const TRilloxMess& cur = *p.current;
    curve(cur.aLine, cur.maxpos, cur, true, QPen(Qt::black, 3));
    if (p.previous && p.previous->maxpos != 0)
        curve(p.previous->aLine, p.previous->maxpos, *p.previous, true,
              QPen(colorFromBGR(colors::clRed), 1));
    if (p.spine) curve(*p.spine, p.spinemax, cur, false, QPen(colorFromBGR(kAqua), 1));
    g.restore();
}

}  // namespace qp
