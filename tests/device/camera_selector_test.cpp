/*
 * Tests that CameraSelector opens one of two FakeCamera doubles, a real one and a simulated one,
 * according to the parsed camera setting and the devices the real one lists. They also check that
 * frames and device loss reach Acquisition only from the camera that is open. Two further tests
 * check that a QtCamera refuses a device name it cannot find, and that the V4L2 helpers clamp gain
 * and shutter into a control's range and step. Each test builds its own doubles and host, so no
 * state carries between tests.
 */
#include <gtest/gtest.h>

#include "device/acquisition.h"
#include "device/camera_selector.h"
#include "device/fake_camera.h"
#include "device/fake_host.h"
#include "device/qt_camera.h"
#include "device/v4l2_controls.h"

namespace qp {
namespace {

using test::FakeCamera;
using test::FakeHost;
using test::runUntil;

const char* kSimulatedName = "Videology USB-C (simulated instrument)";

// One table row: setting is the raw text for parseCameraChoice, realDevices is what the real
// double lists, and messages are the host message codes expected after one Refresh.
struct SelectorCase {
    const char* name;
    const char* setting;
    QStringList realDevices;
    bool simulatedExpected;
    std::vector<int> messages;
};

// The rows show "AUTO", "auto", "" and an unknown value all act as auto, and auto picks the real
// camera only for the instrument's name, not for another webcam.
TEST(CameraSelector, ChoosesTheCameraBySettingAndWhatIsAttached) {
    const SelectorCase cases[] = {
        {"auto without camera", "AUTO", {}, true, {}},
        {"auto with another camera only", "", {"USB2.0 HD UVC WebCam"}, true, {}},
        {"auto with the instrument", "auto", {"Videology USB-C 24B"}, false, {}},
        {"simulated despite the instrument", "SIMULATED", {"Videology USB-C 24B"}, true, {}},
        {"real without device", "REAL", {}, false, {1}},
        {"unknown value is auto", "CAMERA?", {}, true, {}},
    };
    for (const SelectorCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCamera real, sim;
        real.deviceNames = c.realDevices;
        sim.deviceNames = {kSimulatedName};
        const QString setting = c.setting;
        // The selector calls this lambda again on each Refresh, so it must see the current
        // setting; it captures by reference.
        CameraSelector sel(real, sim, [&] { return parseCameraChoice(setting); });
        FakeHost host;
        Acquisition acq(sel, host);
        // Shutter index 4 (checked as real.shutter below) and gain 32.
        acq.Refresh(4, 32, false, false);
        EXPECT_EQ(host.messages, c.messages);
        EXPECT_EQ(sel.simulatedInUse(), c.simulatedExpected);
        EXPECT_EQ(sim.isOpen(), c.simulatedExpected);
        // The real double is open only when it was chosen and it listed a device; with REAL and no
        // device, neither double opens and message 1 is shown.
        EXPECT_EQ(real.isOpen(), !c.simulatedExpected && !c.realDevices.isEmpty());
    }
}

TEST(CameraSelector, FramesAndDeviceLossComeFromTheOpenedCameraOnly) {
    FakeCamera real, sim;
    real.deviceNames = {"Videology USB-C 24B"};
    sim.deviceNames = {kSimulatedName};
    CameraChoice choice = CameraChoice::Auto;
    CameraSelector sel(real, sim, [&] { return choice; });
    FakeHost host;
    Acquisition acq(sel, host);
    std::vector<bool> inUse;
    QObject::connect(&sel, &CameraSelector::simulatedInUseChanged,
                     [&](bool on) { inUse.push_back(on); });

    acq.Refresh(4, 32, false, false);
    ASSERT_TRUE(real.isPreviewing());
    EXPECT_EQ(real.shutter, 4);
    ASSERT_TRUE(runUntil(real, [&] { return acq.VideoStatus == 2; }));

    // Switching to the simulated instrument closes the real camera.
    choice = CameraChoice::Simulated;
    // Refresh asks for the choice again and switches cameras.
    acq.Refresh(4, 32, false, false);
    EXPECT_FALSE(real.isOpen());
    EXPECT_TRUE(sim.isPreviewing());
    EXPECT_EQ(inUse, std::vector<bool>({true}));
    // close() cleared the real double's pending request, so it has no frame to deliver.
    EXPECT_FALSE(real.deliver(FakeCamera::grayFrame(1)));
    ASSERT_TRUE(runUntil(sim, [&] { return acq.VideoStatus == 2; }));

    real.loseDevice();  // not the camera in use: nothing happens
    EXPECT_TRUE(host.messages.empty());
    sim.loseDevice();
    // Losing the camera in use shows message 1, drops VideoStatus to 0 and emits
    // simulatedInUseChanged(false).
    EXPECT_EQ(host.messages, std::vector<int>({1}));
    EXPECT_EQ(acq.VideoStatus, 0);
    EXPECT_EQ(inUse, std::vector<bool>({true, false}));
}

TEST(RealCamera, UnknownDeviceDoesNotOpen) {
    QtCamera cam;
    EXPECT_FALSE(cam.open("no such camera"));
    EXPECT_FALSE(cam.isOpen());
    int state = 0;
    // A negative return means the button state could not be read.
    EXPECT_LT(cam.getSnapshotState(state), 0);
    EXPECT_FALSE(cam.setAGC(10));
    cam.requestFrame();  // harmless without a device
    cam.stopPreview();
}

TEST(V4l2Controls, GainAndShutterMapOntoTheControlRanges) {
    const V4l2Range gain{true, 0, 100, 1};
    EXPECT_EQ(v4l2GainValue(0, gain), 0);
    // Gain 0..220 maps linearly onto the control's min..max: 110 is half of 220, so it gives 50 on
    // 0..100; 500 is clamped to the max.
    EXPECT_EQ(v4l2GainValue(110, gain), 50);
    EXPECT_EQ(v4l2GainValue(220, gain), 100);
    EXPECT_EQ(v4l2GainValue(500, gain), 100);
    // With min 16 and step 16 the reachable values are 16, 32, …, 240; full gain 220 gives 240
    // because the next step, 256, passes the max of 255.
    const V4l2Range stepped{true, 16, 255, 16};
    EXPECT_EQ(v4l2GainValue(220, stepped), 240);  // the last step inside the range

    const V4l2Range exposure{true, 1, 5000, 1};
    EXPECT_EQ(v4l2ExposureValue(0, exposure), 5000);  // 1/2 s in 100 us units
    EXPECT_EQ(v4l2ExposureValue(4, exposure), 500);   // 1/20 s
    EXPECT_EQ(v4l2ExposureValue(18, exposure), 2);    // 1/5000 s
    // A narrower range clamps at both ends: 1/2 s would be 5000 units and is capped at 2047, and
    // 1/5000 s would be 2 and is raised to 3.
    const V4l2Range shortRange{true, 3, 2047, 1};
    EXPECT_EQ(v4l2ExposureValue(0, shortRange), 2047);
    EXPECT_EQ(v4l2ExposureValue(18, shortRange), 3);
}

}  // namespace
}  // namespace qp
