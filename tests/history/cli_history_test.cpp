// Recording from the command line and reading the history back with `history list` / `stats`.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include "history/history_store.h"
#include "test_support.h"

namespace qp {
namespace {

using test::CliResult;

class CliHistory : public ::testing::Test {
  protected:
    // Renders three images once for the whole suite into one shared temporary directory: two
    // washboard scans that differ only in depth (0.2 and 0.35) and one flute scan. ASSERT_EQ in a
    // void function returns from it, so a failed render ends the loop early.
    static void SetUpTestSuite() {
        images_ = new QTemporaryDir;
        for (const auto& [args, file] :
             {std::pair{QStringList{"washboard", "--depth", "0.2"}, QString("wb.QPI")},
              std::pair{QStringList{"washboard", "--depth", "0.35"}, QString("wb2.QPI")},
              std::pair{QStringList{"flute"}, QString("flute.QPI")}}) {
            const CliResult r = test::runQualiprofCli(
                QStringList{"render"} + args + QStringList{"--out", file}, images_->path());
            ASSERT_EQ(r.exitCode, 0) << r.errText().toStdString();
        }
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir removes the rendered images with it. Resetting the pointer
        // keeps a later suite from using a freed directory.
        delete images_;
        images_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(home.isValid()); }
    static QString image(const QString& name) { return images_->filePath(name); }
    // Every call appends --home with this test's own temporary directory and runs there. Each test
    // therefore starts with no history and never sees another test's records.
    CliResult cli(const QStringList& args) {
        return test::runQualiprofCli(args + QStringList{"--home", home.path()}, home.path());
    }
    // Derives the database path from the home the same way the program does. Tests can then check
    // whether the file exists or open it directly.
    QString db() const { return history::historyDatabasePath(home.path()); }

