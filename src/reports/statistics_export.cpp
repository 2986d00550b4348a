/*
 * Exports the washboard, flute and crease statistics. An export table's cell callback reads the
 * series on demand, and the table is written either as text lines or as a one-sheet xlsx workbook
 * through libxlsxwriter. StatisticsExportTable chooses the columns, the row count and the callback
 * for a mode, and ExportTargetFor chooses the path and the writer from the chosen name.
 * ExportStatistics then calls the matching writer. Both writers go through an atomic file write,
 * and the callbacks keep a reference to the statistics, which must outlive every call.
 */
#include "reports/statistics_export.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>

#include "core/numeric.h"
#include "core/textfile.h"

namespace qp {

namespace {

// Excel's longest cell text.
constexpr int kMaxCellText = 32767;

// QStringList::value gives an empty string for a column out of range, so every cell outside a
// series becomes a text cell carrying its header, or nothing.
TExportCell headerCell(const QStringList& columns, int col) {
    TExportCell c;
    c.text = columns.value(col);
    return c;
}

// A data cell from the text the series shows. A text that is no finite number (a value never
// measured, an empty list row) is an empty text and a blank cell.
TExportCell dataCell(const QString& shown) {
    TExportCell c;
    // A number cell whose text stays empty counts as blank(), so both writers leave it out rather
    // than writing 0.
    c.isText = false;
    bool ok = false;
    // An untrimmed " 4.70" still parses because of the trim; a text that does not parse, or parses
    // to infinity or NaN, leaves the cell blank.
    const double v = shown.trimmed().toDouble(&ok);
    if (ok && std::isfinite(v)) {
        // The untrimmed shown text is kept, so the text file writes it unchanged and decimals()
        // counts its digits.
        c.text = shown;
        c.number = v;
    }
    return c;
}

// StrUnits of a stored value; a value that is not finite has no text.
QString valueText(const TUnitFormat& f, double pixels) {
    return std::isfinite(pixels) ? f.StrUnits(pixels) : QString();
}

const QStringList kWBEColumns = {QStringLiteral("WBE")};
const QStringList kSFColumns = {QStringLiteral("HEIGHT"), QStringLiteral("PITCH")};
const QStringList kCreaseColumns = {QStringLiteral("HEIGHT"), QStringLiteral("WIDTH"),
                                    QStringLiteral("WIDTH2"), QStringLiteral("SYMMETRY"),
                                    QStringLiteral("CAVITY")};

// Free text in a line of the text file must not break its rows and columns.
QString oneLine(QString s) {
    // Tabs and line breaks are removed, not replaced, so "a\tb" becomes "ab".
    s.remove(QLatin1Char('\t'));
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

QByteArray cellText(QString s) {
    // The text is cut to the cell limit. If the cut leaves a high surrogate as the last unit, that
    // unit is dropped, so no half pair goes into the UTF-8.
    if (s.size() > kMaxCellText) {
        s.truncate(kMaxCellText);
        if (s.back().isHighSurrogate()) s.chop(1);
    }
    return s.toUtf8();
}

QString numberFormat(int decimals) {
    // For example, 2 gives "0.00", while 0 or a negative count gives "0".
    return decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0'))
                        : QStringLiteral("0");
}

// Fills the workbook's one sheet; the error code of the first cell that failed.
lxw_error fillSheet(lxw_workbook* wb, const TStatExportTable& t) {
    lxw_worksheet* ws = workbook_add_worksheet(wb, t.sheet.toUtf8().constData());
    // A null worksheet is reported as a memory failure.
    if (!ws) return LXW_ERROR_MEMORY_MALLOC_FAILED;
    lxw_format* header = workbook_add_format(wb);
    format_set_bold(header);
    std::map<int, lxw_format*> numberFormats;
    // The formats are cached per decimal count, so each distinct count adds one workbook format
    // however many cells use it.
    const auto formatOf = [&](int decimals) {
        lxw_format*& fmt = numberFormats[decimals];
        if (!fmt) {
            fmt = workbook_add_format(wb);
            format_set_num_format(fmt, numberFormat(decimals).toLatin1().constData());
        }
        return fmt;
    };
    const int cols = int(t.columns.size());
    // Every header column gets width 12. With no columns the range is column 0 alone.
    worksheet_set_column(ws, 0, lxw_col_t(std::max(cols - 1, 0)), 12, nullptr);
    for (int c = 0; c < cols; ++c) {
        const lxw_error e =
            worksheet_write_string(ws, 0, lxw_col_t(c), cellText(t.columns[c]).constData(), header);
        if (e != LXW_NO_ERROR) return e;
    }
    // The mark goes in the header row, one column past the last header.
    if (!t.mark.isEmpty()) {
        const lxw_error e =
            worksheet_write_string(ws, 0, lxw_col_t(cols), cellText(t.mark).constData(), header);
        if (e != LXW_NO_ERROR) return e;
    }
    // Data row r goes to sheet row r + 1, below the header row.
    for (int r = 0; r < t.rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const TExportCell cell = t.cell(c, r);
            if (cell.blank()) continue;
            // Text is always a string cell, never a formula, whatever it starts with.
            const lxw_error e =
                cell.isText ? worksheet_write_string(ws, lxw_row_t(r + 1), lxw_col_t(c),
                                                     cellText(cell.text).constData(), nullptr)
                            : worksheet_write_number(ws, lxw_row_t(r + 1), lxw_col_t(c),
                                                     cell.number, formatOf(cell.decimals()));
            if (e != LXW_NO_ERROR) return e;
        }
    }
    return LXW_NO_ERROR;
}

}  // namespace

// Counts the digits directly after the first "." of the trimmed text: "4.70" gives 2, "12" gives 0
// and "3.5e2" gives 1.
int TExportCell::decimals() const {
    const QString s = text.trimmed();
    const qsizetype p = s.indexOf(QLatin1Char('.'));
    if (p < 0) return 0;
    int n = 0;
    for (qsizetype i = p + 1; i < s.size() && s[i].isDigit(); ++i)
        ++n;
    return n;
}

TExportCell GetCellInfo(const TStatistics& st, int col, int row) {
    // Only column 0 of a row inside the grid is data. Row -1 and every other position give the
    // header cell.
    if (col != 0 || row < 0 || row >= st.WBEStatGrid.rowCount())
        return headerCell(kWBEColumns, col);
    return dataCell(st.WBEStatGrid.text(0, row));
}

TExportCell GetSFCellInfo(const TStatistics& st, const TUnitFormat& f, int col, int row) {
    // The row is bounded by both the stated count and the vector's size.
    if (col < 0 || col > 1 || row < 0 || row >= st.SFStatCount || row >= int(st.SFStatData.size()))
        return headerCell(kSFColumns, col);
    const TFlute& d = st.SFStatData[size_t(row)];
    // Column 0 is the height and column 1 is the pitch.
    return dataCell(valueText(f, col == 0 ? d.height : d.pitch));
}

TExportCell GetCreaseCellInfo(const TStatistics& st, const TUnitFormat& f, int col, int row) {
    if (col < 0 || col > 4 || row < 0 || row >= st.StatDataCount || row >= int(st.StatData.size()))
        return headerCell(kCreaseColumns, col);
    const TCreaseStat& d = st.StatData[size_t(row)];
    // The cavity is an area: in the display unit squared, with the decimals of the lengths.
    if (col == 4) return dataCell(std::isfinite(d.c) ? f.StrCavityUnits(d.c) : QString());
    // Columns 0 to 3 index height, width, width2 and symmetry, in the order of kCreaseColumns.
    const double values[] = {d.h, d.w, d.w2, d.s};
    return dataCell(valueText(f, values[col]));
}

TStatExportTable StatisticsExportTable(const TStatistics& st, TCREASETYPE mode,
                                       const TUnitFormat& f) {
    TStatExportTable t;
    t.mode = mode;
    switch (mode) {
        case CR_WASHBOARD:
            t.sheet = QStringLiteral("WBE");
            t.headerLines = {QStringLiteral("WBE")};
            t.columns = kWBEColumns;
            t.rows = st.WBEStatGrid.rowCount();
            // Each callback captures st by reference and the unit format by value.
            t.cell = [&st](int c, int r) { return GetCellInfo(st, c, r); };
            break;
        case CR_FLUTE:
            t.sheet = QStringLiteral("SingleFace");
            // The text file's header is a title line followed by the tab-joined column names.
            t.headerLines = {QStringLiteral("SingleFaced"), kSFColumns.join(QLatin1Char('\t'))};
            t.columns = kSFColumns;
            // The row count is the smaller of the count and the vector's size, so the callback
            // never reads past the data.
            t.rows = std::min<int>(st.SFStatCount, int(st.SFStatData.size()));
            t.tabAfterEach = true;
            t.cell = [&st, f](int c, int r) { return GetSFCellInfo(st, f, c, r); };
            break;
        case CR_CREASE:
            t.sheet = QStringLiteral("Creasing");
            t.headerLines = {QStringLiteral("Crease Report"),
                             kCreaseColumns.join(QLatin1Char('\t'))};
            t.columns = kCreaseColumns;
            t.rows = std::min<int>(st.StatDataCount, int(st.StatData.size()));
            t.tabAfterEach = true;
            t.cell = [&st, f](int c, int r) { return GetCreaseCellInfo(st, f, c, r); };
            break;
        default:
            // This table has no columns and no rows, so a text file gets at most its mark line and
            // the workbook gets at most the mark.
            t.cell = [](int, int) { return TExportCell{}; };
            break;
    }
    return t;
}

QByteArray StatisticsText(const TStatExportTable& t, bool headerLines, std::int32_t Komma) {
    QStringList lines;
    // The mark is always the first line, whether or not header lines are written.
    if (!t.mark.isEmpty()) lines << oneLine(t.mark);
    if (headerLines) lines << t.headerLines;
    const int cols = int(t.columns.size());
    for (int r = 0; r < t.rows; ++r) {
        QString line;
        for (int c = 0; c < cols; ++c) {
            // For flute and crease rows every value is followed by a tab, the last one included
            // ("4.70\t1.20\t"). A washboard row is its single value alone.
            line += CheckKomma(oneLine(t.cell(c, r).text), Komma);
            if (t.tabAfterEach) line += QLatin1Char('\t');
        }
        lines.append(line);
    }
    return ansiLines(lines);
}

bool WriteStatisticsWorkbook(const TStatExportTable& t, const QString& path, QString* error) {
    // libxlsxwriter's own temporaries go beside the target too: the same disk, and a folder
    // the user can write to.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return writeFileAtomicBy(
        path,
        [&](const QString& temp) -> QString {
            lxw_workbook_options options{};
            options.tmpdir = const_cast<char*>(folder.constData());
            lxw_workbook* wb = workbook_new_opt(QFile::encodeName(temp).constData(), &options);
            if (!wb) return QStringLiteral("the workbook could not be created");
            const lxw_error filled = fillSheet(wb, t);
            // errno is cleared just before closing, so a nonzero value afterwards belongs to the
            // close.
            errno = 0;
            // Closing writes the file and frees the workbook on every path.
            const lxw_error closed = workbook_close(wb);
            const int err = errno;
            // A fill error is reported in preference to a close error. The close still runs on
            // that path.
            const lxw_error e = filled != LXW_NO_ERROR ? filled : closed;
            // An empty message reports success, and any other text is the reason.
            if (e == LXW_NO_ERROR) return QString();
            QString why = QString::fromUtf8(lxw_strerror(e));
            if (err != 0) why += QStringLiteral(" (%1)").arg(qt_error_string(err));
            return why;
        },
        error);
}

