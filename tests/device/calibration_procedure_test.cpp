#include "device/calibration_procedure.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>

#include "calibration_bench.h"
#include "core/profile.h"
#include "test_support.h"

namespace qp {
namespace {

using test::CalibBench;

// The bench's truth: 3600 pixels per inch across, 236.22 rows per mm of height (its depth
// factor 0.6 at that scale).
constexpr double kTruePPI = 3600;
constexpr double kTrueRowsPerMm = 3600 / 25.4 / 0.6;

// ---- brightness and position --------------------------------------------------------------------

TEST_F(CalibBench, BrightnessSearchFindsTheBandOnTheFlatTarget) {
    // The band's top is the brightest 40-row window's row less 180. Windows are whole-row means,
    // so up to four rows around the line tie and the first wins: the row found lies up to
    // 1.5 rows above the line's centre, hence 1 row of tolerance on top.
    struct Case {
        const char* name;
        QMap<QString, QString> values;
        int top;
        bool green;
    };
    const Case cases[] = {
        {"defaults", {}, 192, true},
        {"base row 400", {{"base-row", "400"}}, 220, true},
        // 0.8 degrees of the target make 1.33 degrees in the image (rows are 1.67 times finer
        // than columns).
        {"tilted", {{"tilt", "0.8"}}, 192, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frm.FormActivate();
        live = test::benchLiveFrame("calib-flat", c.values);
        frm.FindMaxPos1(live);
        frm.FindMaxPos2(live);
        EXPECT_NEAR(cal.top, c.top, 1);
        EXPECT_NEAR(frm.BrIndex, store.CalRef.CALB, 15);
        EXPECT_EQ(frm.BRTolShape, c.green ? TShapeState::Green : TShapeState::Red);
        if (c.green) {
            EXPECT_NEAR(cal.SampleRep.Sym, 0, 0.05);
        }
        EXPECT_EQ(cal.SampleRep.ImgBr, cal.top + 180);
        EXPECT_EQ(cal.SampleRep.GainBr, frm.BrIndex);
    }
}

TEST_F(CalibBench, BrightnessFarFromItsReferenceIsRed) {
    live = test::benchLiveFrame("calib-flat");
    frm.FormActivate();
    frm.FindMaxPos1(live);
    const int found = frm.BrIndex;
    // The reference 20 above the light found: the exposure is 20 below it.
    IniFile(dir.filePath("QUALIPROFEICH.INI"))
        .writeInteger("QUALIPROFCALSETUP", "CALB", found + 20);
    frm.FormActivate();
    frm.FindMaxPos1(live);
    frm.FindMaxPos2(live);
    EXPECT_EQ(frm.BRTolShape, TShapeState::Red);
    EXPECT_EQ(sounds.last(), "FAIL");
}

// On a limit, as shown (tilt with 2 decimals, brightness whole), is within.
TEST(CalibTolerance, TiltAndBrightnessLimitsIncludeTheShownLimit) {
    struct Case {
        double tilt;
        int brightness;
        bool within;
    };
    const Case cases[] = {{0, 150, true},      {0.99, 164, true},  {1.0, 150, true},
                          {-1.0, 150, true},   {1.004, 150, true}, {1.006, 150, false},
                          {-1.01, 150, false}, {0, 165, true},     {0, 135, true},
                          {0, 166, false},     {0, 134, false},    {-0.5, 136, true}};
    for (const Case& c : cases)
        EXPECT_EQ(TCalibFrm::BRInTolerance(c.tilt, c.brightness, 150), c.within)
            << c.tilt << " " << c.brightness;
}

TEST_F(CalibBench, MaxWaitsForItsSecondSearchAndResetsTheCurve) {
    live = test::benchLiveFrame("calib-flat");
    frm.FormActivate();
    cal.LUTXN[1] = 5;
    cal.ZNFaktor = 0.7L;
    frm.MaxBtnClick();
    EXPECT_TRUE(frm.maxPending);
    ASSERT_TRUE(test::spinUntil([&] { return !frm.maxPending; }));
    EXPECT_EQ(frm.BRTolShape, TShapeState::Green);
    EXPECT_EQ(cal.LUTXN[1], 0);
    EXPECT_EQ(cal.ZNFaktor, 1.0L);
    EXPECT_EQ(cal.ZN2Faktor, 0);
}

// ---- scale, height and depth curve from the default record
// ---------------------------------------

TEST_F(CalibBench, BeadAndGroovesRecoverTheBenchsScaleAndDepthCurve) {
    frm.FormActivate();
    TCalibCapture bead = capture("calib-bead");
    ASSERT_EQ(bead.found, CalibFeature::Bead);
    frm.CalibrationCapture(bead);
    EXPECT_EQ(frm.DimShape, TShapeState::Green);
    // Width: the base-row pixel stays lit until the line has left it, about one column inside
    // each foot on a flank rising 20 rows per column, so the feet read up to 2 px of 780 close
    // (0.26 %): 12 ppi. Height: its base points are whole rows (0.5 of 142 rows, 0.35 %).
    EXPECT_NEAR(cal.PixelPerInch, kTruePPI, 12);
    EXPECT_NEAR(cal.ZFaktor * cal.PixelPerInch / 25.4, kTrueRowsPerMm, 0.9);
    EXPECT_EQ(cal.ZSlope, 1);
    EXPECT_NEAR(cal.SampleRep.h, 0.6, 0.008);

    for (int g = 1; g <= 3; ++g) {
        TCalibCapture c = capture("calib-groove", {{"groove", QString::number(g)}});
        ASSERT_EQ(c.found, CalibFeature::Groove) << g;
        frm.CalibrationCapture(c);
        EXPECT_EQ(frm.lastGroove, g);
    }
    EXPECT_EQ(frm.DepthShape, TShapeState::Green);
    EXPECT_FALSE(frm.depthSingular);
    // The curve maps raw rows to true depth over the grooves' range: each raw depth carries
    // the rounding of its base points to whole rows (0.5 row, 0.002 mm) and the line's noise.
    for (double mm = 0.05; mm <= 1.8; mm += 0.05) {
        const double r = mm * kTrueRowsPerMm;
        EXPECT_NEAR(double(GetDepth(cal, false, r)) * 25.4 / cal.PixelPerInch, mm, 0.004) << mm;
    }
    EXPECT_EQ(frm.CountDLabel, "1:1:1");
    EXPECT_EQ(frm.CountD1 + frm.CountD2 + frm.CountD3, 0);
}

TEST_F(CalibBench, ACaptureWithoutTargetChangesNothing) {
    frm.FormActivate();
    const TImgCalibration before = cal;
    TCalibCapture flat = capture("calib-flat");
    EXPECT_EQ(flat.found, CalibFeature::None);
    frm.CalibrationCapture(flat);
    EXPECT_EQ(sounds.last(), "FAIL");
    EXPECT_EQ(cal.PixelPerInch, before.PixelPerInch);
    EXPECT_EQ(frm.CountH, 0);
}

TEST_F(CalibBench, BeadCapturesAreAveragedOverCountH) {
    IniFile(dir.filePath("QUALIPROFEICH.INI")).writeInteger("QUALIPROFCALSETUP", "COUNTH", 3);
    frm.FormActivate();
    const double ppi = cal.PixelPerInch;
    frm.CalcPPI(141, 778);
    EXPECT_EQ(frm.CountHLabel, "1");
    EXPECT_EQ(frm.DimShape, TShapeState::White);
    frm.CalcPPI(143, 780);
    EXPECT_EQ(frm.CountHLabel, "2");
    EXPECT_EQ(cal.PixelPerInch, ppi);
    frm.CalcPPI(142, 782);
    // The means of all three: 780 px over 5.5 mm, 142 rows over 0.6 mm.
    EXPECT_DOUBLE_EQ(cal.PixelPerInch, 780 * 25.4 / 5.5);
    EXPECT_NEAR(cal.ZFaktor * cal.PixelPerInch / 25.4, 142 / 0.6, 1e-9);
    EXPECT_EQ(frm.CountH, 0);
    EXPECT_EQ(frm.Hdx, 0);
}

TEST_F(CalibBench, UnusableBeadsAreRefusedAndTheRecordKept) {
    struct Case {
        const char* name;
        double dx;
        QString width;
        int setupWidth;
    };
    const Case cases[] = {
        {"bead ends not found", 0, "5.500", 5500},
        {"reference width 0 in edit and setup file", 778, "0", 0},
        {"negative reference", 778, "-5.5", 5500},
        {"absurd reference", 778, "1e9", 5500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile(dir.filePath("QUALIPROFEICH.INI"))
            .writeInteger("QUALIPROFCALSETUP", "CALW", c.setupWidth);
        frm.FormActivate();
        frm.CALWEdit = c.width;
        const TImgCalibration before = cal;
        messages.clear();
        frm.CalcPPI(141, c.dx);
        EXPECT_EQ(frm.DimShape, TShapeState::Red);
        EXPECT_EQ(sounds.last(), "FAIL");
        EXPECT_EQ(messages.size(), 1);
        EXPECT_EQ(cal.PixelPerInch, before.PixelPerInch);
        EXPECT_EQ(cal.ZFaktor, before.ZFaktor);
        EXPECT_EQ(frm.CountH, 0);
    }
}

TEST_F(CalibBench, ReferenceEditReadingZeroFallsBackToTheSetupFile) {
    frm.FormActivate();
    frm.CALWEdit = "0";
    frm.CalHEdit = "";
    frm.CalcPPI(141.73, 779.53);
    EXPECT_NEAR(cal.PixelPerInch, 3600, 0.1);
    // "CALH" is stated 0.6 mm in the fixture's setup file.
    EXPECT_NEAR(cal.ZFaktor * cal.PixelPerInch / 25.4, 141.73 / 0.6, 1e-6);
}

TEST_F(CalibBench, DepthCurveFromSums) {
    frm.FormActivate();
    cal.PixelPerInch = 2540;  // 100 px per mm
    auto run = [&](double r1, double r2, double r3) {
        frm.CountD1 = frm.CountD2 = frm.CountD3 = 1;
        frm.Ddy1 = r1;
        frm.Ddy2 = r2;
        frm.Ddy3 = r3;
        frm.CalcDepth();
    };
    // Equal raw depths: no curve through them; the factor falls back to 0.6.
    run(50, 50, 50);
    EXPECT_TRUE(frm.depthSingular);
    EXPECT_EQ(cal.ZN2Faktor, 0);
    EXPECT_EQ(cal.ZNFaktor, 0.6L);
    EXPECT_NEAR(double(cal.ZNOffset), 5 - 0.6 * 50, 1e-9);
    // Collinear targets: a straight curve.
    run(10, 100, 360);
    EXPECT_FALSE(frm.depthSingular);
    EXPECT_NEAR(double(cal.ZN2Faktor), 0, 1e-12);
    EXPECT_NEAR(double(cal.ZNFaktor), 0.5, 1e-9);
    EXPECT_EQ(frm.DepthShape, TShapeState::Green);
}

TEST_F(CalibBench, AGrooveCapturedTwiceKeepsItsMean) {
    frm.FormActivate();
    cal.PixelPerInch = 2540;
    cal.ZFaktor = 1;
    TCalibCapture c;
    c.found = CalibFeature::Groove;
    c.dy = 5;
    frm.CalibrationCapture(c);  // groove 1
    c.dy = 5.2;
    frm.CalibrationCapture(c);  // groove 1 again
    c.dy = 50;
    frm.CalibrationCapture(c);
    c.dy = 180;
    frm.CalibrationCapture(c);
    EXPECT_EQ(frm.depthRaw[0], 5.1);
    EXPECT_EQ(frm.depthRaw[1], 50);
}

TEST_F(CalibBench, GroovesAreClassifiedInRawRows) {
    frm.FormActivate();
    cal.PixelPerInch = 2540;
    cal.ZFaktor = 1.5;  // 150 raw rows per mm
    frm.CALDEdit1 = "0.1";
    frm.CALDEdit2 = "0.2";
    frm.CALDEdit3 = "0.3";
    TCalibCapture c;
    c.found = CalibFeature::Groove;
    for (int k = 1; k <= 3; ++k) {
        c.dy = 0.1 * k * 150;
        frm.CalibrationCapture(c);
        EXPECT_EQ(frm.lastGroove, k);
    }
}

// ---- the checks of the "Verify" page
// --------------------------------------------------------------

TEST_F(CalibBench, DepthCheckTakesFivePointsAndAsksOutsideTolerance) {
    frm.FormActivate();
    cal.PixelPerInch = 2540;
    cal.ZN2Faktor = 0;
    cal.ZNFaktor = 1;
    cal.ZNOffset = 0;
    cal.LUTXN.fill(0);
    frm.page = CalibPage::Verify;
    // A bead on this page is no depth.
    frm.AddGraph(10, 700);
    EXPECT_TRUE(frm.DepthSeries.isEmpty());
    const double depths[] = {10.5, 20, 32, 40, 50, 60};
    answerYes = false;
    frm.AddGraph(-depths[0], 0);
    EXPECT_EQ(store.VeryGridNeg.cell(1, 1), "0.105");
    frm.AddGraph(-depths[2], 0);  // 0.32 for 0.2: asked, answered No
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("Out of tolerance 0.320\r\nDELTA:"));
    EXPECT_EQ(frm.DepthSeries.size(), 1);
    answerYes = true;
    for (double d : {20.0, 32.0, 40.0, 50.0, 60.0})
        frm.AddGraph(-d, 0);
    // Five points at most: the sixth is ignored.
    ASSERT_EQ(frm.DepthSeries.size(), 5);
    EXPECT_EQ(frm.DepthDiffSeries[2], QPointF(2, 0.32 - 0.3));
    EXPECT_EQ(store.VeryGridNeg.cell(1, 5), "0.500");
}

TEST_F(CalibBench, WbeCheckStaysOnTheLastRow) {
    frm.FormActivate();
    cal.PixelPerInch = 2540;
    answerYes = true;
    store.WBEGRID.selectedRow = 0;  // the header row is no check row
    for (double w : {10.0, 20.0, 30.0, 31.0})
        frm.AddWBE(w, QImage());
    EXPECT_EQ(store.WBEGRID.cell(1, 1), "0.100");
    EXPECT_EQ(store.WBEGRID.cell(1, 3), "0.310");
    EXPECT_EQ(store.WBEGRID.selectedRow, 3);
}

TEST_F(CalibBench, CheckTablesGoToTheLinFile) {
    frm.FormActivate();
    store.SNEdit = "42";
    store.VeryGridNeg.setCell(1, 1, "0.101");
    ASSERT_TRUE(frm.SaveVerybtnClick());
    const QByteArray text = test::readAll(dir.filePath("QUALIPROFINI/00042_LIN.TXT"));
    EXPECT_TRUE(text.startsWith("REF\tDepth\r\n0.100\t0.101\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\r\n\r\nREF\tWBE\r\n"));

    // A folder in the file's place: said, nothing lost.
    QDir(dir.path()).mkpath("QUALIPROFINI/00043_LIN.TXT");
    store.SNEdit = "43";
    messages.clear();
    EXPECT_FALSE(frm.SaveVerybtnClick());
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(CalibBench, ReportNeedsThreeGreenShapes) {
    frm.FormActivate();
    frm.BRTolShape = frm.DimShape = TShapeState::Green;
    frm.CreatePDFbtnClick();
    EXPECT_EQ(messages.last(), "Calibration out of tolerance or incomplete!");
    EXPECT_TRUE(frm.reportFile.isEmpty());
    frm.DepthShape = TShapeState::Green;
    frm.host.createReport = [] { return QString("cal.pdf"); };
    frm.CreatePDFbtnClick();
    EXPECT_EQ(frm.reportFile, "cal.pdf");
    EXPECT_EQ(frm.page, CalibPage::Report);
    EXPECT_TRUE(QFile::exists(cf_inifile));
}

}  // namespace
}  // namespace qp
