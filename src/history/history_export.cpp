/*
 * Turns history records into a flat table, as CSV bytes or as a workbook file. Both exports build
 * their columns from the same quantitiesOf, tableHeader and tableRow calls, so they share one
 * column order.
 */
#include "history/history_export.h"

#include "core/csv.h"
#include "reports/statistics_export.h"

namespace qp::history {

// Every line, the header included, ends in CRLF. With no records, the result is the header of the
// fixed captions alone.
QByteArray historyCsv(const QList<HistoryRecord>& records, const TableCaptions& captions) {
    const QStringList quantities = quantitiesOf(records);
    QByteArray out = csvLine(tableHeader(quantities, captions)) + "\r\n";
    for (const HistoryRecord& r : records)
        out += csvLine(tableRow(r, quantities)) + "\r\n";
    return out;
}

bool writeHistoryWorkbook(const QList<HistoryRecord>& records, const QString& path, QString* error,
                          const TableCaptions& captions, const QString& sheet) {
    const QStringList quantities = quantitiesOf(records);
    const int fixed = int(captions.fixed.size());
    QList<QStringList> rows;
    for (const HistoryRecord& r : records)
        rows.append(tableRow(r, quantities));
    TStatExportTable t;
    t.sheet = sheet;
    t.columns = tableHeader(quantities, captions);
    t.rows = int(rows.size());
    t.cell = [&](int c, int r) {
        TExportCell cell;
        cell.text = rows[r].value(c);
        // Value columns (every other one after the fixed columns) are numbers.
        const bool value = c >= fixed && (c - fixed) % 2 == 0;
        bool ok = false;
        const double v = cell.text.toDouble(&ok);
        if (value && ok) {
            cell.isText = false;
            cell.number = v;
        }
        return cell;
    };
    return WriteStatisticsWorkbook(t, path, error);
}

}  // namespace qp::history