TExportTarget ExportTargetFor(const QString& chosen, ExportFormat filterFormat) {
    const QFileInfo fi(chosen);
    const QString suffix = fi.suffix().toLower();
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls")) {
        // The base keeps its trailing dot, so "Data.XLS" becomes "Data." + "xlsx" = "Data.xlsx".
        const QString base = chosen.left(chosen.size() - fi.suffix().size());
        return {base + QStringLiteral("xlsx"), ExportFormat::Workbook};
    }
    // "report" and "report." both have an empty suffix. Either becomes "report.xlsx" or
    // "report.txt", depending on the dialog's filter.
    if (suffix.isEmpty()) {
        QString base = chosen;
        if (base.endsWith(QLatin1Char('.'))) base.chop(1);
        return filterFormat == ExportFormat::Workbook
                   ? TExportTarget{base + QStringLiteral(".xlsx"), ExportFormat::Workbook}
                   : TExportTarget{base + QStringLiteral(".txt"), ExportFormat::Text};
    }
    // Any other extension, such as "data.csv", is written as a text file under the name as given.
    return {chosen, ExportFormat::Text};
}

TExportResult ExportStatistics(const TStatExportTable& t, const TExportTarget& target,
                               bool headerLines, std::int32_t Komma) {
    TExportResult res;
    res.path = target.path;
    res.format = target.format;
    // The row count is reported even when the write fails.
    res.rows = t.rows;
    if (target.format == ExportFormat::Workbook) {
        res.ok = WriteStatisticsWorkbook(t, target.path, &res.error);
    } else {
        const QByteArray bytes = StatisticsText(t, headerLines, Komma);
        res.ok = writeFileAtomic(target.path, bytes, &res.error);
        if (headerLines) res.headerLines = t.headerLines;
    }
    // The byte count is read back from the written file, and only after a successful write.
    if (res.ok) res.bytes = QFileInfo(target.path).size();
    return res;
}

}  // namespace qp
