// The local history: records kept as written, filters, the list line, immutability, and files
// that are not our history refused without a byte changed.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "history/history_store.h"
#include "test_support.h"

namespace qp::history {
namespace {

// Builds a record at 2026-12-14 08:00 UTC plus minute minutes. It carries one measured height with
// tolerance 4.5..4.9 and one pitch with no value. Heights above 4.9 are judged Out: 5.0 gives Out,
// 4.8 gives In.
HistoryRecord makeRecord(const QString& mode, const QString& sample, double height,
                         qint64 minute = 0) {
    HistoryRecord r = newHistoryRecord();
    r.timeUtc = QDateTime(QDate(2026, 12, 14), QTime(8, 0), Qt::UTC).addSecs(60 * minute);
    r.utcOffsetSeconds = 3600;
    r.mode = mode;
    r.sample = sample;
    r.order = "A-100";
    r.operatorName = "Kim";
    r.instrument = "01234";
    HistoryValue v;
    v.quantity = "height";
    v.unit = "mm";
    v.value = height;
    v.pixels = height * 141.7;
    v.judged = height > 4.9 ? Judgement::Out : Judgement::In;
    v.nominal = 4.7;
    v.lower = 4.5;
    v.upper = 4.9;
    r.values << v;
    HistoryValue p;
    p.quantity = "pitch";
    p.unit = "mm";
    r.values << p;  // not measured
    return r;
}

// Fixture whose database lies in a HISTORY subdirectory that does not exist yet. The first test
// expects open to succeed without creating that directory itself.
class HistoryStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path() const { return dir.filePath("HISTORY/h.sqlite"); }
    QTemporaryDir dir;
};

TEST_F(HistoryStoreTest, KeepsEveryFieldAndFiltersByModeTimeAndText) {
    HistoryStore s;
    ASSERT_EQ(s.open(path()), HistoryStore::OpenStatus::Open) << s.lastError().toStdString();
    // Time order of the three records: a at 08:00, c at 08:10, the crease record at 08:20.
    const HistoryRecord c = makeRecord("flute", "Liner C", 5.0, 10);
    ASSERT_TRUE(s.append(c));
    // A correction names the record it replaces, which must be there.
    HistoryRecord a = makeRecord("flute", "Liner 'B' \"x\"; DROP TABLE records;--", 4.8, 0);
    // A correction naming an unknown record is refused. Pointed at c, which is stored, it is
    // accepted.
    a.replaces = "no-such-record";
    EXPECT_FALSE(s.append(a));
    a.replaces = c.id;
    ASSERT_TRUE(s.append(a));
    ASSERT_TRUE(s.append(makeRecord("crease", "Board 7", 0.5, 20)));
    EXPECT_FALSE(s.append(a)) << "an id is taken once";

    const auto back = s.record(a.id);
    ASSERT_TRUE(back);
    // Compares the whole record, every field, with what was appended.
    EXPECT_EQ(*back, a);
    EXPECT_EQ(back->sample, a.sample);  // stored as text, not run
    EXPECT_EQ(s.count({}), 3);

    HistoryFilter f;
    f.mode = "flute";
    EXPECT_EQ(s.count(f), 2);
    f.sample = "liner";  // any case, anywhere
    EXPECT_EQ(s.count(f), 2);
    // Passed to LIKE as a pattern, "%" would match every record. A count of 0 shows the text is
    // matched literally.
    f.sample = "%";  // no pattern characters
    EXPECT_EQ(s.count(f), 0);
    f = {};
    // Since 08:05 drops a (08:00) and keeps c and the crease record. Adding until 08:15 keeps only
    // c (08:10).
    f.since = QDateTime(QDate(2026, 12, 14), QTime(8, 5), Qt::UTC);
    EXPECT_EQ(s.count(f), 2);
    f.until = QDateTime(QDate(2026, 12, 14), QTime(8, 15), Qt::UTC);
    EXPECT_EQ(s.count(f), 1);

    const QList<HistoryRecord> newestFirst = s.records({});
    ASSERT_EQ(newestFirst.size(), 3);
    EXPECT_EQ(newestFirst[0].mode, "crease");
    // Newest first is crease, c, a, so skipping one and taking one gives c.
    EXPECT_EQ(s.records({}, 1, 1).value(0).sample, "Liner C");

    HistoryFilter flute;
    flute.mode = "flute";
    // A series runs oldest first: a's 4.8 at 08:00, then c's 5.0 at 08:10, each paired with its
    // id. The limits come from the values' tolerance.
    const QuantitySeries q = s.series(flute, "height");
    EXPECT_EQ(q.values, (std::vector<double>{4.8, 5.0}));
    EXPECT_EQ(q.ids, (QStringList{a.id, c.id}));
    EXPECT_DOUBLE_EQ(q.upper, 4.9);
    EXPECT_TRUE(s.series(flute, "pitch").values.empty()) << "values not measured are left out";
    EXPECT_EQ(s.modes(), (QStringList{"crease", "flute"}));
    EXPECT_EQ(s.quantities("flute"), (QStringList{"height", "pitch"}));
    // Both quantities are listed for crease as well, because every record from makeRecord carries
    // height and pitch.
    EXPECT_EQ(s.quantities("crease"), (QStringList{"height", "pitch"}));
}

TEST_F(HistoryStoreTest, ListLineHasTheKeysInTheirOrder) {
    HistoryRecord r = makeRecord("flute", "S1", 5.0);
    r.simulated = true;
    const QByteArray line = listLine(r);
    // The time is printed in UTC with milliseconds and Z, even though the offset is 3600. Height
    // 5.0 prints as 5, the unmeasured pitch prints as null, and 5.0 > 4.9 gives "out".
    EXPECT_TRUE(line.startsWith("{\"id\":\"" + r.id.toUtf8() +
                                "\",\"time\":\"2026-12-14T08:00:00.000Z\",\"mode\":\"flute\","
                                "\"sample\":\"S1\",\"order\":\"A-100\",\"operator\":\"Kim\","
                                "\"values\":{\"height\":5,\"pitch\":null},\"judged\":{\"height\":"
                                "\"out\",\"pitch\":null},\"simulated\":true"))
        << line.constData();
    // A tab, quotes, a backslash, control byte 1 and non-ASCII letters must survive escaping and
    // parse back equal.
    r.sample = QString("tab\there \"quoted\" \\ \x01 Größe");
    const QJsonObject o = QJsonDocument::fromJson(listLine(r)).object();
    EXPECT_EQ(o["sample"].toString(), r.sample);
}

TEST_F(HistoryStoreTest, TextsThatCannotBeStoredAreRefusedWithAMessage) {
    HistoryStore s;
    ASSERT_EQ(s.open(path()), HistoryStore::OpenStatus::Open);
    HistoryRecord r = makeRecord("flute", QString(10240, 'x'), 4.7);
    EXPECT_FALSE(s.append(r));
    EXPECT_TRUE(s.lastError().contains("sample ID is 10240 characters"))
        << s.lastError().toStdString();
    // A newline counts as a control character. Neither refusal stored anything, so the count stays
    // 0.
    r.sample = "A\nB";
    EXPECT_FALSE(s.append(r));
    EXPECT_TRUE(s.lastError().contains("control character"));
    EXPECT_EQ(s.count({}), 0);
}

TEST_F(HistoryStoreTest, RecordsAreNeverChangedOrDeleted) {
    {
        HistoryStore s;
        ASSERT_EQ(s.open(path()), HistoryStore::OpenStatus::Open);
        ASSERT_TRUE(s.append(makeRecord("flute", "S", 4.7)));
    }
    // A second, raw connection bypasses HistoryStore. The database itself must refuse updates and
    // deletes of records, their values and their list lines.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "raw");
    db.setDatabaseName(path());
    ASSERT_TRUE(db.open());
    {
        QSqlQuery q(db);
        EXPECT_FALSE(q.exec("UPDATE records SET sample = 'changed'"));
        EXPECT_FALSE(q.exec("DELETE FROM records"));
        EXPECT_FALSE(q.exec("UPDATE record_values SET value = 1"));
        EXPECT_FALSE(q.exec("UPDATE list_lines SET line = 'changed'"));
        EXPECT_FALSE(q.exec("DELETE FROM list_lines"));
        ASSERT_TRUE(q.exec("SELECT sample FROM records") && q.next());
        EXPECT_EQ(q.value(0).toString(), "S");
    }
    // The connection is closed and the handle dropped before removeDatabase; Qt warns if a
    // connection named "raw" is still in use.
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("raw");
}

TEST_F(HistoryStoreTest, AFileThatIsNotOurHistoryIsRefusedAndLeftAsItIs) {
    QDir().mkpath(dir.filePath("HISTORY"));
    // Another program's SQLite database.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        db.setDatabaseName(path());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE records (x INTEGER)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("foreign");
    struct Case {
        const char* name;
        QByteArray bytes;
        HistoryStore::OpenStatus status;
    };
    QByteArray damaged = test::readAll(path());
    // The SQLite header string is 16 bytes. Overwriting it leaves a file SQLite cannot recognise,
    // so it counts as Damaged. The foreign file is valid SQLite with a records table of another
    // shape, so it counts as NotOurs.
    damaged.replace(0, 16, "not a database!!");
    const Case cases[] = {
        {"foreign", test::readAll(path()), HistoryStore::OpenStatus::NotOurs},
        {"damaged header", damaged, HistoryStore::OpenStatus::Damaged},
        {"text", QByteArray("id,time\n1,2\n"), HistoryStore::OpenStatus::Damaged},
    };
    for (const Case& c : cases) {
        test::writeAll(path(), c.bytes);
        HistoryStore s;
        EXPECT_EQ(s.open(path()), c.status) << c.name;
        EXPECT_FALSE(s.lastError().isEmpty());
        EXPECT_FALSE(s.append(makeRecord("flute", "S", 4.7))) << c.name;
        EXPECT_EQ(test::readAll(path()), c.bytes) << c.name << ": the file was changed";
        // No -wal file appeared, so opening a refused file did not start a write-ahead log next to
        // it.
        EXPECT_FALSE(QFile::exists(path() + "-wal")) << c.name;
    }
}

TEST_F(HistoryStoreTest, OurFileDamagedInsideOrFromANewerProgramIsRefused) {
    {
        HistoryStore s;
        ASSERT_EQ(s.open(path()), HistoryStore::OpenStatus::Open);
        ASSERT_TRUE(s.append(makeRecord("flute", "S", 4.7)));
    }
    // A newer schema: this program would not know how to write it.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
        db.setDatabaseName(path());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("UPDATE schema_version SET version = 99"));
        // The checkpoint moves the write-ahead log into the main file. The bytes read as "before"
        // then hold version 99, and the later overwrite covers every page.
        ASSERT_TRUE(q.exec("PRAGMA wal_checkpoint(TRUNCATE)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("newer");
    const QByteArray before = test::readAll(path());
    HistoryStore s;
    EXPECT_EQ(s.open(path()), HistoryStore::OpenStatus::Newer);
    EXPECT_TRUE(s.lastError().contains("newer program"));
    EXPECT_EQ(test::readAll(path()), before);

    // The header intact, the pages behind it overwritten.
    QByteArray bytes = before;
    // Keeps the 100-byte SQLite header and overwrites every page after it. The -wal and -shm files
    // are removed so no leftover log can supply the lost pages.
    for (qsizetype i = 100; i < bytes.size(); ++i)
        bytes[i] = char(0xA5);
    test::writeAll(path(), bytes);
    QFile::remove(path() + "-wal");
    QFile::remove(path() + "-shm");
    HistoryStore d;
    EXPECT_EQ(d.open(path()), HistoryStore::OpenStatus::Damaged);
    EXPECT_EQ(test::readAll(path()), bytes);
}

// A history written by the program before the list lines and the series index had tables of
// their own (schema 1, made by `measure --record` of a washboard scan and a flute): opened for
// reading it is brought up to date and reads as it did; new records follow it.
TEST_F(HistoryStoreTest, AnEarlierSchemaIsUpdatedAndReadsAsBefore) {
    QDir().mkpath(dir.filePath("HISTORY"));
    ASSERT_TRUE(QFile::copy(sourcePath("/tests/history/data/history-v1.sqlite"), path()));
    // The copy is made writable for the owner so that the schema update can be written into it.
    QFile(path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // What schema 1 holds: the lines `history list` printed, the documents.
    QList<QByteArray> lines;
    QStringList docs;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "v1");
        db.setDatabaseName(path());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Confirms the data file really is schema 1 and records what it holds before HistoryStore
        // touches it.
        ASSERT_TRUE(q.exec("SELECT version FROM schema_version") && q.next());
        ASSERT_EQ(q.value(0).toInt(), 1);
        ASSERT_TRUE(q.exec("SELECT line, doc FROM records ORDER BY time_ms"));
        while (q.next()) {
            lines << q.value(0).toString().toUtf8();
            docs << q.value(1).toString();
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("v1");
    ASSERT_EQ(lines.size(), 2);

    HistoryStore s;
    ASSERT_EQ(s.open(path(), true), HistoryStore::OpenStatus::Open) << s.lastError().toStdString();
    EXPECT_EQ(s.listLines({}), lines);
    HistoryFilter flute;
    flute.mode = "flute";
    EXPECT_EQ(s.listLines(flute), QList<QByteArray>{lines[1]});
    const QJsonObject fl = QJsonDocument::fromJson(lines[1]).object();
    // The series with and without a text filter (which reads the records too).
    for (const QString& sample : {QString(), QString("drop table")}) {
        flute.sample = sample;
        const QuantitySeries h = s.series(flute, "height");
        ASSERT_EQ(h.values.size(), 1u) << sample.toStdString();
        EXPECT_DOUBLE_EQ(h.values[0], fl["values"].toObject()["height"].toDouble());
        EXPECT_EQ(h.ids, QStringList{fl["id"].toString()});
    }
    flute.sample = "no such sample";
    EXPECT_TRUE(s.series(flute, "height").values.empty());
    EXPECT_EQ(s.modes(), (QStringList{"flute", "washboard"}));
    const std::optional<HistoryRecord> old = s.record(fl["id"].toString());
    ASSERT_TRUE(old.has_value());
    HistoryRecord kept = *old;  // the image is attached apart from the document
    kept.image.clear();
    kept.imageSha256.clear();
    // Compared as compact JSON, so only content counts, not formatting.
    EXPECT_EQ(QJsonDocument(recordToJson(kept)).toJson(QJsonDocument::Compact),
              QJsonDocument::fromJson(docs[1].toUtf8()).toJson(QJsonDocument::Compact));
    s.close();

    // Written on: a new record is listed after the old ones; the update is made once.
    HistoryStore w;
    // Reopened after the update: it is not made again. The new record, a year later (60 * 24 * 365
    // minutes), follows the two old lines.
    ASSERT_EQ(w.open(path()), HistoryStore::OpenStatus::Open) << w.lastError().toStdString();
    const HistoryRecord r = makeRecord("flute", "after the update", 4.7, 60 * 24 * 365);
    ASSERT_TRUE(w.append(r));
    EXPECT_EQ(w.listLines({}), (QList<QByteArray>{lines[0], lines[1], listLine(r)}));
    // The old flute height and the new one give two values.
    EXPECT_EQ(w.series({}, "height").values.size(), 2u);
}

TEST_F(HistoryStoreTest, WaitingRecordsLeaveInTheOrderTheyWereMade) {
    HistoryStore s;
    ASSERT_EQ(s.open(path()), HistoryStore::OpenStatus::Open);
    QStringList ids;
    for (int i = 0; i < 5; ++i) {
        // The minutes run 5 down to 1, so records made later have earlier times. The order of
        // leaving must follow making, not time.
        const HistoryRecord r = makeRecord("flute", QString::number(i), 4.7, 5 - i);
        ids << r.id;
        ASSERT_TRUE(s.append(r, true));
    }
    // Appended with false, this record is kept locally but does not join the waiting ones.
    ASSERT_TRUE(s.append(makeRecord("flute", "local only", 4.7), false));
    EXPECT_EQ(s.waitingCount(), 5);
    const QList<HistoryRecord> w = s.waiting(3);
    ASSERT_EQ(w.size(), 3);
    EXPECT_EQ(w[0].id, ids[0]);  // made first, though its time is later
    EXPECT_EQ(w[2].id, ids[2]);
    // Records reported as forwarded leave the waiting list; the remaining two keep their order,
    // starting with ids[3].
    ASSERT_TRUE(s.forwarded({w[0].id, w[1].id, w[2].id}));
    EXPECT_EQ(s.waitingCount(), 2);
    EXPECT_EQ(s.waiting(10).value(0).id, ids[3]);
}

}  // namespace
}  // namespace qp::history
