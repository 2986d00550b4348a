#pragma once
// A line of comma-separated cells (without its line end): a cell holding a comma, a quote or a
// line break is quoted, its quotes doubled; UTF-8.

#include <QByteArray>
#include <QStringList>

namespace qp {

QByteArray csvLine(const QStringList& cells);

}  // namespace qp
