#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <cstring>

#include "app/session.h"
#include "app/session_camera.h"
#include "app/session_history.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "test_support.h"

namespace qp {
namespace {

using test::spinUntil;

// A session in an empty home folder with the camera of the main window.
struct CameraSession {
    QTemporaryDir home;
    MeasurementSession s;
    SilentPrompts prompts;
    SessionCamera* cam = nullptr;

    explicit CameraSession(const QString& cameraSetting = QString()) {
        s.HomeDir = home.path();
        s.cf_inifile = home.filePath("QUALIPROF.INI");
        if (!cameraSetting.isEmpty())
            IniFile(s.cf_inifile).writeText("QUALIPROF", "CAMERA", cameraSetting);
        s.setPrompts(&prompts);
        cam = &SessionCamera::install(s);
        cam->acquisition().settleMs = 5;
        cam->acquisition().pollMs = 1;
        cam->simulated().setFrameInterval(0);
        cam->simulated().setAutoOperator(true);
        cam->simulated().setOperatorDelay(10);
    }
};

TEST(SessionCamera, RealCameraSettingWithoutDeviceShowsMessageOne) {
    if (!QtCamera().devices().isEmpty()) GTEST_SKIP() << "a video device is attached";
    CameraSession c("REAL");
    c.s.RefreshbtnClick();
    // Message 1 of the language, in English while the file has none.
    EXPECT_EQ(c.prompts.messages, QStringList({MessageText(1)}));
    EXPECT_TRUE(MessageText(1).startsWith("No camera found"));
    EXPECT_FALSE(c.cam->selector().isOpen());
    EXPECT_FALSE(c.cam->previewing());
}

TEST(SessionCamera, WithoutTheInstrumentTheSimulatedOneRunsSilentlyAndFollowsTheMode) {
    if (!QtCamera().devices().isEmpty()) GTEST_SKIP() << "a video device is attached";
    CameraSession c;  // AUTO
    c.s.WashboardbtnClick();
    c.s.RefreshbtnClick();
    EXPECT_TRUE(c.prompts.messages.isEmpty());
    EXPECT_TRUE(c.cam->selector().simulatedInUse());
    ASSERT_TRUE(spinUntil([&] { return c.cam->VideoStatus() == 2; }));
    EXPECT_EQ(c.cam->simulated().setup().mode, CR_WASHBOARD);
    c.s.FlutebtnClick();
    EXPECT_EQ(c.cam->simulated().setup().mode, CR_FLUTE);
    c.s.RollBSbtnClick();
    EXPECT_EQ(c.cam->simulated().setup().mode, CR_ROLLBS);
}

// The simulated instrument's flutes are those of the flute table in force, also after the
// reference window puts another table in force.
TEST(SessionCamera, TheSimulatedInstrumentFollowsTheFluteTableInForce) {
    CameraSession c;
    FillBuiltInTable(c.s.fluteRef.CFLUTES, DEFCFLUTES, kDefaultFluteTableName);
    c.cam->followFluteTable();
    const SimulatedCamera& sim = c.cam->simulated();
    EXPECT_EQ(sim.fluteTable().name, kDefaultFluteTableName);
    ASSERT_EQ(sim.fluteTable().flutes.size(), DEFCFLUTES.names.size());
    EXPECT_EQ(sim.fluteTable().flutes[1].name, "E");
    EXPECT_DOUBLE_EQ(sim.fluteTable().flutes[1].heightMm, DEFCFLUTES.values[1][F_HEIGHT]);

    FillBuiltInTable(c.s.fluteRef.CFLUTES, DINFLUTES, kDinFluteTableName);
    c.s.FluteTableChanged();
    EXPECT_EQ(sim.fluteTable().name, kDinFluteTableName);
    EXPECT_EQ(sim.fluteTable().flutes.front().name, "B");
    c.s.FlutebtnClick();
    EXPECT_EQ(sim.setup().values.value("table"), kDinFluteTableName);
}

TEST(SessionCamera, CaptureButtonTakesTheScanAndHandsItToTheAnalysis) {
    CameraSession c("SIMULATED");
    c.s.WashboardbtnClick();
    c.s.RefreshbtnClick();
    ASSERT_TRUE(spinUntil([&] { return c.cam->VideoStatus() == 2; }));
    QStringList sounds;
    c.s.soundPlayer = [&](const QString& name) { sounds.append(name); };
    bool tealGauge = false;  // while frames are taken
    QObject::connect(&c.s, &MeasurementSession::viewChanged, [&] {
        tealGauge = tealGauge || c.s.view.progressColor == QColor(0, 192, 192);
    });
    c.s.MaxPrev = true;
    c.s.CapturebtnClick();
    EXPECT_TRUE(c.s.view.Taste);
    EXPECT_EQ(c.cam->VideoStatus(), 10);
    ASSERT_TRUE(spinUntil([&] { return c.cam->VideoStatus() < 5 && !c.s.MaxPrev; }));
    EXPECT_EQ(c.s.view.WBELabel.isEmpty(), false);
    EXPECT_EQ(c.cam->acquisition().bmpcount, 6);
    EXPECT_EQ(sounds, QStringList{"OK"});
    EXPECT_TRUE(tealGauge);
    EXPECT_EQ(c.s.view.progressColor, QColor(Qt::black));  // the extraction's end
    // The five scan frames each show the line of light.
    ASSERT_EQ(c.cam->bmpscan().size(), 16u);
    for (int i = 0; i < 5; ++i) {
        const QImage& f = c.cam->bmpscan()[size_t(i)];
        int brightest = 0;
        for (int y = 0; y < 1024 - 292; ++y)
            brightest = std::max(brightest, int(f.constScanLine(y)[3 * 640]));
        EXPECT_GT(brightest, 128) << "frame " << i;
    }
    ASSERT_TRUE(spinUntil([&] { return c.cam->VideoStatus() == 2; }));
    EXPECT_FALSE(c.s.view.Taste);
}

}  // namespace
}  // namespace qp

