#pragma once
// The JSON line of the report commands: what was printed and where, the printed engine tables
// by their names, and with --layout every placed element of the page model.

#include <QJsonArray>
#include <QJsonObject>

#include "app/session.h"

namespace qp::cli {

QJsonArray gridJson(const GridTable& g);
// Each element: page, type (text, picture, rect), x, y, w, h; texts: size, bold, colour, text;
// pictures: picture (its name), width and height in pixels.
QJsonArray elementsJson(const TReportDoc& doc);

// "file", "report", "kind", "count" (the series as printed), "pages", "stamp", "date_text",
// "title", "comment", "grids" and with `layout` "elements", of the session's last report.
QJsonObject reportLine(const MeasurementSession& s, const TStatistics& printed, TReportKind kind,
                       const QString& file, const QString& stamp, bool layout);

}  // namespace qp::cli
