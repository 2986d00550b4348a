/*
 * Keeps the measurement history in an SQLite file that is marked as its own and versioned. open
 * checks the file's header and schema version before anything writes, migrates an older schema,
 * and switches the journal to WAL. append writes one record in a single transaction into four
 * places. The records table holds the whole JSON document, list_lines a ready-made one-line JSON
 * for lists, and record_values one row per quantity for series; the outbox and images tables are
 * written when asked. The readers rebuild records from the stored document, stream list lines, or
 * read a quantity's series, while waiting and forwarded work the outbox as a queue. Each store
 * owns a separately named Qt connection, and every call except open returns empty, zero or false
 * until open succeeds.
 */
#include "history/history_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonDocument>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>
#include <atomic>

namespace qp::history {

namespace {

// "QPHS" in the SQLite header's application id: this file is our history.
constexpr quint32 kApplicationId = 0x51504853;

QString nextConnectionName() {
    // The atomic counter gives each store its own connection name even across threads, because Qt
    // keys database connections by name. The first store gets "qp-history-1".
    static std::atomic<int> n{0};
    return QStringLiteral("qp-history-%1").arg(++n);
}

// The schema, one list of statements per version step.
const QList<QStringList>& migrations() {
    // Entry k moves the schema from version k to version k + 1, and migrate runs the entries in
    // order inside one transaction. A file already past a step never runs it again, so schema
    // changes go into a new entry. The second step drops values_fixed before filling record_id,
    // because that trigger would abort the UPDATE, and then recreates it. It also copies every
    // existing line into list_lines as bytes.
    static const QList<QStringList> m{
        {
            "CREATE TABLE schema_version (version INTEGER NOT NULL)",
            "INSERT INTO schema_version (version) VALUES (0)",
            "CREATE TABLE records ("
            " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
            " id TEXT NOT NULL UNIQUE,"
            " time_ms INTEGER NOT NULL,"
            " mode TEXT NOT NULL,"
            " sample TEXT NOT NULL,"
            " order_no TEXT NOT NULL,"
            " operator TEXT NOT NULL,"
            " instrument TEXT NOT NULL,"
            " doc TEXT NOT NULL,"
            " line TEXT NOT NULL)",
            "CREATE INDEX records_time ON records (time_ms)",
            "CREATE INDEX records_mode_time ON records (mode, time_ms)",
            "CREATE TABLE record_values ("
            " seq INTEGER NOT NULL REFERENCES records (seq),"
            " mode TEXT NOT NULL,"
            " quantity TEXT NOT NULL,"
            " time_ms INTEGER NOT NULL,"
            " value REAL,"
            " PRIMARY KEY (seq, quantity))",
            "CREATE INDEX record_values_quantity ON record_values (mode, quantity, time_ms)",
            "CREATE TABLE images (id TEXT PRIMARY KEY, file TEXT NOT NULL, sha256 TEXT NOT NULL)",
            "CREATE TABLE outbox (seq INTEGER PRIMARY KEY)",
            // A record is written once: corrections are new records.
            "CREATE TRIGGER records_fixed BEFORE UPDATE ON records BEGIN"
            " SELECT RAISE(ABORT, 'history records are never changed'); END",
            "CREATE TRIGGER records_kept BEFORE DELETE ON records BEGIN"
            " SELECT RAISE(ABORT, 'history records are never deleted'); END",
            "CREATE TRIGGER values_fixed BEFORE UPDATE ON record_values BEGIN"
            " SELECT RAISE(ABORT, 'history records are never changed'); END",
        },
        // Reading one mode of a large history: the list lines as bytes in a table of their own
        // (a records row carries the whole record before its line), and a quantity's series with
        // its records' ids read from one covering index. Records written from now on leave the
        // old line column empty.
        {
            // Kept in the order of mode and time, a mode's lines lie together.
            "CREATE TABLE list_lines ("
            " mode TEXT NOT NULL,"
            " time_ms INTEGER NOT NULL,"
            " seq INTEGER NOT NULL REFERENCES records (seq),"
            " line BLOB NOT NULL,"
            " PRIMARY KEY (mode, time_ms, seq)) WITHOUT ROWID",
            "INSERT INTO list_lines (mode, time_ms, seq, line)"
            " SELECT mode, time_ms, seq, CAST(line AS BLOB) FROM records",
            "DROP TRIGGER values_fixed",
            "ALTER TABLE record_values ADD COLUMN record_id TEXT NOT NULL DEFAULT ''",
            "UPDATE record_values SET record_id ="
            " (SELECT r.id FROM records r WHERE r.seq = record_values.seq)",
            "CREATE TRIGGER values_fixed BEFORE UPDATE ON record_values BEGIN"
            " SELECT RAISE(ABORT, 'history records are never changed'); END",
            "CREATE INDEX record_values_series ON record_values (mode, quantity, time_ms, seq, "
            "value, record_id)",
            "DROP INDEX record_values_quantity",
            "CREATE TRIGGER lines_fixed BEFORE UPDATE ON list_lines BEGIN"
            " SELECT RAISE(ABORT, 'history records are never changed'); END",
            "CREATE TRIGGER lines_kept BEFORE DELETE ON list_lines BEGIN"
            " SELECT RAISE(ABORT, 'history records are never deleted'); END",
        },
    };
    return m;
}

QByteArray jsonString(const QString& s) {
    QByteArray out;
    // Reserves the text length plus the two quotes, which is the exact size for plain ASCII text.
    out.reserve(s.size() + 2);
    out += '"';
    for (const QChar qc : s) {
        const char16_t c = qc.unicode();
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20)
                    out += "\\u00" + QByteArray::number(int(c), 16).rightJustified(2, '0');
                else if (c < 0x80)
                    out += char(c);
                else
                    out += QString(qc).toUtf8();
        }
    }
    out += '"';
    return out;
}

