// The crease standards table: record-set behaviour (order, current record, locate, append, edit,
// delete), text that looks like SQL stored as text, and files that are not usable databases.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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

TEST(CreaseStandards, MissingFileIsCreatedWithAnEmptyTable) {
    QTemporaryDir dir;
    const QString path = CreaseDatabasePath(dir.path());
    CreaseStandards db;
    ASSERT_EQ(db.open(path), CreaseStandards::OpenStatus::Open) << db.lastError().toStdString();
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(db.RecordCount(), 0);
    EXPECT_EQ(db.currentIndex(), -1);
    EXPECT_FALSE(db.current());
    EXPECT_FALSE(db.deleteCurrent());

    CreaseStandards noCreate;
    EXPECT_EQ(noCreate.open(dir.filePath("other/QUALIPROF.abs"), false),
              CreaseStandards::OpenStatus::NotFound);
}

TEST(CreaseStandards, RecordSetKeepsTableOrderAndTheCurrentRecord) {
    QTemporaryDir dir;
    const QString path = dir.filePath("QUALIPROF.abs");
    {
        CreaseStandards db;
        ASSERT_EQ(db.open(path), CreaseStandards::OpenStatus::Open);
        // Saving into an empty table appends.
        ASSERT_TRUE(db.edit(standard("A")));
        ASSERT_TRUE(db.append(standard("B", 0.5)));
        ASSERT_TRUE(db.append(standard("A", 0.6)));  // a second "A"
        ASSERT_TRUE(db.append(standard("C")));
        EXPECT_EQ(db.ids(), QStringList({"A", "B", "A", "C"}));
        EXPECT_EQ(db.currentIndex(), 3);

        // Locate finds the first of equal names.
        ASSERT_TRUE(db.Locate("A"));
        EXPECT_EQ(db.currentIndex(), 0);
        EXPECT_EQ(db.current()->Depth, 0.4);
        EXPECT_FALSE(db.Locate("nope"));
        EXPECT_EQ(db.currentIndex(), 0);

        ASSERT_TRUE(db.setCurrent(1));
        TCreaseStandard b = standard("B2", 0.55);
        ASSERT_TRUE(db.edit(b));
        EXPECT_EQ(*db.record(1), b);

        ASSERT_TRUE(db.deleteCurrent());
        EXPECT_EQ(db.ids(), QStringList({"A", "A", "C"}));
        EXPECT_EQ(db.currentIndex(), 1);
        ASSERT_TRUE(db.setCurrent(2));
        ASSERT_TRUE(db.deleteCurrent());
        EXPECT_EQ(db.currentIndex(), 1);  // the new last one
    }
    CreaseStandards again;
    ASSERT_EQ(again.open(path), CreaseStandards::OpenStatus::Open);
    EXPECT_EQ(again.ids(), QStringList({"A", "A"}));
    EXPECT_EQ(*again.record(1), standard("A", 0.6));
}

TEST(CreaseStandards, TextThatLooksLikeSqlIsStoredAsText) {
    QTemporaryDir dir;
    CreaseStandards db;
    ASSERT_EQ(db.open(dir.filePath("QUALIPROF.abs")), CreaseStandards::OpenStatus::Open);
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
        f.write(QByteArray("these are the operator's notes, not a database\n").repeated(200));
    }
    const QByteArray before = [&] {
        QFile f(text);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    CreaseStandards db;
    EXPECT_EQ(db.open(text), CreaseStandards::OpenStatus::NotConnected);
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(db.ids().isEmpty());
    EXPECT_FALSE(db.append(standard("A")));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // A read-only database lists its standards; a save fails with a reason and keeps them.
    const QString ro = dir.filePath("ro.abs");
    {
        CreaseStandards w;
        ASSERT_EQ(w.open(ro), CreaseStandards::OpenStatus::Open);
        ASSERT_TRUE(w.append(standard("kept")));
    }
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    CreaseStandards r;
    ASSERT_EQ(r.open(ro), CreaseStandards::OpenStatus::Open);
    EXPECT_EQ(r.ids(), QStringList({"kept"}));
    if (QFileInfo(ro).isWritable()) GTEST_SKIP() << "running as a user that writes anyway";
    EXPECT_FALSE(r.append(standard("new")));
    EXPECT_FALSE(r.lastError().isEmpty());
    EXPECT_EQ(r.ids(), QStringList({"kept"}));
}

TEST(CreaseStandards, ShippedExampleDatabaseHoldsTheStandardsOfItsText) {
    QFile sql(sourcePath("/data/DATABASE/QUALIPROF.sql"));
    ASSERT_TRUE(sql.open(QIODevice::ReadOnly));
    QTemporaryDir dir;
    QString error;
    const QString made = dir.filePath("made.abs");
    ASSERT_TRUE(CreateDatabaseFromSql(made, QString::fromUtf8(sql.readAll()), &error))
        << error.toStdString();
    CreaseStandards db;
    ASSERT_EQ(db.open(made, false), CreaseStandards::OpenStatus::Open);
    EXPECT_GE(db.RecordCount(), 3);
    EXPECT_GT(db.record(0)->Depth, 0);

    // The build put the same into the database beside the program.
    CreaseStandards shipped;
    ASSERT_EQ(shipped.open(CreaseDatabasePath(binaryPath()), false),
              CreaseStandards::OpenStatus::Open);
    for (const QString& id : db.ids())
        EXPECT_TRUE(shipped.ids().contains(id)) << id.toStdString();
}

}  // namespace
}  // namespace qp
