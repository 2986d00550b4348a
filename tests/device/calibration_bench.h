#pragma once
// Calibration targets of the virtual bench and the calibration engine on a home folder of its
// own: the fixture of the calibration and verification tests.

#include <gtest/gtest.h>

#include <QMap>
#include <QTemporaryDir>

#include "core/inifile.h"
#include "device/calibration_lines.h"
#include "device/calibration_procedure.h"
#include "device/verification.h"
#include "device/virtual_bench.h"

namespace qp::test {

// A capture of a bench target as the calibration receives it.
inline QImage benchTargetCapture(const QString& mode, const QMap<QString, QString>& values = {}) {
    bench::BenchSetup s;
    QString error;
    EXPECT_TRUE(bench::makeBenchSetup(mode, values, &s, &error)) << error.toStdString();
    bench::FrameRenderer r;
    const bench::BenchCapture c = bench::renderCapture(s, r);
    return bench::captureImage(s, c);
}

// A live frame of a bench target at the given exposure (defaults: the bench's calibration).
inline QImage benchLiveFrame(const QString& mode, const QMap<QString, QString>& values = {},
                             int shutter = 4, int gain = 32) {
    bench::BenchSetup s;
    QString error;
    EXPECT_TRUE(bench::makeBenchSetup(mode, values, &s, &error)) << error.toStdString();
    bench::FrameRenderer r;
    bench::Exposure e;
    e.shutter = shutter;
    e.gain = gain;
    return bench::renderBenchFrame(r, s, e, 0, 7);
}

// The calibration window's engine on a fresh home folder holding the default record (as loaded
// at start) and the setup file's target sizes.
class CalibBench : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        HomeDir = dir.path();
        cf_inifile = dir.filePath("QUALIPROF.INI");
        IniFile setup(dir.filePath("QUALIPROFEICH.INI"));
        setup.writeInteger("QUALIPROFCALSETUP", "CALH", 600);
        store.hooks.message = [this](const QString& t) { messages << t; };
        store.LoadCal(cf_inifile);
        for (CalibHost* h : {&frm.host, &verify.host, &scale.host}) {
            h->question = [this](const QString& t, const QString&) {
                questions << t;
                return answerYes;
            };
            h->message = [this](const QString& t) { messages << t; };
            h->playSound = [this](const QString& n) { sounds << n; };
            h->lastFrame = [this] { return live; };
        }
    }

    // One capture through the calibration's processing, handed to the calibration window.
    TCalibCapture capture(const QString& mode, const QMap<QString, QString>& values = {}) {
        QImage d = benchTargetCapture(mode, values), i;
        TRilloxMess m;
        TCalibCapture c = AnalyseCalibrationCapture(d, i, m);
        return c;
    }

    QTemporaryDir dir;
    QString HomeDir, cf_inifile;
    double Units = 25.4;
    TImgCalibration cal;
    CalibrationStore store{cal, HomeDir, cf_inifile, Units};
    TCalibFrm frm{store, cal};
    TFrmVerify verify{store, cal};
    TFrmVerifyScale scale{store, cal};
    QImage live;
    bool answerYes = false;
    QStringList messages, questions, sounds;
};

}  // namespace qp::test
