/*
 * Checks the verification and scale forms against the record `cal` of the CalibBench fixture,
 * which also provides the forms `verify` and `scale`, the ini path `cf_inifile`, the scripted
 * answer `answerYes` and the list `questions` of what was asked. Every test calls FormActivate on
 * a form before it feeds that form captures through GrooveCapture or SetValues. Button handlers
 * then judge the values, correct `cal` or write the ini file. The assertions read the form's shown
 * strings, shape states and series, the ini keys and `cal` itself. Most tests start from
 * plainRecord, so a row count divided by 100 is a height in mm.
 */
#include "device/verification.h"

#include <gtest/gtest.h>

#include <QDate>

#include "calibration_bench.h"
#include "core/profile.h"
#include "core/settings_keys.h"

namespace qp {
namespace {

using test::CalibBench;

// A record of 100 px per mm, heights and depths read 1:1.
void plainRecord(TImgCalibration& cal) {
    // 2540 px per inch over 25.4 mm per inch gives 100 px per mm, so a 53-row capture reads 0.53
    // mm.
    cal.PixelPerInch = 2540;
    // With these factors and slopes at 1 and ZN2Faktor and ZNOffset at 0, a capture of 53 rows is
    // stored as exactly 0.53 mm in SampleRep.d1.
    cal.ZFaktor = 1;
    cal.ZPFaktor = 1;
    cal.ZSlope = cal.XSlope = cal.ZNSlope = 1;
    cal.ZN2Faktor = 0;
    cal.ZNFaktor = 1;
    cal.ZNOffset = 0;
    // Zeroed tables mean no height correction until SaveLUTbtnClick stores one;
    // HeightTableFromTheSteps relies on a zero entry counting as an unmeasured step.
    cal.LUTX.fill(0);
    cal.LUTY.fill(0);
    cal.LUTXN.fill(0);
    cal.LUTYN.fill(0);
}

TEST_F(CalibBench, VerifyGrooveLimitIncludesTheShownLimit) {
    plainRecord(cal);
    verify.FormActivate();
    // Before any capture the target shows 0.530, the measured depth shows "..." and the report
    // stays disabled.
    EXPECT_EQ(verify.CALDEdit, "0.530");
    EXPECT_EQ(verify.BDepth, "...");
    EXPECT_FALSE(verify.VerifyPDFEnabled);
    struct Case {
        double dy;
        bool green;
    };
    // The depth is shown with 3 decimals: 0.5149 shows 0.515, on the limit 0.530 - 0.015, and
    // is inside; 0.5144 shows 0.514 and is outside; likewise above.
    for (const Case& c : {Case{53, true}, Case{51.49, true}, Case{51.44, false}, Case{51.51, true},
                          Case{54.51, true}, Case{54.56, false}}) {
        // Each capture stores dy / 100 and judges it; the report button follows the latest
        // judgement. Upper side: 54.51 shows 0.545, on 0.530 + 0.015, green; 54.56 shows 0.546,
        // red.
        verify.GrooveCapture(c.dy, QImage());
        EXPECT_EQ(verify.DepthShape, c.green ? TShapeState::Green : TShapeState::Red) << c.dy;
        EXPECT_EQ(verify.VerifyPDFEnabled, c.green);
        EXPECT_DOUBLE_EQ(cal.SampleRep.d1, c.dy / 100);
    }
}

TEST_F(CalibBench, VerifyBeadJudgesHeightAndWidth) {
    plainRecord(cal);
    verify.FormActivate();
    // 60 rows read 0.600 mm high, and 550 px read 5.50 mm wide at 100 px per mm.
    verify.SetValues(60, 550, QImage());
    EXPECT_EQ(verify.DimShape, TShapeState::Green);
    EXPECT_EQ(verify.BHeight, "0.600");
    verify.SetValues(60, 561, QImage());  // 2 % wide
    EXPECT_EQ(verify.DimShape, TShapeState::Red);
    // The width is stored in mm even when the judgement is red.
    EXPECT_DOUBLE_EQ(cal.SampleRep.w, 5.61);
}

TEST_F(CalibBench, SlopesAreCorrectedOncePerMeasurement) {
    plainRecord(cal);
    verify.FormActivate();
    verify.SetValues(62, 550, QImage());  // height 0.62 for 0.6: factor 0.9677
    // The factor is target over measured, 0.6 / 0.62 = 0.96774, shown with 4 decimals.
    verify.CalcSlppebtnClick();
    const double once = cal.ZSlope;
    EXPECT_NEAR(once, 0.6 / 0.62, 1e-9);
    // A second click on the same measurement must not compound the factor: ZSlope stays at its
    // first corrected value.
    verify.CalcSlppebtnClick();
    EXPECT_EQ(cal.ZSlope, once);
    EXPECT_EQ(verify.SLHeight, "0.9677");
    // A factor outside (0.91, 1.1) is ignored.
    verify.SetValues(70, 550, QImage());
    // 0.6 / 0.70 = 0.857 lies outside the accepted range, so ZSlope keeps its earlier value.
    verify.CalcSlppebtnClick();
    EXPECT_EQ(cal.ZSlope, once);
}

TEST_F(CalibBench, VerifyReportWritesTargetsAndSlopesOnlyWithThePanel) {
    plainRecord(cal);
    for (int enabled : {0, 1}) {
        SCOPED_TRACE(enabled);
        // Each pass starts from an empty ini, so a ZSLOPE written with the panel on cannot be read
        // in another pass.
        QFile::remove(cf_inifile);
        IniFile(cf_inifile).writeInteger("QUALIPROF", "SLOPEENABLED", enabled);
        verify.FormActivate();
        // A typed 0.5304 is stored in thousandths as 530; the height target 0.6 becomes 600.
        verify.CALDEdit = "0.5304";
        ASSERT_TRUE(verify.VerifyPDFClick());
        const IniFile ini(cf_inifile);
        EXPECT_EQ(ini.readInteger("QUALIPROFTARGET", "TD", 0), 530);
        EXPECT_EQ(ini.readInteger("QUALIPROFTARGET", "TH", 0), 600);
        // With the panel on, the slope of 1 is written as the text 10000; without it the key is
        // absent and the default "none" comes back.
        EXPECT_EQ(ini.readText("QUALIPROFCAL", "ZSLOPE", "none", 30),
                  enabled ? QString("10000") : QString("none"));
    }
}

TEST_F(CalibBench, ScaleTakesSevenStepsAndAsksOutsideTolerance) {
    plainRecord(cal);
    scale.FormActivate();
    // The reference of step k defaults to k tenths of a mm, here 0.700 for step 7.
    EXPECT_EQ(scale.VeryGrid[7], "0.700");
    answerYes = false;
    // 10.5 rows read 0.105 against 0.1 and are taken without a question; 23 rows read 0.230, 0.030
    // off, which asks, and the No leaves the count at 1.
    scale.SetValues(10.5);  // 0.105 for 0.1
    scale.SetValues(23);    // 0.23 for 0.2: No
    EXPECT_EQ(scale.stepCount, 1);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0],
              "Out of tolerance 0.230\r\nDELTA:                  0.030\r\nAccept anyway?");
    answerYes = true;
    // Each step k gets 10k + 1 rows, 0.01 mm above its reference, with every question answered
    // Yes.
    for (int k = 2; k <= 8; ++k)
        scale.SetValues(10.0 * k + 1);
    // The eighth capture is ignored.
    EXPECT_EQ(scale.stepCount, 7);
    // Row 2 of the grid shows the measured 0.210 and its difference 0.010 from the reference.
    EXPECT_EQ(scale.ActGrid[2][0], "0.210");
    EXPECT_EQ(scale.ActGrid[2][1], "0.010");
    // Before a table is stored the difference is measured minus reference.
    EXPECT_NEAR(scale.HeightDiffSeries[1].y(), 0.01, 1e-12);
}

