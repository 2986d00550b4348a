#include "history/plant_database.h"

#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>

#include "history/history_store.h"

namespace qp::history {

namespace {

// QSqlDatabase keys connections by name, so each PlantDatabase needs its own name. The atomic
// counter keeps names distinct when instances are made on several threads, for example
// "qp-plant-1" and then "qp-plant-2".
QString nextConnectionName() {
    static std::atomic<int> n{0};
    return QStringLiteral("qp-plant-%1").arg(++n);
}

// libpq options a URI may carry; anything else is refused rather than passed on unseen.
const QStringList kOptions{
    "sslmode",  "sslrootcert",     "sslcert",          "sslkey",
    "passfile", "connect_timeout", "application_name", "target_session_attrs"};

// kBatch is the number of records read and sent per round in forwardWaiting. kRetryMs is the pause
// before the worker tries again while records still wait.
constexpr int kBatch = 200;
constexpr int kRetryMs = 5000;

}  // namespace

bool parsePlantUri(const QString& text, PlantConnection& c, QString* error) {
    auto bad = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // StrictMode makes a malformed URI invalid instead of letting Qt repair it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("postgresql") && url.scheme() != QLatin1String("postgres")))
        return bad(
            QStringLiteral("HISTORYDB must be a connection URI "
                           "postgresql://user@host:port/database"));
    if (!url.password().isEmpty())
        return bad(
            QStringLiteral("HISTORYDB holds a password; keep it in libpq's password file "
                           "(~/.pgpass) or the environment (PGPASSWORD), never in the INI"));
    c = PlantConnection{};
    c.host = url.host();
    // This is -1 when the URI names no port, and open then leaves the driver's default port.
    c.port = url.port(-1);
    c.user = url.userName();
    // A path such as "/db" gives "db". An empty path is refused at the end unless a dbname item
    // fills it.
    c.database = url.path().mid(1);
    QStringList options;
    const QUrlQuery query(url);
    bool timeout = false;
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("host")) {
            c.host = value;
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            c.port = value.toInt(&ok);
            if (!ok)
                return bad(QStringLiteral("HISTORYDB: the port %1 is not a number").arg(value));
        } else if (key == QLatin1String("user")) {
            c.user = value;
        } else if (key == QLatin1String("dbname")) {
            c.database = value;
        } else if (key == QLatin1String("password")) {
            return bad(
                QStringLiteral("HISTORYDB holds a password; keep it in libpq's password "
                               "file (~/.pgpass) or the environment (PGPASSWORD)"));
        } else if (kOptions.contains(key)) {
            // The options are joined with ';' into "key=value" pairs. A value holding ';', '=' or
            // a space could read as a further option, so such values are refused.
            if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('=')) ||
                value.contains(QLatin1Char(' ')))
                return bad(QStringLiteral("HISTORYDB: the value of %1 is not usable").arg(key));
            options << key + QLatin1Char('=') + value;
            // This records whether the URI set its own connect_timeout, so that the default is
            // added only when it did not. For example, "?sslmode=require" gives
            // "sslmode=require;connect_timeout=5".
            timeout = timeout || key == QLatin1String("connect_timeout");
        } else {
            return bad(QStringLiteral("HISTORYDB: unknown option %1").arg(key));
        }
    }
    // A server that cannot be reached must not hold up forwarding for minutes.
    if (!timeout) options << QStringLiteral("connect_timeout=5");
    c.options = options.join(QLatin1Char(';'));
    // This check comes after the query items, so a dbname item can supply a database the path
    // lacked.
    if (c.database.isEmpty()) return bad(QStringLiteral("HISTORYDB names no database"));
    return true;
}

PlantDatabase::PlantDatabase() : connection_(nextConnectionName()) {}

PlantDatabase::~PlantDatabase() {
    close();
}

