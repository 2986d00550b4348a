/*
 * Tests MeasurementSession's mode buttons, result-page switching, capture and refresh handling,
 * window closing and startup against a FakeCamera whose status, key, captures and refreshes fields
 * the tests set and read. Each test builds a fresh session, hands it a camera through setCamera,
 * calls one or more session handlers and checks the session's public fields and view state. The
 * mode test is driven by kModeTable, one row per button, so a new mode button needs a new row
 * there. Waits are checked by pumping the Qt event loop with processEvents, with
 * test::kOuterLimitMs as the upper bound.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include "app/session.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/settings_keys.h"
#include "fake_camera.h"
#include "test_support.h"

namespace qp {
namespace {

using testing::FakeCamera;

// Which record ActCR must point to after a click: OldCrease, as set before the click (Unchanged),
// GCRMessPos (Pos) or GCRMessNeg (Neg).
enum class Rec { Unchanged, Pos, Neg };
// Expected visibility of a panel after a click; Unchanged means the flag keeps the value the test
// set before the click, as checked by expectVis.
enum class Vis { Unchanged, Shown, Hidden };

// One row of the switching table: the label used in the failure trace, the handler as a member
// pointer, and the expected mode, record, panel visibility, result page and live-view start.
struct ModeRow {
    const char* button;
    void (MeasurementSession::*click)();
    TCREASETYPE mode;
    Rec actCR;
    bool capActCRSet;  // CapActCR follows ActCR (flute, roll)
    Vis progress, resImg, material;
    bool pageChanges;
    // Expected view.page after the click; for embossing this is PdfReport, the page the test sets
    // beforehand, so the row checks that the page stays.
    ResultPage page;
    // When true the camera must end in StartLive, progress must be reset to 0 and MaxPrev set;
    // when false all three keep their values from before the click.
    bool startsLiveView;
};

// Seven rows, one per mode button. The three roll buttons share the CorrugatedRoll page and hide
// the material panel; embossing is the only row that starts no live view, and it hides progress
// while leaving the result image as it was.
const ModeRow kModeTable[] = {
    {"washboard", &MeasurementSession::WashboardbtnClick, CR_WASHBOARD, Rec::Unchanged, false,
     Vis::Shown, Vis::Hidden, Vis::Shown, true, ResultPage::Washboarding, true},
    {"flute", &MeasurementSession::FlutebtnClick, CR_FLUTE, Rec::Pos, true, Vis::Shown, Vis::Shown,
     Vis::Shown, true, ResultPage::SingleFace, true},
    {"crease", &MeasurementSession::CreasebtnClick, CR_CREASE, Rec::Neg, false, Vis::Shown,
     Vis::Shown, Vis::Shown, true, ResultPage::Creasing, true},
    {"embossing", &MeasurementSession::EmbossingbtnClick, CR_EMBOSSING, Rec::Neg, false,
     Vis::Hidden, Vis::Unchanged, Vis::Shown, false, ResultPage::PdfReport, false},
    {"roll", &MeasurementSession::RollbtnClick, CR_ROLL, Rec::Pos, true, Vis::Shown, Vis::Shown,
     Vis::Hidden, true, ResultPage::CorrugatedRoll, true},
    {"second roll", &MeasurementSession::RollPBtnClick, CR_ROLLP, Rec::Pos, true, Vis::Shown,
     Vis::Shown, Vis::Hidden, true, ResultPage::CorrugatedRoll, true},
    {"third roll", &MeasurementSession::RollBSbtnClick, CR_ROLLBS, Rec::Pos, true, Vis::Shown,
     Vis::Shown, Vis::Hidden, true, ResultPage::CorrugatedRoll, true},
};

// Compares the observed flag after the click with the expectation; before matters only for
// Unchanged, e.g. Unchanged with before true and after false gives false.
bool expectVis(Vis v, bool before, bool after) {
    switch (v) {
        case Vis::Shown:
            return after;
        case Vis::Hidden:
            return !after;
        case Vis::Unchanged:
            return after == before;
    }
    // Reached only with a value outside the three enumerators, which counts as a mismatch.
    return false;
}

// Runs every row twice, once with all three panels shown and once with them hidden before the
// click, so Shown and Hidden cannot pass by chance and Unchanged is checked from both states.
TEST(SessionModes, EachButtonFollowsTheSwitchingTable) {
    for (const ModeRow& row : kModeTable) {
        for (bool flags : {false, true}) {
            SCOPED_TRACE(std::string(row.button) + (flags ? " from shown panels" : " from hidden"));
            MeasurementSession s;
            auto cam = std::make_unique<FakeCamera>();
            // Raw pointer taken before ownership moves into the session, so the camera's fields
            // can still be set and read afterwards.
            FakeCamera* camera = cam.get();
            s.setCamera(std::move(cam));
            // A state no button produces, so "unchanged" is visible.
            s.ActCR = s.CapActCR = &s.OldCrease;
            // CR_BEAD belongs to no row, so finding the row's mode afterwards proves the click set
            // it.
            s.creasetype = s.capcreasetype = CR_BEAD;
            s.view.page = ResultPage::PdfReport;
            s.view.progressVisible = s.view.resImgVisible = s.view.materialVisible = flags;
            // A non-zero progress lets the check below tell a reset to 0 from a kept value.
            s.view.progress = 55;
            s.MaxPrev = false;  // a result of the previous mode is shown
            camera->status = 0;

            (s.*row.click)();

            EXPECT_EQ(s.creasetype, row.mode);
            EXPECT_EQ(s.capcreasetype, row.mode);
            // Maps the row's Rec to a record address; Unchanged expects ActCR still on OldCrease.
            TRilloxMess* want = row.actCR == Rec::Pos   ? &s.GCRMessPos
                                : row.actCR == Rec::Neg ? &s.GCRMessNeg
                                                        : &s.OldCrease;
            EXPECT_EQ(s.ActCR, want);
            // CapActCR follows ActCR only for the flute and roll rows; crease and embossing move
            // ActCR but must leave CapActCR on OldCrease.
            EXPECT_EQ(s.CapActCR, row.capActCRSet ? want : &s.OldCrease);
            EXPECT_TRUE(expectVis(row.progress, flags, s.view.progressVisible));
            EXPECT_TRUE(expectVis(row.resImg, flags, s.view.resImgVisible));
            EXPECT_TRUE(expectVis(row.material, flags, s.view.materialVisible));
            EXPECT_EQ(s.view.page, row.page);
            EXPECT_EQ(camera->status, row.startsLiveView ? videostatus::StartLive : 0);
            EXPECT_EQ(s.view.progress, row.startsLiveView ? 0 : 55);
            // The new mode's live view replaces the old result; embossing keeps the picture.
            EXPECT_EQ(s.MaxPrev, row.startsLiveView);
        }
    }
}

// Washboard leaves ActCR alone, so after a crease click it stays on the negative record; the
// washboard click also resets WBEValue from 1.5 to 0.
TEST(SessionModes, WashboardAfterCreaseKeepsTheNegativeRecord) {
    MeasurementSession s;
    s.CreasebtnClick();
    s.WBEValue = 1.5;
    s.WashboardbtnClick();
    EXPECT_EQ(s.ActCR, &s.GCRMessNeg);
    EXPECT_EQ(s.WBEValue, 0);
}

// Starting from embossing, each result page must select its mode, CorrugatedRoll giving CR_ROLL;
// the PdfReport page after the third roll button must leave creasetype at CR_ROLLBS.
TEST(SessionModes, ResultPagesRunTheModeOfThePageAndTheReportPageChangesNothing) {
    struct Case {
        ResultPage page;
        TCREASETYPE mode;
    } cases[] = {{ResultPage::Washboarding, CR_WASHBOARD},
                 {ResultPage::SingleFace, CR_FLUTE},
                 {ResultPage::Creasing, CR_CREASE},
                 {ResultPage::CorrugatedRoll, CR_ROLL}};
    for (const auto& c : cases) {
        MeasurementSession s;
        s.EmbossingbtnClick();
        s.ResultPagesChange(c.page);
        EXPECT_EQ(s.creasetype, c.mode);
        EXPECT_EQ(s.view.page, c.page);
    }
    MeasurementSession s;
    s.RollBSbtnClick();
    s.ResultPagesChange(ResultPage::PdfReport);
    EXPECT_EQ(s.creasetype, CR_ROLLBS);
    EXPECT_EQ(s.view.page, ResultPage::PdfReport);
}

// The second roll button overrides material, sample colour and brightness: black becomes gray and
// brightness 40 becomes 5.
TEST(SessionModes, RollPreparationSelectsCoatedLinerGrayAndBrightnessFive) {
    MeasurementSession s;
    s.BRScrollbar = 40;
    s.SampleColour = MeasurementSession::kSampleBlack;
    s.RollPBtnClick();
    EXPECT_EQ(s.Material, MeasurementSession::kMaterialCoatedLiner);
    EXPECT_EQ(s.SampleColour, MeasurementSession::kSampleGray);
    EXPECT_EQ(s.BRScrollbar, 5);
}

// With MaxPrev false a result is on screen: the first click only sets MaxPrev true without
// capturing; the second, in live view, captures once, sets view.Taste and clears MaxPrev.
TEST(SessionCapture, CaptureButtonInResultStateOnlyReturnsToLiveView) {
    MeasurementSession s;
    auto cam = std::make_unique<FakeCamera>();
    FakeCamera* camera = cam.get();
    s.setCamera(std::move(cam));
    s.MaxPrev = false;
    s.CapturebtnClick();
    EXPECT_TRUE(s.MaxPrev);
    EXPECT_EQ(camera->captures, 0);
    s.CapturebtnClick();
    EXPECT_EQ(camera->captures, 1);
    EXPECT_TRUE(s.view.Taste);
    EXPECT_FALSE(s.MaxPrev);
}

// Refresh waits for the snapshot button to be let go (at most a second, also when it cannot be
// read) before the live view starts, without blocking the window; Exit cancels the wait.
TEST(SessionCapture, RefreshStartsTheLiveViewOnceTheButtonIsReleased) {
    // key is the camera's button reading (0 released, 1 held, -1 unreadable); liveAfterMs is the
    // earliest time, from before the refresh, at which live view may have started.
    const struct {
        const char* name;
        int key;
        bool releaseAt100ms;
        bool exitDuringWait;
        int liveAfterMs;  // -1: never
    } cases[] = {
        {"released", 0, false, false, 0},
        {"held, then let go", 1, true, false, 100},
        {"cannot be read", -1, false, false, 1000},
        {"exit during the wait", 1, false, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MeasurementSession s;
        auto cam = std::make_unique<FakeCamera>();
        FakeCamera* camera = cam.get();
        s.setCamera(std::move(cam));
        camera->key = c.key;
        QElapsedTimer t;
        t.start();
        // Refresh must reach the camera exactly once at once, whatever the key state.
        s.RefreshbtnClick();
        EXPECT_EQ(camera->refreshes, 1);
        // Exit comes right after refresh while the button is still held, so the pending wait must
        // be dropped and live view never start.
        if (c.exitDuringWait) s.Exit1Click();
        bool released = false;
        // Past the one-second limit when the live view must never start.
        const int deadline = c.liveAfterMs < 0 ? 1300 : test::kOuterLimitMs;
        // With the button already released live view starts before any event processing.
        if (c.liveAfterMs == 0) {
            EXPECT_EQ(camera->status, videostatus::StartLive);
        }
        // Polls until live view starts or the deadline passes; in the held case the key is let go
        // once 100 ms have elapsed.
        while (camera->status != videostatus::StartLive && t.elapsed() < deadline) {
            if (c.releaseAt100ms && !released && t.elapsed() >= 100) {
                camera->key = 0;
                released = true;
            }
            // processEvents lets the session's timers fire; the 1 ms sleep keeps the loop from
            // spinning.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        // In the exit case the camera must be Idle; otherwise live view must have started no
        // earlier than the case's delay, e.g. 1000 ms when the key cannot be read.
        if (c.liveAfterMs < 0) {
            EXPECT_EQ(camera->status, videostatus::Idle);
        } else {
            EXPECT_EQ(camera->status, videostatus::StartLive);
            EXPECT_GE(t.elapsed(), c.liveAfterMs);
        }
    }
}

TEST(SessionCapture, DispatchBlackensTheWhiteSurroundAndRoutesByMode) {
    MeasurementSession s;
    auto cam = std::make_unique<FakeCamera>();
    FakeCamera* camera = cam.get();
    s.setCamera(std::move(cam));
    s.FlutebtnClick();
    camera->cap = QImage(1280, 830, QImage::Format_BGR888);
    camera->cap.fill(QColor(40, 40, 40));
    // White bottom band connected to (1, 829), and a white spot elsewhere that must stay.
    for (int y = 800; y < 830; ++y)
        for (int x = 0; x < 1280; ++x)
            camera->cap.setPixelColor(x, y, Qt::white);
    camera->cap.setPixelColor(600, 300, Qt::white);
    s.GCRMessPos.cleared = false;
    s.creasetype = CR_FLUTE;
    // creasetype is flute while capcreasetype is another mode, so the expectation below shows
    // Capture routes by creasetype.
    s.capcreasetype = CR_BEAD;

    s.Capture();

    // Capture leaves the result state, so MaxPrev ends false.
    EXPECT_FALSE(s.MaxPrev);
    // Both ends of the band turn black while the unconnected spot stays white, and ibmp must equal
    // dbmp afterwards.
    EXPECT_EQ(s.dbmp.pixelColor(1, 829), QColor(Qt::black));
    EXPECT_EQ(s.dbmp.pixelColor(1279, 800), QColor(Qt::black));
    EXPECT_EQ(s.dbmp.pixelColor(600, 300), QColor(Qt::white));
    EXPECT_EQ(s.ibmp, s.dbmp);
    // The flute entry ran: it took over the mode and cleared its record.
    EXPECT_EQ(s.capcreasetype, CR_FLUTE);
    EXPECT_TRUE(s.GCRMessPos.cleared);
}

// A close query while Live is refused, asks the camera to stop (status goes Idle) and enables the
// close timer; the next query succeeds and turns the timer off, and StartLive does not block
// closing.
TEST(SessionClose, RefusedWhileStreamingThenAllowed) {
    MeasurementSession s;
    auto cam = std::make_unique<FakeCamera>();
    FakeCamera* camera = cam.get();
    s.setCamera(std::move(cam));
    camera->status = videostatus::Live;
    EXPECT_FALSE(s.FormCloseQuery());
    EXPECT_TRUE(s.closeTimerEnabled());
    EXPECT_EQ(camera->status, videostatus::Idle);
    EXPECT_TRUE(s.FormCloseQuery());
    EXPECT_FALSE(s.closeTimerEnabled());
    camera->status = videostatus::StartLive;  // not yet streaming
    EXPECT_TRUE(s.FormCloseQuery());
}

// Exit closes the window once the camera has stopped streaming, without blocking meanwhile.
TEST(SessionClose, ExitWaitsForTheCameraToStop) {
    MeasurementSession s;
    auto cam = std::make_unique<FakeCamera>();
    FakeCamera* camera = cam.get();
    s.setCamera(std::move(cam));
    int closes = 0;
    QObject::connect(&s, &MeasurementSession::closeRequested, [&] { ++closes; });

    s.Exit1Click();  // not streaming: at once
    EXPECT_EQ(closes, 1);

    camera->status = videostatus::Live;
    camera->ignoreStops = 1;  // keeps streaming after the stop request
    s.Exit1Click();
    EXPECT_EQ(closes, 1);
    QElapsedTimer t;
    t.start();
    // Pumping events for 100 ms while the camera still streams must not emit closeRequested.
    while (t.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(closes, 1);
    // Once the camera reports Idle the pending exit completes with a second closeRequested and
    // AppActive turns false.
    camera->status = videostatus::Idle;
    while (closes < 2 && t.elapsed() < test::kOuterLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(closes, 2);
    EXPECT_FALSE(s.AppActive);
}

// Runs each test in a fresh temporary directory made current, so the session takes it as HomeDir
// and looks for QUALIPROF.INI there; TearDown restores the previous current directory.
class SessionStartup : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        old = QDir::currentPath();
        QDir::setCurrent(home.path());
    }
    void TearDown() override { QDir::setCurrent(old); }
    // Installs a new camera and the silent prompts, then runs FormCreate and FormActivate, which
    // must succeed.
    void start(MeasurementSession& s) {
        auto cam = std::make_unique<FakeCamera>();
        camera = cam.get();
        s.setCamera(std::move(cam));
        s.setPrompts(&prompts);
        s.FormCreate();
        ASSERT_TRUE(s.FormActivate());
    }
    QString ini() const { return home.filePath("QUALIPROF.INI"); }

    QTemporaryDir home;
    QString old;
    FakeCamera* camera = nullptr;
    SilentPrompts prompts;
};

// Without an ini file startup falls back to washboard mode, Units 25.4, reports in the home
// directory, serial 00000 in the title, no messages and one camera refresh.
TEST_F(SessionStartup, FreshHomeStartsInWashboardModeWithDefaults) {
    MeasurementSession s;
    start(s);
    EXPECT_EQ(s.HomeDir, home.path());
    EXPECT_EQ(s.cf_inifile, ini());
    EXPECT_EQ(s.creasetype, CR_WASHBOARD);
    EXPECT_EQ(s.ActCR, &s.GCRMessPos);
    EXPECT_EQ(s.CapActCR, &s.GCRMessPos);
    EXPECT_TRUE(s.GCRMessPos.cleared && s.GCRMessNeg.cleared && s.OldCrease.cleared);
    EXPECT_EQ(s.view.page, ResultPage::Washboarding);
    EXPECT_FALSE(s.isEich);
    EXPECT_FALSE(s.view.calibrateMenuVisible);
    EXPECT_EQ(s.Units, 25.4);
    EXPECT_EQ(s.ReportsDirname, home.path());
    EXPECT_EQ(s.GFluteRef, -1);
    EXPECT_TRUE(s.MaxPrev);
    EXPECT_TRUE(s.AppActive);
    EXPECT_FALSE(s.FirstActivate);
    EXPECT_EQ(camera->refreshes, 1);
    EXPECT_TRUE(s.view.title.startsWith("QUALIPROF "));
    EXPECT_TRUE(s.view.title.endsWith(" SN 00000"));
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// Values written before startup must show up: Units 1000.0, the serial in the title, and the
// service code in QUALIPROFEICH.INI turning on isEich and the calibration menu. A later ini change
// and a second activation must leave Units and the refresh count unchanged.
TEST_F(SessionStartup, SettingsAreReadOnlyAtTheFirstActivation) {
    IniFile f(ini());
    ASSERT_TRUE(f.writeText("QUALIPROF", "UNITS_mm", "2"));
    ASSERT_TRUE(f.writeText("QUALIPROF", "SERIAL", "12345"));
    IniFile(home.filePath("QUALIPROFEICH.INI"))
        .writeInteger("QUALIPROF", "ISEICH", keys::SERVICECODE.intDefault);
    MeasurementSession s;
    start(s);
    EXPECT_EQ(s.Units, 1000.0);
    EXPECT_TRUE(s.isEich);
    EXPECT_TRUE(s.view.calibrateMenuVisible);
    EXPECT_TRUE(s.view.title.endsWith(" SN 12345"));
    ASSERT_TRUE(f.writeText("QUALIPROF", "UNITS_mm", "1"));
    EXPECT_TRUE(s.FormActivate());
    EXPECT_EQ(s.Units, 1000.0);
    EXPECT_EQ(camera->refreshes, 1);
}

// An unknown language gives exactly one message and no exitRequested (code stays -1), and the
// built-in English texts are used.
TEST_F(SessionStartup, MissingLanguageIsToldAndTheBuiltInEnglishServes) {
    IniFile(ini()).writeText("QUALIPROF", "Language", "Klingon");
    MeasurementSession s;
    s.setPrompts(&prompts);
    int code = -1;
    QObject::connect(&s, &MeasurementSession::exitRequested, [&](int c) { code = c; });
    s.FormCreate();
    EXPECT_TRUE(s.FormActivate());
    EXPECT_EQ(code, -1);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].startsWith("The language file "));
    EXPECT_TRUE(prompts.messages[0].endsWith(
        "Klingon.txt was not found. The program continues in English."));
    EXPECT_EQ(LanguageText(txt::ModeWashboard), "Washboard");
}

}  // namespace
}  // namespace qp
