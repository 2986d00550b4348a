// The roll modes in the session: a stored roll image through AnalyzeRoll, the result grid, the
// overlay and the result picture, the debug question, the roll height slope and the roll list.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/session.h"
#include "app/session_camera.h"
#include "app/session_roll_series.h"
#include "core/inifile.h"
#include "core/profile.h"
#include "core/sample_image.h"
#include "device/bench_test_util.h"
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
