#pragma once
// The local measurement history: an SQLite file in the home folder (WAL journal, a schema
// version table with its migrations). Every value reaches SQL as a bound parameter. A file that
// is not our history (another program's database, a damaged file, a newer schema) is refused
// with its own error and never written.
//
// Records are never changed: triggers refuse updates and deletes. The sample image of a record
// and the forwarding state to a plant database are kept beside them, in their own tables.

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "history/history_record.h"

namespace qp::history {

// A field as bound to SQL: a null text would be NULL, an empty field is an empty text.
QString boundText(const QString& s);

// The file names in a home folder.
QString historyDatabasePath(const QString& homeDir);
QString historyImageDir(const QString& homeDir);

struct HistoryFilter {
    QString mode;                                     // empty: every mode
    QDateTime since, until;                           // invalid: open
    QString sample, order, operatorName, instrument;  // parts of the text, any case
    bool operator==(const HistoryFilter&) const = default;
};

// Columns the history can be sorted by.
enum class HistorySort { Time, Mode, Sample, Order, Operator, Instrument };

// One quantity's values in time order, as charts and statistics read them.
struct QuantitySeries {
    std::vector<double> values;
    std::vector<qint64> timesMs;  // UTC, milliseconds since the epoch
    QStringList ids;              // of the records, for the points a chart names
    // The tolerance of the newest record that has one (NaN when none).
    double nominal = kNoValue, lower = kNoValue, upper = kNoValue;
    QString unit;
};

class HistoryStore {
  public:
    enum class OpenStatus { Open, NotOurs, Damaged, Newer, Failed };
    static constexpr int kSchemaVersion = 2;

    HistoryStore();
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Opens (a missing file is created with the current schema; an older one is migrated).
    // readOnly: never creates or migrates (a missing file is Failed).
    OpenStatus open(const QString& path, bool readOnly = false);
    void close();
    bool isOpen() const { return open_; }
    QString path() const { return path_; }
    QString lastError() const { return error_; }

    // Writes a record with its values, and queues it for the plant database when forward is
    // set. False with lastError (nothing written) when it cannot, also for an id taken.
    bool append(const HistoryRecord& r, bool forward = false);
    // The kept image of a record: file name (relative to the image folder) and its SHA-256.
    bool attachImage(const QString& id, const QString& file, const QString& sha256);

    int count(const HistoryFilter& f);
    // Records in the order asked, newest first by default; limit < 0: all.
    QList<HistoryRecord> records(const HistoryFilter& f, int offset = 0, int limit = -1,
                                 HistorySort sort = HistorySort::Time, bool descending = true);
    std::optional<HistoryRecord> record(const QString& id);
    // The list lines of `history list` in time order, precomputed when a record is written;
    // false with lastError() when they cannot be read (or written).
    bool forEachListLine(const HistoryFilter& f,
                         const std::function<void(const QByteArray&)>& each);
    QList<QByteArray> listLines(const HistoryFilter& f);
    // Each line and a line feed, written in large pieces.
    bool writeListLines(const HistoryFilter& f, QIODevice& out);
    QuantitySeries series(const HistoryFilter& f, const QString& quantity);
    // Modes and quantities present (for the window's lists).
    QStringList modes();
    QStringList quantities(const QString& mode);

    // Forwarding to a plant database: records waiting, oldest first; done removes them.
    int waitingCount();
    QList<HistoryRecord> waiting(int limit);
    bool forwarded(const QStringList& ids);

  private:
    bool fail(const QString& what);
    bool migrate(int from);
    QString where(const HistoryFilter& f, QList<QVariant>& binds, const QString& prefix) const;

    QString connection_;
    QString path_;
    QString error_;
    bool open_ = false;
};

// The list line of a record: "id", "time", "mode", "sample", "order", "operator", "values"
// {quantity: value}, "judged" {quantity: "in"|"out"|null}, "simulated", then "found", "reason",
// "instrument", "reference", "replaces".
QByteArray listLine(const HistoryRecord& r);
// A text as a JSON string (quotes and escapes), as the list lines write it.
QByteArray jsonText(const QString& s);

}  // namespace qp::history