QByteArray jsonNumber(double v) {
    // Gives the shortest form that reads back to the same double, so 0.1 is written as "0.1".
    // Non-finite values are written as null.
    return hasValue(v) ? QByteArray::number(v, 'g', QLocale::FloatingPointShortest) : "null";
}

// Whether a filter reads columns of the records table (the text parts).
bool needsRecords(const HistoryFilter& f) {
    // Mode and time are columns of list_lines and record_values themselves. Only the text parts
    // need the records table joined in.
    return !f.sample.isEmpty() || !f.order.isEmpty() || !f.operatorName.isEmpty() ||
           !f.instrument.isEmpty();
}

QString sortColumn(HistorySort s) {
    // ORDER BY takes a column name only from this fixed set, never from caller text. Time and any
    // other value sort by time_ms.
    switch (s) {
        case HistorySort::Mode:
            return "mode";
        case HistorySort::Sample:
            return "sample";
        case HistorySort::Order:
            return "order_no";
        case HistorySort::Operator:
            return "operator";
        case HistorySort::Instrument:
            return "instrument";
        default:
            return "time_ms";
    }
}

}  // namespace

QString boundText(const QString& s) {
    // Gives empty text instead of a null string, so the NOT NULL text columns get "" and not SQL
    // NULL.
    return s.isNull() ? QStringLiteral("") : s;
}

QString historyDatabasePath(const QString& homeDir) {
    // The database and the image folder both lie under HISTORY in the given home folder.
    return QDir(homeDir).filePath(QStringLiteral("HISTORY/QUALIPROF-HISTORY.sqlite"));
}

QString historyImageDir(const QString& homeDir) {
    return QDir(homeDir).filePath(QStringLiteral("HISTORY/IMAGES"));
}

QByteArray jsonText(const QString& s) {
    return jsonString(s);
}