TEST_F(CalibBench, HeightTableFromTheSteps) {
    plainRecord(cal);
    scale.FormActivate();
    answerYes = true;
    // Three steps measured, each 0.01 mm high.
    for (int k = 1; k <= 3; ++k)
        scale.SetValues(10.0 * k + 1);
    // With three steps of 11, 21 and 31 rows, entry 1 keeps the measured 11 rows and the
    // correction -1, the reference 10 rows minus 11 measured.
    ASSERT_TRUE(scale.SaveLUTbtnClick());
    EXPECT_EQ(cal.LUTX[1], 11);
    EXPECT_EQ(cal.LUTY[1], -1);
    // Steps never measured are no correction.
    EXPECT_EQ(cal.LUTX[4], 0);
    EXPECT_EQ(cal.LUTY[4], 0);
    EXPECT_TRUE(scale.tableInForce());
    // After storing, the difference is reference minus measured: the corrected heights match.
    ASSERT_EQ(scale.HeightDiffSeries.size(), 3);
    EXPECT_NEAR(scale.HeightDiffSeries[0].y(), 0, 1e-9);
    const IniFile ini(cf_inifile);
    // Table entries are written to the ini file with 5 decimals, and the storing date as
    // dd.MM.yyyy.
    EXPECT_EQ(ini.readText("QUALIPROFCAL", "LUTX1", "", 30), "11.00000");
    EXPECT_EQ(ini.readText("QUALIPROFCAL", "LUTDATE", "", 30),
              QDate::currentDate().toString("dd.MM.yyyy"));
    EXPECT_EQ(scale.LUTDateLabel, QDate::currentDate().toString("dd.MM.yyyy"));
    // A heavier step now reads corrected, not shifted by a missing step's reference.
    EXPECT_NEAR(GetHeight(cal, 21), 20, 1e-9);

    // Answered No: nothing stored.
    answerYes = false;
    // A No must leave the record unchanged; 99 marks the entry so that any overwrite shows.
    cal.LUTX[1] = 99;
    EXPECT_FALSE(scale.SaveLUTbtnClick());
    EXPECT_EQ(cal.LUTX[1], 99);
}

