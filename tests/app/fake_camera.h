#pragma once
// A camera for tests: records what the session asks of it; streams until told to stop, and can
// be made to keep streaming for a number of stop requests.

#include <vector>

#include "app/camera_port.h"

namespace qp::testing {

class FakeCamera : public CameraPort {
  public:
    int VideoStatus() const override { return status; }
    void setVideoStatus(int s) override {
        if (s == videostatus::Idle && ignoreStops > 0) {
            --ignoreStops;
            return;
        }
        status = s;
    }
    void Refresh(int, int, bool, bool) override { ++refreshes; }
    void SetShutterSpeed(int shutter, int gain, bool, bool) override {
        lastShutter = shutter;
        lastGain = gain;
    }
    void StartCapture() override { ++captures; }
    int CheckKey() override { return key; }
    bool exists() const override { return true; }
    bool previewing() const override { return status >= videostatus::Live; }
    void stopPreview() override {}
    const QImage& bmpcap() const override { return cap; }
    std::span<const QImage> bmpscan() const override { return scan; }
    bool simulated() const override { return simulatedCamera; }
    bool simulatedFallback() const override { return simulatedCamera && fallback; }
    ButtonProblem buttonProblem() const override { return problem; }
    bool pressStandIn() override {
        if (problem.kind == ButtonProblem::None || !scanWaiting) return false;
        ++standIns;
        return true;
    }

    int status = 0;
    int ignoreStops = 0;
    int refreshes = 0;
    int captures = 0;
    int key = 0;
    int lastShutter = -1;
    int lastGain = -1;
    QImage cap;
    std::vector<QImage> scan;  // the frames of the last capture
    // The instrument's state: the simulated instrument (and whether AUTO fell back to it), a
    // snapshot button that cannot be read, a scan waiting for its next position.
    bool simulatedCamera = false;
    bool fallback = false;
    ButtonProblem problem;
    bool scanWaiting = false;
    int standIns = 0;
};

}  // namespace qp::testing