QByteArray listLine(const HistoryRecord& r) {
    // Builds the list line by hand in a fixed key order, without parsing or building a JSON
    // document, and keeps only what a list shows.
    QByteArray o = "{\"id\":" + jsonString(r.id);
    o += ",\"time\":" + jsonString(r.timeUtc.toUTC().toString(Qt::ISODateWithMs));
    o += ",\"mode\":" + jsonString(r.mode);
    o += ",\"sample\":" + jsonString(r.sample);
    o += ",\"order\":" + jsonString(r.order);
    o += ",\"operator\":" + jsonString(r.operatorName);
    // A record with height 1.5 judged in and pitch missing and not judged gives
    // "values":{"height":1.5,"pitch":null},"judged":{"height":"in","pitch":null}.
    QByteArray values = "{", judged = "{";
    for (const HistoryValue& v : r.values) {
        // A size above 1 means an entry follows the opening brace. Both maps get their separator
        // together, so they stay in step.
        if (values.size() > 1) {
            values += ',';
            judged += ',';
        }
        values += jsonString(v.quantity) + ':' + jsonNumber(v.value);
        judged += jsonString(v.quantity) + ':' +
                  (v.judged == Judgement::NotJudged ? QByteArray("null")
                                                    : jsonString(judgementName(v.judged)));
    }
    o += ",\"values\":" + values + "},\"judged\":" + judged + '}';
    o += QByteArray(",\"simulated\":") + (r.simulated ? "true" : "false");
    o += QByteArray(",\"found\":") + (r.found ? "true" : "false");
    // reason is written only for records where nothing was found, and replaces only for
    // corrections, so ordinary lines stay short.
    if (!r.found) o += ",\"reason\":" + jsonString(r.reason);
    o += ",\"instrument\":" + jsonString(r.instrument);
    o += ",\"reference\":" + jsonString(r.reference);
    if (!r.replaces.isEmpty()) o += ",\"replaces\":" + jsonString(r.replaces);
    o += '}';
    return o;
}

// Only names the connection. Nothing is opened until open.
HistoryStore::HistoryStore() : connection_(nextConnectionName()) {}

HistoryStore::~HistoryStore() {
    close();
}

