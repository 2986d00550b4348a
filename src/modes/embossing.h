#pragma once
// Embossing: the operator measures the height step of an embossed board by dragging from one
// surface point to another on the shown image; nothing is analysed automatically. The drag
// fills a measurement record (a straight profile between the two points and the height), which
// the result drawing shows as a line with the height beside it.

#include <QImage>
#include <QString>

#include "core/records.h"
#include "results/units.h"

namespace qp {

// Fills rec from a drag that was pressed at p1 and released at p2 (image pixels). The points
// are ordered by column; with equal columns the release point counts as the left one. Columns
// outside 0 .. 1280 are taken as the nearest edge column, so a drag that leaves the image
// still measures.
void SetEmbossing(TRilloxMess& rec, TPoint p1, TPoint p2);

// The embossing label: text in red, 14 pt bold, centred on column round(zoom * spunkt) with its
// top at row round(zoom * (lc + rc) / 20), the middle of the two points.
void DrawEmbossingLabel(QImage& canvas, const TRilloxMess& rec, double zoom, const QString& text);

// The label's text: the height of the drag in the display unit. Half a pixel is added so that a
// click without moving shows the resolution of a drag.
QString EmbossingHeightText(const TRilloxMess& rec, const TImgCalibration& cal,
                            const TUnitFormat& units);

}  // namespace qp
