/*
 * Splits the measurement-history options off a command's arguments, records measured results and
 * forwards the waiting records. takeRecordOptions runs first and leaves every other argument in
 * place for the command's own parser. recordResult is then called once per result with the context
 * filled in, and forwardRecorded once at the command's end. A null recorder makes both later calls
 * do nothing.
 */
#include "app/cli/history_options.h"

#include <QTextStream>

namespace qp::cli {

// Unknown arguments are kept in their order. A bare -- and everything after it are kept unread.
// Example: "--sample A1 x.qpi" without --record fails; with --record, args becomes "x.qpi".
// --replaces also counts as a text that needs --record.
bool takeRecordOptions(QStringList& args, RecordOptions& o, QString* error) {
    QStringList rest;
    bool texts = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--")) {
            // mid(i) keeps the -- itself, so the command's parser still sees it.
            rest << args.mid(i);
            break;
        }
        QString* target = nullptr;
        QString what;
        if (a == QLatin1String("--record")) {
            o.record = true;
            continue;
        } else if (a == QLatin1String("--sample")) {
            target = &o.context.sample, what = QStringLiteral("sample ID");
        } else if (a == QLatin1String("--order")) {
            target = &o.context.order, what = QStringLiteral("order");
        } else if (a == QLatin1String("--operator")) {
            target = &o.context.operatorName, what = QStringLiteral("operator");
        } else if (a == QLatin1String("--replaces")) {
            target = &o.context.replaces, what = QStringLiteral("id of the corrected record");
        } else {
            rest << a;
            continue;
        }
        // The next option is not the text: the text was left out.
        if (i + 1 >= args.size() || args[i + 1].startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("%1 needs a text").arg(a);
            return false;
        }
        *target = args[++i];
        // fieldProblem names the field by what, e.g. "order", in its message.
        if (const QString p = history::fieldProblem(what, *target); !p.isEmpty()) {
            *error = p;
            return false;
        }
        texts = true;
    }
    if (texts && !o.record) {
        *error = QStringLiteral(
            "--sample, --order and --operator describe a recorded result; "
            "add --record");
        return false;
    }
    // args is replaced only on success; after a failure it is left as given.
    args = rest;
    return true;
}

void recordResult(HistoryRecorder* recorder, const MeasurementSession& s, const RecordContext& c,
                  MeasureRecord& r) {
    // Nothing is recorded when recording was not asked for or the result already holds an error,
    // and r is left unchanged.
    if (!recorder || r.contains("error")) return;
    const QString id = recorder->record(s, c);
    // An empty id means the record failed; r then carries an error instead of a history_id.
    if (id.isEmpty())
        r.set("error", QStringLiteral("not recorded: %1").arg(recorder->lastError()));
    else
        r.set("history_id", id);
}

void forwardRecorded(HistoryRecorder* recorder, const QString& command) {
    // Nothing happens without a recorder or when no plant database is set for forwarding.
    if (!recorder || !recorder->forwarding()) return;
    QString error;
    // A negative count means forwarding failed. It is only a warning, and the records keep
    // waiting.
    if (recorder->forwardNow(&error) < 0)
        QTextStream(stderr) << "qualiprof-cli " << command
                            << ": warning: " << recorder->waitingCount()
                            << " record(s) wait for the plant database: " << error << "\n";
}

}  // namespace qp::cli
