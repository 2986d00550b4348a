// qualiprof-cli export [--home DIR] --format txt|xlsx --out FILE FILE.QPI...: measures stored
// sample images into one statistics series of their mode, as `measure --series` does, and
// writes the series as the save button of that mode's page writes it.

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTextStream>

#include "app/cli/cli.h"
#include "app/cli/measure_run.h"
#include "app/cli/measure_series.h"

namespace qp::cli {
namespace {

// Measures the given QPI files in order into one statistics series through MeasureRun, printing
// one measure line per file. It then writes the series with MeasurementSession::writeStatistics to
// the text file or workbook chosen with --format and --out, and prints one summary line. Option
// and series errors exit with 2 before anything is measured. A file that fails to measure is
// reported and the rest go on, but the exit becomes 1.
constexpr const char* kUsage =
    "usage: qualiprof-cli export [--home DIR] --format txt|xlsx --out FILE FILE.QPI...\n"
    "  --home DIR       home folder with QUALIPROF.INI (default: the current folder)\n"
    "  --format txt     a tab-separated text file (header lines when SAVEFORMAT is 1, the\n"
    "                   decimal comma when KOMMA is 1); a name without extension gets \".txt\"\n"
    "  --format xlsx    a workbook, always named \"<name>.xlsx\" (\".xls\" becomes \".xlsx\")\n"
    "  --out FILE       the file to write; an existing file is replaced whole\n"
    "The files (washboard, flute or crease images, all of one mode) are measured in order\n"
    "into one series. One line per file (the measure line and \"added\"), then one line:\n"
    "{\"out\",\"format\",\"mode\",\"sheet\",\"columns\",\"header_lines\",\"rows\",\"count\",\n"
    "\"stored\",\"komma\" (decimal comma written),\"bytes\"} or \"error\" instead of \"bytes\".\n"
    "Exit 0 written; 1 a file failed (the rest exported) or the write failed; 2 usage.\n";

struct Options {
    QString home;
    QString format;
    QString out;
    QStringList files;
};

bool parseArgs(const QStringList& args, Options& o, QString& error) {
    o.home = QDir::currentPath();
    bool onlyFiles = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        QString* value = nullptr;
        // Anything not starting with "--", and everything after a bare "--", is a file, so a file
        // named like an option needs "--" before it.
        if (onlyFiles || !a.startsWith(QLatin1String("--"))) {
            o.files.append(a);
            continue;
        } else if (a == QLatin1String("--")) {
            onlyFiles = true;
            continue;
        } else if (a == QLatin1String("--home")) {
            value = &o.home;
        } else if (a == QLatin1String("--format")) {
            value = &o.format;
        } else if (a == QLatin1String("--out")) {
            value = &o.out;
        } else {
            error = QStringLiteral("unknown option %1").arg(a);
            return false;
        }
        // A value option needs a following non-empty argument, and a repeated option keeps its
        // last value.
        if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
            error = QStringLiteral("%1 needs a value").arg(a);
            return false;
        }
        *value = args[++i];
    }
    // The format is compared exactly, so "TXT" or an absent --format is refused.
    if (o.format != QLatin1String("txt") && o.format != QLatin1String("xlsx")) {
        error = o.format.isEmpty()
                    ? QStringLiteral("--format txt or --format xlsx is needed")
                    : QStringLiteral("unknown format %1 (txt or xlsx)").arg(o.format);
        return false;
    }
    if (o.out.isEmpty()) {
        error = QStringLiteral("--out FILE is needed");
        return false;
    }
    if (o.files.isEmpty()) {
        error = QStringLiteral("no file given");
        return false;
    }
    return true;
}

// The file written for --out: the names of the save dialog, the format as chosen. A text file
// under a workbook's name is what spreadsheet programs refuse, so it is a usage error.
bool exportTarget(const Options& o, TExportTarget& target, QString& error) {
    // A folder is no file name: "/tmp" would otherwise become "/tmp.txt".
    if (QFileInfo(o.out).isDir() || o.out.endsWith(QLatin1Char('/'))) {
        error = QStringLiteral("%1 is a folder; --out names the file to write").arg(o.out);
        return false;
    }
    if (o.format == QLatin1String("xlsx")) {
        // ExportTargetFor derives the final name and format from --out. When it does not arrive at
        // a workbook, ".xlsx" is appended to --out as given.
        target = ExportTargetFor(o.out, ExportFormat::Workbook);
        if (target.format != ExportFormat::Workbook)
            target = {o.out + QStringLiteral(".xlsx"), ExportFormat::Workbook};
        return true;
    }
    target = ExportTargetFor(o.out, ExportFormat::Text);
    // A name that ExportTargetFor turns into a workbook is refused for text output rather than
    // renamed.
    if (target.format != ExportFormat::Text) {
        error = QStringLiteral("%1 names a workbook; use --format xlsx or another name").arg(o.out);
        return false;
    }
    return true;
}

