// qualiprof-cli measure [--home DIR] [--profile] [--csv | --series] FILE...: measures stored
// sample images exactly as loading them in the main window does, after the same start (settings,
// calibration, exposure controls of the home folder's QUALIPROF.INI).
//
// --series adds each file's measurement to one series of its mode, the way the mode's add
// operation does while the series is switched on. The series is held apart from the session's
// own: loading a file enters its mode as in the window, and entering a mode restarts that mode's
// series there, which must not end the series being built from several files.

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include "app/cli/cli.h"
#include "app/cli/measure_output.h"
#include "app/cli/measure_series.h"
#include "app/session.h"
#include "core/sample_image.h"

namespace qp::cli {
namespace {

constexpr const char* kUsage =
    "usage: qualiprof-cli measure [--home DIR] [--profile] [--csv | --series] FILE...\n"
    "  --home DIR   home folder with QUALIPROF.INI (default: the current folder)\n"
    "  --profile    add the long profile and its smoothed line (JSON only)\n"
    "  --csv        one CSV row per file, header first, instead of JSON lines\n"
    "  --series     measure the files (all of one mode) into one statistics series and\n"
    "               print it after the files: {\"series\":{\"mode\",\"count\",\"stored\", per\n"
    "               quantity {\"mean\",\"max\",\"min\",\"std\"} in pixels and \"text\" as "
    "shown}}\n";

struct Options {
    QString home;
    MeasureOptions measure;
    bool csv = false;
    bool series = false;
    QStringList files;
};

bool parseArgs(const QStringList& args, Options& o, QString& error) {
    o.home = QDir::currentPath();
    bool onlyFiles = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (onlyFiles || !a.startsWith(QLatin1String("--"))) {
            o.files.append(a);
        } else if (a == QLatin1String("--")) {
            onlyFiles = true;
        } else if (a == QLatin1String("--home")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("--home needs a folder");
                return false;
            }
            o.home = args[++i];
        } else if (a == QLatin1String("--profile")) {
            o.measure.profile = true;
        } else if (a == QLatin1String("--csv")) {
            o.csv = true;
        } else if (a == QLatin1String("--series")) {
            o.series = true;
        } else {
            error = QStringLiteral("unknown option %1").arg(a);
            return false;
        }
    }
    if (o.files.isEmpty()) {
        error = QStringLiteral("no file given");
        return false;
    }
    if (o.csv && o.series) {
        error = QStringLiteral("--series prints JSON lines; it cannot be combined with --csv");
        return false;
    }
    return true;
}

// Stored images need no instrument. Its button counts as released, so the start does not
// wait for a button that cannot be read.
class NoInstrument : public NoCamera {
  public:
    int CheckKey() override { return 0; }
};

// The last message the session showed for a file, as the reason of its failure.
QString lastMessage(const SilentPrompts& prompts, qsizetype before, const QString& fallback) {
    return prompts.messages.size() > before ? prompts.messages.last() : fallback;
}

void measureFile(MeasurementSession& s, SilentPrompts& prompts, const QString& shown,
                 const QString& path, const MeasureOptions& opts, MeasureRecord& r) {
    r.set("file", shown);
    if (!QFileInfo(path).isFile()) {
        r.set("error", QStringLiteral("no such file"));
        return;
    }
    if (QFileInfo(path).suffix().toUpper() != QLatin1String("QPI")) {
        // The main window loads only ".QPI" files; anything else would measure nothing.
        r.set("error", QStringLiteral("not a .QPI sample image"));
        return;
    }
    const qsizetype before = prompts.messages.size();
    const LoadResult res = s.loadSampleImage(path);
    if (res != LoadResult::Loaded) {
        r.set("error", lastMessage(prompts, before, QStringLiteral("the file could not be read")));
        return;
    }
    const int marker = ReadModeMarker(s.ibmp);
    r.set("marker", marker);
    r.set("mode", modeName(marker));
    r.set("unit", s.unitFormat().unitName());
    if (const MeasureFields* f = measureFieldsFor(marker)) f->fill(s, opts, r);
}

int runMeasure(const QStringList& args) {
    QTextStream err(stderr);
    Options o;
    QString error;
    if (!parseArgs(args, o, error)) {
        err << "qualiprof-cli measure: " << error << "\n" << kUsage;
        return 2;
    }
    if (!QFileInfo(o.home).isDir()) {
        err << "qualiprof-cli measure: " << o.home << " is not a folder\n";
        return 2;
    }
    // File names are taken relative to where the command was started; the session works in
    // the home folder, as the program does.
    QStringList paths;
    for (const QString& f : o.files)
        paths.append(QFileInfo(f).absoluteFilePath());
    // A series holds one mode: its files are checked before anything is measured. A file
    // that cannot be read is reported on its own line below.
    TCREASETYPE series = CR_BEAD;
    if (o.series) {
        for (const QString& p : paths) {
            SampleInfo info;
            if (!ReadSampleInfo(p, info)) continue;
            const TCREASETYPE kind = seriesOfMarker(info.marker);
            if (kind == CR_BEAD) {
                err << "qualiprof-cli measure: " << QDir::toNativeSeparators(p) << " is a "
                    << modeName(info.marker) << " image; that mode keeps no series\n";
                return 2;
            }
            if (series != CR_BEAD && kind != series) {
                err << "qualiprof-cli measure: a series holds one mode; "
                    << QDir::toNativeSeparators(p) << " is " << seriesName(kind)
                    << ", the files before it are " << seriesName(series) << "\n";
                return 2;
            }
            series = kind;
        }
    }

    const QString startDir = QDir::currentPath();
    QDir::setCurrent(o.home);

    MeasurementSession s;
    SilentPrompts prompts;
    s.setPrompts(&prompts);
    s.setCamera(std::make_unique<NoInstrument>());
    s.FormCreate();
    if (!s.FormActivate()) {
        for (const QString& m : prompts.messages)
            err << "qualiprof-cli measure: " << m << "\n";
        QDir::setCurrent(startDir);
        return 1;
    }

    const QList<CsvColumn> columns = allCsvColumns();
    if (o.csv) {
        QStringList header;
        for (const CsvColumn& c : columns)
            header.append(c.name);
        printLine(csvLine(header));
    }
    bool failed = false;
    TStatistics seriesStats;
    for (qsizetype i = 0; i < o.files.size(); ++i) {
        MeasureRecord r;
        measureFile(s, prompts, o.files[i], paths[i], o.measure, r);
        failed = failed || r.contains("error");
        if (o.series && !r.contains("error"))
            r.set("added", s.addCurrentMeasurement(seriesStats, series));
        if (o.csv) {
            QStringList cells;
            for (const CsvColumn& c : columns)
                cells.append(csvCell(r, c));
            printLine(csvLine(cells));
        } else {
            printLine(r.toJsonLine());
        }
    }
    if (o.series) printLine(seriesLine(seriesStats, series));
    QDir::setCurrent(startDir);
    return failed ? 1 : 0;
}

Registrar reg("measure", "measure stored sample images (.QPI) as the main window does", runMeasure);

}  // namespace
}  // namespace qp::cli
