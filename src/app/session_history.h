#pragma once
// The measurement history as the program feeds it: the record of the result the session shows
// now, and the recorder that commits it to the home folder's history, keeps its sample image
// (written apart from the measurement, so recording stays quick) and forwards it to the
// plant database when one is set.

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <memory>

#include "history/history_record.h"
#include "history/history_store.h"

namespace qp {

class MeasurementSession;
namespace history {
class PlantForwarder;
}

// Who measured what, as typed on the main window or given on the command line.
struct RecordContext {
    QString operatorName;
    QString sample;
    QString order;
    QString source = QStringLiteral("capture");  // or the name of the loaded file
    bool simulated = false;                      // the image came from the simulated instrument
    QString replaces;                            // the id of the record this result corrects
};

// The result the session shows now (mode capcreasetype) as a history record: values in
// millimetres, square millimetres or per metre and in pixels, judged as the result grids mark
// them, with the reference in force and its limits.
history::HistoryRecord historyRecordOf(const MeasurementSession& s, const RecordContext& c);

class HistoryRecorder : public QObject {
    Q_OBJECT
  public:
    // Records into the history of `homeDir`; settings from the configuration file `iniFile`,
    // read at construction.
    HistoryRecorder(const QString& homeDir, const QString& iniFile, QObject* parent = nullptr);
    ~HistoryRecorder() override;

    // Commits the shown result; its image follows in the background. The id, or empty with
    // the reason in lastError (nothing written).
    QString record(const MeasurementSession& s, const RecordContext& c);
    QString lastError() const { return error_; }

    // Waits until every image is written (the command line before it ends).
    void waitForImages();
    // Records that wait for the plant database; -1 without a plant database.
    int waitingCount();
    bool forwarding() const { return !plantUri_.isEmpty(); }
    // Starts forwarding in the background (the window).
    void startForwarding();
    // One forwarding pass now (the command line at its end): the number forwarded, or -1 with
    // the reason; the records not forwarded wait.
    int forwardNow(QString* error);

    history::HistoryStore& store();
    QString homeDir() const { return home_; }

  signals:
    void recorded(const QString& id);
    // The number of records waiting for the plant database changed.
    void waitingChanged(int count);
    void forwardingProblem(const QString& message);

  private:
    bool ensureOpen();
    void pruneImages();

    QString home_;
    QString plantUri_;
    bool keepImages_ = true;
    int imageDays_ = 0;
    history::HistoryStore store_;
    QString error_;
    QThreadPool images_;
    std::unique_ptr<history::PlantForwarder> forwarder_;
};

}  // namespace qp