// The handle is fetched without opening it and is closed in the same statement. The temporary is
// gone before removeDatabase drops the name. open_ is cleared even when no connection existed.
void PlantDatabase::close() {
    if (QSqlDatabase::contains(connection_)) {
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
    open_ = false;
}

bool PlantDatabase::fail(const QString& what) {
    error_ = what;
    return false;
}

// Any earlier connection is dropped first. On every failure the named connection is removed again,
// and open_ stays false with the reason in lastError.
bool PlantDatabase::open(const PlantConnection& c) {
    close();
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return fail(QStringLiteral("the PostgreSQL driver of Qt (libqt6sql6-psql) is missing"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_);
        db.setHostName(c.host);
        // The port is set only when positive, so the -1 from a URI without a port keeps the driver
        // default.
        if (c.port > 0) db.setPort(c.port);
        db.setDatabaseName(c.database);
        db.setUserName(c.user);
        db.setConnectOptions(c.options);
        if (!db.open()) {
            const QString why = db.lastError().text().trimmed();
            close();
            return fail(QStringLiteral("the plant database cannot be reached: %1").arg(why));
        }
    }
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // Two instruments may start at once: the table is made under a lock.
    QSqlQuery q(db);
    // The server's notice that the table is there already is no news.
    q.exec("SET client_min_messages TO WARNING");
    // The lock is transaction-scoped: it is held until commit or rollback, and it serialises
    // CREATE TABLE between instruments that start together. Every instrument uses the same fixed
    // key. The seq column gives the server's arrival order, which records() reads back. The UNIQUE
    // constraint on id is what ON CONFLICT in insert depends on.
    if (!db.transaction() || !q.exec("SELECT pg_advisory_xact_lock(5150485300)") ||
        !q.exec("CREATE TABLE IF NOT EXISTS qualiprof_history ("
                " seq BIGSERIAL PRIMARY KEY,"
                " id TEXT NOT NULL UNIQUE,"
                " time_utc TIMESTAMPTZ NOT NULL,"
                " instrument TEXT NOT NULL,"
                " mode TEXT NOT NULL,"
                " sample TEXT NOT NULL,"
                " order_no TEXT NOT NULL,"
                " operator TEXT NOT NULL,"
                " doc TEXT NOT NULL,"
                " received TIMESTAMPTZ NOT NULL DEFAULT now())") ||
        !db.commit()) {
        const QString why = q.lastError().text();
        db.rollback();
        close();
        return fail(
            QStringLiteral("the plant database's history table cannot be made: %1").arg(why));
    }
    open_ = true;
    return true;
}

// A single prepared statement is bound once per record, with positional values in column order.
// Any failing row rolls back the whole batch, so the server stores none of it and forwardWaiting
// leaves it waiting. ON CONFLICT skips ids already on the server instead of failing the batch.
bool PlantDatabase::insert(const QList<HistoryRecord>& records) {
    if (!open_) return fail(QStringLiteral("the plant database is not open"));
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.transaction()) return fail(db.lastError().text());
    QSqlQuery q(db);
    q.prepare(
        "INSERT INTO qualiprof_history (id, time_utc, instrument, mode, sample, order_no, "
        "operator, doc) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO NOTHING");
    for (const HistoryRecord& r : records) {
        q.addBindValue(r.id);
        q.addBindValue(r.timeUtc.toUTC());
        // boundText gives an empty field as an empty text, which the NOT NULL columns accept.
        q.addBindValue(boundText(r.instrument));
        q.addBindValue(boundText(r.mode));
        q.addBindValue(boundText(r.sample));
        q.addBindValue(boundText(r.order));
        q.addBindValue(boundText(r.operatorName));
        // The whole record also goes in as compact JSON, which is what records() parses back.
        q.addBindValue(
            QString::fromUtf8(QJsonDocument(recordToJson(r)).toJson(QJsonDocument::Compact)));
        if (!q.exec()) {
            const QString why = q.lastError().text();
            db.rollback();
            return fail(why);
        }
    }
    if (!db.commit()) {
        const QString why = db.lastError().text();
        db.rollback();
        return fail(why);
    }
    return true;
}

int PlantDatabase::count() {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // Returns -1 when the query cannot run or returns no row.
    return q.exec("SELECT count(*) FROM qualiprof_history") && q.next() ? q.value(0).toInt() : -1;
}

// The records come back in seq order. Documents that recordFromJson refuses are skipped. A failed
// query gives an empty list.
QList<HistoryRecord> PlantDatabase::records() {
    QList<HistoryRecord> out;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec("SELECT doc FROM qualiprof_history ORDER BY seq")) return out;
    while (q.next()) {
        HistoryRecord r;
        if (recordFromJson(QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object(), r))
            out.append(r);
    }
    return out;
}