void HistoryStore::close() {
    if (QSqlDatabase::contains(connection_)) {
        // The temporary handle is destroyed before removeDatabase runs, so no copy of the
        // connection is still alive when it is removed. Calling close on a store never opened does
        // nothing.
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
    open_ = false;
}

bool HistoryStore::fail(const QString& what) {
    // Keeps the message for lastError and returns false, so a caller can end with return
    // fail(...).
    error_ = what;
    return false;
}

HistoryStore::OpenStatus HistoryStore::open(const QString& path, bool readOnly) {
    close();
    path_ = path;
    error_.clear();
    const QFileInfo fi(path);
    // A zero-length file counts as new, so it is set up and marked like a file that did not exist.
    const bool exists = fi.exists() && fi.size() > 0;
    if (fi.isDir()) {
        error_ = QStringLiteral("the history database %1 is a folder").arg(path);
        return OpenStatus::Failed;
    }
    if (exists) {
        // The header tells an SQLite file and whose it is before anything can write to it.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            error_ = QStringLiteral("the history database %1 cannot be read").arg(path);
            return OpenStatus::Failed;
        }
        // The SQLite header is 100 bytes: the magic text at its start and the big-endian
        // application id at offset 68. Both are checked with plain file reads, so a foreign or
        // broken file is reported without SQLite ever opening it.
        const QByteArray head = f.read(100);
        if (head.size() < 100 || !head.startsWith(QByteArrayLiteral("SQLite format 3\0"))) {
            error_ = QStringLiteral("%1 is damaged or not an SQLite database; it is left as it is")
                         .arg(path);
            return OpenStatus::Damaged;
        }
        if (qFromBigEndian<quint32>(head.constData() + 68) != kApplicationId) {
            error_ = QStringLiteral(
                         "%1 is another program's database, not a measurement "
                         "history; it is left as it is")
                         .arg(path);
            return OpenStatus::NotOurs;
        }
    } else if (readOnly) {
        error_ = QStringLiteral("there is no measurement history %1").arg(path);
        return OpenStatus::Failed;
    } else if (!QDir().mkpath(fi.absolutePath())) {
        error_ = QStringLiteral("the folder of %1 cannot be made").arg(path);
        return OpenStatus::Failed;
    }

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(path);
        // The busy timeout lets a call wait up to 10 seconds for another connection's lock instead
        // of failing at once. A read-only connection cannot write, including the WAL switch and
        // migrations.
        db.setConnectOptions(readOnly ? "QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"
                                      : "QSQLITE_BUSY_TIMEOUT=10000");
        if (!db.open()) {
            error_ = QStringLiteral("the history database %1 cannot be opened: %2")
                         .arg(path, db.lastError().text());
            close();
            return OpenStatus::Failed;
        }
    }
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    int version = 0;
    if (exists) {
        // An existing file without a readable schema_version table is reported as damaged and left
        // untouched.
        if (!q.exec("SELECT version FROM schema_version") || !q.next()) {
            error_ = QStringLiteral("the history database %1 is damaged (%2); it is left as it is")
                         .arg(path, q.lastError().text());
            close();
            return OpenStatus::Damaged;
        }
        version = q.value(0).toInt();
        q.finish();
        // A schema from a newer program is never touched, since this program cannot know what the
        // later steps changed.
        if (version > kSchemaVersion) {
            error_ = QStringLiteral(
                         "the history database %1 was made by a newer program "
                         "(schema %2, this program knows %3); it is left as it is")
                         .arg(path)
                         .arg(version)
                         .arg(kSchemaVersion);
            close();
            return OpenStatus::Newer;
        }
    }
    if (!readOnly) {
        // The mark goes into the file's header before the journal moves to the WAL, where
        // another process reading the header would not see it.
        if (!exists) q.exec(QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId));
        q.exec("PRAGMA journal_mode=WAL");
        q.exec("PRAGMA synchronous=NORMAL");
        // A new file passes -1, so migrate starts at step 0 without reading a schema_version table
        // that does not exist yet.
        if (version < kSchemaVersion && !migrate(exists ? version : -1)) {
            close();
            return OpenStatus::Failed;
        }
        // Checkpoints the freshly made schema from the WAL into the main file and empties the WAL,
        // so the new file stands complete on its own.
        if (!exists) q.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    } else if (version < kSchemaVersion) {
        // A history of an earlier program is brought up to date by a writing connection, then
        // read as any other.
        close();
        // A separate writing store, with its own connection, performs the migration. The nested
        // open that follows then finds the current version and takes the plain read-only path.
        HistoryStore writer;
        if (writer.open(path, false) != OpenStatus::Open) {
            error_ =
                QStringLiteral("the history database %1 needs an update that cannot be made: %2")
                    .arg(path, writer.lastError());
            return OpenStatus::Failed;
        }
        writer.close();
        return open(path, true);
    }
    open_ = true;
    return OpenStatus::Open;
}

// from -1: a new file.
bool HistoryStore::migrate(int from) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.transaction()) return fail(db.lastError().text());
    QSqlQuery q(db);
    // Another process may have made the update since the version was read.
    if (from >= 0) {
        if (!q.exec("SELECT version FROM schema_version") || !q.next()) {
            const QString why = q.lastError().text();
            db.rollback();
            return fail(why);
        }
        // If another process finished the update meanwhile, the re-read version equals
        // kSchemaVersion and the loop runs nothing.
        from = q.value(0).toInt();
        q.finish();
    }
    for (int step = std::max(from, 0); step < kSchemaVersion; ++step) {
        for (const QString& sql : migrations()[step]) {
            if (!q.exec(sql)) {
                const QString why = q.lastError().text();
                db.rollback();
                return fail(
                    QStringLiteral("the history database %1 cannot be set up: %2").arg(path_, why));
            }
        }
        // The version follows each step inside the same transaction, so the stored version always
        // names the steps that were committed.
        q.prepare("UPDATE schema_version SET version = ?");
        q.addBindValue(step + 1);
        if (!q.exec()) {
            db.rollback();
            return fail(q.lastError().text());
        }
    }
    if (!db.commit()) return fail(db.lastError().text());
    return true;
}

