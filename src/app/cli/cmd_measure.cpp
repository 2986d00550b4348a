// qualiprof-cli measure [--home DIR] [--profile] [--csv | --series] FILE...: measures stored
// sample images exactly as loading them in the main window does, after the same start (settings,
// calibration, exposure controls of the home folder's QUALIPROF.INI).
//
// --series adds each file's measurement to one series of its mode, the way the mode's add
// operation does while the series is switched on (measure_run.h).

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include "app/cli/cli.h"
#include "app/cli/history_options.h"
#include "app/cli/measure_output.h"
#include "app/cli/measure_run.h"
#include "app/cli/measure_series.h"
#include "app/session.h"
#include "core/sample_image.h"

namespace qp::cli {
namespace {

// Printed after parse errors. --record, --sample, --order, --operator and --replaces are listed
// here but are taken out by takeRecordOptions, not by parseArgs.
constexpr const char* kUsage =
    "usage: qualiprof-cli measure [--home DIR] [--profile] [--csv | --series]\n"
    "                             [--flute NAME] [--auto] [--standard ID]\n"
    "                             [--drag X1,Y1,X2,Y2] [--picture FILE.png]\n"
    "                             [--roll-mode roll|rollp|rollbs] FILE...\n"
    "  --home DIR   home folder with QUALIPROF.INI (default: the current folder)\n"
    "  --profile    add the long profile and its smoothed line, or the flute profile\n"
    "               (JSON only)\n"
    "  --standard ID  judge crease results against this crease standard of the database\n"
    "  --csv        one CSV row per file, header first, instead of JSON lines\n"
    "  --flute NAME flute images: choose this flute of the table in force (its material\n"
    "               thickness is added, height and pitch are judged: \"judged\")\n"
    "  --auto       flute images: tick \"AUTO\", the flute nearest the height is chosen\n"
    "  --series     measure the files (all of one mode) into one statistics series and\n"
    "               print it after the files: {\"series\":{\"mode\",\"count\",\"stored\", per\n"
    "               quantity {\"mean\",\"max\",\"min\",\"std\"} in pixels and \"text\" as "
    "shown}}\n"
    "  --drag X1,Y1,X2,Y2\n"
    "               measure embossing images by a drag from (X1,Y1) to (X2,Y2) (image\n"
    "               pixels), as the left mouse button on the image does\n"
    "  --picture FILE.png\n"
    "               write the analysed picture as the main window shows it (one file only)\n"
    "  --roll-mode  press that roll button first (a fresh session measures roll images as roll)\n"
    "  --record     keep each result in the measurement history (\"history_id\": its id)\n"
    "  --sample TEXT, --order TEXT, --operator TEXT, --replaces ID\n"
    "               what the recorded results are of and who measured them; the record\n"
    "               a recorded result corrects\n";

// files keeps the names as given, for the output lines; runMeasure derives absolute paths from
// them in the same order.
struct Options {
    QString home;
    MeasureOptions measure;
    bool csv = false;
    QString picture;
    TCREASETYPE rollMode = CR_BEAD;  // CR_BEAD: no roll button pressed
    bool series = false;
    QStringList files;
};

// Accepts exactly four comma-separated whole numbers, with spaces allowed around each. For
// example, "10, 20,300,40" becomes {10,20,300,40}. drag is set only after all four parse, so a bad
// value leaves it unchanged.
bool parseDrag(const QString& text, MeasureOptions& o) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) return false;
    std::array<int, 4> v{};
    for (int k = 0; k < 4; ++k) {
        bool ok = false;
        v[size_t(k)] = parts[k].trimmed().toInt(&ok);
        if (!ok) return false;
    }
    o.drag = v;
    return true;
}

// Anything not starting with "--" is a file. After a bare "--" every argument is a file, so file
// names beginning with "--" can still be given. Options that take a value check that one follows,
// and the last of a repeated option wins.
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
        } else if (a == QLatin1String("--standard")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("--standard needs a standard ID");
                return false;
            }
            o.measure.standard = args[++i];
        } else if (a == QLatin1String("--roll-mode")) {
            // A missing value reads as an empty string and ends in the same error as a wrong one.
            const QString m = i + 1 < args.size() ? args[++i] : QString();
            if (m == QLatin1String("roll"))
                o.rollMode = CR_ROLL;
            else if (m == QLatin1String("rollp"))
                o.rollMode = CR_ROLLP;
            else if (m == QLatin1String("rollbs"))
                o.rollMode = CR_ROLLBS;
            else {
                error = QStringLiteral("--roll-mode needs roll, rollp or rollbs");
                return false;
            }
        } else if (a == QLatin1String("--csv")) {
            o.csv = true;
        } else if (a == QLatin1String("--picture")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("--picture needs a file name");
                return false;
            }
            o.picture = args[++i];
        } else if (a == QLatin1String("--drag")) {
            if (i + 1 >= args.size() || !parseDrag(args[++i], o.measure)) {
                error = QStringLiteral("--drag needs four whole numbers X1,Y1,X2,Y2");
                return false;
            }
        } else if (a == QLatin1String("--series")) {
            o.series = true;
        } else if (a == QLatin1String("--flute")) {
            // Unlike --home or --standard, --flute also refuses an empty next argument.
            if (i + 1 >= args.size() || args[i + 1].isEmpty()) {
                error = QStringLiteral("--flute needs the name of a flute");
                return false;
            }
            o.measure.flute = args[++i];
        } else if (a == QLatin1String("--auto")) {
            o.measure.autoFlute = true;
        } else {
            error = QStringLiteral("unknown option %1").arg(a);
            return false;
        }
    }
    // Three combined checks run after the loop: there must be at least one file, --picture needs
    // exactly one file, and --series excludes --csv.
    if (o.files.isEmpty()) {
        error = QStringLiteral("no file given");
        return false;
    }
    if (!o.picture.isEmpty() && o.files.size() != 1) {
        error = QStringLiteral("--picture takes the picture of one file");
        return false;
    }
    if (o.csv && o.series) {
        error = QStringLiteral("--series prints JSON lines; it cannot be combined with --csv");
        return false;
    }
    return true;
}

