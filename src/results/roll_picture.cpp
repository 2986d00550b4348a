/*
 * Draws the roll result picture and the roll statistics picture into the 300 x 200 result image.
 * ShowRoll gets the horizontal step m and the vertical factor f from the height through rollScale,
 * clears the image through the given callback, and paints through a Mapper that turns an image
 * column and a value into a picture row. It draws the current record's profile, the valley centre
 * markers, the line between the valley ends, the height and pitch texts and, when history is on,
 * an older record in red. The current profile's rows go into GSLine, with the rounded height at
 * index 300; ShowRollStat later plots stored rows of this kind.
 */
#include "results/roll_picture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <limits>

#include "core/numbers.h"
#include "modes/roll.h"

namespace qp {

namespace {

constexpr int kPicW = 300;
constexpr int kPicH = 200;

// Rows of one record's profile in the picture: Y(x, v) + 180 - y0.
struct Mapper {
    const TRilloxMess& r;
    double f;
    double TOOLCAL;
    long long y0 = 0;

    Mapper(const TRilloxMess& rec, double f_, double toolcal) : r(rec), f(f_), TOOLCAL(toolcal) {
        // The reference row: the mean of the two valley centres' values (those with one).
        const std::int32_t a = rollValueAt(r.aLine, r.lpos), b = rollValueAt(r.aLine, r.rpos);
        // The reference value is the mean of both valley centre values when both are positive,
        // else the positive one, else 0. y0 puts that value at row 179 in the centre column, since
        // row(150, v) = Y(150, v) + 180 - Y(150, v) - 1.
        const double v = a > 0 && b > 0 ? (a + b) / 2.0 : (a > 0 ? a : (b > 0 ? b : 0));
        y0 = Y(150, v) + 1;
    }
    // GetYPos
    long long Y(double x, double v) const {
        // The row is a term that grows with the distance from centre column 150, scaled by
        // sin(r.ba) and TOOLCAL, plus the value times f. It is rounded and saturated to 32 bits.
        return roundEvenSat32(2 * std::sin(double(r.ba)) * (x - 150) * TOOLCAL + f * v);
    }
    long long row(double x, double v) const { return Y(x, v) + 180 - y0; }
};

// The profile around its top, picture column x showing image column spunkt - (150 - x) m.
void drawProfile(QPainter& p, const Mapper& mp, int m,
                 std::array<std::int32_t, kRollLineSize>* GSLine) {
    const TRilloxMess& r = mp.r;
    // Column 150 shows image column spunkt, and each picture column steps m image columns. For
    // example, m 4 and x 100 give spunkt - 200.
    auto column = [&](int x) { return (long long)r.spunkt - (150LL - x) * m; };
    int start = 100;
    // Drawing starts at the first column from 1 to 99 whose image value is positive, or at column
    // 100 if there is none.
    for (int x = 1; x <= 99; ++x) {
        const long long i = column(x);
        if (i >= 0 && rollValueAt(r.aLine, i) > 0) {
            start = x;
            break;
        }
    }
    QPainterPath path;
    bool begun = false;
    for (int x = start; x <= 299; ++x) {
        const long long i = column(x);
        // Image columns outside 1..1279 and non-positive values are skipped, and the path simply
        // bridges the gap.
        if (!(i > 0 && i < 1280)) continue;
        const std::int32_t v = r.aLine[size_t(i)];
        if (v <= 0) continue;
        const long long row = mp.row(x, v);
        // The painted row is clamped to ±100000, while GSLine gets the row clamped only to the
        // int32 range.
        const double y = double(std::clamp<long long>(row, -100000, 100000));
        if (!begun) {
            path.moveTo(x, y);
            begun = true;
        } else {
            path.lineTo(x, y);
        }
        if (GSLine)
            (*GSLine)[size_t(x)] = std::int32_t(std::clamp<long long>(row, INT32_MIN, INT32_MAX));
    }
    p.drawPath(path);
}

// Draws a text with its bottom (or top) centre at (x, y).
void textAt(QPainter& p, const QString& text, int x, int y, bool byTop) {
    const QFontMetrics fm(p.font());
    const int w = fm.horizontalAdvance(text);
    // With byTop the baseline lies one ascent below y; otherwise it lies one descent above y.
    const int baseline = byTop ? y + fm.ascent() : y - fm.descent();
    p.drawText(x - w / 2, baseline, text);
}

}  // namespace

double rollSpacing(double heightPx, double PixelPerInch) {
    // heightPx * 25 / PixelPerInch is compared with 0.5 and 1.2 to choose a spacing factor of 1.5,
    // 0.75 or 0.375, the same thresholds as rollScale. For example, heightPx 10 with PixelPerInch
    // 254 gives 0.98 and a spacing of 0.75. A PixelPerInch of 0 gives spacing 0, which leaves the
    // grid out.
    const double a = PixelPerInch != 0 ? heightPx * 25 / PixelPerInch : 0;
    const double s = a < 0.5 ? 1.5 : (a < 1.2 ? 0.75 : 0.375);
    return PixelPerInch * s / 254;
}

TRollScale rollScale(double heightPx, double PixelPerInch, double ZFaktor, double CImgf) {
    const double a = PixelPerInch != 0 ? heightPx * 25 / PixelPerInch : 0;
    TRollScale s;
    double k = 0.375;
    // Below 0.5, m is 2 and k is 1.5; below 1.2, m is 4 and k is 0.75. Otherwise m keeps
    // TRollScale's default and k is 0.375.
    if (a < 0.5) {
        s.m = 2;
        k = 1.5;
    } else if (a < 1.2) {
        s.m = 4;
        k = 0.75;
    }
    // f is 0 when ZFaktor is 0, so values then add nothing to the rows.
    s.f = ZFaktor != 0 ? CImgf * (k / ZFaktor * 0.1) / 2 : 0;
    s.spacing = PixelPerInch * k / 254;
    return s;
}

void ShowRoll(QImage& canvas, const TRollPictureInput& in,
              std::array<std::int32_t, kRollLineSize>& GSLine, const ClearResImgFn& clear) {
    // Nothing is drawn for a missing or cleared record or a null image, and GSLine is then left
    // unchanged.
    if (!in.cur || in.cur->cleared || canvas.isNull()) return;
    const TRilloxMess& r = *in.cur;
    GSLine[300] = roundEvenSat32(in.height);
    const TRollScale sc = rollScale(in.height, in.PixelPerInch, in.ZFaktor, in.CImgf);
    // The grid is cleared around row 180; without a callback the old picture stays underneath.
    if (clear) clear(canvas, 180, sc.spacing);
    const Mapper mp(r, sc.f, in.TOOLCAL);

    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);

