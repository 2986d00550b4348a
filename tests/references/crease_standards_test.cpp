// The crease standards table: record-set behaviour (order, current record, locate, append, edit,
// delete), text that looks like SQL stored as text, and files that are not usable databases.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>

#include "references/crease_standards.h"
#include "test_paths.h"

namespace qp {
namespace {

TCreaseStandard standard(const QString& id, double depth = 0.4) {
    TCreaseStandard s;
    s.StandardID = id;
    s.Material = QStringLiteral("board of ") + id;
    s.Tool = 0.71;
    s.Caliper = 0.45;
    s.Compressed = 0.3;
    s.Depth = depth;
    s.D_Ptol = 0.05;
    s.D_Mtol = 0.06;
    s.Width = 2.5;
    s.W_Ptol = 0.3;
    s.W_Mtol = 0.31;
    s.Width2 = 1.2;
    s.W2_Ptol = 0.2;
    s.W2_Mtol = 0.21;
    s.Symmetry = 0.01;
    s.S_tol = 0.1;
    s.Cavity = 0.45;
    s.C_tol = 0.15;
    return s;
}

// An empty standards database made for a test.
QString emptyDatabase(const QTemporaryDir& dir, const QString& name = "QUALIPROF.abs") {
    // Uses EXPECT rather than ASSERT because googletest's fatal assertions only work in functions
    // that return void; on failure the path is still returned, and the caller's own open check
    // fails on it.
    const QString path = dir.filePath(name);
    QString error;
    EXPECT_TRUE(CreateEmptyStandardsDatabase(path, &error)) << error.toStdString();
    return path;
}

// Gives an empty array when the file cannot be opened, so a before-and-after comparison still has
// two values to compare.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(CreaseStandards, MissingFileIsNotFoundAndNotCreated) {
    QTemporaryDir dir;
    // The path lies in a directory that does not exist yet; open must create neither the file nor
    // that directory.
    const QString path = CreaseDatabasePath(dir.path());
    CreaseStandards db;
    EXPECT_EQ(db.open(path), CreaseStandards::OpenStatus::NotFound);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath()));

    const QString empty = emptyDatabase(dir);
    // An open but empty table has no current record: index -1, no record from current(), and a
    // delete reports failure.
    ASSERT_EQ(db.open(empty), CreaseStandards::OpenStatus::Open) << db.lastError().toStdString();
    EXPECT_EQ(db.RecordCount(), 0);
    EXPECT_EQ(db.currentIndex(), -1);
    EXPECT_FALSE(db.current());
    EXPECT_FALSE(db.deleteCurrent());
}

TEST(CreaseStandards, RecordSetKeepsTableOrderAndTheCurrentRecord) {
    QTemporaryDir dir;
    const QString path = emptyDatabase(dir);
    {
        CreaseStandards db;
        ASSERT_EQ(db.open(path), CreaseStandards::OpenStatus::Open);
        // Saving into an empty table appends.
        ASSERT_TRUE(db.edit(standard("A")));
        ASSERT_TRUE(db.append(standard("B", 0.5)));
        ASSERT_TRUE(db.append(standard("A", 0.6)));  // a second "A"
        ASSERT_TRUE(db.append(standard("C")));
        // Duplicate IDs are kept, in the order they were saved.
        EXPECT_EQ(db.ids(), QStringList({"A", "B", "A", "C"}));
        // Each append makes the new record current, so after four records the index is 3.
        EXPECT_EQ(db.currentIndex(), 3);

        // Locate finds the first of equal names.
        ASSERT_TRUE(db.Locate("A"));
        EXPECT_EQ(db.currentIndex(), 0);
        EXPECT_EQ(db.current()->Depth, 0.4);
        // A failed Locate leaves the current record where it was.
        EXPECT_FALSE(db.Locate("nope"));
        EXPECT_EQ(db.currentIndex(), 0);

        ASSERT_TRUE(db.setCurrent(1));
        TCreaseStandard b = standard("B2", 0.55);
        ASSERT_TRUE(db.edit(b));
        // Edit overwrites the current record in place, ID included, and the stored record compares
        // equal field by field.
        EXPECT_EQ(*db.record(1), b);

        // After a delete in the middle, the index stays 1 and now points at the record that
        // followed, the second "A".
        ASSERT_TRUE(db.deleteCurrent());
        EXPECT_EQ(db.ids(), QStringList({"A", "A", "C"}));
        EXPECT_EQ(db.currentIndex(), 1);
        ASSERT_TRUE(db.setCurrent(2));
        ASSERT_TRUE(db.deleteCurrent());
        EXPECT_EQ(db.currentIndex(), 1);  // the new last one
    }
    // The first object has gone out of scope, so a fresh one shows what actually reached the file.
    CreaseStandards again;
    ASSERT_EQ(again.open(path), CreaseStandards::OpenStatus::Open);
    EXPECT_EQ(again.ids(), QStringList({"A", "A"}));
    EXPECT_EQ(*again.record(1), standard("A", 0.6));
}