bool HistoryStore::append(const HistoryRecord& r, bool forward) {
    // Only the sample, order and operator fields are checked, and the first problem found is
    // returned. Nothing is written when a field is refused.
    if (!open_) return fail(QStringLiteral("the history database is not open"));
    for (const auto& [what, text] : {std::pair{QStringLiteral("sample ID"), r.sample},
                                     std::pair{QStringLiteral("order"), r.order},
                                     std::pair{QStringLiteral("operator"), r.operatorName}})
        if (const QString p = fieldProblem(what, text); !p.isEmpty()) return fail(p);
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // A correction must name a record already in this history. The lookup runs before the
    // transaction, and a failed query is reported the same way as a missing record.
    if (!r.replaces.isEmpty()) {
        QSqlQuery find(db);
        find.prepare("SELECT 1 FROM records WHERE id = ?");
        find.addBindValue(r.replaces);
        if (!find.exec() || !find.next())
            return fail(
                QStringLiteral("the corrected record %1 is not in this history").arg(r.replaces));
    }
    if (!db.transaction()) return fail(db.lastError().text());
    QSqlQuery q(db);
    // The failing query's error text is taken before rollback, so the reason reported is that of
    // the statement that failed.
    auto undo = [&](const QSqlQuery& failed) {
        const QString why = failed.lastError().text();
        db.rollback();
        return fail(QStringLiteral("the record was not written to %1: %2").arg(path_, why));
    };
    HistoryRecord doc = r;
    // The stored document leaves out the image. Image data lives in the images table and is joined
    // on read, so attaching an image later never has to change the document, which the triggers
    // forbid.
    doc.image.clear();  // the image is attached once written
    doc.imageSha256.clear();
    q.prepare(
        "INSERT INTO records (id, time_ms, mode, sample, order_no, operator, instrument, doc, "
        "line) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    q.addBindValue(r.id);
    q.addBindValue(r.timeUtc.toMSecsSinceEpoch());
    q.addBindValue(boundText(r.mode));
    q.addBindValue(boundText(r.sample));
    q.addBindValue(boundText(r.order));
    q.addBindValue(boundText(r.operatorName));
    q.addBindValue(boundText(r.instrument));
    q.addBindValue(
        QString::fromUtf8(QJsonDocument(recordToJson(doc)).toJson(QJsonDocument::Compact)));
    // The records line column is still NOT NULL from the first schema step. It is filled with
    // empty text because lines now live in list_lines.
    q.addBindValue(QStringLiteral(""));  // the line is in list_lines
    if (!q.exec()) return undo(q);
    // The AUTOINCREMENT seq of the new row ties its list line, values, outbox entry and nothing
    // else to this record.
    const qint64 seq = q.lastInsertId().toLongLong();
    q.prepare("INSERT INTO list_lines (mode, time_ms, seq, line) VALUES (?, ?, ?, ?)");
    q.addBindValue(boundText(r.mode));
    q.addBindValue(r.timeUtc.toMSecsSinceEpoch());
    q.addBindValue(seq);
    q.addBindValue(listLine(r));
    if (!q.exec()) return undo(q);
    q.prepare(
        "INSERT INTO record_values (seq, mode, quantity, time_ms, value, record_id) VALUES (?, ?, "
        "?, ?, ?, ?)");
    // A record holding one quantity twice breaks the (seq, quantity) primary key and rolls back
    // the whole record.
    for (const HistoryValue& v : r.values) {
        q.addBindValue(seq);
        q.addBindValue(boundText(r.mode));
        q.addBindValue(boundText(v.quantity));
        q.addBindValue(r.timeUtc.toMSecsSinceEpoch());
        // A missing value is stored as SQL NULL, which series skips.
        q.addBindValue(hasValue(v.value) ? QVariant(v.value) : QVariant());
        q.addBindValue(r.id);
        if (!q.exec()) return undo(q);
    }
    // Queues the record for waiting and forwarded. Without forward, it is never offered for
    // forwarding.
    if (forward) {
        q.prepare("INSERT INTO outbox (seq) VALUES (?)");
        q.addBindValue(seq);
        if (!q.exec()) return undo(q);
    }
    // The image row is written only when both the file and the hash are known. Otherwise
    // attachImage adds it later.
    if (!r.image.isEmpty() && !r.imageSha256.isEmpty()) {
        q.prepare("INSERT INTO images (id, file, sha256) VALUES (?, ?, ?)");
        q.addBindValue(r.id);
        q.addBindValue(r.image);
        q.addBindValue(r.imageSha256);
        if (!q.exec()) return undo(q);
    }
    if (!db.commit()) return fail(db.lastError().text());
    return true;
}

// images.id is a primary key, so a second image for the same id fails with the database's error.
// The record itself is not checked.
bool HistoryStore::attachImage(const QString& id, const QString& file, const QString& sha256) {
    if (!open_) return fail(QStringLiteral("the history database is not open"));
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare("INSERT INTO images (id, file, sha256) VALUES (?, ?, ?)");
    q.addBindValue(id);
    q.addBindValue(file);
    q.addBindValue(sha256);
    if (!q.exec()) return fail(q.lastError().text());
    return true;
}

// Placeholders and binds are appended in the same order, so callers bind them positionally. For
// prefix "l.", mode "flute" and sample "A1", it gives " WHERE l.mode = ? AND
// instr(lower(r.sample), lower(?)) > 0" with binds "flute" and "A1". Text conditions always name
// alias r, which is why callers join records when needsRecords is true.
QString HistoryStore::where(const HistoryFilter& f, QList<QVariant>& binds,
                            const QString& prefix) const {
    QStringList c;
    if (!f.mode.isEmpty()) {
        c << prefix + "mode = ?";
        binds << f.mode;
    }
    if (f.since.isValid()) {
        // Both time bounds are inclusive and compared in milliseconds since the epoch.
        c << prefix + "time_ms >= ?";
        binds << f.since.toMSecsSinceEpoch();
    }
    if (f.until.isValid()) {
        c << prefix + "time_ms <= ?";
        binds << f.until.toMSecsSinceEpoch();
    }
    // Text parts match anywhere, without regard to case; instr() needs no escaping of % and _.
    const std::pair<QString, QString> texts[] = {{"sample", f.sample},
                                                 {"order_no", f.order},
                                                 {"operator", f.operatorName},
                                                 {"instrument", f.instrument}};
    for (const auto& [column, text] : texts) {
        if (text.isEmpty()) continue;
        c << QStringLiteral("instr(lower(r.%1), lower(?)) > 0").arg(column);
        binds << text;
    }
    return c.isEmpty() ? QString() : " WHERE " + c.join(" AND ");
}

int HistoryStore::count(const HistoryFilter& f) {
    if (!open_) return 0;
    QList<QVariant> binds;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare("SELECT count(*) FROM records r" + where(f, binds, "r."));
    for (const QVariant& b : binds)
        q.addBindValue(b);
    // Gives 0 when the store is not open or the query fails, the same as an empty result.
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

QList<HistoryRecord> HistoryStore::records(const HistoryFilter& f, int offset, int limit,
                                           HistorySort sort, bool descending) {
    QList<HistoryRecord> out;
    if (!open_) return out;
    QList<QVariant> binds;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    const QString dir = descending ? " DESC" : " ASC";
    q.prepare("SELECT r.doc, i.file, i.sha256 FROM records r LEFT JOIN images i ON i.id = r.id" +
              where(f, binds, "r.") + " ORDER BY r." + sortColumn(sort) + dir + ", r.seq" + dir +
              " LIMIT ? OFFSET ?");
    for (const QVariant& b : binds)
        q.addBindValue(b);
    q.addBindValue(limit);
    q.addBindValue(offset);
    if (!q.exec()) {
        error_ = q.lastError().text();
        return out;
    }
    while (q.next()) {
        HistoryRecord r;
        // A document that does not decode is skipped, so a page can hold fewer records than limit.
        if (!recordFromJson(QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object(), r))
            continue;
        r.image = q.value(1).toString();
        r.imageSha256 = q.value(2).toString();
        out.append(std::move(r));
    }
    return out;
}

std::optional<HistoryRecord> HistoryStore::record(const QString& id) {
    if (!open_) return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(
        "SELECT r.doc, i.file, i.sha256 FROM records r LEFT JOIN images i ON i.id = r.id WHERE "
        "r.id = ?");
    q.addBindValue(id);
    // Not open, unknown id and undecodable document all give nullopt.
    if (!q.exec() || !q.next()) return std::nullopt;
    HistoryRecord r;
    if (!recordFromJson(QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object(), r))
        return std::nullopt;
    r.image = q.value(1).toString();
    r.imageSha256 = q.value(2).toString();
    return r;
}

bool HistoryStore::forEachListLine(const HistoryFilter& f,
                                   const std::function<void(const QByteArray&)>& each) {
    if (!open_) return false;
    QList<QVariant> binds;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // Forward-only reading streams the rows to each without keeping them, which keeps large
    // histories cheap.
    q.setForwardOnly(true);
    // Without a text filter the lines are read from their own table alone, in its order.
    q.prepare("SELECT l.line FROM list_lines l" +
              QString(needsRecords(f) ? " JOIN records r ON r.seq = l.seq" : "") +
              where(f, binds, "l.") + " ORDER BY l.time_ms, l.seq");
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (!q.exec()) return fail(q.lastError().text());
    while (q.next())
        each(q.value(0).toByteArray());
    return true;
}

QList<QByteArray> HistoryStore::listLines(const HistoryFilter& f) {
    QList<QByteArray> out;
    forEachListLine(f, [&](const QByteArray& line) { out.append(line); });
    return out;
}

bool HistoryStore::writeListLines(const HistoryFilter& f, QIODevice& out) {
    QByteArray buffer;
    // Lines are gathered into chunks of about 1 MiB before writing. The extra 4096 bytes of room
    // cover the line that crosses the threshold without regrowing the buffer.
    constexpr qsizetype kChunk = 1 << 20;
    buffer.reserve(kChunk + 4096);
    bool written = true;
    const bool read = forEachListLine(f, [&](const QByteArray& line) {
        buffer += line;
        buffer += '\n';
        if (buffer.size() >= kChunk) {
            // Once a write comes up short, later writes are skipped, and only the device's error
            // is reported.
            written = written && out.write(buffer) == buffer.size();
            buffer.resize(0);
        }
    });
    written = written && out.write(buffer) == buffer.size();
    if (!written) return fail(out.errorString());
    // Returns false when reading fails, with the store's error, or when writing fails, with the
    // device's error.
    return read;
}

QuantitySeries HistoryStore::series(const HistoryFilter& f, const QString& quantity) {
    QuantitySeries s;
    if (!open_) return s;
    QList<QVariant> binds;
    QString w = where(f, binds, "v.");
    // The quantity bind goes after where's binds to match the order of placeholders in the text.
    w += (w.isEmpty() ? " WHERE " : " AND ") + QStringLiteral("v.quantity = ?");
    binds << quantity;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    // Without a text filter the series is read from its covering index alone.
    q.prepare("SELECT v.value, v.time_ms, v.record_id FROM record_values v" +
              QString(needsRecords(f) ? " JOIN records r ON r.seq = v.seq" : "") + w +
              " ORDER BY v.time_ms, v.seq");
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (!q.exec()) {
        error_ = q.lastError().text();
        return s;
    }
    while (q.next()) {
        const QVariant v = q.value(0);
        // Missing values are dropped together with their time and id, so the three lists stay the
        // same length.
        if (v.isNull()) continue;
        s.values.push_back(v.toDouble());
        s.timesMs.push_back(q.value(1).toLongLong());
        s.ids.append(q.value(2).toString());
    }
    // The limits in force: those of the newest record of the series.
    QList<QVariant> b2;
    QSqlQuery last(QSqlDatabase::database(connection_, false));
    // The limits are those of the newest record that passes the filter. If that record lacks the
    // quantity, the nominal, the limits and the unit keep their QuantitySeries defaults.
    last.prepare("SELECT r.doc FROM records r" + where(f, b2, "r.") +
                 " ORDER BY r.time_ms DESC, r.seq DESC LIMIT 1");
    for (const QVariant& b : b2)
        last.addBindValue(b);
    if (last.exec() && last.next()) {
        HistoryRecord r;
        if (recordFromJson(QJsonDocument::fromJson(last.value(0).toString().toUtf8()).object(), r))
            if (const HistoryValue* v = r.valueOf(quantity)) {
                s.nominal = v->nominal;
                s.lower = v->lower;
                s.upper = v->upper;
                s.unit = v->unit;
            }
    }
    return s;
}

QStringList HistoryStore::modes() {
    QStringList out;
    if (!open_) return out;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // Modes come from record_values, so a mode whose records hold no values is not listed.
    if (q.exec("SELECT DISTINCT mode FROM record_values ORDER BY mode"))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

QStringList HistoryStore::quantities(const QString& mode) {
    QStringList out;
    if (!open_) return out;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // In the order the mode's records list them (height before pitch).
    q.prepare(
        "SELECT quantity FROM record_values WHERE mode = ? GROUP BY quantity ORDER BY min(rowid)");
    q.addBindValue(mode);
    if (q.exec())
        while (q.next())
            out << q.value(0).toString();
    return out;
}

int HistoryStore::waitingCount() {
    if (!open_) return 0;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // Gives 0 when the store is not open or the query fails.
    return q.exec("SELECT count(*) FROM outbox") && q.next() ? q.value(0).toInt() : 0;
}

QList<HistoryRecord> HistoryStore::waiting(int limit) {
    QList<HistoryRecord> out;
    if (!open_) return out;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(
        "SELECT r.doc, i.file, i.sha256 FROM outbox o JOIN records r ON r.seq = o.seq "
        "LEFT JOIN images i ON i.id = r.id ORDER BY o.seq LIMIT ?");
    q.addBindValue(limit);
    if (!q.exec()) return out;
    while (q.next()) {
        HistoryRecord r;
        if (!recordFromJson(QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object(), r))
            continue;
        r.image = q.value(1).toString();
        r.imageSha256 = q.value(2).toString();
        out.append(r);
    }
    return out;
}

bool HistoryStore::forwarded(const QStringList& ids) {
    if (!open_) return false;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.transaction()) return fail(db.lastError().text());
    QSqlQuery q(db);
    // An id that is not queued, or not in the history, deletes nothing and is not an error. All
    // ids are removed in one transaction or none are.
    q.prepare("DELETE FROM outbox WHERE seq = (SELECT seq FROM records WHERE id = ?)");
    for (const QString& id : ids) {
        q.addBindValue(id);
        if (!q.exec()) {
            db.rollback();
            return fail(q.lastError().text());
        }
    }
    // True on commit. Otherwise the commit error is kept and false is returned.
    return db.commit() || fail(db.lastError().text());
}

}  // namespace qp::history
