#pragma once
// Export of the washboard, flute and crease statistics series to a tab-separated text file or a
// workbook. The values go out as the series shows them (display unit and decimals); the text
// file applies the decimal comma setting, the workbook never does. Both writers read one export
// table per page, so the file and the workbook always hold the same rows.

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "core/records.h"
#include "results/statistics.h"
#include "results/units.h"

namespace qp {

enum class ExportFormat { Text, Workbook };

// What a writer is told about one cell. A data cell carries its text as shown and the number
// read from it with "."; a data cell with an empty text is blank (never 0). The header row
// (row -1) and rows outside the series give the column's header text as a text cell.
struct TExportCell {
    QString text;
    QColor colour = QColor(Qt::white);
    double number = 0;
    bool isText = true;

    bool blank() const { return !isText && text.trimmed().isEmpty(); }
    // Decimals of the text as shown: the workbook keeps them ("0.00" for "4.70").
    int decimals() const;
};

// The cell callbacks of the three pages: (column, row) of the series' data; row -1 the header.
TExportCell GetCellInfo(const TStatistics& st, int col, int row);
TExportCell GetSFCellInfo(const TStatistics& st, const TUnitFormat& f, int col, int row);
TExportCell GetCreaseCellInfo(const TStatistics& st, const TUnitFormat& f, int col, int row);

// The export of one page: what both writers need. It reads the series it was made from, which
// must outlive it.
struct TStatExportTable {
    TCREASETYPE mode = CR_BEAD;
    QString sheet;              // workbook sheet
    QStringList headerLines;    // text file, written only when asked for (SAVEFORMAT 1)
    QStringList columns;        // header texts of the workbook's first row
    int rows = 0;               // data rows
    bool tabAfterEach = false;  // text lines: every value followed by TAB (flute, crease)
    std::function<TExportCell(int col, int row)> cell;
    // The state of the instrument the values came from ("Simulated instrument ..."); empty for a
    // real measurement. The text file says it on its first line, header lines or not; the
    // workbook beside the last column header.
    QString mark;
};

// The export table of the washboard (CR_WASHBOARD), flute (CR_FLUTE) or crease (CR_CREASE)
// series; any other mode gives a table without columns (nothing to export).
TStatExportTable StatisticsExportTable(const TStatistics& st, TCREASETYPE mode,
                                       const TUnitFormat& f);

// The text file's bytes: Windows-1252, CR LF, the header lines when `headerLines`, then one
// line per data row with the decimal comma applied when Komma is 1.
QByteArray StatisticsText(const TStatExportTable& t, bool headerLines, std::int32_t Komma);

// Writes the workbook whole (through a temporary in the target folder) or not at all; false
// with the reason, the old file then untouched.
bool WriteStatisticsWorkbook(const TStatExportTable& t, const QString& path,
                             QString* error = nullptr);

// The file an export writes for a chosen name, and which writer: ".xlsx" or ".xls" in any case
// is the workbook under "<name>.xlsx" (an OOXML workbook under ".xls" is refused by spreadsheet
// programs); no extension follows the dialog's filter (".txt" or ".xlsx" appended); any other
// extension is a text file under the name as given.
struct TExportTarget {
    QString path;
    ExportFormat format = ExportFormat::Text;
};
TExportTarget ExportTargetFor(const QString& chosen, ExportFormat filterFormat);

struct TExportResult {
    bool ok = false;
    QString path;
    ExportFormat format = ExportFormat::Text;
    int rows = 0;
    QStringList headerLines;  // the header lines written (text only)
    qint64 bytes = 0;
    QString error;  // why nothing was written
};

// Writes the table to the target with the writer the target names.
TExportResult ExportStatistics(const TStatExportTable& t, const TExportTarget& target,
                               bool headerLines, std::int32_t Komma);

}  // namespace qp
