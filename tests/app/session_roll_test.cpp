// The roll modes in the session: a stored roll image through AnalyzeRoll, the result grid, the
// overlay and the result picture, the debug question, the roll height slope and the roll list.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "app/session.h"
#include "app/session_camera.h"
#include "app/session_roll_series.h"
#include "core/inifile.h"
#include "core/profile.h"
#include "core/sample_image.h"
#include "device/bench_test_util.h"
#include "results/roll_wear.h"
#include "test_paths.h"
#include "test_support.h"

namespace qp {
namespace {

const QString kImages = sourcePath("/data/home/Images/");

class SessionRoll : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        InitConfigFiles(s, home.path());
        s.setPrompts(&prompts);
        s.calStore.LoadCal(s.cf_inifile);
        s.FormCreate();
        InitConfigFiles(s, home.path());
    }
    QTemporaryDir home;
    SilentPrompts prompts;
    MeasurementSession s;
};

TEST_F(SessionRoll, StoredRollImageFillsGridOverlayAndPicture) {
    ASSERT_EQ(s.loadSampleImage(kImages + "roll.QPI"), LoadResult::Loaded);
    EXPECT_EQ(s.creasetype, CR_ROLL);
    EXPECT_EQ(s.view.page, ResultPage::CorrugatedRoll);
    ASSERT_TRUE(s.roll.found) << s.roll.reason.toStdString();
    EXPECT_FALSE(s.GCRMessPos.cleared);
    const GridTable& g = s.roll.RollGrid;
    EXPECT_EQ(g.text(0, 0), "mm");
    EXPECT_EQ(g.text(1, 0), "Act");
    EXPECT_EQ(g.text(1, 1), s.unitFormat().StrUnits(s.GRillox.height));
    EXPECT_EQ(g.text(1, 2), s.unitFormat().StrUnits(s.GRillox.beadwidth));
    EXPECT_FALSE(g.text(1, 3).isEmpty());
    EXPECT_TRUE(g.text(0, 3).endsWith("/m"));
    EXPECT_NE(s.AnalyseImg, s.dbmp);  // the overlay
    EXPECT_EQ(s.GSLine[300], int(std::lround(s.GRillox.height)));
    EXPECT_GT(std::count_if(s.GSLine.begin(), s.GSLine.begin() + 300, [](int v) { return v != 0; }),
              100);
    EXPECT_EQ(s.view.progress, 100);
}

TEST_F(SessionRoll, RollImageKeepsTheRollModeInUse) {
    s.RollBSbtnClick();
    ASSERT_EQ(s.loadSampleImage(kImages + "rollp.QPI"), LoadResult::Loaded);
    EXPECT_EQ(s.creasetype, CR_ROLLBS);
    EXPECT_EQ(s.capcreasetype, CR_ROLLBS);
}

TEST_F(SessionRoll, DebugQuestionAnsweredNoLeavesTheRecordCleared) {
    s.DebugOn = true;
    prompts.answerYes = false;
    ASSERT_EQ(s.loadSampleImage(kImages + "roll.QPI"), LoadResult::Loaded);
    EXPECT_EQ(prompts.questions, QStringList{"ANALYZE"});
    EXPECT_TRUE(s.GCRMessPos.cleared);
    EXPECT_FALSE(s.roll.found);
    EXPECT_EQ(s.roll.RollGrid.text(1, 1), "");
}

TEST_F(SessionRoll, RollSlopeIsReadAtEveryAnalysis) {
    ASSERT_EQ(s.loadSampleImage(kImages + "roll.QPI"), LoadResult::Loaded);
    const double h = s.GCRMessPos.h;
    ASSERT_TRUE(IniFile(s.cf_inifile).writeInteger("QUALIPROFCAL", "ROLLSLOPE", 12500));
    ASSERT_EQ(s.loadSampleImage(kImages + "roll.QPI"), LoadResult::Loaded);
    EXPECT_NEAR(s.GCRMessPos.h, h * 1.25, 1e-6);
    EXPECT_DOUBLE_EQ(s.ImgCalibration.ROLLSLOPE, 1.25);
    // The previous result is kept for the history drawing.
    EXPECT_DOUBLE_EQ(s.OldCrease.h, h);
}

