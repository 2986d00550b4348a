// qualiprof-cli rollstat add|show: the roll statistics files of the home folder. `add` measures
// roll images into a roll series of a roll type, as the roll page does with the series switched
// on, and appends the line a roll report appends; `show` lists a type's rolls or charts one.

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>
#include <utility>

#include "app/cli/cli.h"
#include "app/cli/measure_output.h"
#include "app/cli/measure_run.h"
#include "app/session.h"
#include "results/roll_statistics.h"

namespace qp::cli {
namespace {

// Printed after each parse error, and registered as the command's help.
constexpr const char* kUsage =
    "usage: qualiprof-cli rollstat add [--home DIR] --type ID --roll NUMBER\n"
    "                              [--stamp YYYYMMDD_HHMMSS] FILE.QPI...\n"
    "       qualiprof-cli rollstat show [--home DIR] --type ID [--roll NUMBER]\n"
    "  add    measure the roll images into a series of roll type ID (their measure lines\n"
    "         are printed) and append the series' line to the roll's statistics file, as a\n"
    "         roll report does: {\"rollstat\",\"roll_part\",\"line\",\"count\"}\n"
    "  show   the rolls of type ID: {\"rolls\":[...]}; with --roll the roll's chart series:\n"
    "         {\"height\":[{\"title\",\"points\":[[stamp,value],...]}],\"pitch\",\"reference\"}\n"
    "  --home DIR   home folder with QUALIPROF.INI (default: the current folder)\n"
    "  --stamp      the report's time stamp (default: now)\n";

// hasRoll is separate from roll because an empty roll number is a valid one.
struct Args {
    QString action;
    QString home;
    QString type;
    QString roll;
    bool hasRoll = false;
    QString stamp;
    QStringList files;
};

// The action must come first. --stamp is accepted only for add; for show it falls through to
// "unknown option". Non-option arguments are files for add and an error for show. Of the missing
// required values, only the first is reported.
bool parse(const QStringList& args, Args& a, QString& error) {
    a.home = QDir::currentPath();
    if (args.isEmpty() || (args[0] != QLatin1String("add") && args[0] != QLatin1String("show"))) {
        error = QStringLiteral("add or show expected");
        return false;
    }
    a.action = args[0];
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& o = args[i];
        // Shares i with the loop: it takes the next argument whatever it is and steps past it.
        auto value = [&](QString& into) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 needs a value").arg(o);
                return false;
            }
            into = args[++i];
            return true;
        };
        if (o == QLatin1String("--home")) {
            if (!value(a.home)) return false;
        } else if (o == QLatin1String("--type")) {
            if (!value(a.type)) return false;
        } else if (o == QLatin1String("--roll")) {
            // Any text is a roll number, the empty one too: the file name is made safe.
            if (!value(a.roll)) return false;
            a.hasRoll = true;
        } else if (o == QLatin1String("--stamp") && a.action == QLatin1String("add")) {
            if (!value(a.stamp)) return false;
            if (!isRollStamp(a.stamp)) {
                error = QStringLiteral("--stamp needs YYYYMMDD_HHMMSS, not %1").arg(a.stamp);
                return false;
            }
        } else if (o.startsWith(QLatin1String("--"))) {
            error = QStringLiteral("unknown option %1").arg(o);
            return false;
        } else if (a.action == QLatin1String("add")) {
            a.files.append(o);
        } else {
            error = QStringLiteral("show takes no file");
            return false;
        }
    }
    // --roll is optional for show, where leaving it out lists the rolls instead of charting one.
    if (a.type.isEmpty())
        error = QStringLiteral("--type ID is needed");
    else if (a.action == QLatin1String("add") && !a.hasRoll)
        error = QStringLiteral("--roll NUMBER is needed");
    else if (a.action == QLatin1String("add") && a.files.isEmpty())
        error = QStringLiteral("no file given");
    return error.isEmpty();
}

// Each point pairs a label with a value, up to the shorter of the two lists. titles replace series
// titles by position; series beyond the given titles keep their own, e.g. the fourth of four
// reference series when three titles are given.
QJsonArray seriesJson(const std::vector<TRollSeries>& series, const QStringList& titles = {}) {
    QJsonArray out;
    for (size_t k = 0; k < series.size(); ++k) {
        const TRollSeries& s = series[k];
        QJsonArray points;
        for (size_t p = 0; p < s.values.size() && p < size_t(s.labels.size()); ++p)
            points.append(QJsonArray{s.labels[qsizetype(p)], s.values[p]});
        const QString title = k < size_t(titles.size()) ? titles[qsizetype(k)] : s.title;
        out.append(QJsonObject{{"title", title}, {"points", points}});
    }
    return out;
}

// Prints one error line and gives exit code 1.
int fail(const QString& why) {
    MeasureRecord r;
    r.set("error", why);
    printLine(r.toJsonLine());
    return 1;
}

