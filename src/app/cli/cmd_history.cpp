// qualiprof-cli history list|stats|sync: the measurement history of a home folder. list prints
// its records (JSON lines, or CSV), stats the control-chart statistics of one quantity of one
// mode, sync forwards the records waiting for the plant database.

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>
#include <QTimeZone>
#include <cstdio>

#include "app/cli/cli.h"
#include "app/cli/measure_output.h"
#include "core/config_files.h"
#include "core/inifile.h"
#include "core/settings_keys.h"
#include "history/control_chart.h"
#include "history/history_export.h"
#include "history/history_store.h"
#include "history/plant_database.h"

namespace qp::cli {
namespace {

using namespace qp::history;

// Printed to stderr after every parse error and handed to the Registrar below as the help of
// "history". Keep it in step with parse(), which accepts exactly these options for each action.
constexpr const char* kUsage =
    "usage: qualiprof-cli history list [--home DIR] [filters] [--csv]\n"
    "       qualiprof-cli history stats [--home DIR] --mode M --quantity Q [filters]\n"
    "       qualiprof-cli history sync [--home DIR]\n"
    "  list   the records in time order, one JSON line each: \"id\", \"time\", \"mode\",\n"
    "         \"sample\", \"order\", \"operator\", \"values\" {quantity: mm}, \"judged\"\n"
    "         {quantity: \"in\"|\"out\"|null}, \"simulated\", ...; --csv: a table\n"
    "  stats  individuals chart of one quantity: \"n\", \"mean\", \"std\", \"min\", \"max\",\n"
    "         \"ucl\", \"lcl\" (mean +- 3 sigma, sigma from the mean moving range), \"cp\",\n"
    "         \"cpk\" (against the tolerance in force; null when not defined) and\n"
    "         \"violations\" [{\"index\", \"id\", \"rule\"}] of the run rules 1-4\n"
    "  sync   forwards the records waiting for the plant database (HISTORYDB) and prints\n"
    "         {\"forwarded\", \"waiting\"}\n"
    "filters:\n"
    "  --mode M        washboard, flute, crease, embossing, roll, rollp, rollbs\n"
    "  --since T, --until T  ISO 8601 date or date and time (local time unless it says\n"
    "                  otherwise; a date alone for --until takes the whole day)\n"
    "  --sample TEXT, --order TEXT, --operator TEXT, --instrument TEXT\n"
    "                  records whose field contains the text (any case)\n"
    "  --home DIR      home folder (default: the current folder)\n"
    "quantities: wbe, height, pitch, flutes_per_m, width, width2, symmetry, cavity (mm, mm2, "
    "1/m)\n";

// Writes the message to stderr behind the command prefix and returns the code, so callers can
// write return fail(...). The default 2 marks bad usage; store failures pass 1.
int fail(const QString& message, int code = 2) {
    QTextStream(stderr) << "qualiprof-cli history: " << message << "\n";
    return code;
}

// A full ISO date and time is tried first, then a date alone. endOfDay picks the last moment of
// that day, so a date alone given to --until still includes everything measured on that day. With
// startOfDay it would drop that whole day.
bool parseTime(const QString& text, bool endOfDay, QDateTime& t) {
    t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (t.isValid()) return true;
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (!d.isValid()) return false;
    t = endOfDay ? d.endOfDay() : d.startOfDay();
    return true;
}

// action is one of list, stats or sync once parse() succeeds. quantity is set only for stats.
// filter goes unchanged to the store.
struct Args {
    QString action, home, quantity;
    HistoryFilter filter;
    bool csv = false;
};

// The first argument picks the action. Each option is accepted only for the actions that use it:
// --csv only for list, --quantity only for stats, and the filters not for sync. An option given to
// the wrong action falls through to "unknown option". If an option is repeated, the last value
// wins.
bool parse(const QStringList& args, Args& a, QString& error) {
    a.home = QDir::currentPath();
    if (args.isEmpty() || !QStringList{"list", "stats", "sync"}.contains(args[0])) {
        error = QStringLiteral("list, stats or sync expected");
        return false;
    }
    a.action = args[0];
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& o = args[i];
        // --csv takes no value, so it is tested before the value check; otherwise it would swallow
        // the next argument.
        if (o == QLatin1String("--csv") && a.action == QLatin1String("list")) {
            a.csv = true;
            continue;
        }
        // Every other option needs a following value. A trailing option without one, even an
        // unknown one, is reported as needing a value.
        if (i + 1 >= args.size()) {
            error = QStringLiteral("%1 needs a value").arg(o);
            return false;
        }
        // Pre-incrementing i consumes the value, so the loop does not read it again as an option.
        const QString v = args[++i];
        const bool filters = a.action != QLatin1String("sync");
        if (o == QLatin1String("--home")) {
            a.home = v;
        } else if (o == QLatin1String("--mode") && filters) {
            a.filter.mode = v;
        } else if (o == QLatin1String("--quantity") && a.action == QLatin1String("stats")) {
            a.quantity = v;
        } else if ((o == QLatin1String("--since") || o == QLatin1String("--until")) && filters) {
            // Binding a reference to since or until lets one parse path serve both bounds.
            QDateTime& t = o == QLatin1String("--since") ? a.filter.since : a.filter.until;
            if (!parseTime(v, o == QLatin1String("--until"), t)) {
                error = QStringLiteral("%1 needs an ISO 8601 date or date and time").arg(o);
                return false;
            }
        } else if (o == QLatin1String("--sample") && filters) {
            a.filter.sample = v;
        } else if (o == QLatin1String("--order") && filters) {
            a.filter.order = v;
        } else if (o == QLatin1String("--operator") && filters) {
            a.filter.operatorName = v;
        } else if (o == QLatin1String("--instrument") && filters) {
            a.filter.instrument = v;
        } else {
            error = QStringLiteral("unknown option %1").arg(o);
            return false;
        }
    }
    // stats needs both a mode and a quantity to pick one series; list runs with no filters at all.
    if (a.action == QLatin1String("stats") && (a.filter.mode.isEmpty() || a.quantity.isEmpty())) {
        error = QStringLiteral("stats needs --mode and --quantity");
        return false;
    }
    return true;
}

// Statistics that hasValue rejects print as JSON null instead of a number, as the usage promises
// for cp and cpk.
QJsonValue number(double v) {
    return hasValue(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
}

// A history that was never written is empty; anything else that cannot be read is an error.
bool openHistory(const QString& home, HistoryStore& store, bool& none, int& code) {
    const QString path = historyDatabasePath(home);
    // A missing file is reported through none and never opened; the callers then treat the history
    // as empty.
    none = !QFileInfo(path).exists();
    if (none) return true;
    // A history that exists but cannot be opened ends with exit 1, which sets it apart from usage
    // errors (2).
    if (store.open(path, true) != HistoryStore::OpenStatus::Open) {
        code = fail(store.lastError(), 1);
        return false;
    }
    return true;
}

int list(const Args& a) {
    HistoryStore store;
    bool none = false;
    int code = 0;
    if (!openHistory(a.home, store, none, code)) return code;
    if (!a.csv) {
        // With no history, the JSON form prints nothing and exits 0.
        if (none) return 0;
        // C stdio output still buffered is flushed first, because the QFile below writes to the
        // same stdout through its own handle and could otherwise overtake it.
        std::fflush(stdout);
        QFile out;
        out.open(stdout, QIODevice::WriteOnly);
        if (!store.writeListLines(a.filter, out)) return fail(store.lastError(), 1);
        out.flush();
        return 0;
    }
    QList<HistoryRecord> records;
    // The CSV form loads the matching records into memory, sorted by time, before formatting them.
    if (!none) records = store.records(a.filter, 0, -1, HistorySort::Time, false);
    const QByteArray csv = historyCsv(records);
    // The CSV bytes are written unchanged with fwrite, then flushed.
    std::fwrite(csv.constData(), 1, size_t(csv.size()), stdout);
    std::fflush(stdout);
    return 0;
}

int stats(const Args& a) {
    HistoryStore store;
    bool none = false;
    int code = 0;
    if (!openHistory(a.home, store, none, code)) return code;
    // A missing history gives an empty series; the chart is still computed and one line is still
    // printed.
    const QuantitySeries s = none ? QuantitySeries{} : store.series(a.filter, a.quantity);
    const ControlChart c = individualsChart(s.values, s.lower, s.upper);
    MeasureRecord r;
    r.set("mode", a.filter.mode);
    r.set("quantity", a.quantity);
    r.set("unit", s.unit.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s.unit));
    r.set("n", c.n);
    r.set("mean", number(c.mean));
    r.set("std", number(c.std));
    r.set("min", number(c.min));
    r.set("max", number(c.max));
    r.set("ucl", number(c.ucl));
    r.set("lcl", number(c.lcl));
    r.set("cp", number(c.cp));
    r.set("cpk", number(c.cpk));
    r.set("lower", number(s.lower));
    r.set("upper", number(s.upper));
    // A drifting process breaks a rule at most points: the list is written directly.
    r.set("violations", QJsonArray());
    // The line holds an empty violations array; the hits are spliced into it afterwards.
    QByteArray line = r.toJsonLine();
    QByteArray v;
    // Reserving about 72 bytes per hit avoids repeated growth when a long list of rule breaks is
    // written.
    v.reserve(c.violations.size() * 72);
    for (const RunRuleHit& h : c.violations) {
        // A comma goes before every hit but the first.
        v += v.isEmpty() ? "{\"index\":" : ",{\"index\":";
        v += QByteArray::number(h.index) + ",\"id\":" + jsonText(s.ids.value(h.index)) +
             ",\"rule\":" + QByteArray::number(int(h.rule)) + '}';
    }
    // lastIndexOf assumes the violations array is the last "[]" in the line. at + 1 is just past
    // '[', so the hits land inside the brackets.
    const qsizetype at = line.lastIndexOf("[]");
    line.insert(at + 1, v);
    printLine(line);
    return 0;
}

// The plant database address comes from HISTORYDB in the home folder's ini. An empty address is a
// usage failure (exit 2). A history that was never written needs no forwarding and prints zeros.
int sync(const Args& a) {
    const QString uri = readText(IniFile(homeIniPath(a.home)), keys::HISTORYDB).trimmed();
    if (uri.isEmpty())
        return fail(
            "no plant database is set (key HISTORYDB in section QUALIPROF of "
            "QUALIPROF.INI)");
    const QString path = historyDatabasePath(a.home);
    if (!QFileInfo(path).exists()) {
        printLine(R"({"forwarded":0,"waiting":0})");
        return 0;
    }
    QString error;
    // forwardWaiting returns the number of records sent, or a negative value with error filled in.
    const int sent = forwardWaiting(path, uri, &error);
    HistoryStore store;
    int waiting = -1;
    // The history is reopened to count what is still waiting. If it cannot be opened, "waiting" is
    // printed as -1.
    if (store.open(path, true) == HistoryStore::OpenStatus::Open) waiting = store.waitingCount();
    MeasureRecord r;
    // On failure "forwarded" prints as 0 rather than the negative code.
    r.set("forwarded", std::max(sent, 0));
    r.set("waiting", waiting);
    if (sent < 0) r.set("error", error);
    printLine(r.toJsonLine());
    // The JSON line is printed even on failure; the error then goes to stderr as well, with exit
    // 1.
    if (sent < 0) return fail(error, 1);
    return 0;
}

// Parse errors print the reason and the whole usage, with exit 2. The home folder is checked
// before any action runs. Because parse() accepts only three actions, whatever is not list or
// stats is sync.
int runHistory(const QStringList& args) {
    Args a;
    QString error;
    if (!parse(args, a, error)) {
        QTextStream(stderr) << "qualiprof-cli history: " << error << "\n" << kUsage;
        return 2;
    }
    if (!homeFolderUsable("history", a.home)) return 2;
    if (a.action == QLatin1String("list")) return list(a);
    if (a.action == QLatin1String("stats")) return stats(a);
    return sync(a);
}

// Registers the command under "history" during static initialisation, with its summary and usage.
Registrar reg("history", "the measurement history: list, stats, sync (history --help)", runHistory,
              kUsage);

}  // namespace
}  // namespace qp::cli
