/*
 * Forwards every camera call to one of two backends, the real or the simulated, picked when the
 * device list is enumerated. devices() asks the choice hook and records in listed_ which backend's
 * list it returned. open() then activates that backend, closing and unwiring the one active
 * before, and relays its frames and device-lost event as this object's own. After open, close and
 * device loss it compares simulatedInUse() with the remembered flag and emits
 * simulatedInUseChanged only when it differs. With no active backend the calls do nothing or
 * return false or -1.
 */
#include "device/camera_selector.h"

namespace qp {

CameraChoice parseCameraChoice(const QString& text) {
    const QString t = text.trimmed().toUpper();
    if (t == "SIMULATED") return CameraChoice::Simulated;
    if (t == "REAL") return CameraChoice::Real;
    return CameraChoice::Auto;
}

CameraSelector::CameraSelector(Camera& real, Camera& simulated,
                               std::function<CameraChoice()> choice, QObject* parent)
    : Camera(parent), real_(real), simulated_(simulated), choice_(std::move(choice)) {}

QStringList CameraSelector::devices() {
    // A selector built without a choice hook behaves as AUTO.
    const CameraChoice c = choice_ ? choice_() : CameraChoice::Auto;
    fellBack_ = false;
    if (c == CameraChoice::Simulated) {
        listed_ = &simulated_;
        return simulated_.devices();
    }
    const QStringList realNames = real_.devices();
    if (c == CameraChoice::Real) {
        listed_ = &real_;
        return realNames;
    }
    // AUTO keeps the real list only if some name contains the instrument camera's name; a list
    // holding just another webcam falls through to the simulated devices and sets fellBack_.
    for (const QString& n : realNames)
        if (n.contains(QLatin1String(kInstrumentCameraName), Qt::CaseSensitive)) {
            listed_ = &real_;
            return realNames;
        }
    listed_ = &simulated_;
    fellBack_ = true;
    return simulated_.devices();
}

void CameraSelector::activate(Camera* cam) {
    // Activating the backend already active keeps its connections and leaves it open; its own
    // open() closes any device opened before.
    if (active_ == cam) return;
    if (active_) {
        disconnect(frameConn_);
        disconnect(lostConn_);
        active_->close();
    }
    active_ = cam;
    if (active_) {
        frameConn_ = connect(active_, &Camera::frameGrabbed, this, &Camera::frameGrabbed);
        // The backend has already closed itself here, so the device-lost event goes out first and
        // the in-use flag is then re-evaluated.
        lostConn_ = connect(active_, &Camera::deviceLost, this, [this] {
            emit deviceLost();
            if (simulatedInUse_ != simulatedInUse())
                emit simulatedInUseChanged(simulatedInUse_ = simulatedInUse());
        });
    }
}

bool CameraSelector::open(const QString& name) {
    Camera* target = listed_;
    // Without a prior devices() call there is no listed backend: the simulated one is taken if its
    // list holds the name, the real one otherwise.
    if (!target) target = simulated_.devices().contains(name) ? &simulated_ : &real_;
    activate(target);
    const bool ok = active_->open(name);
    if (simulatedInUse_ != simulatedInUse())
        emit simulatedInUseChanged(simulatedInUse_ = simulatedInUse());
    return ok;
}

void CameraSelector::close() {
    if (active_) active_->close();
    if (simulatedInUse_ != simulatedInUse())
        emit simulatedInUseChanged(simulatedInUse_ = simulatedInUse());
}

void CameraSelector::startPreview() {
    if (active_) active_->startPreview();
}

void CameraSelector::stopPreview() {
    if (active_) active_->stopPreview();
}

void CameraSelector::requestFrame() {
    if (active_) active_->requestFrame();
}

int CameraSelector::getSnapshotState(int& state) {
    if (!active_) return -1;
    return active_->getSnapshotState(state);
}

}  // namespace qp