TEST_F(SessionRoll, NoPitchLeavesItsCellsEmptyAndNoOldPitch) {
    s.RollbtnClick();
    s.capcreasetype = CR_ROLL;
    s.GRillox.beadwidth = 77;
    s.GRillox.beadwidth2 = 5;
    s.roll.found = true;
    TRilloxMess r;
    r.cleared = false;
    r.h = 100;
    r.w = 0;
    s.ShowRollResult(r, 1);
    EXPECT_FALSE(s.roll.RollGrid.text(1, 1).isEmpty());
    EXPECT_EQ(s.roll.RollGrid.text(1, 2), "");
    EXPECT_EQ(s.roll.RollGrid.text(1, 3), "");
    EXPECT_EQ(s.GRillox.beadwidth, 0);
    EXPECT_EQ(s.GRillox.beadwidth2, 0);
}

// A roll type with nominal 1.200, a rendered roll read in mm and in inch: the limits are set
// just above, on and just below the height as shown, and the height cell, the position marker
// and the roll report follow the limit rule (at or below a limit, as shown, is flagged).
TEST_F(SessionRoll, WornPositionsAreFlaggedAtOrBelowTheirLimits) {
    const bench::BenchSetup setup = bench::testing::setupFor("roll", {{"height", "1.07"}});
    bench::FrameRenderer renderer;
    QImage img = bench::captureImage(setup, bench::renderCapture(setup, renderer));
    WriteModeMarker(img, CR_ROLL);
    ASSERT_TRUE(SaveBmpAsPNG(img, home.filePath("worn.QPI")));
    test::writeAll(home.filePath("ROLLTYPELIST.TXT"), "R7\r\n");
    s.LoadRollTypes();
    s.RollListSelect(1);
    TRoll& type = *const_cast<TRoll*>(s.roll.types.selected());
    ASSERT_EQ(type.ID, "R7");
    type.FH = 1.2;
    type.W = 2000;
    type.MPosCount = 1;
    type.MPos[0] = 1000;

    for (double units : {25.4, 1.0}) {
        SCOPED_TRACE(units);
        s.Units = units;
        ASSERT_EQ(s.loadSampleImage(home.filePath("worn.QPI")), LoadResult::Loaded);
        ASSERT_TRUE(s.roll.found) << s.roll.reason.toStdString();
        const TUnitFormat f = s.unitFormat();
        const QString shown = s.roll.RollGrid.text(1, 1).trimmed();
        // The shown height in mm (inch: its mm, as the limit is given in thousandths of a mm).
        const double shownMm = shown.toDouble() * 25.4 / units;
        EXPECT_NEAR(shownMm, 1.07, 0.07);
        const double onLimit = (1.2 - shownMm) * 1000;
        // One shown step, in thousandths of a mm.
        const double step = std::pow(10.0, 3 - f.digitsOfStrUnits()) * 25.4 / units;
        const double far = 5 * step;
        struct Case {
            double yellow, red;
            QColor expected;
        } cases[] = {
            {onLimit + step, onLimit + 2 * step, QColor()},       // just above both limits
            {onLimit, onLimit + far, QColor(Qt::yellow)},         // on the yellow limit
            {onLimit - step, onLimit + far, QColor(Qt::yellow)},  // just below it
            {onLimit - far, onLimit, QColor(Qt::red)},            // on the red limit
            {onLimit - far, onLimit + step, QColor(Qt::yellow)},  // just above red
            {0, 0, QColor()},                                     // no limits given
        };
        for (const Case& c : cases) {
            type.YTol = c.yellow;
            type.RTol = c.red;
            s.writeRollGrid();
            EXPECT_EQ(s.roll.RollGrid.mark(1, 1), c.expected)
                << shown.toStdString() << " " << c.yellow << " " << c.red;
            EXPECT_EQ(RollWearColour(RollWearOfPixels(type, s.GRillox.height, f)), c.expected);
        }
        // The series' position and its marker in the roll type picture.
        type.YTol = onLimit - far;
        type.RTol = onLimit;
        s.StatOff();
        s.stats.RollPositions = type.MPosCount;
        s.RollStatbtnClick();
        ASSERT_EQ(s.stats.RollStatCount, 1);
        const std::vector<QColor> flags = s.rollWearColours();
        ASSERT_EQ(flags.size(), 1u);
        EXPECT_EQ(flags[0], QColor(Qt::red));
        const QImage pic =
            DrawRoll(LoadRollPicture(s.HomeDir), type.W, rollPositions(type), -1, flags);
        const int x = rollMarkerColumn(type.W, 1000);
        EXPECT_EQ(pic.pixelColor(x, 10), QColor(Qt::red));
        s.NewRollStatbtnClick();
    }
}