// The order matters: options are parsed, the home folder is checked and the series mode is settled
// before the session starts. The flute choice and AUTO are applied before the first file, so every
// file is measured with them.
int runMeasure(const QStringList& given) {
    QTextStream err(stderr);
    Options o;
    QString error;
    QStringList args = given;
    RecordOptions rec;
    // The record options are taken from the copy first. parseArgs has no case for them and would
    // reject them as unknown.
    if (!takeRecordOptions(args, rec, &error) || !parseArgs(args, o, error)) {
        err << "qualiprof-cli measure: " << error << "\n" << kUsage;
        return 2;
    }
    if (!homeFolderUsable("measure", o.home)) return 2;
    // paths is indexed in step with o.files: each file is measured by its absolute path and
    // reported by the name it was given.
    const QStringList paths = absolutePaths(o.files);
    const QString picture =
        o.picture.isEmpty() ? QString() : QFileInfo(o.picture).absoluteFilePath();
    // A series holds one mode: its files are checked before anything is measured. A file
    // that cannot be read is reported on its own line below.
    TCREASETYPE series = CR_BEAD;
    if (o.series && !seriesOfFiles(paths, series, error)) {
        err << "qualiprof-cli measure: " << error << "\n";
        return 2;
    }

    MeasureRun run(o.home);
    MeasurementSession& s = run.s;
    QStringList problems;
    // A session that cannot start ends with exit 1, after listing every problem it found.
    if (!run.start(problems)) {
        for (const QString& m : problems)
            err << "qualiprof-cli measure: " << m << "\n";
        return 1;
    }
    // An unknown flute lists the flutes of the table in force and exits 2 before anything is
    // measured.
    if (!o.measure.flute.isEmpty() && !s.chooseFlute(o.measure.flute)) {
        err << "qualiprof-cli measure: no flute " << o.measure.flute << " in the table "
            << s.fluteRef.CFLUTES.Name << " (" << FluteNames(s.fluteRef.CFLUTES).join(", ")
            << ")\n";
        return 2;
    }
    if (o.measure.autoFlute) s.FindFluteChange(true);
    // What the start had to tell (a refused setting) is not a measurement.
    for (const QString& m : std::exchange(run.prompts.messages, {}))
        err << "qualiprof-cli measure: warning: " << m << "\n";
    // Flushing puts the start warnings on stderr before any measurement line appears.
    err.flush();
    std::unique_ptr<HistoryRecorder> recorder;
    // The recorder exists only with --record; otherwise the pointer stays null, including when it
    // is passed to forwardRecorded.
    if (rec.record) recorder = std::make_unique<HistoryRecorder>(s.HomeDir, s.cf_inifile);

    // The header and every row use the same column list, so cells stay under their headings.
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
        // As a user would: the roll button first, so a roll image keeps that mode.
        if (o.rollMode != CR_BEAD && s.creasetype != o.rollMode) s.selectMode(o.rollMode);
        // In series mode each file also adds to seriesStats for the one mode checked earlier.
        if (o.series)
            run.measureIntoSeries(o.files[i], paths[i], o.measure, seriesStats, series, r);
        else
            run.measureFile(o.files[i], paths[i], o.measure, r);
        if (recorder) {
            // The context is copied for each file, so each record carries its own absolute source
            // path.
            RecordContext c = rec.context;
            c.source = paths[i];
            recordResult(recorder.get(), s, c, r);
        }
        // A file that fails does not stop the loop. Any record with an "error" key makes the exit
        // code 1 once all files are done.
        failed = failed || r.contains("error");
        if (o.csv) {
            QStringList cells;
            for (const CsvColumn& c : columns)
                cells.append(csvCell(r, c));
            printLine(csvLine(cells));
        } else {
            printLine(r.toJsonLine());
        }
    }
    // The series summary follows the last file line, even when some files failed.
    if (o.series) printLine(seriesLine(seriesStats, series));
    forwardRecorded(recorder.get(), "measure");
    // The picture is the session's last analysed image, which is the one file allowed with
    // --picture. It is written only when that file measured without error, and a failed write
    // exits 1 after the results were already printed.
    if (!picture.isEmpty() && !failed && !s.AnalyseImg.save(picture, "PNG")) {
        err << "qualiprof-cli measure: cannot write " << o.picture << "\n";
        return 1;
    }
    return failed ? 1 : 0;
}

Registrar reg("measure", "measure stored sample images (.QPI) as the main window does", runMeasure,
              kUsage);

}  // namespace
}  // namespace qp::cli
