/*
 * Keeps crease standards in the SQLite table "CREASING" through Qt SQL. The kNumFields table
 * drives the column list, the CREATE statement, binding and reading, so every query sees the
 * fields in one order. CreaseStandards opens a file only after it proves to hold that table with
 * every field and only numeric values. It caches the rowids in rowid order as its index space,
 * with current_ as a position in it, and rebuilds that cache after inserts and deletes. Every
 * failure goes through fail, which sets error_ and locked_. CreateDatabaseFromSql builds a new
 * file next to the target and swaps it in only when all statements ran.
 */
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
#include <cmath>

namespace qp {

namespace {

// The numeric fields in table order with their place in the record.
struct NumField {
    const char* name;
    // A pointer to member, so one loop can read or write each field of a record as s.*value.
    double TCreaseStandard::*value;
};
// The order fixes the column positions: "Standard ID" is 0, "Material" is 1 and numeric field i is
// at i + 2. readRecord and checkRecords rely on this.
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
    // The quotes are needed because "Standard ID" contains a space.
    QStringList c{QStringLiteral("\"Standard ID\""), QStringLiteral("\"Material\"")};
    for (const NumField& f : kNumFields)
        c << QStringLiteral("\"%1\"").arg(QLatin1String(f.name));
    return c.join(QStringLiteral(", "));
}

// Values are bound in columnList order, 18 in all; editRow appends the rowid after them for its
// WHERE clause.
void bindRecord(QSqlQuery& q, const TCreaseStandard& s) {
    // A null text would be bound as SQL NULL; an empty field is stored as empty text.
    auto text = [](const QString& t) { return t.isNull() ? QStringLiteral("") : t; };
    q.addBindValue(text(s.StandardID));
    q.addBindValue(text(s.Material));
    for (const NumField& f : kNumFields)
        q.addBindValue(s.*(f.value));
}

// q must be on a row selected with columnList(); a NULL numeric value reads as 0.
TCreaseStandard readRecord(const QSqlQuery& q) {
    TCreaseStandard s;
    s.StandardID = q.value(0).toString();
    s.Material = q.value(1).toString();
    for (std::size_t i = 0; i < kNumFields.size(); ++i)
        s.*(kNumFields[i].value) = q.value(int(i) + 2).toDouble();
    return s;
}

// Every field of a standard, in table order.
QStringList fieldNames() {
    QStringList c{QStringLiteral("Standard ID"), QStringLiteral("Material")};
    for (const NumField& f : kNumFields)
        c << QLatin1String(f.name);
    return c;
}

QString newConnectionName() {
    // Qt connection names must be unique. The atomic counter gives "QualiprofDB-1",
    // "QualiprofDB-2", … even when several threads call this.
    static std::atomic<int> serial{0};
    return QStringLiteral("QualiprofDB-%1").arg(++serial);
}

// Runs statements one by one on an open connection.
bool runStatements(QSqlDatabase& db, const QStringList& statements, QString* error) {
    // Stops at the first failing statement; the statements before it stay executed.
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

QString CreaseDatabasePath(const QString& dir) {
    // The database sits at DATABASE/QUALIPROF.abs below dir.
    return QDir(dir).filePath(QStringLiteral("DATABASE/QUALIPROF.abs"));
}

// Every column is NOT NULL with a default, so an INSERT that leaves a field out stores '' or 0.
QString CreasingTableSql() {
    QStringList cols{QStringLiteral("\"Standard ID\" TEXT NOT NULL DEFAULT ''"),
                     QStringLiteral("\"Material\" TEXT NOT NULL DEFAULT ''")};
    for (const NumField& f : kNumFields)
        cols << QStringLiteral("\"%1\" REAL NOT NULL DEFAULT 0").arg(QLatin1String(f.name));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS \"CREASING\" (%1)")
        .arg(cols.join(QStringLiteral(", ")));
}

bool CreateDatabaseFromSql(const QString& path, const QString& sqlText, QString* error) {
    // The table statement runs first, so the SQL text can insert into the table straight away.
    QStringList statements{CreasingTableSql()};
    QString current;
    // Lines are trimmed, and blank and "--" lines are dropped. Lines are joined until one ends
    // with ';'. For example, "INSERT …" followed by "  VALUES (…);" becomes one statement, while a
    // ';' in the middle of a line does not split it.
    for (const QString& raw : sqlText.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--"))) continue;
        current += (current.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        if (line.endsWith(QLatin1Char(';'))) {
            statements << current;
            current.clear();
        }
    }
    // Trailing text without a closing ';' still runs as a last statement.
    if (!current.trimmed().isEmpty()) statements << current;

    // Building in path + ".new" leaves the existing file untouched until every statement has
    // succeeded.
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
        // QFile::rename does not overwrite an existing file, so the old one is removed first.
        QFile::remove(path);
        ok = QFile::rename(tmp, path);
        if (!ok && error) *error = QStringLiteral("cannot replace %1").arg(path);
    }
    if (!ok) QFile::remove(tmp);
    return ok;
}

bool CreateEmptyStandardsDatabase(const QString& path, QString* error) {
    // With empty text only the CREATE TABLE statement runs.
    return CreateDatabaseFromSql(path, QString(), error);
}

// Each instance gets its own connection name, so two instances never share a connection.
CreaseStandards::CreaseStandards() : connection_(newConnectionName()) {}

CreaseStandards::~CreaseStandards() {
    close();
}

void CreaseStandards::close() {
    if (QSqlDatabase::contains(connection_)) {
        {
            // Passing false fetches the handle without reopening a closed connection.
            QSqlDatabase db = QSqlDatabase::database(connection_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection_);
    }
    open_ = false;
    rowids_.clear();
    current_ = -1;
}

// Errors that do not come from SQL never count as locked.
bool CreaseStandards::fail(const QString& what) const {
    error_ = what;
    locked_ = false;
    return false;
}

bool CreaseStandards::fail(const QSqlError& e) const {
    // The driver's own text is preferred when it has one.
    error_ = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    // SQLITE_BUSY and SQLITE_LOCKED, with their extended codes.
    const int code = e.nativeErrorCode().toInt();
    // The low byte of an extended SQLite code is the primary code. For example, 517 & 0xff = 5,
    // which is busy.
    locked_ = (code & 0xff) == 5 || (code & 0xff) == 6;
    return false;
}

CreaseStandards::OpenStatus CreaseStandards::open(const QString& path, Access access) {
    // close drops any earlier connection, the cached rowids and the current position.
    close();
    path_ = path;
    error_.clear();
    locked_ = false;
    // A missing file is reported, never made: an empty database made in silence would hide
    // that the standards are not where they should be.
    if (!QFileInfo(path).isFile()) {
        error_ = QStringLiteral("Not Found");
        return OpenStatus::NotFound;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path);
    // Another program holding the file: give up after a short wait rather than hang the window.
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=500");
    if (access == Access::ReadOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open()) {
        fail(db.lastError());
        return locked_ ? OpenStatus::Locked : OpenStatus::NotConnected;
    }
    // Only reads until the file proved to be a standards database: nothing is ever written
    // into a file that is not one (SQLite reads lazily, so this is also where a file that is
    // no database at all shows).
    const auto refuse = [&](OpenStatus status) {
        db.close();
        return status;
    };
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(\"CREASING\")"))) {
        fail(q.lastError());
        return refuse(locked_ ? OpenStatus::Locked : OpenStatus::NotConnected);
    }
    QStringList have;
    while (q.next())
        have << q.value(1).toString().toLower();
    if (q.lastError().isValid()) {
        fail(q.lastError());
        return refuse(locked_ ? OpenStatus::Locked : OpenStatus::NotConnected);
    }
    if (have.isEmpty()) {
        fail(QStringLiteral("no table \"CREASING\""));
        return refuse(OpenStatus::NotStandards);
    }
    QStringList missing;
    // SQLite column names are case-insensitive, so the comparison is done in lower case.
    for (const QString& c : fieldNames())
        if (!have.contains(c.toLower())) missing << QLatin1Char('"') + c + QLatin1Char('"');
    if (!missing.isEmpty()) {
        // A field read by a name the table does not have would read as 0 for every standard.
        fail(QStringLiteral("the table \"CREASING\" has no field %1")
                 .arg(missing.join(QStringLiteral(", "))));
        return refuse(OpenStatus::NotStandards);
    }
    // open_ must be set before reload, which returns false on a closed instance.
    open_ = true;
    if (!reload() || !checkRecords()) {
        // Only the content errors of checkRecords start with "record ", which separates a file
        // that is not a standards database from a failed read.
        const bool notStandards = !locked_ && error_.startsWith(QLatin1String("record "));
        open_ = false;
        rowids_.clear();
        return refuse(locked_        ? OpenStatus::Locked
                      : notStandards ? OpenStatus::NotStandards
                                     : OpenStatus::NotConnected);
    }
    // The first record becomes current, or -1 when the table is empty.
    current_ = rowids_.empty() ? -1 : 0;
    return OpenStatus::Open;
}

