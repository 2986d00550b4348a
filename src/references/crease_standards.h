#pragma once
// Crease standards: named reference values of a crease (depth, bead width, width at mean depth,
// symmetry, cavity, with their tolerances) and the material and tool they belong to, held in the
// table "CREASING" of an SQLite file. Every value that comes from the user is bound as a
// parameter, never placed into the SQL text, so names with quotes or SQL words are plain text.
//
// The table is used like a record set: row order as stored, a current record, locate by
// "Standard ID" (the first in table order), append, edit, delete and a record count.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QSqlError;

namespace qp {

// Lengths in millimetres; the cavity as entered (square millimetres).
struct TCreaseStandard {
    QString StandardID;
    QString Material;
    double Tool = 0, Caliper = 0, Compressed = 0;
    double Depth = 0, D_Ptol = 0, D_Mtol = 0;
    double Width = 0, W_Ptol = 0, W_Mtol = 0;
    double Width2 = 0, W2_Ptol = 0, W2_Mtol = 0;
    double Symmetry = 0, S_tol = 0;
    double Cavity = 0, C_tol = 0;
    bool operator==(const TCreaseStandard&) const = default;
};

// The database file in a folder: "DATABASE/QUALIPROF.abs" in `dir` (beside the program the
// shipped one, in the home folder the one the user edits).
QString CreaseDatabasePath(const QString& dir);

// The table's definition, also the first statement of the shipped example database.
QString CreasingTableSql();

// Creates (or replaces) an SQLite file at `path` from SQL statements, each ending with ";" at
// the end of a line; lines starting with "--" are comments. Used by the build to make the
// shipped example database. False with `error` on the first failure.
bool CreateDatabaseFromSql(const QString& path, const QString& sqlText, QString* error);

// Makes an empty standards database at `path` (the table and nothing else).
bool CreateEmptyStandardsDatabase(const QString& path, QString* error);

class CreaseStandards {
  public:
    enum class OpenStatus {
        Open,
        NotFound,      // no such file: nothing is created
        NotConnected,  // not an SQLite database, damaged, or it cannot be read (lastError says)
        NotStandards,  // an SQLite database without the table "CREASING" and its fields
        Locked         // another program holds the database
    };
    enum class Access { ReadWrite, ReadOnly };

    CreaseStandards();
    ~CreaseStandards();
    CreaseStandards(const CreaseStandards&) = delete;
    CreaseStandards& operator=(const CreaseStandards&) = delete;

    // Disconnects, then opens the file: its table must have every field of a standard and every
    // record must read (a damaged page, a text in a number field); anything else is refused
    // with the database's own reason in lastError, and the file is never written to.
    OpenStatus open(const QString& path, Access access = Access::ReadWrite);
    void close();
    bool isOpen() const { return open_; }
    QString path() const { return path_; }
    // The database's text of the last failure; empty after an operation that worked.
    QString lastError() const { return error_; }
    // The last failure was another program holding the database.
    bool lastErrorLocked() const { return locked_; }

    int RecordCount() const { return int(rowids_.size()); }
    // Index of the current record in table order; -1 when the table is empty or closed.
    int currentIndex() const { return current_; }
    bool setCurrent(int index);
    std::optional<TCreaseStandard> current() const;
    std::optional<TCreaseStandard> record(int index) const;
    // Every "Standard ID" in table order.
    QStringList ids() const;
    // Moves to the first record with this "Standard ID"; false (current unchanged) if none, or
    // when the database cannot be read (lastError then says why).
    bool Locate(const QString& id);
    // Locate, then that record; empty when there is none or the database does not give it.
    std::optional<TCreaseStandard> find(const QString& id);
    // The place of the record with this row identity in table order; -1 when there is none.
    int indexOfRow(qint64 rowid) const;
    // The row identity of the record at `index` (stable while the record exists); -1 for none.
    qint64 rowidAt(int index) const;

    // Appends a record and makes it current.
    bool append(const TCreaseStandard& s);
    // Overwrites the current record (appends when the table is empty).
    bool edit(const TCreaseStandard& s);
    // Overwrites the record with this row identity and makes it current; false (with a reason)
    // when it is gone.
    bool editRow(qint64 rowid, const TCreaseStandard& s);
    // Deletes the current record; the next one (or the new last one) becomes current.
    bool deleteCurrent();

  private:
    bool reload();
    bool fail(const QString& what) const;
    bool fail(const QSqlError& e) const;
    // Every record read whole; false with the reason when one does not read as a standard.
    bool checkRecords();

    QString connection_;
    QString path_;
    // Kept by the reading operations too, hence mutable.
    mutable QString error_;
    mutable bool locked_ = false;
    bool open_ = false;
    std::vector<qint64> rowids_;
    int current_ = -1;
};

}  // namespace qp
