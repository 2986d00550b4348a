#include "app/session_camera.h"

#include "core/inifile.h"
#include "core/language.h"
#include "core/settings_keys.h"

namespace qp {

SessionCamera::SessionCamera(MeasurementSession& session)
    : s_(session),
      sel_(real_, sim_,
           [this] { return parseCameraChoice(readText(IniFile(s_.cf_inifile), keys::CAMERA)); }),
      acq_(sel_, *this) {
    // The simulated operator moves the sample to the position a scan waits for.
    connect(&acq_, &Acquisition::scanPositionRequested, &sim_, &SimulatedCamera::operatorPosition);
    // The simulated instrument shows the sample of the mode the main window is in.
    connect(&s_, &MeasurementSession::viewChanged, this,
            [this] { sim_.followMode(s_.creasetype); });
}

SessionCamera::~SessionCamera() = default;

SessionCamera& SessionCamera::install(MeasurementSession& session) {
    auto cam = std::make_unique<SessionCamera>(session);
    SessionCamera& ref = *cam;
    session.setCamera(std::move(cam));
    return ref;
}

void SessionCamera::setMaxPrev(bool on) {
    s_.MaxPrev = on;
    emit s_.viewChanged();
    if (on) emit s_.scrollToTop();
}

int SessionCamera::sampleShutter() const {
    const TImgCalibration& cal = s_.ImgCalibration;
    switch (s_.SampleColour) {
        case MeasurementSession::kSampleGray:
            return cal.Shutter - cal.SHGRAY;
        case MeasurementSession::kSampleDarkGray:
            return cal.Shutter - cal.SHDKGRAY;
        case MeasurementSession::kSampleBlack:
            return cal.Shutter - cal.SHBLACK;
        default:
            return cal.Shutter;
    }
}

int SessionCamera::readConfigInt(const QString& section, const QString& key, int def) {
    return IniFile(s_.cf_inifile).readInteger(section, key, def);
}

void SessionCamera::PreviewImage(const QImage& frame) {
    if (preview) {
        preview(frame);
        return;
    }
    s_.pbmp = frame;
}

void SessionCamera::setTaste(bool lit) {
    if (s_.view.Taste == lit) return;
    s_.view.Taste = lit;
    emit s_.viewChanged();
}

void SessionCamera::setWBELabelText(const QString& text) {
    s_.view.WBELabel = text;
    emit s_.viewChanged();
}

void SessionCamera::showMessage(int k) {
    s_.prompts().message(GetMessageString(k));
}

}  // namespace qp