// When nothing waits it returns 0 without connecting, so an unreachable server costs nothing then.
// For example, 450 waiting records go as batches of 200, 200 and 50, then an empty read ends the
// loop with 450. On an error it returns -1, and earlier batches stay forwarded.
int forwardWaiting(const QString& localPath, const QString& uri, QString* error) {
    PlantConnection c;
    if (!parsePlantUri(uri, c, error)) return -1;
    HistoryStore local;
    // The store is opened for writing, since forwarded() changes it, and a missing file is
    // created.
    if (local.open(localPath) != HistoryStore::OpenStatus::Open) {
        if (error) *error = local.lastError();
        return -1;
    }
    if (local.waitingCount() == 0) return 0;
    PlantDatabase plant;
    if (!plant.open(c)) {
        if (error) *error = plant.lastError();
        return -1;
    }
    int sent = 0;
    for (;;) {
        const QList<HistoryRecord> batch = local.waiting(kBatch);
        // The loop ends only because forwarded() removes the sent ids from the waiting set.
        // Otherwise the same batch would be read again.
        if (batch.isEmpty()) return sent;
        if (!plant.insert(batch)) {
            if (error) *error = plant.lastError();
            return -1;
        }
        QStringList ids;
        for (const HistoryRecord& r : batch)
            ids << r.id;
        // Should this fail, the batch is sent again later and the server keeps one of each.
        if (!local.forwarded(ids)) {
            if (error) *error = local.lastError();
            return -1;
        }
        sent += int(batch.size());
    }
}

namespace {

// The worker lives on the forwarder's thread, and run is reached there both from poke and from the
// single-shot timer. Each run opens fresh connections through forwardWaiting, so nothing stays
// connected between attempts.
class ForwardWorker : public QObject {
  public:
    ForwardWorker(QString localPath, QString uri, PlantForwarder* owner)
        : localPath_(std::move(localPath)), uri_(std::move(uri)), owner_(owner) {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &ForwardWorker::run);
    }
    void run() {
        QString error;
        const int sent = forwardWaiting(localPath_, uri_, &error);
        int waiting = 0;
        {
            // The store is opened read-only just to count what is left. If it cannot be opened,
            // the count reported stays 0.
            HistoryStore local;
            if (local.open(localPath_, true) == HistoryStore::OpenStatus::Open)
                waiting = local.waitingCount();
        }
        emit owner_->waitingChanged(waiting);
        // A problem is reported only when its text differs from the previous one. A server that
        // stays down therefore gives one message, not one every five seconds. Success clears the
        // memory, so a later repeat of the same error is reported again.
        if (sent < 0 && error != lastError_) emit owner_->problem(error);
        lastError_ = sent < 0 ? error : QString();
        // The retry is armed only while records remain. Each run restarts the single-shot timer.
        if (waiting > 0) timer_.start(kRetryMs);
    }

  private:
    QString localPath_, uri_, lastError_;
    PlantForwarder* owner_;
    // The timer is a child of the worker, so moveToThread moves it too and it fires on thread_.
    QTimer timer_{this};
};

}  // namespace

PlantForwarder::PlantForwarder(const QString& localPath, const QString& uri, QObject* parent)
    : QObject(parent), localPath_(localPath), uri_(uri) {}

PlantForwarder::~PlantForwarder() {
    // quit ends the thread's event loop, and wait blocks until a run in progress has returned. The
    // finished signal then queues deletion of the worker.
    if (thread_.isRunning()) {
        thread_.quit();
        thread_.wait();
    }
}

// A second call does nothing while the thread runs. The worker gets no QObject parent, so that it
// can be moved to thread_. The first attempt is queued at once.
void PlantForwarder::start() {
    if (thread_.isRunning()) return;
    auto* w = new ForwardWorker(localPath_, uri_, this);
    w->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, w, &QObject::deleteLater);
    worker_ = w;
    thread_.start();
    poke();
}

// Before start this does nothing. The queued lambda runs on thread_, because worker_ lives there.
void PlantForwarder::poke() {
    if (!worker_) return;
    QMetaObject::invokeMethod(
        worker_, [w = static_cast<ForwardWorker*>(worker_)] { w->run(); }, Qt::QueuedConnection);
}

}  // namespace qp::history