bool CreaseStandards::checkRecords() {
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM \"CREASING\" ORDER BY rowid").arg(columnList())))
        return fail(q.lastError());
    int n = 0;
    while (q.next()) {
        ++n;
        for (std::size_t i = 0; i < kNumFields.size(); ++i) {
            const QVariant v = q.value(int(i) + 2);
            const int type = v.typeId();
            // SQLite types each stored value on its own. NULL passes (it reads as 0); text, blobs,
            // NaN and infinities are refused.
            const bool number =
                v.isNull() || ((type == QMetaType::Double || type == QMetaType::LongLong ||
                                type == QMetaType::Int) &&
                               std::isfinite(v.toDouble()));
            if (!number)
                return fail(QStringLiteral("record %1 (\"%2\"): \"%3\" is not a number: %4")
                                .arg(n)
                                .arg(q.value(0).toString(), QLatin1String(kNumFields[i].name),
                                     v.toString().left(40)));
        }
    }
    if (q.lastError().isValid()) return fail(q.lastError());
    // The count is compared with the rowids that reload read just before; a difference means
    // another writer changed the table between the two queries.
    if (n != RecordCount()) return fail(QStringLiteral("the table changed while it was read"));
    return true;
}

bool CreaseStandards::reload() {
    rowids_.clear();
    if (!open_) return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("SELECT rowid FROM \"CREASING\" ORDER BY rowid")))
        return fail(q.lastError());
    while (q.next())
        rowids_.push_back(q.value(0).toLongLong());
    if (q.lastError().isValid()) return fail(q.lastError());
    return true;
}