// Inch and back: the roll grid's corner and values, and the length in the status bar, follow
// the unit in force at once.
TEST_F(SessionRoll, EveryUnitLabelFollowsTheUnitAtOnce) {
    ASSERT_EQ(s.loadSampleImage(kImages + "roll.QPI"), LoadResult::Loaded);
    ASSERT_TRUE(s.roll.found);
    const QString mmValue = s.roll.RollGrid.text(1, 1);
    s.creasetype = CR_CREASE;
    s.marks.Startpos = {100, 100};
    s.AnalyseImg = QImage(1280, 800, QImage::Format_BGR888);
    s.DrawMark({200, 300});
    const QString mmStatus = s.view.status[2];
    ASSERT_TRUE(mmStatus.endsWith(" mm")) << mmStatus.toStdString();

    s.Units = 1;
    s.ShowValuesInUnits();
    EXPECT_EQ(s.roll.RollGrid.text(0, 0), "Inch");
    EXPECT_EQ(s.roll.RollGrid.text(1, 1), s.unitFormat().StrUnits(s.GRillox.height));
    EXPECT_TRUE(s.roll.RollGrid.text(0, 3).endsWith("/Ft."));
    EXPECT_TRUE(s.view.status[2].endsWith(" Inch")) << s.view.status[2].toStdString();

    s.Units = 25.4;
    s.ShowValuesInUnits();
    EXPECT_EQ(s.roll.RollGrid.text(0, 0), "mm");
    EXPECT_EQ(s.roll.RollGrid.text(1, 1), mmValue);
    EXPECT_EQ(s.view.status[2], mmStatus);
    // Another message in the panel is left alone.
    s.setStatus(2, "No flute found");
    s.Units = 1;
    s.ShowValuesInUnits();
    EXPECT_EQ(s.view.status[2], "No flute found");
}

TEST_F(SessionRoll, RollListIsNoneFirstThenSortedIds) {
    test::writeAll(home.filePath("ROLLTYPELIST.TXT"), "R9\r\nA1\r\nR7\r\n");
    s.LoadRollTypes();
    EXPECT_EQ(s.roll.RollList, (QStringList{"NONE", "A1", "R7", "R9"}));
    EXPECT_EQ(s.roll.RollListIndex, 0);
    s.RollListSelect(2);
    ASSERT_NE(s.roll.types.selected(), nullptr);
    EXPECT_EQ(s.roll.types.selected()->ID, "R7");
    s.RollListSelect(0);
    EXPECT_EQ(s.roll.types.ActMType, -1);
}

// The demo home's example list against the demo roll image (an E flute rendered at 1.2 mm, as
// its E type): the roll page lists the types, a whole series is measured at the type's
// positions without a wear flag (the roll method reads the rendered height within 0.04 mm, the
// yellow limit is 0.060 mm), and the report records the roll's line of seven heights.
TEST_F(SessionRoll, TheDemoRollMeasuresAgainstTheShippedExampleType) {
    ASSERT_TRUE(
        QFile::copy(sourcePath("/data/home/ROLLTYPELIST.TXT"), home.filePath("ROLLTYPELIST.TXT")));
    s.LoadRollTypes();
    EXPECT_EQ(s.roll.RollList,
              (QStringList{"NONE", "A2800_1", "B2500_2", "C2500_1", "E2500_4", "E2800_3"}));
    s.RollListSelect(int(s.roll.RollList.indexOf("E2800_3")));
    const TRoll* type = s.roll.types.selected();
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->MPosCount, 7);
    s.roll.RollNo = "1";
    s.ReportsDirname = home.path();
    for (int k = 0; k < type->MPosCount; ++k) {
        ASSERT_EQ(s.loadSampleImage(kImages + "roll.QPI"), LoadResult::Loaded);
        ASSERT_TRUE(s.roll.found) << s.roll.reason.toStdString();
        EXPECT_NEAR(s.roll.RollGrid.text(1, 1).trimmed().toDouble(), type->FH, 0.04);
        s.RollStatbtnClick();
    }
    EXPECT_EQ(s.stats.RollStatCount, 7);
    const std::vector<QColor> flags = s.rollWearColours();
    ASSERT_EQ(flags.size(), 7u);
    for (const QColor& flag : flags)
        EXPECT_FALSE(flag.isValid()) << flag.name().toStdString();
    ASSERT_FALSE(
        s.CreateRollPDFReportbtnClick(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9))).isEmpty());
    const QList<QByteArray> lines =
        test::readAll(home.filePath("ROLLRep/E2800_3-1.txt")).split('\n');
    ASSERT_EQ(lines.size(), 2);  // one line and its end
    // The stamp, seven heights, seven pitches, the unit.
    EXPECT_EQ(lines[0].trimmed().split('\t').size(), 1 + 7 + 7 + 1);
}

