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

// The database file beside the program: "DATABASE/QUALIPROF.abs" in `programDir`.
QString CreaseDatabasePath(const QString& programDir);

// The table's definition, also the first statement of the shipped example database.
QString CreasingTableSql();

// Creates (or replaces) an SQLite file at `path` from SQL statements, each ending with ";" at
// the end of a line; lines starting with "--" are comments. Used by the build to make the
// shipped example database. False with `error` on the first failure.
bool CreateDatabaseFromSql(const QString& path, const QString& sqlText, QString* error);

class CreaseStandards {
  public:
    enum class OpenStatus { Open, NotFound, NotConnected };

    CreaseStandards();
    ~CreaseStandards();
    CreaseStandards(const CreaseStandards&) = delete;
    CreaseStandards& operator=(const CreaseStandards&) = delete;

    // Disconnects, then opens the file. A missing file is created with the empty table when
    // createMissing (NotFound otherwise, or when it cannot be created); a file that is not an
    // SQLite database or whose table cannot be read or made gives NotConnected and stays as it
    // is.
    OpenStatus open(const QString& path, bool createMissing = true);
    void close();
    bool isOpen() const { return open_; }
    QString path() const { return path_; }
    // The database's text of the last failure.
    QString lastError() const { return error_; }

    int RecordCount() const { return int(rowids_.size()); }
    // Index of the current record in table order; -1 when the table is empty or closed.
    int currentIndex() const { return current_; }
    bool setCurrent(int index);
    std::optional<TCreaseStandard> current() const;
    std::optional<TCreaseStandard> record(int index) const;
    // Every "Standard ID" in table order.
    QStringList ids() const;
    // Moves to the first record with this "Standard ID"; false (current unchanged) if none.
    bool Locate(const QString& id);
    // Locate, then that record; empty when there is none or a damaged file does not give it.
    std::optional<TCreaseStandard> find(const QString& id);

    // Appends a record and makes it current.
    bool append(const TCreaseStandard& s);
    // Overwrites the current record (appends when the table is empty).
    bool edit(const TCreaseStandard& s);
    // Deletes the current record; the next one (or the new last one) becomes current.
    bool deleteCurrent();

  private:
    bool reload();
    bool fail(const QString& what);

    QString connection_;
    QString path_;
    QString error_;
    bool open_ = false;
    std::vector<qint64> rowids_;
    int current_ = -1;
};

}  // namespace qp
