#pragma once
// The camera as the acquisition sees it: the list of video devices, one opened device with a
// live preview, single frames on request, the sensor controls (gain, shutter, mirror, flip) and
// the instrument's snapshot button. Backends: the real camera (Qt Multimedia + V4L2 controls),
// the simulated instrument (frames from the virtual bench) and the tests' double.

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>

namespace qp {

// The instrument's camera is the first video device whose name contains this (case-sensitive).
inline constexpr char kInstrumentCameraName[] = "Videology USB-C";

// Camera frames as the capture paths expect them.
inline constexpr int kFrameWidth = 1280;
inline constexpr int kFrameHeight = 1024;
inline constexpr int kFramesPerSecond = 15;

// Shutter index 0..18 (a lower index is a longer exposure) and gain 0..220.
inline constexpr int kShutterCount = 19;
inline constexpr int kMaxGain = 220;

// The texts of the shutter list (calibration window), in index order.
inline const std::array<const char*, kShutterCount>& ShutterListTexts() {
    static const std::array<const char*, kShutterCount> texts = {
        "    1/2 second",  "    1/4 second",  "    2/15 second", "    1/15 second",
        "    1/20 second", "    1/30 second", "    1/50 second", "    1/60",
        "    1/100",       "    1/120",       "    1/200",       "    1/250",
        "    1/500",       "    1/750",       "    1/1000",      "    1/2000",
        "    1/3000",      "    1/4000",      "    1/5000"};
    return texts;
}

// Why the snapshot button of an opened camera cannot be read: the system offers no input device
// for it, or it refused to open the one it has (`device`).
struct ButtonProblem {
    enum Kind { None, NoDevice, Refused } kind = None;
    QString device;
};

// One camera backend. Everything runs on the GUI thread: frames and the device-lost event are
// delivered as signals on it.
class Camera : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    ~Camera() override = default;

    // Names of the video input devices, enumerated afresh on each call.
    virtual QStringList devices() = 0;

    // Opens the device of that name for video only (no audio, no recording), at its first video
    // mode, 15 frames per second, with bitmaps wanted. Closes a device opened before. Returns
    // false when the device cannot be opened (nothing is open then).
    virtual bool open(const QString& name) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // The camera's two control interfaces, obtained when the device was opened: the button
    // interface (snapshot state) and the sensor interface (gain, shutter, mirror, flip).
    virtual bool hasButtonControl() const = 0;
    virtual bool hasSensorControl() const = 0;

    virtual void startPreview() = 0;
    virtual void stopPreview() = 0;
    virtual bool isPreviewing() const = 0;

    // Single-frame delivery: after a request the next frame of the running preview arrives once
    // through frameGrabbed; no further frame arrives until the next request. Requests made before
    // the frame arrived count as one. Stopping the preview drops a pending request.
    virtual void requestFrame() = 0;

    // Sensor controls: false when there is no sensor interface or the camera refuses the value.
    virtual bool setAGC(int gain) = 0;
    virtual bool setShutterSpeed(int index) = 0;
    virtual bool setMirror(bool on) = 0;
    virtual bool setFlip(bool on) = 0;

    // The snapshot button: a negative result when the query fails; otherwise state is 0 while the
    // button is released and non-zero while it is pressed.
    virtual int getSnapshotState(int& state) = 0;
    // A button that reads "released" for ever while the camera is open says why here.
    virtual ButtonProblem buttonProblem() const { return {}; }

  signals:
    // A requested frame, 24-bit. Its size is the device's; the acquisition fits it to 1280 x 1024.
    void frameGrabbed(const QImage& frame);
    // The opened device went away; the backend has closed it.
    void deviceLost();
};

}  // namespace qp