int runExport(const QStringList& args) {
    QTextStream err(stderr);
    Options o;
    QString error;
    TExportTarget shown;
    // shown keeps the name as derived from --out for the summary line; target below is its
    // absolute form, used for writing.
    if (!parseArgs(args, o, error) || !exportTarget(o, shown, error)) {
        err << "qualiprof-cli export: " << error << "\n" << kUsage;
        return 2;
    }
    if (!homeFolderUsable("export", o.home)) return 2;
    // Names are taken relative to where the command was started; the session works in the
    // home folder, as the program does.
    const QStringList paths = absolutePaths(o.files);
    const TExportTarget target{QFileInfo(shown.path).absoluteFilePath(), shown.format};
    TCREASETYPE series = CR_BEAD;
    // seriesOfFiles replaces the starting CR_BEAD with the series of the files, or fails with an
    // exit of 2 before the session starts.
    if (!seriesOfFiles(paths, series, error)) {
        err << "qualiprof-cli export: " << error << "\n";
        return 2;
    }
    if (series == CR_ROLL) {
        err << "qualiprof-cli export: the roll series is not exported (its statistics files "
               "are written with the roll report)\n";
        return 2;
    }

    MeasureRun run(o.home);
    QStringList problems;
    if (!run.start(problems)) {
        for (const QString& m : problems)
            err << "qualiprof-cli export: " << m << "\n";
        return 1;
    }
    for (const QString& m : std::exchange(run.prompts.messages, {}))
        err << "qualiprof-cli export: warning: " << m << "\n";
    // Flushed so the warnings reach stderr before the JSON lines on stdout.
    err.flush();

    bool failed = false;
    TStatistics seriesStats;
    for (qsizetype i = 0; i < o.files.size(); ++i) {
        MeasureRecord r;
        // Each file is passed both as given, for the printed line, and as its absolute path.
        run.measureIntoSeries(o.files[i], paths[i], {}, seriesStats, series, r);
        // A failed file does not stop the others; it only turns the final exit code to 1.
        failed = failed || r.contains("error");
        printLine(r.toJsonLine());
    }

    MeasureRecord line;
    line.set("out", QDir::toNativeSeparators(shown.path));
    line.set("format", o.format);
    if (series == CR_BEAD) {
        // No file could be read, so there is no mode whose series could be written.
        line.set("error", QStringLiteral("no file could be measured; nothing was written"));
        printLine(line.toJsonLine());
        return 1;
    }
    MeasurementSession& s = run.s;
    // The table is built only for its sheet name and column headers in the summary line.
    const TStatExportTable table = StatisticsExportTable(seriesStats, series, s.unitFormat());
    const TExportResult res = s.writeStatistics(seriesStats, series, target);
    const SeriesCounts counts = seriesCounts(seriesStats, series);
    line.set("mode", seriesName(series));
    line.set("sheet", table.sheet);
    line.set("columns", QJsonArray::fromStringList(table.columns));
    line.set("header_lines", QJsonArray::fromStringList(res.headerLines));
    line.set("rows", res.rows);
    line.set("count", counts.count);
    line.set("stored", counts.stored);
    // komma is true only for text output while the session's Komma is 1; a workbook always reports
    // false.
    line.set("komma", target.format == ExportFormat::Text && s.Komma == 1);
    if (res.ok)
        line.set("bytes", res.bytes);
    else
        line.set("error", res.error);
    printLine(line.toJsonLine());
    // The exit is 1 if any file failed or the write failed, even when the file was written.
    return failed || !res.ok ? 1 : 0;
}

Registrar reg("export", "measure stored images into one series and export it as text or workbook",
              runExport, kUsage);

}  // namespace
}  // namespace qp::cli
