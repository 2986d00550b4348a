#pragma once
// The state of the mouse interaction on the analysed image: the measuring line's points, the
// mark drawn last, and the buttons held at the last press or release.

#include <QPoint>
#include <Qt>
#include <array>
#include <cstdint>

#include "core/records.h"

namespace qp {

struct TImageMarks {
    TPoint Startpos{-1, -1};
    TPoint EndPos{-1, -1};
    TPoint TPos{-1, -1};
    TPoint OldMark{-1, -1};  // where the mark was drawn last (drawing it again erases it)
    std::array<TPoint, 17> MyPoints{};  // only the first is used
    std::int32_t MyPointCount = 0;
    Qt::MouseButtons MyShift;  // buttons held at the last press or release
    TPoint cursor{-1, -1};     // the last position the mouse moved to
};

}  // namespace qp