namespace qp {
namespace {

TEST(SessionCamera, LivePreviewShowsTheBandWithTheTargetMarks) {
    CameraSession c;
    c.s.ImgCalibration.top = 192;
    c.s.ImgCalibration.CorrTop = 292;
    QImage frame(1280, 1024, QImage::Format_BGR888);
    for (int y = 0; y < 1024; ++y)
        std::memset(frame.scanLine(y), y / 8, 1280 * 3);
    struct Case {
        TCREASETYPE mode;
        int rows;
        bool centreMark;
    };
    for (const Case& k :
         {Case{CR_WASHBOARD, 830, false}, Case{CR_FLUTE, 732, true}, Case{CR_ROLLBS, 732, true}}) {
        SCOPED_TRACE(int(k.mode));
        c.s.creasetype = k.mode;
        c.s.MaxPrev = true;
        c.cam->PreviewImage(frame);
        ASSERT_EQ(c.s.pbmp.size(), QSize(1280, k.rows));
        EXPECT_EQ(c.s.pbmp.pixelColor(5, 0).blue(), 292 / 8);  // from the band's top
        EXPECT_EQ(c.s.pbmp.pixelColor(5, 731).blue(), 1023 / 8);
        if (k.rows > 732) {
            EXPECT_EQ(c.s.pbmp.pixelColor(5, 732).blue(), 0);  // below the frame
        }
        EXPECT_EQ(c.s.AnalyseImg.pixelColor(100, 180), QColor(0, 255, 255));
        EXPECT_EQ(c.s.AnalyseImg.pixelColor(640, 20) == QColor(0, 255, 255), k.centreMark);
    }
    // A result is shown: the frame goes to pbmp only.
    c.s.MaxPrev = false;
    c.s.AnalyseImg = QImage();
    c.cam->PreviewImage(frame);
    EXPECT_TRUE(c.s.AnalyseImg.isNull());
}

TEST(SessionCamera, TheScaleWindowOffersEachStepAtItsHeightOnTheScale) {
    CameraSession c;
    IniFile ini(c.s.cf_inifile);
    ini.writeText("QUALIPROFSCALE", "H1", "120");
    ini.writeText("QUALIPROFSCALE", "H4", "450");
    ini.writeText("QUALIPROFSCALE", "H6", "0");  // not a height: the step's nominal one
    c.s.beginCalibrationWindow(3);
    SimulatedCamera& sim = c.cam->simulated();
    auto stepHeight = [&] {
        return std::get<bench::TargetShape>(sim.setup().sample.shape).heightMm;
    };
    ASSERT_EQ(sim.setup().modeName, "verify-step");
    EXPECT_DOUBLE_EQ(stepHeight(), 0.12);
    // Another step chosen in the panel has its own height, not the first step's.
    for (auto [step, mm] : {std::pair{"4", 0.45}, {"6", 0.6}, {"2", 0.2}}) {
        QMap<QString, QString> v = sim.valuesFor("verify-step");
        v["step"] = step;
        ASSERT_TRUE(sim.setSample("verify-step", v)) << step;
        EXPECT_DOUBLE_EQ(stepHeight(), mm) << step;
    }
    c.s.endCalibrationWindow();
}

// Leaving the calibration without saving one gives the operator back what was set up: material,
// colour, filter, mode, and a configuration file untouched. A saved calibration keeps values it
// did not measure.
TEST(SessionCamera, CancelledCalibrationLeavesTheSetupAndTheFileAsTheyWere) {
    CameraSession c;
    c.s.CreasebtnClick();
    c.s.SelectMaterial(MeasurementSession::kMaterialCoatedLiner);
    c.s.FilterTB = 5;
    const auto material = c.s.Material;
    const auto colour = c.s.SampleColour;
    const QByteArray before = test::readAll(c.s.cf_inifile);
    c.s.beginCalibrationWindow(1);
    c.s.CalibFrm().host.checkMode(CR_WASHBOARD);  // the window's WBE check was started
    c.s.calStore.DeletebtnClick();                // Cancel
    c.s.endCalibrationWindow();
    EXPECT_EQ(c.s.Material, material);
    EXPECT_EQ(c.s.SampleColour, colour);
    EXPECT_EQ(c.s.FilterTB, 5);
    EXPECT_EQ(c.s.creasetype, CR_CREASE);
    EXPECT_EQ(test::readAll(c.s.cf_inifile), before);

    // The image scale a calibration leaves keeps the series' millimetres.
    c.s.WashboardbtnClick();
    const double ppi = c.s.ImgCalibration.PixelPerInch;
    c.s.stats.WBEAddStatistik(0.19 * ppi / 25.4, c.s.unitFormat());
    const QString shown = c.s.stats.WBEStatGrid.text(0, 0);
    c.s.beginCalibrationWindow(1);
    c.s.ImgCalibration.PixelPerInch = ppi * 1.04;
    c.s.endCalibrationWindow();
    EXPECT_EQ(c.s.stats.WBEStatGrid.text(0, 0), shown);
}

}  // namespace
}  // namespace qp

