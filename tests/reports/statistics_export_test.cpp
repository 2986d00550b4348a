/*
 * Builds export tables from flute, crease and washboard statistics series and checks both writers:
 * StatisticsText, whose text has tab-separated values and CR LF line endings, and
 * WriteStatisticsWorkbook, whose xlsx file is read back through test::readWorkbook. The cases
 * cover the header lines, the simulated-instrument mark, rows never measured, the row limit of
 * stored records, unit and calibration formats, locale, values that are not finite, and free text.
 * They also check the choice between text and workbook by file name, and that ExportStatistics
 * keeps an existing file when a write fails.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <cmath>
#include <csignal>
#include <limits>
#include <optional>

#include "reports/statistics_export.h"
#include "reports/workbook_reader.h"
#include "test_support.h"

namespace qp {
namespace {

// 100 pixels per millimetre: a value in millimetres is its pixels / 100, exactly.
constexpr double kPPI = 2540;
// With kPPI, a height of 470 px is written as 4.70 in both the text and the workbook.
const TUnitFormat kMm2 = {kMmPerInch, 1, kPPI};  // "4.70"

// Each record the helpers below add has cleared set to false.
TRilloxMess measured() {
    TRilloxMess rec;
    rec.cleared = false;
    return rec;
}

// The pitch goes into beadwidth. ASSERT_TRUE inside a void helper only returns from the helper,
// but it still marks the test as failed when SFAddStatistik refuses the value.
void addFlute(TStatistics& st, double heightPx, double pitchPx, const TUnitFormat& f = kMm2) {
    TRillox r;
    r.height = heightPx;
    r.beadwidth = pitchPx;
    ASSERT_TRUE(st.SFAddStatistik(CR_FLUTE, measured(), r, f));
}

// Only the height varies between calls, so rows can be told apart. Widths of 100 and 150 px read
// 1.00 and 1.50, and symmetry 5 reads 0.05.
void addCrease(TStatistics& st, double heightPx, const TUnitFormat& f = kMm2) {
    TRillox r;
    r.height = heightPx;
    r.beadwidth = 100;
    r.beadwidth2 = 150;
    r.symmetry = 5;
    r.Cavity = 20000;  // 2 mm²
    st.AddStatistik(measured(), r, f);
}

// Splits on LF, checks that the text ends in a line break and that every line ends in CR, and
// strips it. For example "a\r\nb\r\n" gives {"a", "b"}.
QList<QByteArray> linesOf(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    EXPECT_TRUE(lines.last().isEmpty()) << "the last line ends with CR LF";
    lines.removeLast();
    for (QByteArray& l : lines) {
        EXPECT_TRUE(l.endsWith('\r'));
        l.chop(1);
    }
    return lines;
}

// A failed write is reported with its error text, but the file is still read back; callers then
// see wb.ok false or cells missing.
test::Workbook writeAndRead(const TStatExportTable& t, const QString& path) {
    QString error;
    EXPECT_TRUE(WriteStatisticsWorkbook(t, path, &error)) << error.toStdString();
    return test::readWorkbook(path);
}

TEST(StatisticsExport, FluteSeriesAsTextAndWorkbook) {
    TStatistics st;
    addFlute(st, 470, 800);
    addFlute(st, 470, 800);
    const TStatExportTable t = StatisticsExportTable(st, CR_FLUTE, kMm2);
    // With a last argument of 1 the decimals are commas. Each row keeps a tab after its last
    // value.
    EXPECT_EQ(StatisticsText(t, true, 1),
              "SingleFaced\r\nHEIGHT\tPITCH\r\n4,70\t8,00\t\r\n4,70\t8,00\t\r\n");

    QTemporaryDir dir;
    const test::Workbook wb = writeAndRead(t, dir.filePath("r.xlsx"));
    ASSERT_TRUE(wb.ok);
    // The sheet is named "SingleFace", while the text title line is "SingleFaced".
    EXPECT_EQ(wb.sheets, QStringList{"SingleFace"});
    EXPECT_TRUE(wb.cells["A1"].isText);
    EXPECT_EQ(wb.cells["A1"].text, "HEIGHT");
    EXPECT_EQ(wb.cells["B1"].text, "PITCH");
    for (const char* ref : {"A2", "A3"}) {
        EXPECT_FALSE(wb.cells[ref].isText) << ref;
        EXPECT_EQ(wb.cells[ref].number, 4.7) << ref;
        EXPECT_EQ(wb.cells[ref].format, "0.00") << ref;
    }
    EXPECT_EQ(wb.cells["B3"].number, 8.0);
    // Two header cells plus two rows of two values.
    EXPECT_EQ(wb.cells.size(), 6);
    EXPECT_EQ(wb.formulas, 0);
}

// Values of the simulated instrument never pass for measurements: the series remembers that one
// of them came from it until it restarts, and an export of it says so first, in the text file
// with or without header lines and in the workbook's header row beside the columns.
TEST(StatisticsExport, SimulatedSeriesIsMarked) {
    TStatistics st;
    addFlute(st, 470, 800);
    EXPECT_FALSE(st.sfPage.simulated);
    // Only the second value is added while measuringSimulated is set.
    st.measuringSimulated = true;
    addFlute(st, 470, 800);
    st.measuringSimulated = false;
    addFlute(st, 470, 800);
    EXPECT_TRUE(st.sfPage.simulated);  // one simulated value marks the whole series

    // Not const, because the test sets the mark itself.
    TStatExportTable t = StatisticsExportTable(st, CR_FLUTE, kMm2);
    t.mark = QStringLiteral("Simulated instrument \u2014 not a measurement of a sample");
    const QByteArray mark("Simulated instrument \x97 not a measurement of a sample");  // 1252
    // Without header lines the mark is still the first line.
    EXPECT_EQ(linesOf(StatisticsText(t, false, 0)).value(0), mark);
    const QList<QByteArray> withHeader = linesOf(StatisticsText(t, true, 0));
    EXPECT_EQ(withHeader.value(0), mark);
    EXPECT_EQ(withHeader.value(1), "SingleFaced");
    // Index 3 because the mark, the title and the column line come first. A last argument of 0
    // gives points.
    EXPECT_EQ(withHeader.value(3), "4.70\t8.00\t");
    QTemporaryDir dir;
    const test::Workbook wb = writeAndRead(t, dir.filePath("sim.xlsx"));
    EXPECT_EQ(wb.cells["A1"].text, "HEIGHT");
    // The mark stands in C1, to the right of the two columns A and B.
    EXPECT_EQ(wb.cells["C1"].text, t.mark);
    EXPECT_EQ(wb.cells["A2"].number, 4.7);

    // Starting a new series clears the simulated flag.
    st.NewSFStatbtnClick();
    EXPECT_FALSE(st.sfPage.simulated);
}

TEST(StatisticsExport, WashboardListKeepsItsEmptyRows) {
    TStatistics st;
    for (double v : {12.0, 25.0, 31.0})
        st.WBEAddStatistik(v, kMm2);
    const TStatExportTable t = StatisticsExportTable(st, CR_WASHBOARD, kMm2);
    const QList<QByteArray> lines = linesOf(StatisticsText(t, false, 0));
    ASSERT_EQ(lines.size(), 8);
    // 12 px is 0.12 mm. The list keeps eight rows even with three values, and the rest are empty
    // lines.
    EXPECT_EQ(lines[0], "0.12");
    EXPECT_EQ(lines[2], "0.31");
    for (int i = 3; i < 8; ++i)
        EXPECT_TRUE(lines[i].isEmpty()) << i;

    QTemporaryDir dir;
    const test::Workbook wb = writeAndRead(t, dir.filePath("w.xlsx"));
    EXPECT_EQ(wb.sheets, QStringList{"WBE"});
    EXPECT_EQ(wb.cells["A1"].text, "WBE");
    EXPECT_EQ(wb.cells["A3"].number, 0.25);
    // Rows never measured are blank cells, not 0.
    for (int row = 5; row <= 9; ++row)
        EXPECT_FALSE(wb.has(QStringLiteral("A%1").arg(row))) << row;
    // The header cell plus three values; the empty rows write no cells.
    EXPECT_EQ(wb.cells.size(), 4);
}

TEST(StatisticsExport, WashboardSeriesLengths) {
    const struct {
        int values;
        int lines;  // with the header line
    } cases[] = {{0, 1 + 8}, {1, 1 + 8}, {8, 1 + 9}, {1500, 1 + 1501}};
    for (const auto& c : cases) {
        TStatistics st;
        for (int i = 0; i < c.values; ++i)
            st.WBEAddStatistik(10 + i, kMm2);
        const TStatExportTable t = StatisticsExportTable(st, CR_WASHBOARD, kMm2);
        const QList<QByteArray> lines = linesOf(StatisticsText(t, true, 0));
        ASSERT_EQ(lines.size(), c.lines) << c.values;
        EXPECT_EQ(lines[0], "WBE");
        QTemporaryDir dir;
        const test::Workbook wb = writeAndRead(t, dir.filePath("w.xlsx"));
        // The workbook skips the empty rows, so it has one cell per value plus the header.
        EXPECT_EQ(wb.cells.size(), 1 + c.values) << c.values;
        if (c.values > 0) {
            const QString last = QStringLiteral("A%1").arg(c.values + 1);
            // The last value is 10 + values − 1 px. For 1500 values that is 1509 px, so A1501
            // holds 15.09.
            EXPECT_EQ(wb.cells[last].number, (10 + c.values - 1) / 100.0) << c.values;
        }
    }
}

TEST(StatisticsExport, CreaseSeriesOfStoredRecordsFirstMeasurementFirst) {
    TStatistics st;
    for (int i = 0; i < 1001; ++i)
        addCrease(st, 100 + i);
    ASSERT_EQ(st.StatCount, 1001);
    const TStatExportTable t = StatisticsExportTable(st, CR_CREASE, kMm2);
    // 1001 records are stored, but the table holds 1000 rows.
    EXPECT_EQ(t.rows, 1000);
    const QList<QByteArray> lines = linesOf(StatisticsText(t, true, 0));
    ASSERT_EQ(lines.size(), 2 + 1000);
    EXPECT_EQ(lines[0], "Crease Report");
    EXPECT_EQ(lines[1], "HEIGHT\tWIDTH\tWIDTH2\tSYMMETRY\tCAVITY");
    // The cavity, an area, in square millimetres with the decimals of the lengths.
    EXPECT_EQ(lines[2], "1.00\t1.00\t1.50\t0.05\t2.00\t");
    // Rows run from 100 px up to 1099 px, so the 1001st height (1100 px) is not exported.
    EXPECT_EQ(lines[1001], "10.99\t1.00\t1.50\t0.05\t2.00\t");

    QTemporaryDir dir;
    const test::Workbook wb = writeAndRead(t, dir.filePath("c.xlsx"));
    EXPECT_EQ(wb.sheets, QStringList{"Creasing"});
    EXPECT_EQ(wb.cells["E1"].text, "CAVITY");
    EXPECT_EQ(wb.cells["A2"].number, 1.0);
    EXPECT_EQ(wb.cells["A1001"].number, 10.99);
    EXPECT_FALSE(wb.has("A1002"));
    // Five columns times (one header row plus 1000 rows).
    EXPECT_EQ(wb.cells.size(), 5 * 1001);
}

TEST(StatisticsExport, EmptySeriesGivesItsHeadersOnly) {
    const struct {
        TCREASETYPE mode;
        QByteArray header;
        int columns;
    } cases[] = {{CR_FLUTE, "SingleFaced\r\nHEIGHT\tPITCH\r\n", 2},
                 {CR_CREASE, "Crease Report\r\nHEIGHT\tWIDTH\tWIDTH2\tSYMMETRY\tCAVITY\r\n", 5}};
    // A default series with no values in any mode.
    const TStatistics st;
    for (const auto& c : cases) {
        const TStatExportTable t = StatisticsExportTable(st, c.mode, kMm2);
        EXPECT_EQ(StatisticsText(t, true, 0), c.header);
        // Without header lines an empty series writes nothing at all.
        EXPECT_TRUE(StatisticsText(t, false, 0).isEmpty());
        QTemporaryDir dir;
        // Only the header row's cells, one per column.
        EXPECT_EQ(writeAndRead(t, dir.filePath("e.xlsx")).cells.size(), c.columns);
    }
}

TEST(StatisticsExport, UnitTextsAsShown) {
    const TUnitFormat mil0 = {kMilPerInch, 0, kPPI};  // 10 mil = 0.254 mm = 25.4 px
    const TUnitFormat uncalibrated = {kMmPerInch, 1, 0};
    const struct {
        const char* name;
        TUnitFormat f;
        QByteArray line;
        QString format;  // "": blank cells
    } cases[] = {
        {"mil keeps the padding", mil0, " 10\t 10\t", "0"},
        {"no calibration", uncalibrated, "\t\t", ""},
    };
    for (const auto& c : cases) {
        TStatistics st;
        // 25.4 px at 2540 ppi is 0.01 inch, which is 10 mil.
        addFlute(st, 25.4, 25.4, c.f);
        const TStatExportTable t = StatisticsExportTable(st, CR_FLUTE, c.f);
        EXPECT_EQ(linesOf(StatisticsText(t, false, 1)).value(0), c.line) << c.name;
        QTemporaryDir dir;
        const test::Workbook wb = writeAndRead(t, dir.filePath("u.xlsx"));
        // An empty format stands for a run without calibration: the text fields are empty and the
        // workbook gets no value cell.
        if (c.format.isEmpty()) {
            EXPECT_FALSE(wb.has("A2")) << c.name;
        } else {
            EXPECT_EQ(wb.cells["A2"].number, 10.0) << c.name;
            EXPECT_EQ(wb.cells["A2"].format, c.format) << c.name;
        }
    }
}

TEST(StatisticsExport, PointsWhateverTheLocaleWithoutComma) {
    const QLocale before;
    // The German locale uses a comma as its decimal separator. The export must ignore it.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TStatistics st;
    addFlute(st, 470, 800);
    const QByteArray text = StatisticsText(StatisticsExportTable(st, CR_FLUTE, kMm2), false, 0);
    // The earlier default is restored as soon as the text exists, so later tests never run under
    // the German locale.
    QLocale::setDefault(before);
    EXPECT_EQ(text, "4.70\t8.00\t\r\n");
}

TEST(StatisticsExport, ValueThatIsNotFiniteIsEmpty) {
    TStatistics st;
    addFlute(st, 470, 800);
    // The stored data is overwritten after the add, so that SFAddStatistik never sees these
    // values.
    st.SFStatData[0].pitch = std::numeric_limits<double>::quiet_NaN();
    st.SFStatData[0].height = std::numeric_limits<double>::infinity();
    const TStatExportTable t = StatisticsExportTable(st, CR_FLUTE, kMm2);
    // Each value that is not finite becomes an empty field, and the row still keeps its tabs and
    // line end.
    EXPECT_EQ(StatisticsText(t, false, 0), "\t\t\r\n");
    QTemporaryDir dir;
    const test::Workbook wb = writeAndRead(t, dir.filePath("n.xlsx"));
    EXPECT_EQ(wb.cells.size(), 2);  // the header only
}

TEST(StatisticsExport, FreeTextStaysInItsCell) {
    // The text begins like a formula, contains a tab and a CR LF, and is longer than an xlsx cell
    // can hold.
    const QString text = QStringLiteral("=1+1\tA\r\nB") + QString(40000, QLatin1Char('x'));
    TStatExportTable t;
    t.sheet = "Notes";
    t.columns = {"NOTE"};
    t.rows = 1;
    t.cell = [&](int, int) {
        TExportCell c;
        c.text = text;
        return c;
    };
    // The text writer drops the tab and the line break so the note stays one field on one line.
    EXPECT_TRUE(StatisticsText(t, false, 0).startsWith("=1+1AB"));
    QTemporaryDir dir;
    const test::Workbook wb = writeAndRead(t, dir.filePath("t.xlsx"));
    EXPECT_EQ(wb.formulas, 0);
    ASSERT_TRUE(wb.cells["A2"].isText);
    // It is cut to 32767 characters, the most an xlsx cell holds, and it is stored as text, not as
    // a formula.
    EXPECT_EQ(wb.cells["A2"].text.size(), 32767);
    EXPECT_TRUE(wb.cells["A2"].text.startsWith("=1+1"));
}

TEST(StatisticsExport, FileNameChoosesTheWriter) {
    using F = ExportFormat;
    const struct {
        QString chosen;
        F filter;
        QString path;
        F format;
    } cases[] = {
        {"r.xls", F::Text, "r.xlsx", F::Workbook},
        {"R.XLS", F::Text, "R.xlsx", F::Workbook},
        {"r.Xlsx", F::Text, "r.xlsx", F::Workbook},
        {"r", F::Workbook, "r.xlsx", F::Workbook},
        {"r", F::Text, "r.txt", F::Text},
        {"r.csv", F::Workbook, "r.csv", F::Text},
        {"r.txt", F::Workbook, "r.txt", F::Text},
        {"/a.xls/r", F::Text, "/a.xls/r.txt", F::Text},
        {"/a/r.2024.xls", F::Text, "/a/r.2024.xlsx", F::Workbook},
    };
    for (const auto& c : cases) {
        const TExportTarget t = ExportTargetFor(c.chosen, c.filter);
        EXPECT_EQ(t.path, c.path) << c.chosen.toStdString();
        EXPECT_EQ(t.format, c.format) << c.chosen.toStdString();
    }
}

// Lets no file grow past `bytes` while alive, as a full disk would.
class FileSizeLimit {
  public:
    // SIGXFSZ is ignored, so a write past the limit fails with an error instead of ending the test
    // process. Only the soft limit is lowered.
    explicit FileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit l = old_;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    // Restores the earlier limit; the signal stays ignored.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

  private:
    rlimit old_{};
};

TEST(StatisticsExport, FailedWriteKeepsTheOldFileAndLeavesNothing) {
    TStatistics st;
    // 200 crease rows make the export larger than the 1000-byte limit of the disk-full case.
    for (int i = 0; i < 200; ++i)
        addCrease(st, 100 + i);
    const TStatExportTable t = StatisticsExportTable(st, CR_CREASE, kMm2);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    test::writeAll(dir.filePath("plain"), "a file");
    const struct {
        const char* name;
        QString path;  // in folder/ unless absolute
        bool full;
    } cases[] = {
        {"folder missing", dir.filePath("missing/r"), false},
        {"path through a file", dir.filePath("plain/r"), false},
        {"name too long", dir.filePath("folder/") + QString(300, QLatin1Char('n')), false},
        {"disk full", dir.filePath("folder/r"), true},
    };
    const QByteArray old = "the old export\r\n";
    for (const auto& c : cases) {
        for (const ExportFormat format : {ExportFormat::Text, ExportFormat::Workbook}) {
            const QString path = c.path + (format == ExportFormat::Text ? ".txt" : ".xlsx");
            // An old file is only placed where it can exist. The missing folder, the path through
            // a file and the 300-character name get none.
            const bool oldExists = QFileInfo(path).dir().exists() && path.size() < 250;
            if (oldExists) test::writeAll(path, old);
            TExportResult res;
            {
                std::optional<FileSizeLimit> limit;
                if (c.full) limit.emplace(1000);
                res = ExportStatistics(t, {path, format}, true, 0);
            }
            EXPECT_FALSE(res.ok) << c.name;
            EXPECT_FALSE(res.error.isEmpty()) << c.name;
            if (oldExists) {
                // A failed export leaves the earlier content unchanged.
                EXPECT_EQ(test::readAll(path), old) << c.name;
            }
            // No partial or temporary file may remain in folder/.
            QStringList left = QDir(dir.filePath("folder")).entryList(QDir::Files);
            left.removeAll("r.txt");  // the old files of the disk-full case
            left.removeAll("r.xlsx");
            EXPECT_TRUE(left.isEmpty()) << c.name << ": " << left.join(", ").toStdString();
        }
    }
}

}  // namespace
}  // namespace qp
