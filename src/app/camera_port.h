#pragma once
// What the measurement session needs of the camera. The acquisition (live view, capture
// sequences, exposure) implements it; until a camera is attached, NoCamera stands in.

#include <QImage>
#include <QObject>
#include <functional>
#include <span>

#include "device/camera.h"

namespace qp {

// Frame states of the acquisition (VideoStatus): 0 idle, 1 start of the live view, 2 live view,
// 3 and 4 settling after a capture, 5 and above a capture sequence. 2 and above = streaming.
namespace videostatus {
constexpr int Idle = 0;
constexpr int StartLive = 1;
constexpr int Live = 2;
constexpr int Settling = 3;
}  // namespace videostatus

class CameraPort {
  public:
    virtual ~CameraPort() = default;

    virtual int VideoStatus() const = 0;
    virtual void setVideoStatus(int state) = 0;
    // (Re)open the camera and start the live view with these settings.
    virtual void Refresh(int shutter, int gain, bool mirror, bool flip) = 0;
    // Send shutter index and gain (with mirror and flip) to an open camera.
    virtual void SetShutterSpeed(int shutter, int gain, bool mirror, bool flip) = 0;
    // Start the frames of one measurement for the current mode.
    virtual void StartCapture() = 0;
    // Snapshot button: 0 released; anything else counts as pressed (-1 no camera).
    virtual int CheckKey() = 0;
    // Whether a capture component exists at all (an opened or openable device).
    virtual bool exists() const = 0;
    virtual bool previewing() const = 0;
    virtual void stopPreview() = 0;
    // The combined image of the last finished capture.
    virtual const QImage& bmpcap() const = 0;
    // The frames of the last capture (bmpscan[0..15]); a washboard or crease scan stitches 0..4.
    virtual std::span<const QImage> bmpscan() const { return {}; }
    // Runs `then` once the snapshot button reads released, or after timeoutMs at the latest,
    // with the event loop running meanwhile. A wait still open when the port goes is dropped.
    virtual void whenKeyReleased(int timeoutMs, std::function<void()> then);

    // The simulated instrument is the camera in use.
    virtual bool simulated() const { return false; }
    // It is because AUTO found no instrument camera (not because it was chosen).
    virtual bool simulatedFallback() const { return false; }
    // Why the snapshot button of the open camera cannot be read; None while it can.
    virtual ButtonProblem buttonProblem() const { return {}; }
    // Capture standing in for an unreadable button: true when a waiting scan took the press.
    virtual bool pressStandIn() { return false; }

  private:
    QObject waits_;  // owns the poll timers of the waits above
};

// No camera: keeps the frame state so the workflow runs; nothing streams, the snapshot
// button cannot be read.
class NoCamera : public CameraPort {
  public:
    int VideoStatus() const override { return status_; }
    void setVideoStatus(int state) override { status_ = state; }
    void Refresh(int, int, bool, bool) override {}
    void SetShutterSpeed(int, int, bool, bool) override {}
    void StartCapture() override {}
    int CheckKey() override { return -1; }
    bool exists() const override { return false; }
    bool previewing() const override { return false; }
    void stopPreview() override {}
    const QImage& bmpcap() const override { return cap_; }

  private:
    int status_ = 0;
    QImage cap_;
};

}  // namespace qp
