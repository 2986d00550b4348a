#pragma once
// The options of `measure` and `capture` that record their results in the measurement history:
// --record, --sample TEXT, --order TEXT, --operator TEXT, --replaces ID.

#include <QStringList>

#include "app/cli/measure_output.h"
#include "app/session_history.h"

namespace qp::cli {

struct RecordOptions {
    bool record = false;
    RecordContext context;
};

// Takes the history options out of args (the rest stays for the command). False with the
// reason for a missing value, a text that cannot be stored, or a sample/order/operator given
// without --record.
bool takeRecordOptions(QStringList& args, RecordOptions& o, QString* error);

// Records the session's shown result when asked; adds "history_id" (the record's id) to r, or
// "error".
void recordResult(HistoryRecorder* recorder, const MeasurementSession& s, const RecordContext& c,
                  MeasureRecord& r);

// At the end of a recording command: forwards what waits to the plant database, when one is
// set. A server out of reach is a warning on stderr; the records wait for `history sync`.
void forwardRecorded(HistoryRecorder* recorder, const QString& command);

}  // namespace qp::cli
