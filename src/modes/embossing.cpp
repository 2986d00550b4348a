/*
 * Turns a two-point drag into a measurement record and labels it. SetEmbossing builds the profile
 * and height, which DrawEmbossingLabel uses for placement and EmbossingHeightText turns into text,
 * so the record must be filled first.
 */
#include "modes/embossing.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "core/numbers.h"
#include "core/profile.h"

namespace qp {

void SetEmbossing(TRilloxMess& rec, TPoint p1, TPoint p2) {
    constexpr std::int32_t kLast = kFeatureLineSize - 1;
    p1.X = std::clamp(p1.X, 0, kLast);
    p2.X = std::clamp(p2.X, 0, kLast);
    // With equal columns the comparison is false, so l is p2, the release point.
    const TPoint l = p1.X < p2.X ? p1 : p2;
    const TPoint r = p1.X < p2.X ? p2 : p1;

    // A zero-filled record: it holds a result (cleared false).
    rec = TRilloxMess{};
    rec.cleared = false;
    rec.lpos = l.X;
    rec.rpos = r.X;
    // Column l.X is written here and rewritten by the ramp below when r.X > l.X.
    for (std::int32_t x = 0; x <= l.X; ++x)
        rec.aLine[size_t(x)] = l.Y * 10;
    if (r.X > l.X) {
        const long double dx = r.X - l.X;
        for (std::int32_t x = l.X; x <= r.X; ++x)
            rec.aLine[size_t(x)] = roundEven32(((x - l.X) / dx * (r.Y - l.Y) + l.Y) * 10);
    }
    for (std::int32_t x = r.X; x <= kLast; ++x)
        rec.aLine[size_t(x)] = r.Y * 10;
    rec.lc = l.Y * 10;
    rec.rc = r.Y * 10;
    // Whole pixels, unsigned, so the drag's direction does not matter.
    rec.h = std::abs(r.Y - l.Y);
    rec.maxpos = rec.spunkt = (l.X + r.X) / 2;
}

void DrawEmbossingLabel(QImage& canvas, const TRilloxMess& rec, double zoom, const QString& text) {
    if (canvas.isNull() || text.isEmpty()) return;
    QPainter p(&canvas);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 0, 0));
    const int cx = int(roundEven(zoom * rec.spunkt));
    // lc and rc are in tenths, so dividing their sum by 20 gives the mean row in pixels.
    const int top = int(roundEven(zoom * (rec.lc + rec.rc) / 20));
    const int w = p.fontMetrics().horizontalAdvance(text);
    p.drawText(QRect(cx - w / 2 - 2, top, w + 4, p.fontMetrics().height()),
               Qt::AlignHCenter | Qt::AlignTop, text);
}

QString EmbossingHeightText(const TRilloxMess& rec, const TImgCalibration& cal,
                            const TUnitFormat& units) {
    return units.StrUnitsMM(GetHeight(cal, rec.h + 0.5)).trimmed();
}

}  // namespace qp
