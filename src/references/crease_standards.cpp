#include "references/crease_standards.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <array>
#include <atomic>

namespace qp {

namespace {

// The numeric fields in table order with their place in the record.
struct NumField {
    const char* name;
    double TCreaseStandard::*value;
};
constexpr std::array<NumField, 16> kNumFields{{
    {"Tool", &TCreaseStandard::Tool},
    {"Caliper", &TCreaseStandard::Caliper},
    {"Compressed", &TCreaseStandard::Compressed},
    {"Depth", &TCreaseStandard::Depth},
    {"D_Ptol", &TCreaseStandard::D_Ptol},
    {"D_Mtol", &TCreaseStandard::D_Mtol},
    {"Width", &TCreaseStandard::Width},
    {"W_Ptol", &TCreaseStandard::W_Ptol},
    {"W_Mtol", &TCreaseStandard::W_Mtol},
    {"Width2", &TCreaseStandard::Width2},
    {"W2_Ptol", &TCreaseStandard::W2_Ptol},
    {"W2_Mtol", &TCreaseStandard::W2_Mtol},
    {"Symmetry", &TCreaseStandard::Symmetry},
    {"S_tol", &TCreaseStandard::S_tol},
    {"Cavity", &TCreaseStandard::Cavity},
    {"C_tol", &TCreaseStandard::C_tol},
}};

// Quoted column list: "Standard ID", "Material", "Tool", ...
QString columnList() {
    QStringList c{QStringLiteral("\"Standard ID\""), QStringLiteral("\"Material\"")};
    for (const NumField& f : kNumFields)
        c << QStringLiteral("\"%1\"").arg(QLatin1String(f.name));
    return c.join(QStringLiteral(", "));
}

void bindRecord(QSqlQuery& q, const TCreaseStandard& s) {
    // A null text would be bound as SQL NULL; an empty field is stored as empty text.
    auto text = [](const QString& t) { return t.isNull() ? QStringLiteral("") : t; };
    q.addBindValue(text(s.StandardID));
    q.addBindValue(text(s.Material));
    for (const NumField& f : kNumFields)
        q.addBindValue(s.*(f.value));
}

TCreaseStandard readRecord(const QSqlQuery& q) {
    TCreaseStandard s;
    s.StandardID = q.value(0).toString();
    s.Material = q.value(1).toString();
    for (std::size_t i = 0; i < kNumFields.size(); ++i)
        s.*(kNumFields[i].value) = q.value(int(i) + 2).toDouble();
    return s;
}

QString newConnectionName() {
    static std::atomic<int> serial{0};
    return QStringLiteral("QualiprofDB-%1").arg(++serial);
}

// Runs statements one by one on an open connection.
bool runStatements(QSqlDatabase& db, const QStringList& statements, QString* error) {
    QSqlQuery q(db);
    for (const QString& st : statements) {
        if (!q.exec(st)) {
            if (error) *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

}  // namespace

QString CreaseDatabasePath(const QString& programDir) {
    return QDir(programDir).filePath(QStringLiteral("DATABASE/QUALIPROF.abs"));
}

QString CreasingTableSql() {
    QStringList cols{QStringLiteral("\"Standard ID\" TEXT NOT NULL DEFAULT ''"),
                     QStringLiteral("\"Material\" TEXT NOT NULL DEFAULT ''")};
    for (const NumField& f : kNumFields)
        cols << QStringLiteral("\"%1\" REAL NOT NULL DEFAULT 0").arg(QLatin1String(f.name));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS \"CREASING\" (%1)")
        .arg(cols.join(QStringLiteral(", ")));
}

bool CreateDatabaseFromSql(const QString& path, const QString& sqlText, QString* error) {
    QStringList statements{CreasingTableSql()};
    QString current;
    for (const QString& raw : sqlText.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--"))) continue;
        current += (current.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        if (line.endsWith(QLatin1Char(';'))) {
            statements << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) statements << current;

    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString tmp = path + QStringLiteral(".new");
    QFile::remove(tmp);
    const QString name = newConnectionName();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(tmp);
        if (!db.open()) {
            if (error) *error = db.lastError().text();
        } else {
            ok = runStatements(db, statements, error);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (ok) {
        QFile::remove(path);
        ok = QFile::rename(tmp, path);
        if (!ok && error) *error = QStringLiteral("cannot replace %1").arg(path);
    }
    if (!ok) QFile::remove(tmp);
    return ok;
}

CreaseStandards::CreaseStandards() : connection_(newConnectionName()) {}

CreaseStandards::~CreaseStandards() {
    close();
}

void CreaseStandards::close() {
    if (QSqlDatabase::contains(connection_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(connection_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection_);
    }
    open_ = false;
    rowids_.clear();
    current_ = -1;
}

bool CreaseStandards::fail(const QString& what) {
    error_ = what;
    return false;
}

CreaseStandards::OpenStatus CreaseStandards::open(const QString& path, bool createMissing) {
    close();
    path_ = path;
    error_.clear();
    const bool exists = QFileInfo(path).isFile();
    if (!exists) {
        if (!createMissing || !QDir().mkpath(QFileInfo(path).absolutePath())) {
            error_ = QStringLiteral("Not Found");
            return OpenStatus::NotFound;
        }
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path);
    // Another program holding the file: give up after a short wait rather than hang the window.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=500"));
    if (!db.open()) {
        error_ = db.lastError().text();
        return OpenStatus::NotConnected;
    }
    // SQLite reads the file lazily: the first statement tells whether it is a database at all.
    QString why;
    const bool ready = runStatements(db, {CreasingTableSql()}, &why);
    if (!ready) {
        error_ = why;
        db.close();
        return OpenStatus::NotConnected;
    }
    open_ = true;
    if (!reload()) {
        open_ = false;
        db.close();
        return OpenStatus::NotConnected;
    }
    current_ = rowids_.empty() ? -1 : 0;
    return OpenStatus::Open;
}

bool CreaseStandards::reload() {
    rowids_.clear();
    if (!open_) return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("SELECT rowid FROM \"CREASING\" ORDER BY rowid")))
        return fail(q.lastError().text());
    while (q.next())
        rowids_.push_back(q.value(0).toLongLong());
    return true;
}

bool CreaseStandards::setCurrent(int index) {
    if (index < 0 || index >= RecordCount()) return false;
    current_ = index;
    return true;
}

std::optional<TCreaseStandard> CreaseStandards::record(int index) const {
    if (!open_ || index < 0 || index >= RecordCount()) return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("SELECT %1 FROM \"CREASING\" WHERE rowid = ?").arg(columnList()));
    q.addBindValue(rowids_[size_t(index)]);
    if (!q.exec() || !q.next()) return std::nullopt;
    return readRecord(q);
}

std::optional<TCreaseStandard> CreaseStandards::current() const {
    return record(current_);
}

QStringList CreaseStandards::ids() const {
    QStringList out;
    if (!open_) return out;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("SELECT \"Standard ID\" FROM \"CREASING\" ORDER BY rowid")))
        return out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

std::optional<TCreaseStandard> CreaseStandards::find(const QString& id) {
    return Locate(id) ? current() : std::nullopt;
}

bool CreaseStandards::Locate(const QString& id) {
    if (!open_) return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral(
        "SELECT rowid FROM \"CREASING\" WHERE \"Standard ID\" = ? ORDER BY rowid LIMIT 1"));
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return false;
    const qint64 rowid = q.value(0).toLongLong();
    for (std::size_t i = 0; i < rowids_.size(); ++i) {
        if (rowids_[i] == rowid) {
            current_ = int(i);
            return true;
        }
    }
    return false;
}

bool CreaseStandards::append(const TCreaseStandard& s) {
    if (!open_) return fail(QStringLiteral("Not Connected"));
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    QString marks = QStringLiteral("?");
    for (std::size_t i = 0; i < kNumFields.size() + 1; ++i)
        marks += QStringLiteral(", ?");
    q.prepare(QStringLiteral("INSERT INTO \"CREASING\" (%1) VALUES (%2)").arg(columnList(), marks));
    bindRecord(q, s);
    if (!q.exec()) return fail(q.lastError().text());
    const qint64 rowid = q.lastInsertId().toLongLong();
    reload();
    for (std::size_t i = 0; i < rowids_.size(); ++i)
        if (rowids_[i] == rowid) current_ = int(i);
    return true;
}

bool CreaseStandards::edit(const TCreaseStandard& s) {
    if (!open_) return fail(QStringLiteral("Not Connected"));
    if (rowids_.empty() || current_ < 0) return append(s);
    QStringList sets{QStringLiteral("\"Standard ID\" = ?"), QStringLiteral("\"Material\" = ?")};
    for (const NumField& f : kNumFields)
        sets << QStringLiteral("\"%1\" = ?").arg(QLatin1String(f.name));
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("UPDATE \"CREASING\" SET %1 WHERE rowid = ?")
                  .arg(sets.join(QStringLiteral(", "))));
    bindRecord(q, s);
    q.addBindValue(rowids_[size_t(current_)]);
    if (!q.exec()) return fail(q.lastError().text());
    return true;
}

bool CreaseStandards::deleteCurrent() {
    if (!open_) return fail(QStringLiteral("Not Connected"));
    if (rowids_.empty() || current_ < 0) return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("DELETE FROM \"CREASING\" WHERE rowid = ?"));
    q.addBindValue(rowids_[size_t(current_)]);
    if (!q.exec()) return fail(q.lastError().text());
    const int was = current_;
    reload();
    current_ = rowids_.empty() ? -1 : std::min(was, RecordCount() - 1);
    return true;
}

}  // namespace qp