    static inline QTemporaryDir* images_ = nullptr;
    QTemporaryDir home;
};

TEST_F(CliHistory, MeasuredResultsAreListedWithWhoWhatAndTheirValues) {
    // The sample holds quotes, a semicolon and an SQL comment. The list must hand it back
    // unchanged, which shows it is stored as a value and not executed.
    const QString sample = "Liner \"B\" '; DROP TABLE records; --";
    const CliResult m = cli({"measure", "--record", "--sample", sample, "--order", "4711",
                             "--operator", "Kim", image("wb.QPI"), image("flute.QPI")});
    ASSERT_EQ(m.exitCode, 0) << m.errText().toStdString();
    ASSERT_EQ(m.lines.size(), 2);
    const QString wbId = m.json(0)["history_id"].toString();
    ASSERT_FALSE(wbId.isEmpty());

    const CliResult l = cli({"history", "list"});
    ASSERT_EQ(l.exitCode, 0) << l.errText().toStdString();
    ASSERT_EQ(l.lines.size(), 2);
    // The raw bytes are checked as well as the parsed JSON, because the key order, id before time,
    // is part of the list format.
    EXPECT_TRUE(l.lines[0].startsWith("{\"id\":\"" + wbId.toUtf8() + "\",\"time\":"));
    const QJsonObject wb = l.json(0), fl = l.json(1);
    EXPECT_EQ(wb["mode"].toString(), "washboard");
    EXPECT_EQ(wb["sample"].toString(), sample);
    EXPECT_EQ(wb["order"].toString(), "4711");
    EXPECT_EQ(wb["operator"].toString(), "Kim");
    // An image measured from a file is recorded as not simulated, unlike a capture.
    EXPECT_FALSE(wb["simulated"].toBool());
    // The values in mm are those `measure` printed in its (default millimetre) unit.
    EXPECT_DOUBLE_EQ(wb["values"].toObject()["wbe"].toDouble(), m.json(0)["wbe"].toDouble());
    // No tolerance was given for wbe, so it carries no judgement and reads as null.
    EXPECT_TRUE(wb["judged"].toObject()["wbe"].isNull());
    EXPECT_EQ(fl["mode"].toString(), "flute");
    EXPECT_DOUBLE_EQ(fl["values"].toObject()["height"].toDouble(), m.json(1)["height"].toDouble());
    EXPECT_DOUBLE_EQ(fl["values"].toObject()["pitch"].toDouble(), m.json(1)["pitch"].toDouble());

    EXPECT_EQ(cli({"history", "list", "--mode", "flute"}).lines.size(), 1);
    // The sample filter ignores case and matches part of the text. Both records share the sample,
    // so both lines come back.
    EXPECT_EQ(cli({"history", "list", "--sample", "liner \"b\""}).lines.size(), 2);
    EXPECT_EQ(cli({"history", "list", "--order", "0815"}).lines.size(), 0);
    // Years 2000 to 2001 lie before any record made by this run, so the range yields nothing.
    EXPECT_EQ(
        cli({"history", "list", "--since", "2000-01-01", "--until", "2001-01-01"}).lines.size(), 0);
    const CliResult csv = cli({"history", "list", "--csv"});
    // One header line plus one line per record: 1 + 2 = 3.
    ASSERT_EQ(csv.lines.size(), 3);
    EXPECT_TRUE(csv.lines[0].startsWith("id,time,local time,instrument,operator,sample,order"));

    // The sample image kept under the record's id, with the hash of its bytes.
    history::HistoryStore store;
    // Opens the same database the command line wrote, to check what the list does not print: the
    // kept image, its hash, the source and the version.
    ASSERT_EQ(store.open(db(), true), history::HistoryStore::OpenStatus::Open);
    const auto rec = store.record(wbId);
    ASSERT_TRUE(rec);
    // The image is filed under the record id, not under the source file's name; that name is kept
    // apart in source.
    EXPECT_EQ(rec->image, wbId + ".QPI");
    const QByteArray bytes =
        test::readAll(QDir(history::historyImageDir(home.path())).filePath(rec->image));
    ASSERT_FALSE(bytes.isEmpty());
    // The stored hash must equal the hex SHA-256 of the bytes on disk now.
    EXPECT_EQ(rec->imageSha256,
              QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(rec->source, image("wb.QPI"));
    EXPECT_FALSE(rec->version.isEmpty());
}

TEST_F(CliHistory, StatsOfOneQuantity) {
    ASSERT_EQ(
        cli({"measure", "--record", image("wb.QPI"), image("wb2.QPI"), image("wb.QPI")}).exitCode,
        0);
    const CliResult list = cli({"history", "list", "--mode", "washboard"});
    std::vector<double> v;
    // Collects the three wbe values in the order the list prints them. The moving ranges below are
    // taken between neighbours in this same order.
    for (int i = 0; i < list.lines.size(); ++i)
        v.push_back(list.json(i)["values"].toObject()["wbe"].toDouble());
    ASSERT_EQ(v.size(), 3u);
    const CliResult s = cli({"history", "stats", "--mode", "washboard", "--quantity", "wbe"});
    ASSERT_EQ(s.exitCode, 0) << s.errText().toStdString();
    EXPECT_TRUE(
        s.lines[0].startsWith(R"({"mode":"washboard","quantity":"wbe","unit":"mm","n":3,"mean":)"));
    const QJsonObject o = s.json(0);
    EXPECT_NEAR(o["mean"].toDouble(), (v[0] + v[1] + v[2]) / 3, 1e-12);
    // Individuals chart: sigma is the mean moving range divided by 1.128 (d2 for ranges of two).
    // UCL is mean + 3 sigma. For example, ranges 0.15 and 0.15 give mr 0.15, sigma 0.133 and UCL =
    // mean + 0.399.
    const double mr = (std::fabs(v[1] - v[0]) + std::fabs(v[2] - v[1])) / 2;
    EXPECT_NEAR(o["ucl"].toDouble(), o["mean"].toDouble() + 3 * mr / 1.128, 1e-12);
    for (const char* key : {"std", "min", "max", "lcl"})
        EXPECT_TRUE(o[key].isDouble()) << key;
    // No tolerance for the washboard value: no capability.
    EXPECT_TRUE(o["cp"].isNull());
    EXPECT_TRUE(o["cpk"].isNull());
    EXPECT_TRUE(o["violations"].isArray());
    // A quantity never recorded.
    const QJsonObject none =
        cli({"history", "stats", "--mode", "crease", "--quantity", "cavity"}).json(0);
    // A mode and quantity never recorded still give a stats line, with n 0 and a null mean, rather
    // than an error.
    EXPECT_EQ(none["n"].toInt(), 0);
    EXPECT_TRUE(none["mean"].isNull());
}

TEST_F(CliHistory, CaptureRecordsTheSimulatedInstrument) {
    // The output file is written into the test's home, so nothing is left behind in the shared
    // image directory.
    const CliResult c = cli(
        {"capture", "washboard", "--record", "--sample", "S-7", "--out", home.filePath("c.QPI")});
    ASSERT_EQ(c.exitCode, 0) << c.errText().toStdString();
    EXPECT_TRUE(c.json(0)["simulated"].toBool());  // the capture's own output says it too
    const CliResult l = cli({"history", "list"});
    ASSERT_EQ(l.lines.size(), 1);
    EXPECT_EQ(l.json(0)["id"].toString(), c.json(0)["history_id"].toString());
    EXPECT_TRUE(l.json(0)["simulated"].toBool());
    EXPECT_EQ(l.json(0)["sample"].toString(), "S-7");
}

TEST_F(CliHistory, WhatCannotBeRecordedIsRefusedAndNothingIsWritten) {
    // Each case must be refused with exit code 2 and a message naming the reason. The cases are: a
    // sample without --record, a 10240-character sample, an order holding control byte 1, and
    // --operator with no value.
    struct Case {
        QStringList args;
        int exit;
        const char* says;
    } cases[] = {
        {{"--sample", "S"}, 2, "add --record"},
        {{"--record", "--sample", QString(10240, 'x')}, 2, "10240 characters"},
        {{"--record", "--order", "a\x01"}, 2, "control character"},
        {{"--record", "--operator"}, 2, "needs a text"},
    };
    for (const Case& c : cases) {
        const CliResult r = cli(QStringList{"measure", image("wb.QPI")} + c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.says;
        EXPECT_TRUE(r.errText().contains(c.says)) << r.errText().toStdString();
    }
    // None of the refusals created the database file, so these checks run before the history is
    // opened.
    EXPECT_FALSE(QFile::exists(db()));

    // A damaged history: refused with its own error, the file untouched.
    QDir().mkpath(QFileInfo(db()).absolutePath());
    // Bytes that begin like a zip archive and are padded to 200 more bytes, so the file is neither
    // empty nor SQLite.
    const QByteArray junk =
        QByteArray("PK\x03\x04 a workbook, not a history") + QByteArray(200, 'z');
    test::writeAll(db(), junk);
    const CliResult m = cli({"measure", "--record", image("wb.QPI")});
    // measure reports the damage as JSON on stdout with exit code 1, while history list reports it
    // on stderr.
    EXPECT_EQ(m.exitCode, 1);
    EXPECT_TRUE(m.json(0)["error"].toString().contains("damaged")) << m.outText().toStdString();
    const CliResult l = cli({"history", "list"});
    EXPECT_EQ(l.exitCode, 1);
    EXPECT_TRUE(l.errText().contains("damaged"));
    // Neither refusal changed a single byte of the file.
    EXPECT_EQ(test::readAll(db()), junk);
}

}  // namespace
}  // namespace qp
