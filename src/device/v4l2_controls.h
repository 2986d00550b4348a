#pragma once
// The camera's control interfaces on Linux: gain, exposure, mirror and flip through the V4L2
// controls of the video device node, and the snapshot button of a UVC camera through the input
// device the kernel creates for it. Each is used only where the device offers it.

#include <QString>

namespace qp {

// A control's range as the driver reports it.
struct V4l2Range {
    bool present = false;
    int min = 0;
    int max = 0;
    int step = 1;
};

// The control value for a gain 0..220 spread over the control's range.
int v4l2GainValue(int gain, const V4l2Range& r);
// The exposure time of a shutter index (1 / IMBR seconds) in the 100 us units of
// V4L2_CID_EXPOSURE_ABSOLUTE, fitted to the control's range and step.
int v4l2ExposureValue(int shutterIndex, const V4l2Range& r);

// The video device node (/dev/videoN) of a capture device: its id when that is a node, else the
// node whose name in sysfs equals the description. Empty when none is found.
QString videoNodeFor(const QString& id, const QString& description);

class V4l2Controls {
  public:
    V4l2Controls() = default;
    ~V4l2Controls();
    V4l2Controls(const V4l2Controls&) = delete;
    V4l2Controls& operator=(const V4l2Controls&) = delete;

    // Opens the node for its controls (beside the stream) and looks for the button's input
    // device. False when the node cannot be opened.
    bool open(const QString& videoNode);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // At least one of gain, exposure, mirror, flip is offered.
    bool hasSensorControls() const;
    bool hasButtonDevice() const { return inputFd_ >= 0; }
    // The camera's input device the system refused to open (empty when none was refused).
    QString buttonRefused() const { return inputFd_ >= 0 ? QString() : buttonRefused_; }

    bool setGain(int gain);
    bool setShutterIndex(int index);
    bool setMirror(bool on);
    bool setFlip(bool on);
    // 0 released, 1 pressed; -1 when the input device cannot be read.
    int buttonState() const;

  private:
    bool setControl(unsigned id, int value) const;

    int fd_ = -1;
    int inputFd_ = -1;
    QString buttonRefused_;
    V4l2Range gain_, exposure_, hflip_, vflip_;
    bool exposureAuto_ = false;
    bool autogain_ = false;
};

}  // namespace qp
