#pragma once
// The camera of the main window: the acquisition engine on the camera chosen by the setting
// "CAMERA" (the instrument's camera or the simulated instrument), wired to the measurement
// session: the session drives it through CameraPort, and it reads and calls the session as the
// camera window did the main window.

#include <QObject>
#include <functional>
#include <optional>

#include "app/camera_port.h"
#include "app/session.h"
#include "device/acquisition.h"
#include "device/camera_selector.h"
#include "device/qt_camera.h"
#include "device/simulated_camera.h"

namespace qp {

class SessionCamera : public QObject, public CameraPort, public AcquisitionHost {
    Q_OBJECT
  public:
    explicit SessionCamera(MeasurementSession& session);
    ~SessionCamera() override;

    // Installs a camera into the session and returns it (owned by the session).
    static SessionCamera& install(MeasurementSession& session);

    Acquisition& acquisition() { return acq_; }
    SimulatedCamera& simulated() { return sim_; }
    CameraSelector& selector() { return sel_; }
    // The settings window's number of flute images; 3 until a window provides it.
    std::function<int()> fluteImgs;
    // Replaces the live preview of the measuring modes (a window that draws frames itself).
    std::function<void(const QImage&)> preview;
    // Overrides the setting "CAMERA" (the command line always uses the simulated instrument).
    std::optional<CameraChoice> choiceOverride;

    // The simulated instrument offers the flutes of the flute table in force, now and after
    // every change of it (the command line keeps the bench's built-in tables).
    void followFluteTable();

    // ---- CameraPort ----
    int VideoStatus() const override { return acq_.VideoStatus; }
    void setVideoStatus(int state) override { acq_.VideoStatus = state; }
    void Refresh(int shutter, int gain, bool mirror, bool flip) override {
        acq_.Refresh(shutter, gain, mirror, flip);
    }
    void SetShutterSpeed(int shutter, int gain, bool mirror, bool flip) override {
        acq_.SetShutterSpeed(shutter, gain, mirror, flip);
    }
    void StartCapture() override { acq_.StartCapture(); }
    int CheckKey() override { return acq_.CheckKey(); }
    bool exists() const override { return true; }
    bool previewing() const override { return acq_.isPreviewing(); }
    void stopPreview() override { acq_.stopPreview(); }
    const QImage& bmpcap() const override { return acq_.bmpcap; }
    std::span<const QImage> bmpscan() const override { return acq_.bmpscan; }
    void whenKeyReleased(int timeoutMs, std::function<void()> then) override {
        acq_.whenKeyReleased(timeoutMs, std::move(then));
    }
    bool simulated() const override { return sel_.simulatedInUse(); }
    bool simulatedFallback() const override { return sel_.simulatedInUse() && sel_.fellBack(); }
    ButtonProblem buttonProblem() const override { return sel_.buttonProblem(); }
    bool pressStandIn() override { return acq_.buttonUnreadable() && acq_.pressStandIn(); }

    // ---- AcquisitionHost ----
    TCREASETYPE creasetype() const override { return s_.creasetype; }
    std::int32_t calibactive() const override { return s_.calibactive; }
    bool MaxPrev() const override { return s_.MaxPrev; }
    void setMaxPrev(bool on) override;
    TImgCalibration& ImgCalibration() override { return s_.ImgCalibration; }
    int FluteImgs() const override { return fluteImgs ? fluteImgs() : 3; }
    int sampleShutter() const override;
    int brightness() const override { return s_.BRScrollbar; }
    int readConfigInt(const QString& section, const QString& key, int def) override;
    void PreviewImage(const QImage& frame) override;
    void Capture() override {
        s_.Capture();
        emit captureHandedOver();
    }
    void BRScrollbarChange() override { s_.BRScrollbarChange(); }
    void setTaste(bool lit) override;
    void setProgress(int percent) override { s_.setProgress(percent); }
    void setProgressColor(QColor c) override { s_.setProgressColor(c); }
    void PlayMySound(const QString& name) override { s_.PlayMySound(name); }
    void setWBELabelText(const QString& text) override;
    void setWBECountText(const QString& text) override;
    void showMessage(int k) override;

  signals:
    // A finished capture went through the session's capture dispatch.
    void captureHandedOver();

  private:
    void offerCalibrationTargets();
    void offerFluteTable();
    MeasurementSession& s_;
    QtCamera real_;
    SimulatedCamera sim_;
    CameraSelector sel_;
    Acquisition acq_;
    std::int32_t shownCalib_ = 0;  // the window whose targets the simulated instrument shows
};

}  // namespace qp