TEST_F(CalibBench, TypedReferenceHeights) {
    scale.FormActivate();
    // A decimal comma is accepted: "0,15" is stored as 150 thousandths.
    scale.VeryGrid[1] = "0,15";
    scale.VeryGrid[2] = "0";      // reads 0: the stored value stays
    scale.VeryGrid[3] = "abc";    // no number: likewise
    scale.VeryGrid[4] = "-0.45";  // magnitudes
    scale.SaveVerybtnClick();
    const IniFile ini(cf_inifile);
    EXPECT_EQ(ini.readInteger("QUALIPROFSCALE", "H1", 0), 150);
    EXPECT_EQ(ini.readInteger("QUALIPROFSCALE", "H2", 0), 200);
    EXPECT_EQ(ini.readInteger("QUALIPROFSCALE", "H3", 0), 300);
    EXPECT_EQ(ini.readInteger("QUALIPROFSCALE", "H4", 0), 450);
    // After saving, the grid shows the stored value with 3 decimals and a decimal point.
    EXPECT_EQ(scale.VeryGrid[1], "0.150");
}

// The verification of a truly calibrated bench, captured through the calibration's processing.
TEST_F(CalibBench, BenchTargetsVerifyAgainstTheCalibrationTheyWereMadeWith) {
    // 3600 ppi with a depth factor of 0.6 gives the bench's geometry, so 0.6 mm of height spans
    // about 141.7 rows.
    cal.PixelPerInch = 3600;
    cal.ZFaktor = 3600 / 25.4 / 0.6 * 25.4 / 3600;  // 236.22 rows per mm
    cal.ZPFaktor = 1;
    cal.ZSlope = cal.XSlope = cal.ZNSlope = 1;
    cal.ZN2Faktor = 0;
    cal.ZNFaktor = 0.6L;
    cal.ZNOffset = 0;
    verify.FormActivate();
    // The fixture's capture renders the named bench sample and runs it through the calibration's
    // feature search; the test needs a groove found before it judges it.
    const TCalibCapture g = capture("verify-groove");
    ASSERT_EQ(g.found, CalibFeature::Groove);
    verify.GrooveCapture(g.dy, g.analysis);
    EXPECT_EQ(verify.DepthShape, TShapeState::Green);
    const TCalibCapture b = capture("calib-bead");
    ASSERT_EQ(b.found, CalibFeature::Bead);
    verify.SetValues(b.dy, b.dx, b.analysis);
    EXPECT_EQ(verify.DimShape, TShapeState::Green);

    scale.FormActivate();
    // Seven steps are captured one by one; each must be found as a bead and fall within tolerance,
    // because an empty `questions` shows that none was asked.
    for (int k = 1; k <= 7; ++k) {
        const TCalibCapture s = capture("verify-step", {{"step", QString::number(k)}});
        ASSERT_EQ(s.found, CalibFeature::Bead) << k;
        scale.SetValues(s.dy);
    }
    EXPECT_EQ(scale.stepCount, 7);
    EXPECT_TRUE(questions.isEmpty());
}

}  // namespace
}  // namespace qp
