#pragma once
// The selected history records as a table file: CSV (UTF-8, quoted where needed) or a workbook.

#include <QByteArray>
#include <QList>
#include <QString>

#include "history/history_record.h"

namespace qp::history {

QByteArray historyCsv(const QList<HistoryRecord>& records,
                      const TableCaptions& captions = machineCaptions());
// Written whole or not at all; false with the reason.
bool writeHistoryWorkbook(const QList<HistoryRecord>& records, const QString& path,
                          QString* error = nullptr,
                          const TableCaptions& captions = machineCaptions(),
                          const QString& sheet = QStringLiteral("History"));

}  // namespace qp::history