TEST(CreaseStandards, TextThatLooksLikeSqlIsStoredAsText) {
    QTemporaryDir dir;
    CreaseStandards db;
    ASSERT_EQ(db.open(emptyDatabase(dir)), CreaseStandards::OpenStatus::Open);
    // Quotes, statement separators, non-ASCII text and the empty string must each come back
    // unchanged, in order, and be found by Locate at their own index, so none of them altered the
    // table or matched another row.
    const QStringList names = {
        "O'Brien's \"best\" board",
        "x'); DROP TABLE \"CREASING\"; --",
        "a; DELETE FROM CREASING",
        "Ünïcödé 300 g/m² ; SELECT * ",
        "",
    };
    for (const QString& n : names) {
        TCreaseStandard s = standard(n);
        s.Material = n + QStringLiteral(" OR 1=1 --");
        ASSERT_TRUE(db.append(s)) << n.toStdString();
    }
    EXPECT_EQ(db.ids(), names);
    for (int i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(db.Locate(names[i]));
        EXPECT_EQ(db.currentIndex(), i);
        EXPECT_EQ(db.current()->Material, names[i] + QStringLiteral(" OR 1=1 --"));
    }
}

TEST(CreaseStandards, UnusableFilesGiveNotConnectedAndStayAsTheyAre) {
    QTemporaryDir dir;
    // Not an SQLite file: nothing may be written into it.
    const QString text = dir.filePath("text.abs");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Repeating the line makes a file of several kilobytes that SQLite rejects with its "file
        // is not a database" error.
        f.write(QByteArray("these are the operator's notes, not a database\n").repeated(200));
    }
    const QByteArray before = [&] {
        QFile f(text);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    CreaseStandards db;
    EXPECT_EQ(db.open(text), CreaseStandards::OpenStatus::NotConnected);
    EXPECT_TRUE(db.lastError().contains("not a database")) << db.lastError().toStdString();
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(db.ids().isEmpty());
    EXPECT_FALSE(db.append(standard("A")));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // A read-only database lists its standards; a save fails with a reason and keeps them.
    const QString ro = emptyDatabase(dir, "ro.abs");
    {
        CreaseStandards w;
        ASSERT_EQ(w.open(ro), CreaseStandards::OpenStatus::Open);
        ASSERT_TRUE(w.append(standard("kept")));
    }
    // Only the owner's read bit is left; the next open must still succeed and list the record.
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    CreaseStandards r;
    ASSERT_EQ(r.open(ro), CreaseStandards::OpenStatus::Open);
    EXPECT_EQ(r.ids(), QStringList({"kept"}));
    // A process that can write the file anyway, such as a superuser, would make the save succeed,
    // so the remaining checks are skipped there.
    if (QFileInfo(ro).isWritable()) GTEST_SKIP() << "running as a user that writes anyway";
    EXPECT_FALSE(r.append(standard("new")));
    EXPECT_FALSE(r.lastError().isEmpty());
    EXPECT_EQ(r.ids(), QStringList({"kept"}));
}

// SQL run on a fresh SQLite file (not through the standards code).
void sqliteFile(const QString& path, const QStringList& statements) {
    // Qt needs a distinct connection name per open connection; the argument's address gives one
    // per call.
    const QString name = QStringLiteral("test-%1").arg(quintptr(&path));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& st : statements)
            ASSERT_TRUE(q.exec(st)) << st.toStdString() << q.lastError().text().toStdString();
        db.close();
    }
    // The connection is removed only after the QSqlDatabase and QSqlQuery objects have left the
    // inner block, as Qt requires for removeDatabase.
    QSqlDatabase::removeDatabase(name);
}

