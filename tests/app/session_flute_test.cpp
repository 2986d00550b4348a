// The flute mode in the session: the result grid, the chosen flute's fields, "AUTO", material
// thickness, tolerance marks and a whole analysis of a rendered flute.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/session.h"
#include "core/inifile.h"
#include "core/profile.h"
#include "core/sample_image.h"
#include "device/bench_test_util.h"
#include "device/virtual_bench.h"
#include "modes/flute.h"

namespace qp {
namespace {

class SessionFlute : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        s.cf_inifile = home.filePath("QUALIPROF.INI");
        s.HomeDir = home.path();
        s.ImgCalibration.PixelPerInch = 3600;
        s.ImgCalibration.ZNFaktor = 0.6L;
        s.ImgCalibration.ZFaktor = 0.6;
        s.ImgCalibration.XSlope = 1;
        s.digits = 2;
        s.FlutebtnClick();
        s.ReferencebtnClick();
    }
    // A measured record whose calibrated height is `mm` (before material) and whose valleys lie
    // `pitchPx` columns apart on a level line.
    TRilloxMess measured(double mm, int pitchPx = 500) {
        TRilloxMess r;
        r.cleared = false;
        r.h = mm * 3600 / 25.4 / 0.6;
        r.lpos = 640 - pitchPx / 2;
        r.rpos = r.lpos + pitchPx;
        r.maxpos = r.spunkt = 640;
        r.aLine[size_t(r.lpos)] = r.aLine[size_t(r.rpos)] = 4000;
        return r;
    }
    QString cell(int row) const { return s.flute.SFGrid.text(1, row).trimmed(); }
    QColor mark(int row) const { return s.flute.SFGrid.mark(1, row); }

    QTemporaryDir home;
    MeasurementSession s;
};

TEST_F(SessionFlute, GridLabelsAndValues) {
    TRilloxMess r = measured(1.0, 500);
    s.ShowFluteResult(r, true);
    const GridTable& g = s.flute.SFGrid;
    EXPECT_EQ(g.text(0, 0), "mm");
    EXPECT_EQ(g.text(1, 0), "Act");
    EXPECT_TRUE(g.text(0, 3).endsWith("/m"));
    EXPECT_EQ(cell(1), "1.000");
    EXPECT_EQ(cell(2), "3.528");      // 500 columns at 3600 per inch
    EXPECT_EQ(cell(3), "283");        // 1000 / 3.528 mm
    EXPECT_FALSE(mark(1).isValid());  // no flute chosen: nothing judged
}

TEST_F(SessionFlute, AutoWalksToTheNearestFluteOfEachTable) {
    s.FindFluteChange(true);
    TRilloxMess r = measured(1.0);
    s.ShowFluteResult(r, true);
    EXPECT_EQ(s.flute.FluteNamesText, "E");
    EXPECT_EQ(s.GFluteRef, 1);
    EXPECT_EQ(s.flute.FHEdit, "1.160");
    EXPECT_EQ(s.flute.MTHEdit, "0.100");

    s.fluteRef.DIN55468_1btnClick();
    s.ReferencebtnClick();
    EXPECT_EQ(s.GFluteRef, -1);
    r = measured(2.1);
    s.ShowFluteResult(r, true);
    EXPECT_EQ(s.flute.FluteNamesText, "D");
    EXPECT_EQ(s.flute.FluteNamesBx.last(), "none");
}

TEST_F(SessionFlute, NoneClearsTheSixFieldsAndTheJudgement) {
    ASSERT_TRUE(s.chooseFlute("E"));
    for (const QString* f : {&s.flute.FHEdit, &s.flute.FHTolEdit, &s.flute.FPEdit,
                             &s.flute.FPTolEdit, &s.flute.MTHEdit, &s.flute.FPMEdit})
        EXPECT_FALSE(f->isEmpty());
    TRilloxMess r = measured(1.5);
    s.ShowFluteResult(r, true);
    EXPECT_EQ(mark(1), QColor(Qt::red));

    s.FluteNamesBxChange(int(s.flute.FluteNamesBx.size()) - 1);  // "none"
    for (const QString* f : {&s.flute.FHEdit, &s.flute.FHTolEdit, &s.flute.FPEdit,
                             &s.flute.FPTolEdit, &s.flute.MTHEdit, &s.flute.FPMEdit})
        EXPECT_TRUE(f->isEmpty());
    EXPECT_EQ(s.GFluteRef, -1);
    EXPECT_FALSE(mark(1).isValid());
}

