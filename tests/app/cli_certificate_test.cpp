/*
 * Runs the certificate command of the command-line program in a temporary folder and checks the
 * single JSON line it prints. certificate() puts the command name before the test's arguments and
 * runs it with the folder as working directory. It keeps the exit code, the trimmed stdout parsed
 * as one object, and the stderr text. Each test writes a result file beside it, passes it with
 * --result, and asks for the page layout with --layout. The printed texts, pictures, positions and
 * colours are then read from the line's elements array. Later runs in a test reuse the same
 * folder, so files written by earlier runs are still there.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "test_paths.h"
#include "test_support.h"

namespace qp {
namespace {

// Outcome of one certificate run; exitCode stays -1 unless a run fills it in.
struct CertRun {
    int exitCode = -1;
    QJsonObject line;
    QString err;
};

CertRun certificate(const QStringList& args, const QString& dir) {
    const test::CliResult r = test::runQualiprofCli(QStringList{"certificate"} + args, dir);
    // stdout is trimmed so surrounding whitespace never reaches the parser; output that is not a
    // JSON object parses to an empty object, so lookups in the tests give undefined values rather
    // than crashing.
    return {r.exitCode, QJsonDocument::fromJson(r.out.trimmed()).object(), r.errText()};
}

TEST(CliCertificate, RefusedUntilTheShapesAreGreenThenWrittenWithTheRunsValues) {
    QTemporaryDir dir;
    // Without --result there is nothing to judge, so the command refuses with exit 1 and must not
    // even create the CALReports folder.
    CertRun r = certificate({"--time", "2024-03-05T07:08:09"}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.line["error"].toString(), "Calibration out of tolerance or incomplete!");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("CALReports")));

    // A real image file for the brightness picture slot; the bead slot below names a file that is
    // never written.
    QImage pic(160, 80, QImage::Format_RGB32);
    pic.fill(Qt::gray);
    ASSERT_TRUE(pic.save(dir.filePath("bright.png")));
    // BHeight 0.801 against the nominal CalHEdit 0.800 lies inside the ±0.008 the certificate
    // prints, every shape is green, and the depth grid's second row holds the reference and the
    // measured value.
    QJsonObject result{
        {"texts", QJsonObject{{"BHeight", "0.801"}, {"CalHEdit", "0.800"}, {"BDepth1", 7}}},
        {"shapes",
         QJsonObject{{"BRTolShape", "green"}, {"DimShape", "green"}, {"DepthShape", "green"}}},
        {"grids", QJsonObject{{"VeryGridNeg", QJsonArray{QJsonArray{"REF", "Depth"},
                                                         QJsonArray{"0.100", "0.101"}}}}},
        {"pictures", QJsonObject{{"brightness", "bright.png"}, {"bead", "missing.png"}}},
    };
    test::writeAll(dir.filePath("run.json"), QJsonDocument(result).toJson());
    r = certificate({"--time", "2024-03-05T07:08:09", "--result", "run.json", "--layout"},
                    dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.line["report"].toString(), "certificate");
    EXPECT_TRUE(r.line["kind"].isNull());
    // The name ends in the --time value written as eight date digits, an underscore and six time
    // digits, after a numeric prefix and a fixed word, so runs at different seconds get different
    // files.
    EXPECT_TRUE(QRegularExpression("/CALReports/[0-9]+_QUALIPROF_20240305_070809\\.pdf$")
                    .match(r.line["file"].toString())
                    .hasMatch())
        << r.line["file"].toString().toStdString();
    // The written file must really be a PDF, recognised by its header bytes.
    EXPECT_TRUE(test::readAll(r.line["file"].toString()).startsWith("%PDF"));
    EXPECT_EQ(r.line["content"].toObject()["BHeight"].toString(), "0.801");
    // date_text writes the same --time value as day.month.year followed by the time.
    EXPECT_EQ(r.line["date_text"].toString(), "05.03.2024-07:08:09");
    QStringList texts;
    int pictures = 0;
    // Collects every element's text and counts elements showing the brightness picture; elements
    // without a text add an empty string, which no check looks for.
    for (const QJsonValue& v : r.line["elements"].toArray()) {
        texts << v.toObject()["text"].toString();
        if (v.toObject()["picture"].toString() == "brightness") ++pictures;
    }
    EXPECT_TRUE(texts.contains("0.801"));
    // The nominal is printed with its tolerance after a ± sign.
    EXPECT_TRUE(texts.contains("0.800 \u00b10.008"));
    EXPECT_TRUE(texts.contains("0.101"));
    // The brightness picture is placed once; the missing bead picture is checked only through the
    // warnings below.
    EXPECT_EQ(pictures, 1);
    // The missing picture leaves an empty frame and a warning.
    EXPECT_TRUE(r.line["warnings"].toArray().toVariantList().size() >= 1);
    // The tolerances the checks applied, no table of a check that was not run, and the verdict.
    EXPECT_TRUE(texts.contains("0\u00b0 \u00b11\u00b0 / 0 \u00b122.34"));
    // Depth is the header of the VeryGridNeg table, printed because that check ran; no WBEGRID was
    // given, so no WBE table appears.
    EXPECT_TRUE(texts.contains("Depth"));
    EXPECT_FALSE(texts.contains("WBE"));
    EXPECT_TRUE(texts.contains("Result: PASS"));

    // A depth check accepted out of tolerance fails the certificate, and says which.
    result["grids"] = QJsonObject{
        {"VeryGridNeg", QJsonArray{QJsonArray{"REF", "Depth"}, QJsonArray{"0.100", "0.120"}}},
        {"WBEGRID", QJsonArray{QJsonArray{"REF", "WBE"}, QJsonArray{"0.100", "0.100"}}}};
    // Overwrites run.json: the grids now hold a depth of 0.120 against 0.100 plus a WBE table,
    // while the texts and shapes stay as before.
    test::writeAll(dir.filePath("run.json"), QJsonDocument(result).toJson());
    // The --time moves by one second, so the new certificate gets its own stamped name instead of
    // the first one's.
    r = certificate({"--time", "2024-03-05T07:08:10", "--result", "run.json", "--layout"},
                    dir.path());
    // A failed verdict is still a written certificate: the exit code stays 0 and only the printed
    // result changes.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Emptied so the checks below see only the second certificate's elements.
    texts.clear();
    for (const QJsonValue& v : r.line["elements"].toArray())
        texts << v.toObject()["text"].toString();
    EXPECT_TRUE(texts.contains("WBE"));
    EXPECT_TRUE(texts.contains("Result: FAIL"));
    EXPECT_TRUE(texts.contains("Out of tolerance: depth check 1"));
}

// The verification report prints every check the window ran: the depth and the bead's height
// and width, each with its nominal, tolerance and verdict in the window's colour.
TEST(CliCertificate, VerificationReportPrintsTheBeadRows) {
    QTemporaryDir dir;
    // Each measured value sits beside its nominal: depth 0.520 against 0.530, height 0.615 against
    // 0.600, width 5.620 against 5.500; the printed tolerances are ±0.015, ±0.015 and ±0.100.
    const QJsonObject result{{"texts", QJsonObject{{"BDepth", "0.520"},
                                                   {"CALDEdit", "0.530"},
                                                   {"BHeight", "0.615"},
                                                   {"CalHEdit", "0.600"},
                                                   {"BWidth", "5.620"},
                                                   {"CALWEdit", "5.500"}}}};
    test::writeAll(dir.filePath("run.json"), QJsonDocument(result).toJson());
    // --kind verification picks the verification report, which lays out one row per check.
    const CertRun r = certificate({"--kind", "verification", "--time", "2024-03-05T07:08:09",
                                   "--result", "run.json", "--layout"},
                                  dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    struct Printed {
        double y;
        QString colour;
    };
    // Keyed by text and y together, because the same word, such as in, appears on several rows; a
    // second element with the same text and y overwrites the first.
    QMap<QString, Printed> at;
    for (const QJsonValue& v : r.line["elements"].toArray()) {
        const QJsonObject e = v.toObject();
        at.insert(e["text"].toString() + "@" + QString::number(e["y"].toDouble()),
                  {e["y"].toDouble(), e["colour"].toString()});
    }
    auto has = [&](const QString& text, double y) {
        return at.contains(text + "@" + QString::number(y));
    };
    // Rows are 12 units apart: depth at y 200, height at 212, width at 224.
    EXPECT_TRUE(has("0.520", 200));
    EXPECT_TRUE(has("0.530 \u00b10.015", 200));
    EXPECT_TRUE(has("in", 200));
    // 0.615 - 0.600 = 0.015 equals the tolerance exactly, so the limit itself counts as in.
    EXPECT_TRUE(has("0.615", 212));
    EXPECT_TRUE(has("0.600 \u00b10.015", 212));
    EXPECT_TRUE(has("in", 212));  // on the limit
    EXPECT_TRUE(has("5.620", 224));
    EXPECT_TRUE(has("5.500 \u00b10.100", 224));
    // 5.620 - 5.500 = 0.120 exceeds ±0.100, so the width row reads out.
    EXPECT_TRUE(has("out", 224));
    // Out rows are red and in rows green, given as hex colour names.
    EXPECT_EQ(at.value("out@224").colour, "#ff0000");
    EXPECT_EQ(at.value("in@212").colour, "#008000");
}

TEST(CliCertificate, VerificationReportsAndBadInput) {
    QTemporaryDir dir;
    // A verification report needs no result file; its file under CALReports starts with V and kind
    // is 5.
    CertRun r =
        certificate({"--kind", "verification", "--time", "2024-03-05T07:08:09"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.line["file"].toString().contains("/CALReports/V"));
    EXPECT_EQ(r.line["kind"].toInt(), 5);
    // scale gives the VS prefix and kind 6.
    r = certificate({"--kind", "scale", "--time", "2024-03-05T07:08:09"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.line["file"].toString().contains("/CALReports/VS"));
    EXPECT_EQ(r.line["kind"].toInt(), 6);

    // An unparseable result file is a failed run, exit 1 with an error field, even with
    // --incomplete.
    test::writeAll(dir.filePath("bad.json"), "not json");
    r = certificate({"--result", "bad.json", "--incomplete"}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.line.contains("error"));
    // An unknown --kind is a usage error with exit 2, unlike the exit 1 of failed input.
    EXPECT_EQ(certificate({"--kind", "other"}, dir.path()).exitCode, 2);
}

}  // namespace
}  // namespace qp
