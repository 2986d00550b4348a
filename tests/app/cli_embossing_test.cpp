// qualiprof-cli measure on stored embossing images: nothing measured without a drag; --drag
// measures as the image view's left button does.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "core/sample_image.h"
#include "test_paths.h"
#include "test_support.h"

namespace qp {
namespace {

// Raw streams; json() parses the trimmed stdout as one object.
struct CliResult {
    int exitCode = -1;
    QByteArray out, err;
    QJsonObject json() const { return QJsonDocument::fromJson(out.trimmed()).object(); }
};

CliResult cli(const QStringList& args, const QString& dir) {
    const test::CliResult r = test::runQualiprofCli(args, dir, 60000);
    return {r.exitCode, r.out, r.err};
}

class CliEmbossing : public ::testing::Test {
  protected:
    // Each test gets its own folder with e.QPI, a black 1280 by 830 image marked with the
    // embossing mode.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QImage img(1280, 830, QImage::Format_BGR888);
        img.fill(Qt::black);
        WriteModeMarker(img, CR_EMBOSSING);
        ASSERT_TRUE(SaveBmpAsPNG(img, dir.filePath("e.QPI")));
    }
    QTemporaryDir dir;
};

TEST_F(CliEmbossing, WithoutADragNothingIsMeasured) {
    const CliResult r = cli({"measure", "e.QPI"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject o = r.json();
    EXPECT_EQ(o["mode"].toString(), "embossing");
    EXPECT_FALSE(o.contains("height_px"));
    EXPECT_FALSE(o.contains("profile"));
}

TEST_F(CliEmbossing, DragGivesHeightMiddleAndProfile) {
    // The drag is given in both directions, and the results must not depend on it.
    for (const char* drag : {"100,400,300,380", "300,380,100,400"}) {
        SCOPED_TRACE(drag);
        const CliResult r = cli({"measure", "--drag", drag, "e.QPI"}, dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        const QJsonObject o = r.json();
        // For a drag from (100,400) to (300,380), height_px is 400 - 380 = 20 and spunkt is the
        // middle x, (100 + 300) / 2 = 200.
        EXPECT_EQ(o["height_px"].toDouble(), 20);
        EXPECT_EQ(o["spunkt"].toInt(), 200);
        EXPECT_GT(o["height"].toDouble(), 0);
        EXPECT_TRUE(o["height_text"].toString().endsWith(" mm"));
        const QJsonArray line = o["profile"].toArray();
        // The profile has 1281 points; at x 100, 200 and 300 it reads 4000, 3900 and 3800, ten
        // times the drag's y at those columns.
        ASSERT_EQ(line.size(), 1281);
        EXPECT_EQ(line[100].toInt(), 4000);
        EXPECT_EQ(line[200].toInt(), 3900);
        EXPECT_EQ(line[300].toInt(), 3800);
    }
    // CSV rows carry the scalar values.
    const CliResult csv =
        cli({"measure", "--csv", "--drag", "100,400,300,380", "e.QPI"}, dir.path());
    ASSERT_EQ(csv.exitCode, 0);
    const QList<QByteArray> lines = csv.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QList<QByteArray> header = lines[0].split(',');
    const QList<QByteArray> row = lines[1].split(',');
    ASSERT_EQ(header.size(), row.size());
    EXPECT_EQ(row[header.indexOf("height_px")], "20");
    EXPECT_EQ(row[header.indexOf("spunkt")], "200");
}

TEST_F(CliEmbossing, PictureShowsTheMeasuredLine) {
    const CliResult r =
        cli({"measure", "--drag", "100,400,300,380", "--picture", "p.png", "e.QPI"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // The picture has the image's size; (200,390) lies on the drag, midway between y 400 and 380,
    // while (200,300) is off it and keeps the black background.
    const QImage p(dir.filePath("p.png"));
    ASSERT_EQ(p.size(), QSize(1280, 830));
    const QColor line = p.pixelColor(200, 390);  // on the drag, in the profile's teal
    EXPECT_LT(line.red(), 40);
    EXPECT_GT(line.green(), 120);
    EXPECT_EQ(line.green(), line.blue());
    EXPECT_EQ(p.pixelColor(200, 300), QColor(Qt::black));
    // --picture with two input files is a usage error.
    EXPECT_EQ(cli({"measure", "--picture", "p.png", "e.QPI", "e.QPI"}, dir.path()).exitCode, 2);
}

TEST_F(CliEmbossing, BadDragIsAUsageError) {
    // Three values, non-numbers and five values are all refused with exit 2 and a message naming
    // --drag.
    for (const char* bad : {"1,2,3", "a,b,c,d", "1,2,3,4,5"}) {
        const CliResult r = cli({"measure", "--drag", bad, "e.QPI"}, dir.path());
        EXPECT_EQ(r.exitCode, 2) << bad;
        EXPECT_TRUE(r.err.contains("--drag")) << bad;
    }
    // --drag as the last argument, with no value, is also a usage error.
    EXPECT_EQ(cli({"measure", "e.QPI", "--drag"}, dir.path()).exitCode, 2);
}

}  // namespace
}  // namespace qp
