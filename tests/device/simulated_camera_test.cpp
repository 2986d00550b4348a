/*
 * Tests SimulatedCamera driven through Acquisition with a FakeHost: opening and controls, reads of
 * the snapshot button, the flute exposure series, the washboard scan positions, the choice of
 * sample per mode, and frames delivered on request. The fixture runs the simulation at full speed,
 * with no frame interval, 5 ms settling, 1 ms polling and an automatic operator who presses after
 * 10 ms. It connects scanPositionRequested to operatorPosition, so the simulated sample moves
 * whenever acquisition asks for a new position. It also records the shutter of every grabbed
 * frame, which is how the flute test checks the exposure sequence.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "core/image_ops.h"
#include "device/acquisition.h"
#include "device/fake_host.h"
#include "device/simulated_camera.h"
#include "device/virtual_bench.h"
#include "test_support.h"

namespace qp {
namespace {

using test::spinUntil;

using test::FakeHost;

// The simulated instrument at full speed with an operator who presses at once.
class SimulatedCameraTest : public ::testing::Test {
  protected:
    SimulatedCamera sim;
    FakeHost host;
    // acq is built from sim and host, so those two must be declared before it; members initialize
    // in declaration order.
    Acquisition acq{sim, host};
    std::vector<int> frameShutters;

    void SetUp() override {
        acq.settleMs = 5;
        acq.pollMs = 1;
        sim.setFrameInterval(0);
        sim.setAutoOperator(true);
        sim.setOperatorDelay(10);
        QObject::connect(&acq, &Acquisition::scanPositionRequested, &sim,
                         &SimulatedCamera::operatorPosition);
        // lastFrameExposure() is read inside the frameGrabbed handler, so it belongs to the frame
        // just emitted.
        QObject::connect(&sim, &Camera::frameGrabbed, [this](const QImage&) {
            frameShutters.push_back(sim.lastFrameExposure().shutter);
        });
    }

    // Live means VideoStatus 2 and at least one preview shown on the host.
    void openLive(int shutter = 4) {
        acq.Refresh(shutter, 32, false, false);
        ASSERT_TRUE(spinUntil([&] { return acq.VideoStatus == 2 && host.previews > 0; }));
    }
};

// Mean of channel 0 over a band of the image.
double meanBlue(const QImage& img, int top, int bottom) {
    double s = 0;
    for (int y = top; y < bottom; ++y) {
        // The stride of 3 reads channel 0 of each pixel in a three-bytes-per-pixel format.
        const uchar* p = img.constScanLine(y);
        for (int x = 0; x < img.width(); ++x)
            s += p[3 * x];
    }
    return s / (double(bottom - top) * img.width());
}

TEST_F(SimulatedCameraTest, OpensLikeTheInstrumentCameraWithItsControls) {
    openLive(6);
    EXPECT_EQ(acq.DriverStatus, 2);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(sim.exposure().shutter, 6);
    // 0 means released and 1 means pressed.
    EXPECT_EQ(acq.CheckKey(), 0);
    sim.setButton(true);
    EXPECT_EQ(acq.CheckKey(), 1);
    sim.setButton(false);
    EXPECT_EQ(acq.CheckKey(), 0);
    // A tap between two reads is still seen, once.
    sim.setButton(true);
    sim.setButton(false);
    EXPECT_EQ(acq.CheckKey(), 1);
    EXPECT_EQ(acq.CheckKey(), 0);
    EXPECT_FALSE(sim.setShutterSpeed(19));  // outside the camera's table: refused
    // 220 is the top of the gain range, as the V4L2 mapping test shows, so 221 is refused.
    EXPECT_FALSE(sim.setAGC(221));
    EXPECT_EQ(sim.exposure().shutter, 6);
    EXPECT_EQ(acq.bmpprev.size(), QSize(kFrameWidth, kFrameHeight));
}

TEST_F(SimulatedCameraTest, FluteSeriesGetsBrighterOneShutterStepAtATime) {
    ASSERT_TRUE(sim.setSample("flute", {}));
    openLive(8);
    host.mode = CR_FLUTE;
    host.fluteImgs = 3;
    std::vector<double> kept;
    // bmpcount is expected to be 3, from fluteImgs.
    host.onCapture = [&] {
        for (int i = 0; i < acq.bmpcount; ++i)
            kept.push_back(meanBlue(acq.bmpscan[size_t(i)], 0, 1024 - 292));
    };
    const size_t before = frameShutters.size();
    acq.StartCapture();
    ASSERT_TRUE(spinUntil([&] { return host.captures > 0; }));
    ASSERT_GE(frameShutters.size(), before + 7);
    // The seven frames of the countdown (a settling frame may follow).
    const std::vector<int> shutters(frameShutters.begin() + long(before),
                                    frameShutters.begin() + long(before) + 7);
    // A lower shutter index means a longer exposure (index 0 is 1/2 s), so 8 to 5 lengthens each
    // kept image's exposure.
    EXPECT_EQ(shutters, std::vector<int>({8, 7, 7, 6, 6, 5, 5}));  // kept: the odd ones
    ASSERT_EQ(kept.size(), 3u);
    // Longer exposures give brighter images, so the means must rise.
    EXPECT_LT(kept[0], kept[1]);
    EXPECT_LT(kept[1], kept[2]);
}

TEST_F(SimulatedCameraTest, WashboardScanMovesTheSampleToEachPosition) {
    ASSERT_TRUE(sim.setSample("washboard", {{"depth", "1.0"}, {"period", "7.3"}}));
    openLive();
    host.mode = CR_WASHBOARD;
    std::vector<QImage> frames;
    host.onCapture = [&] {
        for (int i = 0; i < 5; ++i)
            frames.push_back(acq.bmpscan[size_t(i)].copy());
    };
    acq.StartCapture();
    ASSERT_TRUE(spinUntil([&] { return host.captures > 0; }));
    ASSERT_EQ(frames.size(), 5u);
    const bench::BenchSetup& s = sim.setup();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // lineRows gives the row where the line should fall in each column at scan position i;
        // GetBRMaxY searches 40 rows above and below that row across columns x to x+2 and must
        // land within 1.5 rows.
        const std::vector<double> rows =
            bench::FrameRenderer::lineRows(s.sample, s.camera, bench::benchView(s, i));
        for (int x : {100, 640, 1100}) {
            const double expected = rows[size_t(x)];
            const int found =
                GetBRMaxY(frames[size_t(i)], {x, int(expected) - 40, x + 2, int(expected) + 40}, 0);
            EXPECT_NEAR(found, expected, 1.5) << "column " << x;
        }
    }
    EXPECT_EQ(sim.scanPosition(), 0);  // back at the start after the capture
}

TEST_F(SimulatedCameraTest, SampleFollowsTheModeAndKeepsTheChosenValues) {
    ASSERT_TRUE(sim.setSample("washboard", {{"depth", "0.5"}}));
    // followMode changes only the setup's mode; the depth chosen for the washboard survives the
    // switches away and back.
    sim.followMode(CR_FLUTE);
    EXPECT_EQ(sim.setup().mode, CR_FLUTE);
    sim.followMode(CR_ROLLBS);
    EXPECT_EQ(sim.setup().mode, CR_ROLLBS);
    sim.followMode(CR_WASHBOARD);
    EXPECT_EQ(sim.setup().values.value("depth"), "0.5");

    QString error;
    // A value that does not parse is refused with an error text and leaves the stored values as
    // they were.
    EXPECT_FALSE(sim.setSample("washboard", {{"depth", "deep"}}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(sim.setup().values.value("depth"), "0.5");  // unchanged
    EXPECT_FALSE(sim.setSample("no such sample", {}, &error));
}

TEST_F(SimulatedCameraTest, DeliversFramesOnlyWhenAskedAndOnlyWhilePreviewing) {
    int frames = 0;
    QObject::connect(&sim, &Camera::frameGrabbed, [&](const QImage&) { ++frames; });
    ASSERT_TRUE(sim.open(SimulatedCamera::kDeviceName));
    // A request made before preview starts yields no frame.
    sim.requestFrame();
    QCoreApplication::processEvents();
    EXPECT_EQ(frames, 0);  // no preview yet
    sim.startPreview();
    ASSERT_TRUE(spinUntil([&] { return frames == 1; }));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(frames, 1);  // one frame per request
    sim.requestFrame();
    // Two requests made before delivery give only one frame.
    sim.requestFrame();
    ASSERT_TRUE(spinUntil([&] { return frames == 2; }));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(frames, 2);
    // A name other than kDeviceName fails to open and leaves the camera closed, even though it was
    // open before.
    EXPECT_FALSE(sim.open("Videology USB-C other"));
    EXPECT_FALSE(sim.isOpen());
}

}  // namespace
}  // namespace qp