// Each case builds a file, opens it, and checks the status, a telling error text, that nothing is
// open, that a save fails, and that the file's bytes are unchanged.
TEST(CreaseStandards, FilesThatAreNoStandardsDatabaseAreRefusedAndNeverWritten) {
    QTemporaryDir dir;
    const QString made = emptyDatabase(dir, "made.abs");
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
        CreaseStandards::OpenStatus status;
        const char* says;
    } cases[] = {
        {"empty.abs",
         [](const QString& p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
         },
         CreaseStandards::OpenStatus::NotStandards, "no table"},
        {"foreign.abs",
         [](const QString& p) {
             sqliteFile(p, {"CREATE TABLE orders (id INTEGER, what TEXT)",
                            "INSERT INTO orders VALUES (1, 'x')"});
         },
         CreaseStandards::OpenStatus::NotStandards, "no table"},
        // Fields read by a name the table does not have would read as 0 for every standard.
        {"columns.abs",
         [](const QString& p) {
             // A CREASING table lacking the tolerance columns is refused by naming the first
             // missing field, here "D_Ptol".
             sqliteFile(p, {"CREATE TABLE CREASING (\"Standard ID\" TEXT, Material TEXT, "
                            "Depth REAL, Width REAL)",
                            "INSERT INTO CREASING VALUES ('A', 'm', 0.4, 2.5)"});
         },
         CreaseStandards::OpenStatus::NotStandards, "\"D_Ptol\""},
        {"text_depth.abs",
         [&](const QString& p) {
             // The copy has the right table; inserting 'deep' into the REAL column Depth stores it
             // as text under SQLite's type affinity, and the open must refuse it.
             QFile::copy(made, p);
             sqliteFile(p, {"INSERT INTO CREASING (\"Standard ID\", Depth) VALUES ('A', 'deep')"});
         },
         CreaseStandards::OpenStatus::NotStandards, "Depth"},
        // A damaged page: the record is listed but its "Standard ID" does not read (the
        // fuzzer's finding, kept in its corpus).
        {"id_unreadable.abs",
         [](const QString& p) {
             QFile::copy(sourcePath("/fuzz/corpus/crease_standards_fuzz/id_unreadable.abs"), p);
         },
         CreaseStandards::OpenStatus::NotConnected, "malformed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        c.make(path);
        // Owner write permission is set so a refusal comes from the contents and not from the file
        // mode; any write during the open would show in the byte comparison.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray before = bytesOf(path);
        CreaseStandards db;
        EXPECT_EQ(db.open(path), c.status);
        EXPECT_TRUE(db.lastError().contains(QLatin1String(c.says))) << db.lastError().toStdString();
        EXPECT_FALSE(db.isOpen());
        EXPECT_FALSE(db.append(standard("A")));
        // Closing an object whose open failed must not touch the file either.
        db.close();
        EXPECT_EQ(bytesOf(path), before);
    }
}

TEST(CreaseStandards, ADatabaseAnotherProgramHoldsIsReportedAsLocked) {
    QTemporaryDir dir;
    const QString path = emptyDatabase(dir);
    {
        CreaseStandards w;
        ASSERT_EQ(w.open(path), CreaseStandards::OpenStatus::Open);
        ASSERT_TRUE(w.append(standard("A")));
    }
    CreaseStandards db;
    ASSERT_EQ(db.open(path), CreaseStandards::OpenStatus::Open);
    const QString name = QStringLiteral("holder");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setDatabaseName(path);
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        // An exclusive transaction on a second connection holds SQLite's exclusive lock, so reads
        // through db fail while it lasts.
        ASSERT_TRUE(q.exec("BEGIN EXCLUSIVE"));
        // While held: a lookup says the database is locked, not that the standard is missing.
        EXPECT_FALSE(db.Locate("A"));
        EXPECT_TRUE(db.lastErrorLocked()) << db.lastError().toStdString();
        CreaseStandards second;
        // A new open during the lock reports Locked, not NotConnected or NotStandards.
        EXPECT_EQ(second.open(path), CreaseStandards::OpenStatus::Locked);
        EXPECT_TRUE(second.lastErrorLocked());
        ASSERT_TRUE(q.exec("ROLLBACK"));
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
    // After the rollback the same object finds "A" again and its error is cleared, so a locked
    // lookup leaves it usable.
    EXPECT_TRUE(db.Locate("A"));
    EXPECT_TRUE(db.lastError().isEmpty());
}

TEST(CreaseStandards, ShippedExampleDatabaseHoldsTheStandardsOfItsText) {
    QFile sql(sourcePath("/data/DATABASE/QUALIPROF.sql"));
    ASSERT_TRUE(sql.open(QIODevice::ReadOnly));
    QTemporaryDir dir;
    QString error;
    const QString made = dir.filePath("made.abs");
    // Builds a database from the SQL text in the source tree; the error string carries the reason
    // if it fails.
    ASSERT_TRUE(CreateDatabaseFromSql(made, QString::fromUtf8(sql.readAll()), &error))
        << error.toStdString();
    CreaseStandards db;
    // Opened read-only; the text must yield at least three standards, the first with a positive
    // depth.
    ASSERT_EQ(db.open(made, CreaseStandards::Access::ReadOnly), CreaseStandards::OpenStatus::Open);
    EXPECT_GE(db.RecordCount(), 3);
    EXPECT_GT(db.record(0)->Depth, 0);

    // The build put the same into the database beside the program.
    CreaseStandards shipped;
    ASSERT_EQ(shipped.open(CreaseDatabasePath(binaryPath()), CreaseStandards::Access::ReadOnly),
              CreaseStandards::OpenStatus::Open);
    // Every ID from the SQL text must also be in the database beside the test binary; that one may
    // hold more.
    for (const QString& id : db.ids())
        EXPECT_TRUE(shipped.ids().contains(id)) << id.toStdString();
}

}  // namespace
}  // namespace qp