TEST_F(SessionFlute, MaterialThicknessIsAddedInTheDisplayUnitAndJudged) {
    ASSERT_TRUE(s.chooseFlute("E"));  // 1.16 +- 0.1, pitch 3.5 +- 0.25, material 0.1
    TRilloxMess r = measured(1.0, 496);
    s.ShowFluteResult(r, true);
    EXPECT_EQ(cell(1), "1.100");
    EXPECT_FALSE(mark(1).isValid());
    EXPECT_FALSE(mark(2).isValid());  // 3.500
    EXPECT_EQ(IniFile(s.cf_inifile).readText("QUALIPROF", "MATTH", "?", 255), "0.100");

    r = measured(1.2, 600);  // 1.300 and 4.233: both out
    s.ShowFluteResult(r, true);
    EXPECT_EQ(mark(1), QColor(Qt::red));
    EXPECT_EQ(mark(2), QColor(Qt::red));

    // Inch: the material field shows 0.0039 inch, which is what is added.
    s.Units = 1;
    s.FluteUnitsChanged();
    EXPECT_EQ(s.flute.MTHEdit, "0.0039");
    r = measured(1.0);
    s.ShowFluteResult(r, true);
    EXPECT_NEAR(s.GRillox.height, 1.0 * 3600 / 25.4 + 0.0039 * 3600, 1e-6);
    EXPECT_TRUE(s.flute.SFGrid.text(0, 3).endsWith("/Ft."));
}

TEST_F(SessionFlute, AToleranceTheTableDoesNotGiveIsNoLimit) {
    s.fluteRef.DIN55468_1btnClick();
    s.ReferencebtnClick();
    ASSERT_TRUE(s.chooseFlute("N*"));  // 0.6 mm, no tolerances
    EXPECT_EQ(s.flute.FHTolEdit, "");
    TRilloxMess r = measured(0.9);
    s.ShowFluteResult(r, true);
    EXPECT_FALSE(mark(1).isValid());
    EXPECT_FALSE(mark(2).isValid());
}

TEST_F(SessionFlute, ZeroValleyDistanceLeavesPitchCellsEmptyAndThePitchAsItWas) {
    TRilloxMess r = measured(1.0, 500);
    s.ShowFluteResult(r, true);
    const double pitch = s.GRillox.beadwidth;
    r = measured(1.2, 0);
    s.ShowFluteResult(r, true);
    EXPECT_EQ(cell(1), "1.200");
    EXPECT_EQ(cell(2), "");
    EXPECT_EQ(cell(3), "");
    EXPECT_EQ(s.GRillox.beadwidth, pitch);
}

TEST_F(SessionFlute, InchDisplayOfTheReferenceFields) {
    s.Units = 1;
    s.FluteUnitsChanged();
    ASSERT_TRUE(s.chooseFlute("R/S/X"));
    EXPECT_EQ(s.flute.FHEdit, "0.0827");
    EXPECT_EQ(s.flute.FPMEdit, "68");
}

TEST_F(SessionFlute, WashboardListShowsTheFlutesWbeReference) {
    EXPECT_EQ(s.flute.WBEFlutelist.size(), 6);
    s.WBEFlutelistChange(2);
    // The built-in tables give no washboard reference: 0.000 is "not given", never a limit.
    EXPECT_EQ(s.flute.WBERefEdit, "");
    EXPECT_EQ(s.flute.WBETolEdit, "");
    EXPECT_EQ(s.flute.WBEFlutelistText, "F");
    s.WBEFlutelistChange(-1);
    EXPECT_TRUE(s.flute.WBERefEdit.isEmpty());
    EXPECT_TRUE(s.flute.WBEFlutelistText.isEmpty());
}