namespace qp {
namespace {

// The simulated instrument is said at start-up only when AUTO fell back to it for want of the
// instrument's camera; chosen on purpose it says nothing. Either way the title, the status bar
// and every capture carry it.
TEST(SessionCamera, TheSimulatedInstrumentIsSaidAndMarked) {
    if (!QtCamera().devices().isEmpty()) GTEST_SKIP() << "a video device is attached";
    struct Case {
        const char* setting;
        bool toldAtStart;
    };
    for (const Case& k : {Case{"AUTO", true}, Case{"SIMULATED", false}}) {
        SCOPED_TRACE(k.setting);
        CameraSession c(k.setting);
        c.s.view.title = "QUALIPROF";
        c.s.WashboardbtnClick();
        c.s.RefreshbtnClick();
        c.s.tellCameraState(true);
        if (k.toldAtStart) {
            ASSERT_EQ(c.prompts.messages.size(), 1);
            EXPECT_TRUE(c.prompts.messages[0].startsWith(MessageText(1)));
            EXPECT_TRUE(c.prompts.messages[0].contains(MessageText(txt::SimulatedInstead)));
        } else {
            EXPECT_TRUE(c.prompts.messages.isEmpty());
        }
        EXPECT_EQ(c.s.windowTitle(), "QUALIPROF \u2014 Simulated instrument");
        EXPECT_TRUE(c.s.instrumentStateText().startsWith("Simulated instrument"));
        // No calibration saved in the empty home: the demo factors are no calibration.
        EXPECT_TRUE(c.s.instrumentStateText().contains("not calibrated"));
        EXPECT_EQ(c.s.reportStateLines(true),
                  QStringList({"Simulated instrument \u2014 not a measurement of a sample",
                               "Calibration: not calibrated"}));
        ASSERT_TRUE(spinUntil([&] { return c.cam->VideoStatus() == 2; }));
        c.s.MaxPrev = true;
        c.s.CapturebtnClick();
        ASSERT_TRUE(spinUntil([&] { return c.cam->VideoStatus() < 5 && !c.s.MaxPrev; }));
        EXPECT_TRUE(c.s.imageSimulated);
        EXPECT_TRUE(c.s.stats.measuringSimulated);
    }
}

// A camera whose snapshot button the system will not let the program read: the reason and the
// fix are said once (not at each Refresh), and Capture takes the button's place at every
// position of a scan, where before the scan waited at its second position for ever.
TEST(SessionCamera, CaptureStandsInForAButtonThatCannotBeRead) {
    CameraSession c("SIMULATED");
    c.cam->simulated().setAutoOperator(false);
    c.cam->simulated().setButtonProblem({ButtonProblem::Refused, "/dev/input/event5"});
    c.s.WashboardbtnClick();
    c.s.RefreshbtnClick();
    c.s.RefreshbtnClick();
    ASSERT_EQ(c.prompts.messages.size(), 1);
    EXPECT_TRUE(c.prompts.messages[0].contains("/dev/input/event5"));
    EXPECT_TRUE(c.prompts.messages[0].contains("\"input\""));
    EXPECT_TRUE(c.prompts.messages[0].contains("Capture (F2)"));
    ASSERT_TRUE(spinUntil([&] { return c.cam->VideoStatus() == 2; }));

    c.s.MaxPrev = true;
    c.s.CapturebtnClick();
    for (int pos = 1; pos <= 4; ++pos) {
        SCOPED_TRACE(pos);
        ASSERT_TRUE(spinUntil([&] { return c.s.view.scanPosition == pos; }));
        const QString said = c.s.scanStatusText();
        EXPECT_TRUE(said.contains(QString("position %1 of 5").arg(pos))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString("to position %1").arg(pos + 1)));
        EXPECT_TRUE(said.contains("Refresh aborts"));
        EXPECT_FALSE(said.contains("snapshot button"));  // it cannot be read
        c.s.CapturebtnClick();
    }
    ASSERT_TRUE(spinUntil([&] { return c.cam->VideoStatus() < 5 && !c.s.MaxPrev; }));
    EXPECT_EQ(c.cam->acquisition().bmpcount, 6);
    EXPECT_EQ(c.s.view.scanPosition, 0);
    EXPECT_TRUE(c.s.scanStatusText().isEmpty());
}

}  // namespace
}  // namespace qp

namespace qp {
namespace {

// The history keeps, with each result, whether the calibration in force was made on the
// simulated instrument (the mark a save writes) and whether the image came from it.
TEST(SessionCamera, HistoryRecordsCarryBothSimulatedMarks) {
    for (const bool calSimulated : {true, false}) {
        SCOPED_TRACE(calSimulated);
        QTemporaryDir home;
        MeasurementSession s;
        s.HomeDir = home.path();
        s.cf_inifile = home.filePath("QUALIPROF.INI");
        IniFile(s.cf_inifile).writeText("QUALIPROFCAL", "CALSIMULATED", calSimulated ? "1" : "0");
        RecordContext c;
        c.simulated = !calSimulated;
        const history::HistoryRecord r = historyRecordOf(s, c);
        EXPECT_EQ(r.calibrationSimulated, calSimulated);
        EXPECT_EQ(r.simulated, !calSimulated);
    }
}

}  // namespace
}  // namespace qp
