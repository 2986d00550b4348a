// The plant database on a real PostgreSQL server of the test's own: records of two instruments
// arrive once each, in the order they were made, also when the server was away meanwhile.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "core/inifile.h"
#include "history/history_store.h"
#include "history/plant_database.h"
#include "pg_server.h"
#include "test_support.h"

namespace qp::history {
namespace {

class PlantDatabaseTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = new test::PgServer;
        why_ = server_->start();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (!why_.isEmpty()) GTEST_SKIP() << why_.toStdString();
    }
    // A home folder of an instrument with the plant database set.
    static void makeHome(const QTemporaryDir& home) {
        test::writeAll(home.filePath("QUALIPROF.INI"),
                       ("[QUALIPROF]\r\nHISTORYDB=" + server_->uri() + "\r\n").toUtf8());
    }
    static PlantConnection connection() {
        PlantConnection c;
        EXPECT_TRUE(parsePlantUri(server_->uri(), c, nullptr));
        return c;
    }
    static HistoryRecord record(const QString& instrument, int i) {
        HistoryRecord r = newHistoryRecord();
        r.instrument = instrument;
        r.mode = "flute";
        r.sample = QString("%1-%2").arg(instrument).arg(i);
        HistoryValue v;
        v.quantity = "height";
        v.unit = "mm";
        v.value = 4.5 + i * 0.001;
        r.values << v;
        return r;
    }
    // Local records of an instrument made without a server, waiting to be forwarded.
    static QStringList recordLocally(const QTemporaryDir& home, const QString& instrument, int n,
                                     int from = 0) {
        HistoryStore s;
        EXPECT_EQ(s.open(historyDatabasePath(home.path())), HistoryStore::OpenStatus::Open);
        QStringList ids;
        for (int i = from; i < from + n; ++i) {
            const HistoryRecord r = record(instrument, i);
            EXPECT_TRUE(s.append(r, true));
            ids << r.id;
        }
        return ids;
    }
    static test::CliResult sync(const QTemporaryDir& home) {
        return test::runQualiprofCli({"history", "sync", "--home", home.path()}, home.path());
    }

    static inline test::PgServer* server_ = nullptr;
    static inline QString why_;
};

TEST_F(PlantDatabaseTest, TwoInstrumentsForwardingAtOnceEndWithEveryRecordOnce) {
    QTemporaryDir a, b;
    makeHome(a);
    makeHome(b);
    const QStringList idsA = recordLocally(a, "A", 500);
    const QStringList idsB = recordLocally(b, "B", 500);
    PlantDatabase plant;
    ASSERT_TRUE(plant.open(connection())) << plant.lastError().toStdString();
    const int before = plant.count();

    QProcess pa, pb;
    for (auto [p, home] : {std::pair{&pa, &a}, std::pair{&pb, &b}})
        p->start(binaryPath("/qualiprof-cli"), {"history", "sync", "--home", home->path()});
    for (QProcess* p : {&pa, &pb}) {
        ASSERT_TRUE(p->waitForFinished(test::kOuterLimitMs));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        EXPECT_TRUE(p->readAllStandardOutput().startsWith(R"({"forwarded":500,"waiting":0})"));
    }
    EXPECT_EQ(plant.count(), before + 1000);
    QSet<QString> seen;
    QStringList orderA;
    for (const HistoryRecord& r : plant.records()) {
        EXPECT_FALSE(seen.contains(r.id)) << "doubled";
        seen.insert(r.id);
        if (r.instrument == "A") orderA << r.id;
    }
    EXPECT_EQ(orderA, idsA) << "in the order they were made";
    for (const QString& id : idsB)
        EXPECT_TRUE(seen.contains(id));

    // Sent again (an answer lost on the way): the server keeps one of each.
    HistoryStore local;
    ASSERT_EQ(local.open(historyDatabasePath(a.path())), HistoryStore::OpenStatus::Open);
    QList<HistoryRecord> again = local.records({}, 0, 10);
    ASSERT_TRUE(plant.insert(again));
    EXPECT_EQ(plant.count(), before + 1000);
    EXPECT_EQ(sync(a).json(0)["forwarded"].toInt(), 0);
}

TEST_F(PlantDatabaseTest, RecordsWaitWhileTheServerIsAwayAndFollowInOrder) {
    QTemporaryDir home;
    makeHome(home);
    QStringList ids = recordLocally(home, "C", 10);
    ASSERT_EQ(sync(home).json(0)["forwarded"].toInt(), 10);

    ASSERT_TRUE(server_->stopServer());
    ids << recordLocally(home, "C", 10, 10);
    const test::CliResult away = sync(home);
    EXPECT_EQ(away.exitCode, 1);
    EXPECT_EQ(away.json(0)["waiting"].toInt(), 10) << away.outText().toStdString();
    EXPECT_TRUE(away.errText().contains("cannot be reached")) << away.errText().toStdString();
    // The window's status bar count comes from the same place.
    {
        HistoryStore s;
        ASSERT_EQ(s.open(historyDatabasePath(home.path()), true), HistoryStore::OpenStatus::Open);
        EXPECT_EQ(s.waitingCount(), 10);
    }

    ASSERT_EQ(server_->startServer(), QString());
    const test::CliResult back = sync(home);
    EXPECT_EQ(back.exitCode, 0) << back.errText().toStdString();
    EXPECT_EQ(back.json(0)["forwarded"].toInt(), 10);
    EXPECT_EQ(back.json(0)["waiting"].toInt(), 0);
    PlantDatabase plant;
    ASSERT_TRUE(plant.open(connection()));
    QStringList order;
    for (const HistoryRecord& r : plant.records())
        if (r.instrument == "C") order << r.id;
    EXPECT_EQ(order, ids);
}

TEST(PlantUri, ConnectionUrisAreReadAndPasswordsRefused) {
    PlantConnection c;
    QString error;
    ASSERT_TRUE(parsePlantUri("postgresql://qc@plant-db:5433/quality?sslmode=require", c, &error));
    EXPECT_EQ(c.host, "plant-db");
    EXPECT_EQ(c.port, 5433);
    EXPECT_EQ(c.user, "qc");
    EXPECT_EQ(c.database, "quality");
    EXPECT_EQ(c.options, "sslmode=require;connect_timeout=5");
    struct Bad {
        const char* uri;
        const char* says;
    } bad[] = {
        {"postgresql://qc:secret@plant-db/quality", "password"},
        {"postgresql://plant-db/quality?password=secret", "password"},
        {"mysql://plant-db/quality", "connection URI"},
        {"postgresql://plant-db/quality?options=-c%20x", "unknown option"},
        {"postgresql://plant-db/quality?sslmode=require;host=evil", "not usable"},
        {"postgresql://plant-db/", "no database"},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(parsePlantUri(b.uri, c, &error)) << b.uri;
        EXPECT_TRUE(error.contains(b.says)) << b.uri << ": " << error.toStdString();
    }
}

}  // namespace
}  // namespace qp::history