TEST_F(SessionFlute, WashboardValuesOverTheFlutesReferenceAreRed) {
    TFLUTE& e = s.fluteRef.CFLUTES.Ref[1];
    ASSERT_EQ(e.name, "E");
    e.values[F_WBE] = 0.10;
    e.values[F_WBE_TOL] = 0.02;
    s.WBEFlutelistChange(1);
    EXPECT_EQ(s.flute.WBERefEdit, "0.100");
    EXPECT_EQ(s.flute.WBETolEdit, "0.020");
    const TUnitFormat f = s.unitFormat();
    for (double mm : {0.12, 0.21, 0.06, 0.1204, 0.1206})
        s.stats.WBEAddStatistik(mm * 3600 / 25.4, f);
    auto red = [&](int row) { return s.stats.WBEStatGrid.mark(0, row) == QColor(Qt::red); };
    EXPECT_FALSE(red(0));  // 0.120: on the limit
    EXPECT_TRUE(red(1));
    EXPECT_FALSE(red(2));
    EXPECT_FALSE(red(3));  // shown 0.120
    EXPECT_TRUE(red(4));   // shown 0.121
    // The limit follows the unit: in inch the same values keep their marks.
    s.Units = 1;
    s.stats.Retext(s.unitFormat());
    s.FluteUnitsChanged();
    EXPECT_EQ(s.flute.WBERefEdit, "0.0039");
    EXPECT_TRUE(red(1));
    EXPECT_FALSE(red(2));
    // No flute: nothing is red.
    s.WBEFlutelistChange(-1);
    EXPECT_FALSE(red(1));
}

TEST_F(SessionFlute, AutoEvaluatesTheMeasurementWithTheFluteItChoosesBeforeTheSeriesTakesIt) {
    s.FindFluteChange(true);
    ASSERT_EQ(s.GFluteRef, -1);
    // The page's record, as a capture leaves it.
    TRilloxMess& r = *s.ActCR;
    r = measured(1.03);
    s.ShowFluteResult(r, true);
    ASSERT_EQ(s.flute.FluteNamesText, "E");
    EXPECT_EQ(cell(1), "1.130");  // with E's 0.100 already
    EXPECT_EQ(s.flute.MaterialNote, "incl. material 0.100 mm");
    s.SFStatbtnClick();  // the series starts with the shown value
    for (double mm : {1.03, 1.035}) {
        r = measured(mm);
        s.ShowFluteResult(r, true);
        s.SFAddStatistik();
    }
    ASSERT_EQ(s.stats.SFStatCount, 3);
    EXPECT_NEAR(s.unitFormat().Valmm(s.stats.SFHStat.AV), 1.1317, 0.0005);
    EXPECT_LT(s.unitFormat().Valmm(s.stats.SFHStat.deviation(3)), 0.004);

    // No flute: nothing is added and nothing is said.
    s.FindFluteChange(false);
    s.FluteNamesBxChange(int(s.flute.FluteNamesBx.size()) - 1);
    r = measured(1.03);
    s.ShowFluteResult(r, true);
    EXPECT_EQ(cell(1), "1.030");
    EXPECT_EQ(s.flute.MaterialNote, "");
}

