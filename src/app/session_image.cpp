// The analysed image's mouse and keys: cursor coordinates in the status bar, and the measuring
// mark of the embossing and crease modes, drawn by inverting pixels so that drawing the same mark
// again removes it without a copy of the picture.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/session.h"
#include "core/profile.h"
#include "modes/embossing.h"

namespace qp {

namespace {

constexpr std::int32_t kMarkWidth = 1280;  // the analysed image's columns
// A press and release this close (image pixels) are a click, not a drag: a hand on a mouse moves
// a pixel or two while clicking.
constexpr int kClickSlop = 2;

void addLine(TPoint a, TPoint b, std::vector<QPoint>& out) {
    // Bresenham: one pixel per step along the longer axis.
    const int dx = std::abs(b.X - a.X), sx = a.X < b.X ? 1 : -1;
    const int dy = -std::abs(b.Y - a.Y), sy = a.Y < b.Y ? 1 : -1;
    int err = dx + dy;
    int x = a.X, y = a.Y;
    for (;;) {
        out.emplace_back(x, y);
        if (x == b.X && y == b.Y) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void addPolyline(std::initializer_list<TPoint> pts, std::vector<QPoint>& out) {
    const TPoint* prev = nullptr;
    for (const TPoint& p : pts) {
        if (prev) addLine(*prev, p, out);
        prev = &p;
    }
}

// Every pixel once, so a joint of two segments is inverted like any other pixel.
void invertPixels(QImage& img, std::vector<QPoint>& pts) {
    const auto less = [](const QPoint& a, const QPoint& b) {
        return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x();
    };
    std::sort(pts.begin(), pts.end(), less);
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    for (const QPoint& p : pts) {
        if (!img.valid(p)) continue;
        if (img.format() == QImage::Format_BGR888 || img.format() == QImage::Format_RGB888) {
            std::uint8_t* px = img.scanLine(p.y()) + 3 * p.x();
            px[0] ^= 0xFF;
            px[1] ^= 0xFF;
            px[2] ^= 0xFF;
        } else {
            img.setPixel(p, img.pixel(p) ^ 0x00FFFFFFu);
        }
    }
}

bool isSet(TPoint p) {
    return p.X > 0 && p.Y > 0;
}

}  // namespace

void MeasurementSession::DrawMark(TPoint p) {
    // Marks are never drawn at a zero or negative coordinate.
    if (p.X <= 0 || p.Y <= 0) return;
    std::vector<QPoint> pts;
    std::int32_t fromY = -1;  // the row the height in the status bar is measured from
    if (creasetype == CR_EMBOSSING) {
        if (marks.MyPointCount == 0) {
            addLine({0, p.Y}, {kMarkWidth, p.Y}, pts);
        } else {
            const TPoint first = marks.MyPoints[0];
            // From the edge behind the first point, through it and the cursor, on to the
            // opposite edge at the cursor's height.
            const bool leftOfFirst = p.X < first.X;
            const std::int32_t behind = leftOfFirst ? kMarkWidth : 0;
            const std::int32_t ahead = leftOfFirst ? 0 : kMarkWidth;
            addPolyline({{behind, first.Y}, first, p, {ahead, p.Y}}, pts);
            fromY = first.Y;
        }
    } else if ((creasetype == CR_CREASE || creasetype == CR_BEAD) && isSet(marks.Startpos)) {
        addLine(marks.Startpos, p, pts);
        fromY = marks.Startpos.Y;
    } else {
        return;
    }
    invertPixels(AnalyseImg, pts);
    if (fromY >= 0) {
        const double h = GetHeight(ImgCalibration, std::abs(fromY - p.Y) + 0.5);
        view.status[2] = unitFormat().StrUnitsMM(h);
        view.statusLengthPx = h;
        view.statusLengthText = view.status[2];
    }
}

void MeasurementSession::AnalyseImgMouseMove(TPoint p, Qt::MouseButtons buttons) {
    marks.cursor = p;
    view.status[0] = QStringLiteral("X:%1").arg(p.X);
    view.status[1] = QStringLiteral("Y:%1").arg(p.Y);
    if (DebugOn && dbmp.valid(p.X, p.Y)) {
        const QColor c = dbmp.pixelColor(p.X, p.Y);
        view.status[2] = QStringLiteral("RGB:%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
    }
    if ((buttons & Qt::LeftButton) || creasetype == CR_EMBOSSING) {
        DrawMark(marks.OldMark);
        DrawMark(p);
        marks.OldMark = p;
        emit imageChanged();
    }
    emit cursorStatusChanged();
}

void MeasurementSession::AnalyseImgMouseDown(TPoint p, Qt::MouseButton button,
                                             Qt::MouseButtons buttons) {
    marks.MyShift = buttons;
    OldCrease = *CapActCR;
    if (button != Qt::LeftButton) return;
    showAnalysisImage();  // a new line starts on the clean picture
    marks.OldMark = {0, 0};
    marks.Startpos = p;
    marks.MyPoints[0] = p;
    marks.MyPointCount = 1;
}

void MeasurementSession::AnalyseImgMouseUp(TPoint p, Qt::MouseButton button,
                                           Qt::MouseButtons buttons) {
    marks.MyShift = buttons;
    if (button != Qt::LeftButton) return;
    DrawMark(marks.OldMark);
    marks.OldMark = marks.Startpos = marks.EndPos = marks.TPos = {-1, -1};
    // A drag along the measuring line (embossing, crease) measures the height between its press
    // and release points. A click without a drag measures nothing, nor does a drag where no
    // line is drawn: either would replace a measured result with a line the operator never saw.
    const TPoint press = marks.MyPoints[0];
    const bool dragged =
        std::abs(p.X - press.X) > kClickSlop || std::abs(p.Y - press.Y) > kClickSlop;
    const bool lineShown =
        creasetype == CR_EMBOSSING || creasetype == CR_CREASE || creasetype == CR_BEAD;
    if (marks.MyPointCount == 1 && dragged && lineShown) {
        SetEmbossing(*ActCR, press, p);
        CapActCR = ActCR;
        stats.measured(CR_EMBOSSING, true);
    }
    marks.MyPointCount = 0;
    DrawCapturedResult();  // dbmp with the captured result drawn over it
}

void MeasurementSession::AnalyseImgMouseEnter() {
    DrawMark(marks.OldMark);
    emit imageChanged();
}

void MeasurementSession::AnalyseImgMouseLeave() {
    DrawMark(marks.OldMark);
    emit imageChanged();
}

bool MeasurementSession::FormKeyDown(int key) {
    if (key != Qt::Key_Space || !(marks.MyShift & Qt::LeftButton)) return false;
    // The measuring line continues from the cursor.
    marks.TPos = marks.EndPos;
    marks.EndPos = marks.Startpos;
    marks.Startpos = marks.cursor;
    return true;
}

}  // namespace qp
