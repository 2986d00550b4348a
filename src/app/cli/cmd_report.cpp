// qualiprof-cli report: measures stored sample images into the series of their mode, as if the
// samples had been captured one after another with the series on, then presses that page's
// report button. One JSON line tells what was printed and where.

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include "app/cli/cli.h"
#include "app/cli/measure_run.h"
#include "app/cli/measure_series.h"
#include "app/cli/report_json.h"
#include "core/language.h"
#include "core/sample_image.h"
#include "results/result_labels.h"
#include "results/roll_statistics.h"
#include "results/roll_wear.h"

namespace qp::cli {
namespace {

// Printed after every parse error, and registered as the command's help. The exit codes it lists
// are the returns of runReport: 2 for usage, an unusable home, or an unknown roll type, flute or
// standard; 1 for every path through fail.
constexpr const char* kUsage =
    "usage: qualiprof-cli report [--home DIR] [--out FILE.pdf] [--comment TEXT]\n"
    "                            [--time YYYY-MM-DDTHH:MM:SS] [--flute NAME] [--standard ID]\n"
    "                            [--roll-type ID --roll-number TEXT] [--layout] FILE.QPI...\n"
    "       qualiprof-cli report [--home DIR] [--out FILE.pdf] [--time ...] [--layout]\n"
    "                            --roll-statistics ID --roll-number TEXT\n"
    "  --home DIR       home folder with QUALIPROF.INI (default: the current folder)\n"
    "  --out FILE.pdf   write the report there instead of the program's report folder\n"
    "  --comment TEXT   the text typed into the comment window (default: as preset)\n"
    "  --time T         the moment the button was pressed (default: now)\n"
    "  --flute NAME     the flute chosen on the page (washboard: the reference flute)\n"
    "  --standard ID    the crease standard chosen on the crease page\n"
    "  --roll-type ID --roll-number TEXT\n"
    "                   the roll type chosen and the roll number typed on the roll page\n"
    "  --layout         add every placed element (\"elements\")\n"
    "  --roll-statistics ID\n"
    "                   the roll statistics report of roll type ID and roll number TEXT, from\n"
    "                   its statistics file (no sample images)\n"
    "The files (washboard, flute, crease or roll images, all of one mode) are measured in\n"
    "order into the series of their mode; then the report of that page is written.\n"
    "One JSON line: \"file\",\"report\",\"kind\",\"mode\",\"count\",\"pages\",\"stamp\",\n"
    "\"date_text\",\"title\",\"comment\",\"grids\",\"measurements\",\"warnings\" or \"error\".\n"
    "Exit 0 written; 1 a file or the report failed (nothing written); 2 usage.\n";

// Filled by parseArgs. The two optionals tell "not given" apart from "given empty". An empty
// --comment still replaces the preset comment, and an empty --roll-number still counts for the
// checks on the two command forms.
struct Options {
    QString home;
    QString out;
    std::optional<QString> comment;
    QString time;
    QString flute;
    QString standard;
    QString rollType;
    std::optional<QString> rollNumber;
    QString rollStatistics;
    bool layout = false;
    QStringList files;
};

// Any argument that does not start with -- is a file, and after a bare -- every argument is a
// file. A valued option takes the next argument whatever it looks like: "--comment --layout" sets
// the comment to "--layout". After the loop the two command forms are checked against each other,
// then the --time shape, then the --out suffix. On failure it returns false with a one-line
// reason.
bool parseArgs(const QStringList& args, Options& o, QString& error) {
    // Set before the loop so that a later --home overrides it.
    o.home = QDir::currentPath();
    bool onlyFiles = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (onlyFiles || !a.startsWith(QLatin1String("--"))) {
            o.files.append(a);
            continue;
        }
        if (a == QLatin1String("--")) {
            onlyFiles = true;
            continue;
        }
        if (a == QLatin1String("--layout")) {
            o.layout = true;
            continue;
        }
        // A repeated option keeps its last value, since each occurrence simply assigns again.
        const QStringList valued = {"--home",      "--out",         "--comment",
                                    "--time",      "--flute",       "--standard",
                                    "--roll-type", "--roll-number", "--roll-statistics"};
        if (!valued.contains(a)) {
            error = QStringLiteral("unknown option %1").arg(a);
            return false;
        }
        if (i + 1 >= args.size()) {
            error = QStringLiteral("%1 needs a value").arg(a);
            return false;
        }
        const QString v = args[++i];
        // Only --roll-number reaches the final else, because valued holds no other name.
        if (a == QLatin1String("--home"))
            o.home = v;
        else if (a == QLatin1String("--out"))
            o.out = v;
        else if (a == QLatin1String("--comment"))
            o.comment = v;
        else if (a == QLatin1String("--time"))
            o.time = v;
        else if (a == QLatin1String("--flute"))
            o.flute = v;
        else if (a == QLatin1String("--standard"))
            o.standard = v;
        else if (a == QLatin1String("--roll-type"))
            o.rollType = v;
        else if (a == QLatin1String("--roll-statistics"))
            o.rollStatistics = v;
        else
            o.rollNumber = v;
    }
    // The statistics form reads a stored file, so sample images and --roll-type are refused, and
    // --roll-number is required to name the roll.
    if (!o.rollStatistics.isEmpty()) {
        if (!o.files.isEmpty() || !o.rollType.isEmpty()) {
            error = QStringLiteral("--roll-statistics takes no sample images and no --roll-type");
            return false;
        }
        if (!o.rollNumber) {
            error = QStringLiteral("--roll-statistics needs --roll-number");
            return false;
        }
    } else if (o.files.isEmpty()) {
        error = QStringLiteral("no file given");
        return false;
    } else if (o.rollNumber && o.rollType.isEmpty()) {
        error = QStringLiteral("--roll-number goes with --roll-type");
        return false;
    }
    if (!o.time.isEmpty()) {
        const QDateTime t = QDateTime::fromString(o.time, Qt::ISODate);
        // Qt::ISODate also parses longer forms, such as one with a zone suffix. The exact length
        // of 19 admits only YYYY-MM-DDTHH:MM:SS.
        if (!t.isValid() || o.time.size() != 19) {
            error = QStringLiteral("--time needs YYYY-MM-DDTHH:MM:SS");
            return false;
        }
    }
    // The suffix is compared in lower case, so "a.PDF" passes, while a name with no suffix fails.
    if (!o.out.isEmpty() && QFileInfo(o.out).suffix().toLower() != QLatin1String("pdf")) {
        error = QStringLiteral("--out needs a file name ending in .pdf");
        return false;
    }
    return true;
}

// Maps the series to the report kind used both for CreatePDF and for TReportKind: washboard 0,
// flute 1, crease 2. Every other series gives 3, which runReport sends to the roll report button
// instead of CreatePDF.
int kindOfSeries(TCREASETYPE series) {
    switch (series) {
        case CR_WASHBOARD:
            return 0;
        case CR_FLUTE:
            return 1;
        case CR_CREASE:
            return 2;
        default:
            return 3;
    }
}

// Prints the error as one JSON line, with the per-file measure lines when there are any, and gives
// exit code 1.
int fail(const QString& error, const QJsonArray& measurements = {}) {
    QJsonObject o;
    o.insert("error", error);
    if (!measurements.isEmpty()) o.insert("measurements", measurements);
    printLine(QJsonDocument(o).toJson(QJsonDocument::Compact));
    return 1;
}

// The roll statistics window with the roll type and roll number chosen, its report button.
int rollStatisticsReport(MeasurementSession& s, const Options& o, const QDateTime& pressed,
                         QStringList warnings) {
    // On success FindMType leaves the type selected, and the next line reads it through
    // selected(). An unknown type is a usage error (exit 2), as in the sample form.
    if (!s.roll.types.FindMType(o.rollStatistics)) {
        QTextStream(stderr) << "qualiprof-cli report: no roll type " << o.rollStatistics
                            << " in the roll type list\n";
        return 2;
    }
    const TRoll& type = *s.roll.types.selected();
    const QString part = rollPart(type.ID, *o.rollNumber);
    QString error;
    // An empty name means no file name could be formed, with error telling why. The isFile check
    // after it separates a roll that has no statistics file yet.
    const QString file = rollStatFileToRead(s.ReportsDirname, type.ID, *o.rollNumber, &error);
    if (file.isEmpty()) return fail(error);
    if (!QFileInfo(file).isFile())
        return fail(QStringLiteral("there is no roll statistics file %1")
                        .arg(QDir::toNativeSeparators(file)));
    // Each text line is a ROLLREF language label, a space and the value. Flute height and pitch
    // are printed with three decimals, so an FH of 3.6 becomes "3.600".
    TRollStatisticsReport content;
    content.rollLine = LanguageText(QStringLiteral("ROLLREF"), 1) + QLatin1Char(' ') + part;
    content.fluteName = LanguageText(QStringLiteral("ROLLREF"), 7) + QLatin1Char(' ') + type.Flute;
    content.fluteHeight = LanguageText(QStringLiteral("ROLLREF"), 8) + QLatin1Char(' ') +
                          QString::number(type.FH, 'f', 3);
    content.flutePitch = LanguageText(QStringLiteral("ROLLREF"), 9) + QLatin1Char(' ') +
                         QString::number(type.FR, 'f', 3);
    content.data = readRollStatFile(file, type, s.unitFormat());
    // Problems found while reading the statistics file join the start-up warnings in the JSON
    // line.
    warnings += content.data.warnings;
    content.typePicture = DrawRoll(LoadRollPicture(s.HomeDir), type.W, rollPositions(type), -1,
                                   RollChartWearColours(type, content.data, s.unitFormat()));
    content.heightTitle = LanguageText(QStringLiteral("ROLLREF"), 8);
    content.pitchTitle = LanguageText(QStringLiteral("ROLLREF"), 9);
    // An empty return means nothing was written; reports.lastError holds the reason.
    const QString written = s.CreateRollStatisticsReport(content, type.ID, pressed);
    if (written.isEmpty()) return fail(s.reports.lastError);
    warnings += s.reports.warnings;
    QJsonObject line = reportLine(s, s.stats, TReportKind::RollStatistics, written,
                                  ReportStamp(pressed), o.layout);
    // The count is the number of labels in the first reference series, or 0 when the file gave no
    // reference series.
    line.insert("count",
                content.data.reference.empty() ? 0 : int(content.data.reference[0].labels.size()));
    line.insert("title",
                s.ProductName + QLatin1Char(' ') + LanguageText(QStringLiteral("MAINPANEL"), 5));
    // Always an empty comment, since no comment text is taken in this form.
    line.insert("comment", QString());
    line.insert("warnings", QJsonArray::fromStringList(warnings));
    printLine(QJsonDocument(line).toJson(QJsonDocument::Compact));
    return 0;
}

// Usage problems, an unusable home and files of mixed or unknown mode all end with exit 2 before
// the session starts. Everything after the start reports through fail or the final JSON line.
int runReport(const QStringList& args) {
    QTextStream err(stderr);
    Options o;
    QString error;
    if (!parseArgs(args, o, error)) {
        err << "qualiprof-cli report: " << error << "\n" << kUsage;
        return 2;
    }
    if (!homeFolderUsable("report", o.home)) return 2;
    // paths and o.files stay index for index: the given names go into the measure lines, and the
    // absolute paths are what gets opened.
    const QStringList paths = absolutePaths(o.files);
    const QString out = o.out.isEmpty() ? QString() : QFileInfo(o.out).absoluteFilePath();
    // CR_BEAD stands for "no series". It is tested again after the measurements, where it still
    // means no file could be read.
    TCREASETYPE series = CR_BEAD;
    if (!seriesOfFiles(paths, series, error)) {
        err << "qualiprof-cli report: " << error << "\n";
        return 2;
    }
    // parseArgs already checked the format, so this parse yields a valid moment.
    const QDateTime pressed = o.time.isEmpty() ? QDateTime::currentDateTime()
                                               : QDateTime::fromString(o.time, Qt::ISODate);

    MeasureRun run(o.home);
    MeasurementSession& s = run.s;
    QStringList problems;
    if (!run.start(problems)) return fail(problems.join(QLatin1Char(' ')));
    // Start-up messages move into warnings and the prompt list is emptied, so what the later steps
    // report is collected on its own.
    QStringList warnings = std::exchange(run.prompts.messages, {});
    s.LoadReportFiles();
    s.reports.outFile = out;
    // The statistics form ends here; no sample file is measured.
    if (!o.rollStatistics.isEmpty()) return rollStatisticsReport(s, o, pressed, warnings);

    // The roll type first: choosing it starts a new roll series with its positions.
    if (!o.rollType.isEmpty()) {
        const int index = int(s.roll.RollList.indexOf(o.rollType));
        // Entry 0 of RollList is not a roll type (the rollstat command lists types from entry 1),
        // so index 0 is refused like a missing one.
        if (index <= 0) {
            err << "qualiprof-cli report: no roll type " << o.rollType
                << " in the roll type list\n";
            return 2;
        }
        // This runs before the copy into stats below, which takes the chosen type's RollPositions.
        s.RollListSelect(index);
    }
    if (o.rollNumber) s.roll.RollNo = *o.rollNumber;

    int fluteIndex = -1;
    if (!o.flute.isEmpty()) {
        // The flute is checked before any file is measured, so an unknown name exits 2 without
        // measuring.
        fluteIndex = int(FluteNames(s.fluteRef.CFLUTES).indexOf(o.flute));
        if (fluteIndex < 0) {
            err << "qualiprof-cli report: no flute " << o.flute << " in the table "
                << s.fluteRef.CFLUTES.Name << "\n";
            return 2;
        }
        // A flute's material is part of every height of the series, as on the page.
        if (series == CR_FLUTE) s.chooseFlute(o.flute);
    }

    // The captures go into a fresh series that starts from the chosen positions. It replaces
    // s.stats only after every file succeeded, so a failed file leaves the session's series as it
    // was.
    TStatistics stats;
    stats.RollPositions = s.stats.RollPositions;
    QJsonArray measurements;
    bool failed = false;
    for (qsizetype i = 0; i < o.files.size(); ++i) {
        MeasureRecord r;
        run.measureIntoSeries(o.files[i], paths[i], MeasureOptions{}, stats, series, r);
        // Every file is measured even after a failure, so each one gets its line in measurements.
        failed = failed || r.contains("error");
        // The record's own JSON line is parsed back so that it can be nested in the output object.
        measurements.append(QJsonDocument::fromJson(r.toJsonLine()).object());
    }
    if (failed)
        return fail(QStringLiteral("a file could not be measured; no report was written"),
                    measurements);
    if (series == CR_BEAD) return fail(QStringLiteral("no file could be read"), measurements);
    // The series as the page holds it after the captures, switched on.
    s.stats = stats;

    if (fluteIndex >= 0) {
        // A flute series already had its flute chosen before measuring. Washboard picks the
        // reference flute by list index, and any other mode picks the flute by name after the
        // series is in place.
        if (series == CR_WASHBOARD)
            s.WBEFlutelistChange(fluteIndex);
        else if (series != CR_FLUTE)
            s.chooseFlute(o.flute);
    }
    if (!o.standard.isEmpty()) {
        const int index = int(s.crease.StandardIDCombo.indexOf(o.standard));
        // The same rule as the roll list: index 0 is not a standard ID.
        if (index <= 0) {
            err << "qualiprof-cli report: no crease standard " << o.standard
                << " in the database\n";
            return 2;
        }
        s.StandardIDComboChange(index);
    }

    // The answer the silent prompts give when the comment window opens. Without --comment the
    // preset text stays.
    if (o.comment) run.prompts.commentAnswer = *o.comment;
    const int kind = kindOfSeries(series);
    // reportLine receives the series as it stood when the button was pressed, not as the report
    // call leaves s.stats.
    const TStatistics before = s.stats;
    const QString file =
        kind == 3 ? s.CreateRollPDFReportbtnClick(pressed) : s.CreatePDF(kind, pressed);
    if (file.isEmpty()) return fail(s.reports.lastError, measurements);

    warnings += s.reports.warnings;
    QJsonObject line =
        reportLine(s, before, TReportKind(kind), file, ReportStamp(pressed), o.layout);
    line.insert("mode", seriesName(series));
    line.insert("measurements", measurements);
    line.insert("warnings", QJsonArray::fromStringList(warnings));
    printLine(QJsonDocument(line).toJson(QJsonDocument::Compact));
    return 0;
}

// Registers the command's name, summary, handler and usage at static initialisation.
Registrar reg("report", "measure stored sample images into a series and write its PDF report",
              runReport, kUsage);

}  // namespace
}  // namespace qp::cli
