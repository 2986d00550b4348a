#pragma once
// A plant's shared history on a PostgreSQL server (Qt's QPSQL driver). Each instrument commits
// its records locally first; they are forwarded from there in the order they were made. The
// record id is the key, so forwarding a record twice (a retry after a lost answer) stores it
// once.
//
// The connection is a URI, "postgresql://user@host:port/database?host=/socket/dir&sslmode=...".
// It never holds the password: libpq takes it from its password file or the environment.

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <functional>

#include "history/history_record.h"

namespace qp::history {

struct PlantConnection {
    QString host;  // a name, an address or a Unix socket folder
    int port = -1;
    QString database;
    QString user;
    QString options;  // libpq options, "key=value;key=value"
};

// False with the reason for a URI that is not one, or that holds a password.
bool parsePlantUri(const QString& uri, PlantConnection& c, QString* error);

// One connection, used on the thread that made it.
class PlantDatabase {
  public:
    PlantDatabase();
    ~PlantDatabase();
    PlantDatabase(const PlantDatabase&) = delete;
    PlantDatabase& operator=(const PlantDatabase&) = delete;

    // Connects and makes the history table when it is missing.
    bool open(const PlantConnection& c);
    void close();
    bool isOpen() const { return open_; }
    QString lastError() const { return error_; }
    // Stores the records in one transaction; those already there are left as they are.
    bool insert(const QList<HistoryRecord>& records);
    int count();
    // The records in the order the server received them.
    QList<HistoryRecord> records();

  private:
    bool fail(const QString& what);
    QString connection_;
    QString error_;
    bool open_ = false;
};

// Forwards everything waiting in the local history at `localPath`, oldest first, in batches.
// The number forwarded, or -1 with the reason (what was forwarded before stays forwarded).
int forwardWaiting(const QString& localPath, const QString& uri, QString* error);

// Forwarding in the background: at start, after each poke and every few seconds while records
// wait; the count waiting is reported after each attempt.
class PlantForwarder : public QObject {
    Q_OBJECT
  public:
    PlantForwarder(const QString& localPath, const QString& uri, QObject* parent = nullptr);
    ~PlantForwarder() override;
    void start();
    // A new record waits.
    void poke();

  signals:
    void waitingChanged(int count);
    void problem(const QString& message);

  private:
    QThread thread_;
    QObject* worker_ = nullptr;  // lives on thread_
    QString localPath_, uri_;
};

}  // namespace qp::history