// A linear search that returns -1 for a rowid not in the cache.
int CreaseStandards::indexOfRow(qint64 rowid) const {
    for (std::size_t i = 0; i < rowids_.size(); ++i)
        if (rowids_[i] == rowid) return int(i);
    return -1;
}

qint64 CreaseStandards::rowidAt(int index) const {
    // Gives -1 for an index out of range.
    return index >= 0 && index < RecordCount() ? rowids_[size_t(index)] : -1;
}

bool CreaseStandards::setCurrent(int index) {
    // A bad index leaves current_ unchanged.
    if (index < 0 || index >= RecordCount()) return false;
    current_ = index;
    return true;
}

std::optional<TCreaseStandard> CreaseStandards::record(int index) const {
    if (!open_ || index < 0 || index >= RecordCount()) return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // The row is read fresh by rowid. A row deleted by another program since the last reload gives
    // nullopt without setting an error.
    q.prepare(QStringLiteral("SELECT %1 FROM \"CREASING\" WHERE rowid = ?").arg(columnList()));
    q.addBindValue(rowids_[size_t(index)]);
    if (!q.exec() || !q.next()) {
        if (q.lastError().isValid()) fail(q.lastError());
        return std::nullopt;
    }
    return readRecord(q);
}

std::optional<TCreaseStandard> CreaseStandards::current() const {
    return record(current_);
}

QStringList CreaseStandards::ids() const {
    QStringList out;
    if (!open_) return out;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("SELECT \"Standard ID\" FROM \"CREASING\" ORDER BY rowid"))) {
        fail(q.lastError());
        return out;
    }
    while (q.next())
        out << q.value(0).toString();
    return out;
}