// The debug box: a band-wise capture's frames saved as numbered bitmaps and loaded again measure
// the roll as the capture's own image does; a roll series starts at the chosen file's number.
TEST_F(SessionRoll, DebugBoxSavesAndLoadsRollImageSeries) {
    const bench::BenchSetup setup = bench::testing::setupFor("rollbs");
    bench::FrameRenderer renderer;
    const bench::BenchCapture capture = bench::renderCapture(setup, renderer);
    std::vector<QImage> frames = bench::captureBuffers(setup, capture);
    ASSERT_GE(frames.size(), 6u);
    for (QImage& f : frames)
        f = f.convertToFormat(QImage::Format_BGR888);
    // The capture's own image, measured in the same mode.
    QImage captured = bench::captureImage(setup, capture);
    WriteModeMarker(captured, CR_ROLLBS);
    ASSERT_TRUE(SaveBmpAsPNG(captured, home.filePath("captured.QPI")));
    s.RollBSbtnClick();
    ASSERT_EQ(s.loadSampleImage(home.filePath("captured.QPI")), LoadResult::Loaded);
    ASSERT_TRUE(s.roll.found) << s.roll.reason.toStdString();
    const double height = s.GRillox.height, pitch = s.GRillox.beadwidth;

    // The frames of a capture, as the instrument's acquisition holds them.
    SessionCamera& cam = SessionCamera::install(s);
    Acquisition& acq = cam.acquisition();
    for (size_t i = 0; i < frames.size() && i < acq.bmpscan.size(); ++i)
        acq.bmpscan[i] = frames[i];
    acq.bmpcount = std::int32_t(std::min(frames.size(), acq.bmpscan.size()));
    acq.bmpcap = captured;
    prompts.saveNames = {home.filePath("series0.bmp")};
    SaveRollbtnClick(s);
    const size_t n = std::min<size_t>(frames.size(), 16);
    for (size_t i = 0; i < n; ++i)
        EXPECT_TRUE(QFile::exists(home.filePath(QString("series%1.bmp").arg(i)))) << i;
    EXPECT_FALSE(QFile::exists(home.filePath(QString("series%1.bmp").arg(n))));

    // Band-wise: every file from number 0, whichever was chosen, combined as the capture does.
    for (QImage& f : acq.bmpscan)
        f = QImage();
    acq.bmpcount = 0;
    prompts.openNames = {home.filePath("series2.bmp")};
    LoadRollbtnClick(s);
    ASSERT_EQ(acq.bmpcount, int(n));
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(acq.bmpscan[i], frames[i]) << i;
    ASSERT_TRUE(s.roll.found) << s.roll.reason.toStdString();
    // The capture blackens white areas at the bottom of each frame first; the series load does
    // not, which moves no edge of the roll by more than a fraction of a pixel.
    EXPECT_NEAR(s.GRillox.height / height, 1, 0.01);
    EXPECT_NEAR(s.GRillox.beadwidth / pitch, 1, 0.01);

    // Roll mode: FluteImgs (3) files from the chosen number on; frame 0 becomes the combination.
    s.RollbtnClick();
    prompts.openNames = {home.filePath("series3.bmp")};
    LoadRollbtnClick(s);
    ASSERT_EQ(acq.bmpcount, 3);
    EXPECT_EQ(acq.bmpscan[1], frames[4]);
    EXPECT_EQ(acq.bmpscan[2], frames[5]);
    EXPECT_EQ(s.creasetype, CR_ROLL);

    // Nothing to load: said, nothing analysed; a cancelled dialog does nothing.
    prompts.messages.clear();
    const double before = s.GRillox.height;
    prompts.openNames = {home.filePath("none0.bmp")};
    LoadRollbtnClick(s);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].contains("none0.bmp"));
    EXPECT_EQ(acq.bmpcount, 3);
    EXPECT_EQ(s.GRillox.height, before);
    LoadRollbtnClick(s);
    EXPECT_EQ(prompts.messages.size(), 1);
}

}  // namespace
}  // namespace qp
