#pragma once
// The camera the program works with, chosen by the setting "CAMERA" of section "QUALIPROF":
// "AUTO" (default) takes the instrument's camera when it is attached and the simulated
// instrument otherwise, without a message; "SIMULATED" always the simulated instrument; "REAL"
// only the cameras of the system (no device: the usual "no camera" message). The choice is made
// afresh each time the device list is enumerated, that is on each Refresh.

#include <QMetaObject>
#include <functional>

#include "device/camera.h"

namespace qp {

enum class CameraChoice { Auto, Simulated, Real };

// "AUTO", "SIMULATED", "REAL" without regard to case; anything else is AUTO.
CameraChoice parseCameraChoice(const QString& text);

class CameraSelector : public Camera {
    Q_OBJECT
  public:
    CameraSelector(Camera& real, Camera& simulated, std::function<CameraChoice()> choice,
                   QObject* parent = nullptr);

    QStringList devices() override;
    bool open(const QString& name) override;
    void close() override;
    bool isOpen() const override { return active_ && active_->isOpen(); }
    bool hasButtonControl() const override { return active_ && active_->hasButtonControl(); }
    bool hasSensorControl() const override { return active_ && active_->hasSensorControl(); }
    void startPreview() override;
    void stopPreview() override;
    bool isPreviewing() const override { return active_ && active_->isPreviewing(); }
    void requestFrame() override;
    bool setAGC(int gain) override { return active_ && active_->setAGC(gain); }
    bool setShutterSpeed(int i) override { return active_ && active_->setShutterSpeed(i); }
    bool setMirror(bool on) override { return active_ && active_->setMirror(on); }
    bool setFlip(bool on) override { return active_ && active_->setFlip(on); }
    int getSnapshotState(int& state) override;
    ButtonProblem buttonProblem() const override {
        return active_ && active_->isOpen() ? active_->buttonProblem() : ButtonProblem{};
    }

    // True while the simulated instrument is the opened camera.
    bool simulatedInUse() const { return active_ == &simulated_ && simulated_.isOpen(); }
    // The last device list was the simulated instrument's because AUTO found no instrument
    // camera (not because SIMULATED was chosen).
    bool fellBack() const { return fellBack_; }

  signals:
    // The opened camera changed between the real and the simulated one (or closed).
    void simulatedInUseChanged(bool inUse);

  private:
    void activate(Camera* cam);

    Camera& real_;
    Camera& simulated_;
    std::function<CameraChoice()> choice_;
    Camera* listed_ = nullptr;  // the backend whose list devices() returned last
    Camera* active_ = nullptr;
    QMetaObject::Connection frameConn_, lostConn_;
    bool simulatedInUse_ = false;
    bool fellBack_ = false;
};

}  // namespace qp