    p.setPen(QPen(colorFromBGR(0xFFFFC0), 1));
    for (const std::int32_t pos : {r.lpos, r.rpos}) {
        // The valley centre markers place maxpos at column 150, and markers outside columns
        // -10..310 are not drawn.
        const long long x = 150 - ((long long)r.maxpos - pos) / sc.m;
        if (x >= -10 && x <= 310) p.drawLine(int(x), 0, int(x), 200);
    }

    p.setPen(QPen(Qt::black, 3));
    drawProfile(p, mp, sc.m, &GSLine);

    p.setPen(QPen(colorFromBGR(colors::clBlue), 1));
    // Each end of the blue line takes its valley's column and the value computed from that valley
    // position, mapped to a row by the same Mapper as the profile.
    const long long x1 = 150 - ((long long)r.spunkt - r.lpos) / sc.m;
    const long long x2 = 150 - ((long long)r.spunkt - r.rpos) / sc.m;
    const long long y1 = mp.row(double(x1), double(r.lpos * r.lm + r.lc));
    const long long y2 = mp.row(double(x2), double(r.rpos * r.rm + r.rc));
    auto clampC = [](long long v) { return double(std::clamp<long long>(v, -100000, 100000)); };
    p.drawLine(QPointF(clampC(x1), clampC(y1)), QPointF(clampC(x2), clampC(y2)));

    p.setPen(Qt::black);
    // The height text sits five rows above the top value's row without the tilt term, clamped
    // between rows 20 and 180.
    const long long hx = 150 - ((long long)r.spunkt - r.maxpos) / 2;
    const long long hy = std::clamp<long long>(
        roundEvenSat32(rollValueAt(r.aLine, r.maxpos) * sc.f - mp.y0) + 175LL, 20, 180);
    textAt(p, in.format.StrUnitsMM(in.height), int(std::clamp<long long>(hx, -1000, 1000)), int(hy),
           false);
    textAt(p, in.format.StrUnitsMM(in.pitch), 150, 178, false);

    // The old record is drawn only with history on and a nonzero maxpos. It uses the current
    // scale, so both profiles compare directly, and GSLine stays untouched.
    if (in.HistOn && in.old && in.old->maxpos != 0) {
        const TRilloxMess& o = *in.old;
        p.setPen(QPen(Qt::red, 1));
        drawProfile(p, Mapper(o, sc.f, in.TOOLCAL), sc.m, nullptr);
        QFont small(QStringLiteral("Arial"));
        small.setPixelSize(11);
        p.setFont(small);
        // The depth callback converts the old height when given; otherwise o.h is shown as it is.
        const double oldHeight = in.depth ? in.depth(o.h) : o.h;
        textAt(p,
               in.format.StrUnitsMM(oldHeight) + QStringLiteral("  ") + in.format.StrUnitsMM(o.w),
               150, 185, true);
        p.setPen(Qt::black);
    }
}

void ShowRollStat(QImage& canvas, std::span<const std::array<std::int32_t, kRollLineSize>> lines,
                  int n, double lastHeight, double PixelPerInch, const ClearResImgFn& clear) {
    if (canvas.isNull()) return;
    if (clear) clear(canvas, 180, rollSpacing(lastHeight, PixelPerInch));
    QPainter p(&canvas);
    p.setPen(QPen(colorFromBGR(colors::clBlue), 1));
    // n is clamped to the number of stored rows, so a too large n reads nothing past them.
    n = std::clamp(n, 0, int(lines.size()));
    for (int f = 0; f < n; ++f) {
        const auto& l = lines[size_t(f)];
        int i = 0;
        // Each row starts at its first nonzero column in 0..298, and a row that is zero there is
        // skipped. After that only positive values are joined, capped at 100000.
        while (i <= 298 && l[size_t(i)] == 0)
            ++i;
        if (i > 298) continue;
        QPainterPath path;
        path.moveTo(i, std::clamp(l[size_t(i)], -100000, 100000));
        for (int j = i + 1; j <= 299; ++j)
            if (l[size_t(j)] > 0) path.lineTo(j, std::min(l[size_t(j)], 100000));
        p.drawPath(path);
    }
}

}  // namespace qp