int run(MeasureRun& m, const Args& a, const QStringList& paths) {
    MeasurementSession& s = m.s;
    // Entry 0 of RollList is not a type (the ids used below start at entry 1), so 0 is refused
    // like a missing type.
    const int index = s.roll.RollList.indexOf(a.type);
    if (index <= 0)
        return fail(QStringLiteral("no roll type %1 in the roll type list").arg(a.type));
    if (a.action == QLatin1String("show")) {
        // The return value is not needed since the list check passed; the call leaves the type
        // selected for the next line.
        s.roll.types.FindMType(a.type);
        const TRoll& type = *s.roll.types.selected();
        if (!a.hasRoll) {
            QJsonArray rolls;
            const QStringList ids = s.roll.RollList.mid(1);
            for (const TRollNumberEntry& e : listRollNumbers(s.ReportsDirname, a.type, ids))
                rolls.append(e.shown);
            MeasureRecord r;
            r.set("rolls", rolls);
            printLine(r.toJsonLine());
            return 0;
        }
        QString error;
        // An empty path means no file name could be formed; error tells why.
        const QString path = rollStatFileToRead(s.ReportsDirname, a.type, a.roll, &error);
        if (path.isEmpty()) return fail(error);
        const TRollChartData d = readRollStatFile(path, type, s.unitFormat());
        MeasureRecord r;
        if (!d.warnings.isEmpty()) r.set("warnings", QJsonArray::fromStringList(d.warnings));
        r.set("height", seriesJson(d.height));
        r.set("pitch", seriesJson(d.pitch));
        r.set("reference", seriesJson(d.reference, {"nominal", "yellow", "red"}));
        printLine(r.toJsonLine());
        return 0;
    }

    // The roll page: a roll mode, the type chosen in the roll list (a new series), the roll
    // number typed, the series switched on; each roll found is added as the capture adds it.
    s.selectMode(CR_ROLL);
    s.RollListSelect(index);
    s.roll.RollNo = a.roll;
    s.stats.RollStatActive = true;
    bool failed = false;
    for (qsizetype i = 0; i < a.files.size(); ++i) {
        MeasureRecord r;
        m.measureFile(a.files[i], paths[i], MeasureOptions{}, r);
        failed = failed || r.contains("error");
        // The count after each file shows how the series grows.
        r.set("count", s.stats.RollStatCount);
        printLine(r.toJsonLine());
    }
    // All files were measured and printed, but nothing is appended when any of them failed.
    if (failed) return fail(QStringLiteral("a file could not be measured: nothing was added"));

    const TRoll& type = *s.roll.types.selected();
    // The default stamp has the same YYYYMMDD_HHMMSS form that --stamp must pass.
    const QString stamp =
        a.stamp.isEmpty() ? QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"))
                          : a.stamp;
    const QString part = rollPart(a.type, a.roll);
    // The line is built from the series gathered above, with the type's number of positions.
    const QString line = rollStatLine(stamp, type.MPosCount, s.stats.RollStatData,
                                      s.stats.RollStatCount, s.unitFormat());
    QString error;
    const QString path = AddRollStatToFile(s.ReportsDirname, a.type, a.roll, line, &error);
    if (path.isEmpty()) return fail(error);
    // The file is read back after appending, so the count covers every line now in it, not just
    // this series.
    const TRollChartData d = readRollStatFile(path, type, s.unitFormat());
    MeasureRecord r;
    // The path is shown relative to the current folder.
    r.set("rollstat", QDir(QDir::currentPath()).relativeFilePath(path));
    r.set("roll_part", part);
    r.set("line", line);
    r.set("count", int(d.reference.front().values.size()));
    printLine(r.toJsonLine());
    return 0;
}

int runRollStat(const QStringList& args) {
    QTextStream err(stderr);
    Args a;
    QString error;
    if (!parse(args, a, error)) {
        err << "qualiprof-cli rollstat: " << error << "\n" << kUsage;
        return 2;
    }
    if (!homeFolderUsable("rollstat", a.home)) return 2;
    const QStringList paths = absolutePaths(a.files);
    MeasureRun m(a.home);
    QStringList problems;
    // Unlike report, a failed start is told on stderr, one line per problem, rather than as a JSON
    // line.
    if (!m.start(problems)) {
        for (const QString& p : problems)
            err << "qualiprof-cli rollstat: " << p << "\n";
        return 1;
    }
    // What the start had to tell (a refused setting) is not a measurement.
    for (const QString& p : std::exchange(m.prompts.messages, {}))
        err << "qualiprof-cli rollstat: warning: " << p << "\n";
    // Flushed so the start-up warnings are out before run prints its JSON lines.
    err.flush();
    return run(m, a, paths);
}

Registrar reg("rollstat", "roll statistics files: add a roll's line, list rolls, chart one",
              runRollStat, kUsage);

}  // namespace
}  // namespace qp::cli
