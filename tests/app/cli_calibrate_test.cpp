#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "core/inifile.h"
#include "test_paths.h"
#include "test_support.h"

namespace qp {
namespace {

struct CliResult {
    int exitCode = -1;
    QList<QJsonObject> lines;
    QString err;
    QJsonObject last() const { return lines.isEmpty() ? QJsonObject() : lines.last(); }
    // The lines of one step or target.
    QList<QJsonObject> of(const QString& key, const QString& value) const {
        QList<QJsonObject> r;
        for (const QJsonObject& o : lines)
            if (o.value(key).toString() == value) r << o;
        return r;
    }
};

CliResult cli(const QString& home, const QStringList& args) {
    const test::CliResult run = test::runQualiprofCli(args, home, 300000);
    CliResult r{run.exitCode, {}, run.errText()};
    for (const QByteArray& l : run.lines)
        if (!l.trimmed().isEmpty()) r.lines << QJsonDocument::fromJson(l).object();
    return r;
}

// A calibration station: the setup file marks it and states the bench's target sizes.
void makeStation(const QString& home) {
    IniFile setup(home + "/QUALIPROFEICH.INI");
    setup.writeInteger("QUALIPROF", "ISEICH", 4711);
    setup.writeInteger("QUALIPROFCALSETUP", "CALH", 600);
}

// No calibration record and no device copy were written (the start itself may write settings).
void expectNothingStored(const QString& home) {
    EXPECT_EQ(IniFile(home + "/QUALIPROF.INI").readText("QUALIPROFCAL", "TOP", "none", 30), "none");
    EXPECT_FALSE(QFileInfo::exists(home + "/QUALIPROFINI"));
}

TEST(CliCalibrate, CalibratesAStationThatThenVerifies) {
    QTemporaryDir home;
    makeStation(home.path());
    const CliResult c = cli(home.path(), {"calibrate", "--home", home.path(), "--save", "--yes"});
    ASSERT_EQ(c.exitCode, 0) << c.err.toStdString();
    const QJsonObject max = c.of("step", "max").value(0);
    EXPECT_NEAR(max.value("top").toInt(), 192, 1);
    EXPECT_TRUE(max.value("pass").toBool());
    const QJsonObject bead = c.of("step", "bead").last();
    EXPECT_NEAR(bead.value("PixelPerInch").toDouble(), 3600, 12);
    EXPECT_EQ(c.of("step", "depth-check").size(), 6);  // five checks and the table
    EXPECT_EQ(c.of("step", "wbe-check").size(), 4);
    for (const QJsonObject& o : c.of("step", "wbe-check"))
        if (o.contains("accepted")) {
            EXPECT_LT(std::abs(o.value("delta").toDouble()), 0.015);
        }
    const QJsonObject last = c.last();
    EXPECT_TRUE(last.value("saved").toBool());
    EXPECT_EQ(last.value("written").toArray().size(), 2);

    // The stored record is the one printed.
    const CliResult p = cli(home.path(), {"calibration", "--home", home.path()});
    ASSERT_EQ(p.exitCode, 0);
    EXPECT_EQ(p.last(), last.value("record").toObject());

    const CliResult v = cli(home.path(), {"verify", "--home", home.path()});
    EXPECT_EQ(v.exitCode, 0) << v.err.toStdString();
    EXPECT_TRUE(v.last().value("pass").toBool());
    EXPECT_EQ(v.of("target", "scale").size(), 7);
}

// A save that could not happen is a failure of the command, not a passed step.
TEST(CliCalibrate, NothingIsSavedOffAStation) {
    QTemporaryDir home;
    const CliResult c =
        cli(home.path(), {"calibrate", "--home", home.path(), "--step", "max", "--save"});
    EXPECT_EQ(c.exitCode, 1) << c.err.toStdString();
    EXPECT_FALSE(c.last().value("saved").toBool());
    EXPECT_FALSE(c.last().value("reason").toString().isEmpty());
    expectNothingStored(home.path());
}

TEST(CliCalibrate, AMisSetBenchFailsItsStep) {
    QTemporaryDir home;
    makeStation(home.path());
    const CliResult c = cli(home.path(), {"calibrate", "--home", home.path(), "--step", "max",
                                          "--tilt", "0.8", "--save"});
    EXPECT_EQ(c.exitCode, 1);
    EXPECT_FALSE(c.of("step", "max").value(0).value("pass").toBool());
    EXPECT_FALSE(c.last().value("saved").toBool());
    expectNothingStored(home.path());
}

TEST(CliCalibrate, UsageErrors) {
    QTemporaryDir home;
    for (const QStringList& args :
         {QStringList{"calibrate", "--step", "sideways"}, QStringList{"calibrate", "--bogus", "1"},
          QStringList{"verify", "--target", "moon"}})
        EXPECT_EQ(cli(home.path(), args).exitCode, 2) << args.join(' ').toStdString();
}

TEST(CliVerify, TheDefaultRecordAndMisSetBenches) {
    QTemporaryDir home;
    // The default record reads heights 11 % high: the bead's height and steps 2..7 fail, the
    // groove (read through the depth curve) passes. Every step is taken (--yes).
    const CliResult d = cli(home.path(), {"verify", "--home", home.path(), "--yes"});
    EXPECT_EQ(d.exitCode, 1);
    EXPECT_TRUE(d.of("target", "groove").value(0).value("pass").toBool());
    const QJsonObject bead = d.of("target", "bead").value(0);
    EXPECT_FALSE(bead.value("pass").toBool());
    EXPECT_NEAR(bead.value("height").toDouble(), 0.6 * 1.6667 / 1.5, 0.01);
    const QList<QJsonObject> steps = d.of("target", "scale");
    ASSERT_EQ(steps.size(), 7);
    EXPECT_TRUE(steps[0].value("pass").toBool());
    for (int k = 1; k < 7; ++k)
        EXPECT_FALSE(steps[k].value("pass").toBool()) << k + 1;

    // 2 % on the scale: only the bead's width sees it.
    const CliResult s =
        cli(home.path(), {"verify", "--home", home.path(), "--target", "bead", "--ppi", "3672"});
    EXPECT_EQ(s.exitCode, 1);
    EXPECT_NEAR(s.of("target", "bead").value(0).value("width").toDouble(), 5.61, 0.02);

    // 3 % on depth: the groove reads 0.546.
    const CliResult z = cli(home.path(), {"verify", "--home", home.path(), "--target", "groove",
                                          "--znfaktor", "0.582"});
    EXPECT_EQ(z.exitCode, 1);
    const QJsonObject g = z.of("target", "groove").value(0);
    EXPECT_FALSE(g.value("pass").toBool());
    EXPECT_NEAR(g.value("measured").toDouble(), 0.546, 0.004);
}

}  // namespace
}  // namespace qp