std::optional<TCreaseStandard> CreaseStandards::find(const QString& id) {
    // Locate sets current_ on success, and current() then reads that row.
    return Locate(id) ? current() : std::nullopt;
}

bool CreaseStandards::Locate(const QString& id) {
    error_.clear();
    locked_ = false;
    if (!open_) return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // With duplicate IDs, the one with the lowest rowid wins.
    q.prepare(QStringLiteral(
        "SELECT rowid FROM \"CREASING\" WHERE \"Standard ID\" = ? ORDER BY rowid LIMIT 1"));
    q.addBindValue(id);
    if (!q.exec()) return fail(q.lastError());
    if (!q.next()) return q.lastError().isValid() ? fail(q.lastError()) : false;
    const int at = indexOfRow(q.value(0).toLongLong());
    // A row added by another program after the last reload is not in rowids_, so it counts as not
    // found.
    if (at < 0) return false;
    current_ = at;
    return true;
}

bool CreaseStandards::append(const TCreaseStandard& s) {
    error_.clear();
    locked_ = false;
    if (!open_) return fail(QStringLiteral("Not Connected"));
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    QString marks = QStringLiteral("?");
    // This gives 1 + 17 = 18 placeholders: Standard ID, Material and the 16 numeric fields.
    for (std::size_t i = 0; i < kNumFields.size() + 1; ++i)
        marks += QStringLiteral(", ?");
    q.prepare(QStringLiteral("INSERT INTO \"CREASING\" (%1) VALUES (%2)").arg(columnList(), marks));
    bindRecord(q, s);
    if (!q.exec()) return fail(q.lastError());
    // For SQLite, lastInsertId is the rowid of the new row.
    const qint64 rowid = q.lastInsertId().toLongLong();
    // The reload also picks up rows that others added; the new row then becomes current.
    reload();
    if (const int at = indexOfRow(rowid); at >= 0) current_ = at;
    return true;
}

bool CreaseStandards::edit(const TCreaseStandard& s) {
    if (!open_) return fail(QStringLiteral("Not Connected"));
    // With an empty table or no current record, the edit is stored as a new record.
    if (rowids_.empty() || current_ < 0) return append(s);
    return editRow(rowids_[size_t(current_)], s);
}

bool CreaseStandards::editRow(qint64 rowid, const TCreaseStandard& s) {
    error_.clear();
    locked_ = false;
    if (!open_) return fail(QStringLiteral("Not Connected"));
    const int at = indexOfRow(rowid);
    // The rowid is checked against the cache before the UPDATE runs.
    if (at < 0) return fail(QStringLiteral("the standard is no longer in the database"));
    QStringList sets{QStringLiteral("\"Standard ID\" = ?"), QStringLiteral("\"Material\" = ?")};
    for (const NumField& f : kNumFields)
        sets << QStringLiteral("\"%1\" = ?").arg(QLatin1String(f.name));
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("UPDATE \"CREASING\" SET %1 WHERE rowid = ?")
                  .arg(sets.join(QStringLiteral(", "))));
    bindRecord(q, s);
    q.addBindValue(rowid);
    if (!q.exec()) return fail(q.lastError());
    // Another program may have deleted it meanwhile: nothing else is written in its place.
    if (q.numRowsAffected() == 0)
        return fail(QStringLiteral("the standard is no longer in the database"));
    current_ = at;
    return true;
}

bool CreaseStandards::deleteCurrent() {
    error_.clear();
    locked_ = false;
    if (!open_) return fail(QStringLiteral("Not Connected"));
    if (rowids_.empty() || current_ < 0) return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("DELETE FROM \"CREASING\" WHERE rowid = ?"));
    q.addBindValue(rowids_[size_t(current_)]);
    if (!q.exec()) return fail(q.lastError());
    const int was = current_;
    reload();
    // The position is kept so the next record moves into the deleted one's place. For example,
    // deleting index 2 of 5 leaves 4 records with index 2 current, and deleting index 4 of 5 makes
    // index 3 current.
    current_ = rowids_.empty() ? -1 : std::min(was, RecordCount() - 1);
    return true;
}

}  // namespace qp