TEST_F(SessionFlute, BothListsFollowTheTableInForceAndKeepTheChosenFluteByName) {
    ASSERT_TRUE(s.chooseFlute("F"));
    s.WBEFlutelistChange(1);  // E on the washboard page, chosen last
    s.fluteRef.DIN55468_1btnClick();
    s.FluteTableChanged();
    EXPECT_EQ(s.flute.FluteNamesBx, QStringList({"B", "D", "E", "F", "N*", "G", "none"}));
    EXPECT_EQ(s.flute.WBEFlutelist, QStringList({"B", "D", "E", "F", "N*", "G"}));
    EXPECT_EQ(s.flute.FluteNamesText, "F");
    EXPECT_EQ(s.flute.FluteNamesIndex, 3);
    EXPECT_EQ(s.flute.FHEdit, "0.750");
    EXPECT_EQ(s.flute.FHTolEdit, "0.050");  // DIN's F, not the default's 0.100
    EXPECT_EQ(s.flute.WBEFlutelistText, "E");
    EXPECT_EQ(s.flute.WBEFlutelistIndex, 2);
    EXPECT_EQ(s.GFluteRef, 2);
    EXPECT_EQ(s.view.status[2], "");

    // A table without the chosen flute clears it and says so.
    ASSERT_TRUE(s.chooseFlute("N*"));
    s.fluteRef.SFDefaultbtnClick();
    s.FluteTableChanged();
    EXPECT_EQ(s.flute.FluteNamesIndex, -1);
    EXPECT_EQ(s.flute.FHEdit, "");
    EXPECT_EQ(s.flute.WBEFlutelistText, "E");
    EXPECT_EQ(s.flute.WBEFlutelistIndex, 1);
    EXPECT_TRUE(s.view.status[2].contains("N*")) << s.view.status[2].toStdString();
}

TEST_F(SessionFlute, RenderedFluteFillsThePageAndABlackImageShowsNothing) {
    const bench::BenchSetup setup = bench::testing::setupFor("flute", {{"flute", "F"}});
    bench::FrameRenderer renderer;
    s.dbmp = bench::captureImage(setup, bench::renderCapture(setup, renderer));
    s.AnalyzeSingleFaced();
    EXPECT_FALSE(s.GCRMessPos.cleared);
    EXPECT_FALSE(cell(1).isEmpty());
    EXPECT_FALSE(cell(2).isEmpty());
    EXPECT_EQ(s.view.progress, 100);
    // The picture shows the profile in black on the grey background.
    int dark = 0;
    for (int y = 0; y < s.MyResImg.height(); ++y)
        for (int x = 0; x < s.MyResImg.width(); ++x)
            dark += qGray(s.MyResImg.pixel(x, y)) < 60;
    EXPECT_GT(dark, 300);

    QImage black(1280, 830, QImage::Format_BGR888);
    black.fill(Qt::black);
    s.dbmp = black;
    s.AnalyzeSingleFaced();
    EXPECT_TRUE(s.GCRMessPos.cleared);
    EXPECT_EQ(cell(1), "");
    EXPECT_EQ(cell(2), "");
    EXPECT_EQ(s.GRillox.height, 0);
    EXPECT_EQ(s.OldCrease.cleared, false);  // the previous flute is kept for the history
}

// A stored flute image, loaded, shows the measured profile over the image (the load must not
// show the clean image again after the analysis drew on it).
TEST_F(SessionFlute, StoredFluteShowsItsProfileOverTheImage) {
    const bench::BenchSetup setup = bench::testing::setupFor("flute");
    bench::FrameRenderer renderer;
    QImage img = bench::captureImage(setup, bench::renderCapture(setup, renderer));
    WriteModeMarker(img, CR_FLUTE);
    ASSERT_TRUE(SaveBmpAsPNG(img, home.filePath("flute.QPI")));
    ASSERT_EQ(s.loadSampleImage(home.filePath("flute.QPI")), LoadResult::Loaded);
    ASSERT_FALSE(s.GCRMessPos.cleared);
    const QImage shown = s.AnalyseImg.convertToFormat(QImage::Format_RGB32);
    int profile = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            // The profile's colour, blended into the grey image at its edges.
            const QColor c = shown.pixelColor(x, y);
            profile += c.green() > c.red() + 80 && c.blue() > c.red() + 80;
        }
    EXPECT_GT(profile, 1000);  // two pixels thick across most of the 1280 columns
}

}  // namespace
}  // namespace qp
