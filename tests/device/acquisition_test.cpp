/*
 * Drives Acquisition through a FakeCamera and a FakeHost inside the Qt event loop and checks the
 * state machine held in VideoStatus. The fixture paints each frame with the sample position in
 * green and the shutter level in blue, so a stored image shows when it was taken. It also plays
 * the operator: each scan-position request moves the sample and, while the operator is active,
 * presses and then releases the camera button on timers. Tests open the live view with Refresh,
 * start captures, and pump events through runUntil or cam.deliver. They then inspect frames taken
 * (frameShutters), kept entries (bmpcount, bmpscan), the result (bmpcap) and the host's callbacks.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include "core/image_ops.h"
#include "device/acquisition.h"
#include "device/fake_camera.h"
#include "device/fake_host.h"

namespace qp {
namespace {

using test::FakeCamera;
using test::FakeHost;
using test::runUntil;

// Reads byte 0 of pixel x as blue, which holds only for images with three bytes per pixel in BGR
// order, such as those Acquisition stores.
int blueAt(const QImage& img, int x, int y) {
    return img.constScanLine(y)[3 * x];
}

// The camera, the main window and an operator who moves the sample and presses the button
// whenever a scan waits for its next position.
class AcquisitionTest : public ::testing::Test {
  protected:
    FakeCamera cam;
    FakeHost host;
    Acquisition acq{cam, host};
    // Set by the scan-position handler; green is 40 + 40 * position, so position 0 paints 40 and
    // position 4 paints 200.
    int position = 0;  // where the simulated sample lies
    // When false, requests still move the sample, but nobody presses, so a scan waits.
    bool operatorActive = true;
    // Counts presses, so timers left over from an older press can see that they are stale.
    int presses = 0;

    void SetUp() override {
        // Short settle and poll intervals keep each test's event pumping brief.
        acq.settleMs = 5;
        acq.pollMs = 1;
        // Frames tell the sample position in green and the shutter in blue.
        cam.render = [this](const FakeCamera& c) {
            QImage f(kFrameWidth, kFrameHeight, QImage::Format_BGR888);
            const int v = FakeCamera::levelOf(c.shutter);
            f.fill(QColor(0, 40 + 40 * position, v));
            return f;
        };
        QObject::connect(&acq, &Acquisition::scanPositionRequested, [this](int k) {
            position = k;
            // Request 0 only records the position. Later requests, while the operator is active,
            // get a press at 8 ms and a release at 40 ms.
            if (k == 0 || !operatorActive) return;
            const int g = ++presses;
            // Starting from released makes the press a fresh edge even if an earlier press is
            // still down.
            cam.snapshot = 0;
            // The g check keeps a timer of an earlier press from cutting a newer press short or
            // repeating it.
            QTimer::singleShot(8, [this, g] {
                if (g == presses) cam.snapshot = 1;
            });
            QTimer::singleShot(40, [this, g] {
                if (g == presses) cam.snapshot = 0;
            });
        });
    }

    void openLive(int shutter = 4, int gain = 32) {
        acq.Refresh(shutter, gain, false, false);
        // Refresh leaves VideoStatus at 1; the first delivered frame raises it to 2, and
        // host.previews counts from the second frame, as the first test shows.
        ASSERT_TRUE(runUntil(cam, [&] { return acq.VideoStatus == 2; }));
        // Let one live frame through so the view is running.
        ASSERT_TRUE(cam.deliver());
    }

    // Runs one capture of the host's mode to the hand-off; returns the frames it took.
    int captureOnce() {
        // Each frame the camera produces adds one shutter entry, so the difference counts the
        // frames this capture took.
        const size_t before = cam.frameShutters.size();
        acq.StartCapture();
        // host.captures rises when Acquisition hands its result to the host.
        EXPECT_TRUE(runUntil(cam, [&] { return host.captures > 0; }));
        return int(cam.frameShutters.size() - before);
    }
};

TEST_F(AcquisitionTest, RefreshOpensTheInstrumentCameraAndSendsItsSettings) {
    cam.deviceNames = {"USB2.0 HD UVC WebCam", "Videology USB-C 24B1.3"};
    // Choosing device 1 shows the camera is picked by its name, not by position. The two flags
    // arrive as "Mirror 1" and "Flip 0", after the gain and shutter.
    acq.Refresh(6, 40, true, false);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(acq.camera, "Videology USB-C 24B1.3");
    EXPECT_EQ(acq.MyDrvIndex, 1);
    EXPECT_EQ(acq.MyRvIndex, 0);
    EXPECT_EQ(acq.DriverStatus, 2);
    EXPECT_EQ(acq.VideoStatus, 1);
    EXPECT_TRUE(cam.isPreviewing());
    EXPECT_EQ(cam.calls, QStringList({"open Videology USB-C 24B1.3", "AGC 40", "Shutter 6",
                                      "Mirror 1", "Flip 0"}));
    EXPECT_EQ(acq.myshutter, 6);
    EXPECT_EQ(acq.mygain, 40);
    ASSERT_TRUE(cam.deliver());
    EXPECT_EQ(acq.VideoStatus, 2);
    ASSERT_TRUE(cam.deliver());
    EXPECT_EQ(host.previews, 1);
}

TEST_F(AcquisitionTest, RefreshFailures) {
    struct Case {
        const char* name;
        QStringList devices;
        bool openFails, button, sensor;
        std::vector<int> messages;
        bool live;
        int driverStatus;
    };
    // Columns: devices, open failure, button and sensor interfaces, host message ids, live view,
    // DriverStatus. A name that does not match is silent, while no device or a failed open shows
    // message 1. A camera without interfaces still goes live, with message 2 and DriverStatus 1.
    const Case cases[] = {
        {"no video device", {}, false, true, true, {1}, false, 0},
        {"no device named like the camera",
         {"USB2.0 HD UVC WebCam"},
         false,
         true,
         true,
         {},
         false,
         0},
        {"name test is case-sensitive", {"videology usb-c"}, false, true, true, {}, false, 0},
        {"camera without control interfaces",
         {"Videology USB-C"},
         false,
         false,
         false,
         {2},
         true,
         1},
        {"camera with the button interface only",
         {"Videology USB-C"},
         false,
         true,
         false,
         {},
         true,
         2},
        {"device that cannot be opened", {"Videology USB-C"}, true, true, true, {1}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCamera cam2;
        FakeHost host2;
        Acquisition acq2(cam2, host2);
        cam2.deviceNames = c.devices;
        cam2.openFails = c.openFails;
        cam2.buttonInterface = c.button;
        cam2.sensorInterface = c.sensor;
        acq2.Refresh(4, 32, false, false);
        EXPECT_EQ(host2.messages, c.messages);
        EXPECT_EQ(cam2.isPreviewing(), c.live);
        EXPECT_EQ(acq2.VideoStatus, c.live ? 1 : 0);
        EXPECT_EQ(acq2.DriverStatus, c.driverStatus);
        // Gain and shutter are sent only when the sensor interface exists and the view went live.
        if (!c.sensor || !c.live) {
            EXPECT_FALSE(cam2.calls.contains("AGC 32"));  // settings are skipped silently
        }
        if (!c.live) {
            EXPECT_EQ(acq2.MyDrvIndex, -1);
            EXPECT_TRUE(acq2.camera.isEmpty());
        }
    }
}

TEST_F(AcquisitionTest, CheckKeyStates) {
    // -1 means no camera or no button interface, -2 a failed query; otherwise the snapshot value
    // comes back as read, even 3.
    EXPECT_EQ(acq.CheckKey(), -1);  // no camera
    openLive();
    cam.snapshot = 0;
    EXPECT_EQ(acq.CheckKey(), 0);
    cam.snapshot = 3;
    EXPECT_EQ(acq.CheckKey(), 3);
    cam.queryFails = true;
    EXPECT_EQ(acq.CheckKey(), -2);
    cam.queryFails = false;
    cam.buttonInterface = false;
    EXPECT_EQ(acq.CheckKey(), -1);
}

TEST_F(AcquisitionTest, SettingsAreSentInOrderAndARefusedControlChangesNothingElse) {
    openLive();
    cam.calls.clear();
    acq.SetShutter(7);
    // SetShutter resends the remembered gain before the shutter. SetGain, in contrast, sends AGC
    // alone and leaves mygain as it was.
    EXPECT_EQ(cam.calls, QStringList({"AGC 32", "Shutter 7"}));
    EXPECT_EQ(acq.myshutter, 7);
    cam.calls.clear();
    acq.SetGain(100);
    EXPECT_EQ(cam.calls, QStringList({"AGC 100"}));
    EXPECT_EQ(acq.mygain, 32);  // the gain field does not change the remembered gain

    cam.refuseControls = true;
    cam.calls.clear();
    // Refused controls still get all four commands in order, and the call neither raises a message
    // nor stops the live view.
    acq.SetShutterSpeed(9, 50, false, true);
    EXPECT_EQ(cam.calls, QStringList({"AGC 50", "Shutter 9", "Mirror 0", "Flip 1"}));
    EXPECT_EQ(acq.myshutter, 9);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(acq.VideoStatus, 2);
}

TEST_F(AcquisitionTest, LiveViewShowsEachFrameAndTheButtonStartsACaptureWhenTheViewIsLarge) {
    openLive();
    EXPECT_EQ(host.previews, 1);
    EXPECT_EQ(blueAt(acq.bmpprev, 5, 5), FakeCamera::levelOf(4));
    EXPECT_FALSE(host.taste);

    // With the view enlarged, a press during live view starts a capture at once: VideoStatus 10,
    // lamp on and a frame already requested.
    host.maxPrev = true;
    cam.snapshot = 1;
    ASSERT_TRUE(cam.deliver());
    EXPECT_EQ(acq.VideoStatus, 10);  // washboard countdown
    EXPECT_TRUE(host.taste);
    EXPECT_TRUE(cam.framePending());
}

TEST_F(AcquisitionTest, FirstPressWhileAResultIsShownOnlyEnlargesTheLiveViewAfterRelease) {
    openLive();
    // taste set stands for a result being shown; a press then enlarges the view and starts
    // nothing.
    host.maxPrev = false;
    host.taste = true;
    cam.snapshot = 1;
    ASSERT_TRUE(cam.deliver());
    EXPECT_TRUE(host.maxPrev);
    EXPECT_EQ(acq.VideoStatus, 2);
    // While the button stays pressed no frame is asked for.
    runUntil(
        cam, [] { return false; }, 40);
    EXPECT_FALSE(cam.framePending());
    // One wait for the release is queued; until it fires, no frame is requested.
    EXPECT_EQ(acq.pendingWaits(), 1);
    cam.snapshot = 0;
    ASSERT_TRUE(runUntil(cam, [&] { return acq.pendingWaits() == 0; }));
    EXPECT_FALSE(host.taste);
    EXPECT_TRUE(cam.framePending());
    EXPECT_EQ(acq.VideoStatus, 2);
}

TEST_F(AcquisitionTest, WashboardScanTakesOneFramePerPositionAndASixthRightAfterTheFifth) {
    openLive();
    host.mode = CR_WASHBOARD;
    // Only the green of row 0 is kept per entry, which gives the sample position when the entry
    // was taken.
    std::vector<std::vector<int>> entries;  // blue and green of each entry at hand-off
    host.onCapture = [&] {
        EXPECT_EQ(acq.bmpcount, 6);
        EXPECT_EQ(acq.VideoStatus, 0);
        for (int i = 0; i < 6; ++i) {
            const QImage& e = acq.bmpscan[size_t(i)];
            // CorrTop 292: frame rows 0..731 land on the same rows, the rest stays black.
            EXPECT_NE(e.pixelColor(10, 731).green(), 0);
            EXPECT_EQ(e.pixelColor(10, 732).green(), 0);
            entries.push_back({e.pixelColor(10, 0).green()});
        }
    };
    EXPECT_EQ(captureOnce(), 6);
    ASSERT_EQ(entries.size(), 6u);
    // The sixth frame is taken at position 4, right after the fifth, with no new request.
    const int expectedPos[] = {0, 1, 2, 3, 4, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(entries[size_t(i)][0], 40 + 40 * expectedPos[i]) << i;
    EXPECT_EQ(host.wbeLabel, "- - -");
    // The five positions step progress by 20 up to 100, which holds for the rest of the reports.
    EXPECT_EQ(host.progress, std::vector<int>({20, 40, 60, 80, 100, 100, 100, 100}));
    EXPECT_EQ(host.scrollbarChanges, 1);
    EXPECT_EQ(host.sounds, QStringList({"OK"}));
    // Settling (5 -> 4 -> 3) leads back to the live view.
    ASSERT_TRUE(runUntil(cam, [&] { return acq.VideoStatus == 2; }));
    EXPECT_FALSE(host.taste);
}

TEST_F(AcquisitionTest, ScanWaitsWithoutRequestingFramesUntilTheButtonIsPressedAgain) {
    openLive();
    // Without presses the scan requests the first position, stays at 10 and asks for no more
    // frames.
    operatorActive = false;
    acq.StartCapture();
    ASSERT_TRUE(cam.deliver());  // first position
    EXPECT_EQ(acq.VideoStatus, 10);
    EXPECT_EQ(acq.bmpcount, 0);
    runUntil(
        cam, [] { return false; }, 40);
    EXPECT_FALSE(cam.framePending());
    EXPECT_EQ(acq.VideoStatus, 10);
    cam.snapshot = 1;
    // A press moves the countdown to 9 and stores the first entry.
    ASSERT_TRUE(runUntil(cam, [&] { return acq.VideoStatus == 9; }));
    EXPECT_EQ(acq.bmpcount, 1);
}

TEST_F(AcquisitionTest, CalibrationWashboardShowsThePositionCountAndKeepsWholeFrames) {
    openLive();
    // With calib 1 the host gets "k/5" position labels, and entries keep every frame row up to
    // 1023 rather than stopping at 731.
    host.calib = 1;
    host.onCapture = [&] {
        EXPECT_NE(acq.bmpscan[0].pixelColor(10, 1023).green(), 0);
        EXPECT_EQ(acq.bmpscan[0].pixelColor(10, 1024).green(), 0);
    };
    captureOnce();
    EXPECT_EQ(host.wbeCounts, QStringList({"1/5", "2/5", "3/5", "4/5"}));
}

TEST_F(AcquisitionTest, CaptureTableOfEveryMode) {
    struct Case {
        TCREASETYPE mode;
        int fluteImgs;
        int startStatus;
        int frames;
        int kept;
    };
    // Columns: mode, flute images, VideoStatus right after StartCapture, frames taken, entries
    // kept at hand-off. In every row frames equals the start status minus 4. Flute starts at 2n +
    // 5: n = 3 gives 11, which is 7 frames with 3 kept.
    const Case cases[] = {
        {CR_WASHBOARD, 3, 10, 6, 6}, {CR_CREASE, 3, 10, 6, 6},  {CR_FLUTE, 3, 11, 7, 3},
        {CR_FLUTE, 0, 5, 1, 0},      {CR_FLUTE, 9, 23, 19, 9},  {CR_ROLL, 3, 15, 11, 4},
        {CR_ROLLP, 3, 5, 1, 0},      {CR_ROLLBS, 3, 30, 26, 9}, {CR_EMBOSSING, 3, 8, 4, 0},
        {CR_BEAD, 3, 8, 4, 0},
    };
    openLive();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        SCOPED_TRACE(c.fluteImgs);
        host.mode = c.mode;
        host.fluteImgs = c.fluteImgs;
        // Reset so that each row waits only for its own hand-off; the wait for live view keeps
        // rows from overlapping.
        host.captures = 0;
        int kept = -1;
        host.onCapture = [&] { kept = acq.bmpcount; };
        const size_t before = cam.frameShutters.size();
        acq.StartCapture();
        EXPECT_EQ(acq.VideoStatus, c.startStatus);
        ASSERT_TRUE(runUntil(cam, [&] { return host.captures > 0; }));
        EXPECT_EQ(int(cam.frameShutters.size() - before), c.frames);
        EXPECT_EQ(kept, c.kept);
        ASSERT_TRUE(runUntil(cam, [&] { return acq.VideoStatus == 2; }));
        EXPECT_EQ(host.captures, 1);
    }
}

TEST_F(AcquisitionTest, FluteCaptureKeepsFramesOneShutterStepApartStartingOneBelow) {
    // Live at shutter 8, the kept flute frames run at 7, 6 and 5: one below the live shutter, then
    // one step down each.
    openLive(8);
    host.mode = CR_FLUTE;
    host.fluteImgs = 3;
    std::vector<int> levels;
    QImage expected;
    host.onCapture = [&] {
        for (int i = 0; i < acq.bmpcount; ++i) {
            // Flute frames keep rows CorrTop..1023, moved to the top of the entry.
            levels.push_back(blueAt(acq.bmpscan[size_t(i)], 3, 0));
            EXPECT_NE(blueAt(acq.bmpscan[size_t(i)], 3, 1023 - 292), 0);
            EXPECT_EQ(blueAt(acq.bmpscan[size_t(i)], 3, 1024 - 292), 0);
        }
        expected = acq.bmpscan[0].copy();
        // The result must equal BRKombi applied to a copy of entry 0, given all entries and
        // bmpcount - 1.
        BRKombi(expected, acq.bmpscan, acq.bmpcount - 1);
        EXPECT_EQ(acq.bmpcap, expected);
    };
    captureOnce();
    EXPECT_EQ(levels, std::vector<int>({FakeCamera::levelOf(7), FakeCamera::levelOf(6),
                                        FakeCamera::levelOf(5)}));
}

TEST_F(AcquisitionTest, RollCaptureWeightsFourExposuresWithTheirDenominators) {
    openLive();
    // An empty render makes the fake camera return gray frames coding their shutter.
    cam.render = {};  // gray frames coding their shutter
    host.mode = CR_ROLL;
    host.shutterForSample = 4;  // start at max(s + 1, 4) = 5
    host.brightnessPos = 5;     // gain 32 + 2 * 5
    cam.calls.clear();
    std::vector<int> levels;
    host.onCapture = [&] {
        for (int i = 0; i < acq.bmpcount; ++i)
            levels.push_back(blueAt(acq.bmpscan[size_t(i)], 3, 700));
    };
    acq.StartCapture();
    // The gain, 32 + 2 * 5 = 42, is sent before the starting shutter, 5.
    EXPECT_EQ(cam.calls.mid(0, 2), QStringList({"AGC 42", "Shutter 5"}));
    ASSERT_TRUE(runUntil(cam, [&] { return host.captures > 0; }));
    // Four entries are kept. After entry 0, which the result overwrote, they hold shutters 3, 2
    // and 1, weighted by IMBR[4] down to IMBR[1].
    EXPECT_EQ(acq.bmpcount, 4);
    // Entry 0 was overwritten by the corrected image; the others are the kept frames.
    EXPECT_EQ(
        std::vector<int>(levels.begin() + 1, levels.end()),
        std::vector<int>({FakeCamera::levelOf(3), FakeCamera::levelOf(2), FakeCamera::levelOf(1)}));
    EXPECT_EQ(std::vector<double>(acq.weights.begin(), acq.weights.begin() + 4),
              std::vector<double>({IMBR[4], IMBR[3], IMBR[2], IMBR[1]}));
    EXPECT_EQ(host.cal.Trapez, 1420);  // read from the configuration with the roll default

    // Rebuilds the expected result independently: frames at shutters 4..1, cut to rows 292..1023,
    // fused with the weights and corrected with Trapez 1420; it must match exactly.
    std::array<QImage, 4> kept;
    for (int i = 0; i < 4; ++i) {
        kept[size_t(i)] = QImage(kFrameWidth, Acquisition::kScanHeight, QImage::Format_BGR888);
        kept[size_t(i)].fill(Qt::black);
        copyFrameRows(FakeCamera::grayFrame(4 - i), 292, 1023, kept[size_t(i)], 0);
    }
    QImage fused;
    // TrapezLin writes into corrected, which starts as a copy of entry 0.
    QImage corrected = kept[0].copy();
    BRKombiIMBR(fused, kept, 4, acq.weights);
    TrapezLin(fused, corrected, kFrameWidth, 1420);
    EXPECT_EQ(acq.bmpcap, corrected);
}

TEST_F(AcquisitionTest, ThirdRollModeStepsNineExposuresDownFromAtLeastNine) {
    openLive();
    host.mode = CR_ROLLBS;
    host.shutterForSample = 4;
    std::vector<int> levels;
    host.onCapture = [&] {
        for (int i = 0; i < acq.bmpcount; ++i)
            levels.push_back(blueAt(acq.bmpscan[size_t(i)], 3, 0));
        // The black line closing the band at row 1023 - CorrTop.
        for (int y = 729; y <= 733; ++y)
            EXPECT_EQ(blueAt(acq.bmpcap, 600, y), 0);
    };
    captureOnce();
    std::vector<int> expected;
    // With shutterForSample 4, the nine kept frames run from shutter 8 down to 0.
    for (int s = 8; s >= 0; --s)
        expected.push_back(FakeCamera::levelOf(s));
    EXPECT_EQ(levels, expected);
}

TEST_F(AcquisitionTest, SecondRollModeCorrectsOneFrame) {
    openLive();
    host.mode = CR_ROLLP;
    QImage frame(kFrameWidth, kFrameHeight, QImage::Format_BGR888);
    frame.fill(Qt::black);
    // A blue dot in every seventh column from row 300 down gives the trapezoid correction
    // something to move.
    for (int y = 300; y < 1024; ++y)
        for (int x = 0; x < kFrameWidth; x += 7)
            frame.scanLine(y)[3 * x] = 200;
    cam.render = [&](const FakeCamera&) { return frame; };
    acq.StartCapture();
    ASSERT_TRUE(runUntil(cam, [&] { return host.captures > 0; }));
    QImage entry(kFrameWidth, Acquisition::kScanHeight, QImage::Format_BGR888);
    entry.fill(Qt::black);
    copyFrameRows(frame, 292, 1023, entry, 0);
    QImage expected = entry.copy();
    TrapezLin(entry, expected, kFrameWidth, 1420);
    EXPECT_EQ(acq.bmpcap, expected);
    // Two OK sounds are expected for this mode, against one for the washboard scan.
    EXPECT_EQ(host.sounds, QStringList({"OK", "OK"}));
}

TEST_F(AcquisitionTest, EmbossingKeepsTheLastOfFourFrames) {
    openLive();
    host.mode = CR_EMBOSSING;
    int frameNo = 0;
    // frameNo counts renders from here on, so the fourth capture frame is gray level first + 4.
    cam.render = [&](const FakeCamera&) { return FakeCamera::grayFrame(++frameNo); };
    const int first = frameNo;
    host.onCapture = [&] { EXPECT_EQ(blueAt(acq.bmpcap, 9, 9), FakeCamera::levelOf(first + 4)); };
    EXPECT_EQ(captureOnce(), 4);
    // Progress starts at 60 in this mode, not at 20.
    EXPECT_EQ(host.progress, std::vector<int>({60, 80, 100, 100, 100, 100}));
}

TEST_F(AcquisitionTest, CapturePressedDuringACountdownResetsTheBuffersNotTheCountdown) {
    openLive();
    operatorActive = false;
    acq.StartCapture();
    ASSERT_TRUE(cam.deliver());
    cam.snapshot = 1;
    ASSERT_TRUE(runUntil(cam, [&] { return acq.VideoStatus == 9; }));
    cam.snapshot = 0;
    ASSERT_TRUE(cam.deliver());  // second position copied, waiting for the third
    EXPECT_NE(acq.bmpscan[0].pixelColor(5, 5).green(), 0);

    // A second StartCapture clears the entries and bmpcount but leaves the countdown at 9.
    acq.StartCapture();
    EXPECT_EQ(acq.VideoStatus, 9);
    EXPECT_EQ(acq.bmpcount, 0);
    for (const QImage& e : acq.bmpscan)
        EXPECT_EQ(e.pixelColor(5, 5), QColor(Qt::black));

    operatorActive = true;
    cam.snapshot = 1;
    // One short press releases the waiting position; the active operator answers the later ones.
    QTimer::singleShot(8, [this] { cam.snapshot = 0; });
    const size_t before = cam.frameShutters.size();
    ASSERT_TRUE(runUntil(cam, [&] { return host.captures > 0; }));
    EXPECT_EQ(cam.frameShutters.size() - before, 4u);  // the countdown went on from 9
}

TEST_F(AcquisitionTest, ButtonHeldAfterACaptureHoldsTheSettlingStates) {
    openLive();
    host.mode = CR_FLUTE;
    host.fluteImgs = 1;
    // The button goes down at hand-off, holding status 5 and requesting no frames until it is
    // released.
    host.onCapture = [&] { cam.snapshot = 1; };
    captureOnce();
    EXPECT_EQ(acq.VideoStatus, 5);
    runUntil(
        cam, [] { return false; }, 30);
    EXPECT_EQ(acq.VideoStatus, 5);
    EXPECT_FALSE(cam.framePending());
    cam.snapshot = 0;
    ASSERT_TRUE(runUntil(cam, [&] { return acq.VideoStatus == 4; }));
    // A press during settling at 4 moves to 3 and turns the lamp on; status 3 holds until release,
    // then returns to 2 with the lamp off.
    cam.snapshot = 1;  // pressed again while settling
    ASSERT_TRUE(cam.deliver());
    EXPECT_EQ(acq.VideoStatus, 3);
    EXPECT_TRUE(host.taste);
    ASSERT_TRUE(cam.deliver());
    EXPECT_EQ(acq.VideoStatus, 3);
    cam.snapshot = 0;
    ASSERT_TRUE(cam.deliver());
    EXPECT_EQ(acq.VideoStatus, 2);
    EXPECT_FALSE(host.taste);
}

TEST_F(AcquisitionTest, DeviceLostDuringACaptureShowsMessageOneAndGoesIdle) {
    openLive();
    operatorActive = false;
    acq.StartCapture();
    ASSERT_TRUE(cam.deliver());
    EXPECT_EQ(acq.pendingWaits(), 1);
    // Losing the device mid-scan shows message 1 and resets every status and index at once. The
    // queued wait then ends without a hand-off.
    cam.loseDevice();
    EXPECT_EQ(host.messages, std::vector<int>({1}));
    EXPECT_EQ(acq.VideoStatus, 0);
    EXPECT_EQ(acq.DriverStatus, 0);
    EXPECT_EQ(acq.MyDrvIndex, -1);
    EXPECT_EQ(acq.MyRvIndex, -1);
    EXPECT_TRUE(acq.camera.isEmpty());
    ASSERT_TRUE(runUntil(cam, [&] { return acq.pendingWaits() == 0; }));
    EXPECT_EQ(acq.VideoStatus, 0);
    EXPECT_EQ(host.captures, 0);
    EXPECT_FALSE(cam.framePending());
    // With no camera, settings are skipped and CheckKey reads -1; the later Refresh restores the
    // live view.
    acq.SetShutter(3);  // skipped: no camera
    EXPECT_EQ(acq.CheckKey(), -1);

    // The next Refresh brings the live view back.
    acq.Refresh(4, 32, false, false);
    ASSERT_TRUE(runUntil(cam, [&] { return acq.VideoStatus == 2; }));
}

TEST_F(AcquisitionTest, ACaptureStuckOnAnUnreadableButtonEndsWhenRefreshTakesOver) {
    openLive();
    host.mode = CR_FLUTE;
    host.fluteImgs = 1;
    // A missing button interface makes CheckKey read -1, which is taken as pressed, so settling
    // waits at status 5 indefinitely until Refresh takes over.
    cam.buttonInterface = false;  // CheckKey reads -1, taken as pressed
    captureOnce();
    EXPECT_EQ(acq.VideoStatus, 5);
    EXPECT_EQ(acq.pendingWaits(), 1);
    const int previews = host.previews;
    acq.Refresh(4, 32, false, false);
    EXPECT_EQ(acq.VideoStatus, 1);
    // The live view comes back and shows frames again.
    EXPECT_TRUE(runUntil(cam, [&] { return host.previews > previews; }));
    EXPECT_EQ(acq.VideoStatus, 2);
}

// A button the system does not let the program read stays "released": a washboard scan would
// wait at its second position for ever. Capture stands in for it at every position, in the
// main window and in the calibration window's washboard check alike; a readable button keeps
// Capture out of a waiting scan.
TEST_F(AcquisitionTest, CaptureStandsInForAnUnreadableButtonAtEachScanPosition) {
    struct Case {
        ButtonProblem problem;
        std::int32_t calib;
    };
    // Cases: button access refused with a device path, no button device, and refused in the
    // calibration window's washboard check.
    const Case cases[] = {{{ButtonProblem::Refused, "/dev/input/event7"}, 0},
                          {{ButtonProblem::NoDevice, {}}, 0},
                          {{ButtonProblem::Refused, "/dev/input/event7"}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calib);
        host.captures = 0;
        cam.problem = c.problem;
        openLive();
        EXPECT_TRUE(acq.buttonUnreadable());
        // pressStandIn returns false when no scan waits, and true when it moves a waiting scan on
        // by one entry.
        EXPECT_FALSE(acq.pressStandIn());  // no scan waits: Capture starts one as always
        operatorActive = false;
        host.mode = CR_WASHBOARD;
        host.calib = c.calib;
        acq.StartCapture();
        for (int pos = 1; pos <= 4; ++pos) {
            SCOPED_TRACE(pos);
            // Waits until the scan waits at this position; the 30 ms pause that follows shows the
            // button alone adds no entry.
            ASSERT_TRUE(runUntil(cam, [&] { return acq.pendingWaits() > 0 && position == pos; }));
            // The button alone never moves it on.
            runUntil(
                cam, [] { return false; }, 30);
            EXPECT_EQ(acq.bmpcount, pos - 1);
            EXPECT_TRUE(acq.pressStandIn());
            ASSERT_TRUE(runUntil(cam, [&] { return acq.bmpcount == pos; }));
        }
        ASSERT_TRUE(runUntil(cam, [&] { return host.captures == 1; }));
        EXPECT_EQ(acq.bmpcount, 6);
        ASSERT_TRUE(runUntil(cam, [&] { return acq.VideoStatus == 2; }));
    }
    // Restored so the fixture ends with a readable button again.
    host.calib = 0;
    cam.problem = {};
    EXPECT_FALSE(acq.buttonUnreadable());
}

TEST_F(AcquisitionTest, FramesOfAnotherSizeAreFittedWithoutStretching) {
    openLive();
    QImage small(640, 480, QImage::Format_RGB32);
    small.fill(QColor(0, 0, 99));
    // A 640x480 RGB32 frame lands at the top left of a black preview of the full frame size,
    // converted so blue reads 99.
    ASSERT_TRUE(cam.deliver(small));
    EXPECT_EQ(acq.bmpprev.size(), QSize(kFrameWidth, kFrameHeight));
    EXPECT_EQ(blueAt(acq.bmpprev, 639, 479), 99);
    EXPECT_EQ(blueAt(acq.bmpprev, 640, 0), 0);
    EXPECT_EQ(blueAt(acq.bmpprev, 0, 480), 0);

    host.mode = CR_EMBOSSING;
    acq.StartCapture();
    QImage big(2000, 1500, QImage::Format_BGR888);
    big.fill(QColor(0, 0, 77));
    cam.render = [&](const FakeCamera&) { return big; };
    ASSERT_TRUE(runUntil(cam, [&] { return host.captures > 0; }));
    EXPECT_EQ(acq.bmpcap.size(), QSize(kFrameWidth, Acquisition::kScanHeight));
    // An oversized frame is cut, not scaled: column 1279 and row 731 keep its blue, while row 732
    // stays black.
    EXPECT_EQ(blueAt(acq.bmpcap, 1279, 731), 77);
    EXPECT_EQ(blueAt(acq.bmpcap, 1279, 732), 0);
    QImage empty;
    cam.render = [&](const FakeCamera&) { return empty; };
    ASSERT_TRUE(runUntil(cam, [&] { return acq.VideoStatus == 2; }));
    ASSERT_TRUE(cam.deliver());  // an empty frame shows black, no crash
    EXPECT_EQ(blueAt(acq.bmpprev, 0, 0), 0);
}

TEST_F(AcquisitionTest, WhenKeyReleasedRunsAtReleaseOrAtTheTimeLimit) {
    openLive();
    // Status 0 stops live frames from reading the button meanwhile.
    acq.VideoStatus = 0;  // no live frames meanwhile
    bool ran = false;
    cam.snapshot = 0;
    // Released already, so the action runs before whenKeyReleased returns; while held, it runs at
    // release or once the time limit expires.
    acq.whenKeyReleased(1000, [&] { ran = true; });
    EXPECT_TRUE(ran);  // released already: at once

    ran = false;
    cam.snapshot = 1;
    QElapsedTimer t;
    t.start();
    acq.whenKeyReleased(30, [&] { ran = true; });
    EXPECT_FALSE(ran);
    ASSERT_TRUE(runUntil(cam, [&] { return ran; }));
    EXPECT_GE(t.elapsed(), 30);
}

// A capture never waits for ever: without a camera it ends at once, and a camera that stops
// delivering ends it after the frame time limit; both with the camera message, lamp off, idle.
TEST_F(AcquisitionTest, ACaptureWithoutFramesEndsWithTheCameraMessage) {
    // Without a camera, the capture ends at once with message 1 and the lamp off.
    acq.StartCapture();  // no camera opened
    EXPECT_EQ(acq.VideoStatus, 0);
    EXPECT_EQ(host.messages, std::vector<int>({1}));
    EXPECT_FALSE(host.taste);

    openLive();
    host.messages.clear();
    acq.frameTimeoutMs = 50;
    acq.StartCapture();
    // Set after start so the check at the end shows the timeout turned the lamp off.
    host.taste = true;
    EXPECT_GT(acq.VideoStatus, 4);
    // The camera takes no more pictures.
    QElapsedTimer t;
    t.start();
    // Nothing calls deliver, so the 50 ms frame limit must end the capture; the 10 s cap keeps a
    // hang from blocking the test.
    while (acq.VideoStatus != 0 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(acq.VideoStatus, 0);
    EXPECT_EQ(host.messages, std::vector<int>({1}));
    EXPECT_FALSE(host.taste);
    EXPECT_EQ(host.captures, 0);
}

}  // namespace
}  // namespace qp
