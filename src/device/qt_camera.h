#pragma once
// The real camera: Qt Multimedia lists the video devices and delivers the frames; the V4L2
// controls of the device node set gain, shutter, mirror and flip, and the camera's input device
// gives the snapshot button, where the device offers them.

#include <QMutex>
#include <QVideoFrame>
#include <atomic>
#include <memory>

#include "device/camera.h"
#include "device/v4l2_controls.h"

class QCamera;
class QMediaCaptureSession;
class QMediaDevices;
class QVideoSink;

namespace qp {

class QtCamera : public Camera {
    Q_OBJECT
  public:
    explicit QtCamera(QObject* parent = nullptr);
    ~QtCamera() override;

    QStringList devices() override;
    bool open(const QString& name) override;
    void close() override;
    bool isOpen() const override { return camera_ != nullptr; }
    bool hasButtonControl() const override;
    bool hasSensorControl() const override;
    void startPreview() override;
    void stopPreview() override;
    bool isPreviewing() const override { return previewing_; }
    void requestFrame() override;
    bool setAGC(int gain) override;
    bool setShutterSpeed(int index) override;
    bool setMirror(bool on) override;
    bool setFlip(bool on) override;
    int getSnapshotState(int& state) override;
    ButtonProblem buttonProblem() const override;

  private:
    void frameArrived(const QVideoFrame& frame);  // any thread
    void deliverFrame();                          // GUI thread
    void checkDevicePresent();
    void lost();

    std::unique_ptr<QMediaDevices> mediaDevices_;
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QVideoSink> sink_;
    QByteArray deviceId_;
    V4l2Controls controls_;
    bool previewing_ = false;
    bool pending_ = false;

    // The newest frame since the last request, handed from the stream to the GUI thread.
    QMutex frameLock_;
    QVideoFrame latest_;
    bool latestFresh_ = false;
    std::atomic<bool> notifyPosted_{false};
};

}  // namespace qp
