#include "app/session_camera.h"

#include <algorithm>
#include <cstring>

#include "core/inifile.h"
#include "core/language.h"
#include "core/settings_keys.h"

namespace qp {

SessionCamera::SessionCamera(MeasurementSession& session)
    : s_(session),
      sel_(real_, sim_,
           [this] {
               if (choiceOverride) return *choiceOverride;
               return parseCameraChoice(readText(IniFile(s_.cf_inifile), keys::CAMERA));
           }),
      acq_(sel_, *this) {
    // The simulated operator moves the sample to the position a scan waits for.
    connect(&acq_, &Acquisition::scanPositionRequested, &sim_, &SimulatedCamera::operatorPosition);
    // The status bar says where a scan stands and what to do next.
    connect(&acq_, &Acquisition::scanPositionRequested, this, [this](int index) {
        if (s_.view.scanPosition == index) return;
        s_.view.scanPosition = index;
        emit s_.viewChanged();
    });
    // The simulated instrument coming or going changes the title and the marks.
    connect(&sel_, &CameraSelector::simulatedInUseChanged, &s_, [this] { emit s_.viewChanged(); });
    // The simulated instrument shows the sample of the mode the main window is in.
    connect(&s_, &MeasurementSession::viewChanged, this, [this] {
        if (s_.calibactive != shownCalib_) {
            shownCalib_ = s_.calibactive;
            if (shownCalib_ != 0) offerCalibrationTargets();
        }
        sim_.followMode(s_.creasetype);
    });
}

SessionCamera::~SessionCamera() = default;

SessionCamera& SessionCamera::install(MeasurementSession& session) {
    auto cam = std::make_unique<SessionCamera>(session);
    SessionCamera& ref = *cam;
    session.setCamera(std::move(cam));
    return ref;
}

void SessionCamera::offerCalibrationTargets() {
    auto mm = [](double v) { return QString::number(v, 'f', 3); };
    QMap<QString, QMap<QString, QString>> n;
    QString first;
    if (s_.calibactive == 1) {
        const TCalRef& r = s_.calStore.CalRef;
        n["calib-bead"] = {{"height", mm(r.CALH)}, {"width", mm(r.CALW)}};
        n["calib-groove"] = {{"depth", mm(r.CALD2)}, {"groove", "2"}};
        first = "calib-flat";
    } else {
        const IniFile ini(s_.cf_inifile);
        n["calib-bead"] = {{"height", mm(readInt(ini, keys::TH) / 1000.0)},
                           {"width", mm(readInt(ini, keys::TW) / 1000.0)}};
        n["verify-groove"] = {{"depth", mm(readInt(ini, keys::TD) / 1000.0)}};
        // Every step at its height on the scale, so a step chosen in the panel has its own.
        QStringList heights;
        for (int k = 1; k <= 7; ++k) {
            const int um = readInt(ini, keys::scaleHeight(k));
            heights << mm(um > 0 ? um / 1000.0 : 0.1 * k);
        }
        n["verify-step"] = {{"step", "1"}, {"height", ""}, {"heights", heights.join(',')}};
        first = s_.calibactive == 2 ? "verify-groove" : "verify-step";
    }
    sim_.offerTargets(n, first);
}

void SessionCamera::followFluteTable() {
    offerFluteTable();
    connect(&s_, &MeasurementSession::gridsChanged, this, &SessionCamera::offerFluteTable,
            Qt::UniqueConnection);
}

void SessionCamera::offerFluteTable() {
    const TStandard& t = s_.fluteRef.CFLUTES;
    bench::BenchFluteTable table{t.Name.isEmpty() ? QStringLiteral("?") : t.Name, {}};
    for (int i = 0; i < FluteCount(t); ++i) {
        const auto& v = t.Ref[size_t(i)].values;
        table.flutes.push_back({t.Ref[size_t(i)].name, v[F_HEIGHT], v[F_PITCH], v[F_M]});
    }
    sim_.setFluteTable(table);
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
    return readInt(IniFile(s_.cf_inifile), settingKey(section, key).withDefault(def));
}

void SessionCamera::PreviewImage(const QImage& frame) {
    if (preview) {
        preview(frame);
        return;
    }
    if (s_.calibactive != 0) {
        // The calibration and verification windows show the frame with their own marks.
        s_.pbmp = frame.copy();
        if (s_.calibactive == 1)
            s_.CalibFrm().PreviewFrame(s_.pbmp);
        else if (s_.calibactive == 2)
            s_.FrmVerify().PreviewFrame(s_.pbmp);
        else
            s_.FrmVerifyScale().PreviewFrame(s_.pbmp);
        return;
    }
    const TImgCalibration& cal = s_.ImgCalibration;
    const bool tall = s_.creasetype == CR_FLUTE || isRollMode(s_.creasetype);
    const int rows = tall ? std::max(1, kFrameHeight - cal.CorrTop) : 830;
    if (s_.pbmp.width() != kFrameWidth || s_.pbmp.height() != rows ||
        s_.pbmp.format() != QImage::Format_BGR888)
        s_.pbmp = QImage(kFrameWidth, rows, QImage::Format_BGR888);
    // Rows below the frame stay black.
    std::memset(s_.pbmp.bits(), 0, size_t(s_.pbmp.sizeInBytes()));
    copyFrameRows(frame, cal.CorrTop, cal.CorrTop + rows - 1, s_.pbmp, 0);
    if (!s_.MaxPrev) return;

    // The live view with the marks of the target row (the calibration target lies 180 rows
    // below the band's top) and, where a profile is measured at the centre, the centre column.
    QImage view = s_.pbmp.copy();
    const int markRow = 180;
    if (markRow >= 0 && markRow < view.height()) {
        uchar* line = view.scanLine(markRow);
        for (int x = 0; x < view.width(); ++x) {
            line[3 * x] = 255;  // aqua: blue and green full, red none
            line[3 * x + 1] = 255;
            line[3 * x + 2] = 0;
        }
        if (tall)
            for (int y = 0; y <= markRow; ++y) {
                uchar* p = view.scanLine(y) + 3 * 640;
                p[0] = 255;
                p[1] = 255;
                p[2] = 0;
            }
    }
    s_.AnalyseImg = view;
    emit s_.imageChanged();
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

void SessionCamera::setWBECountText(const QString& text) {
    s_.CalibFrm().WBECountLabel = text;
    emit s_.calibrationChanged();
}

void SessionCamera::showMessage(int k) {
    s_.prompts().message(MessageText(k));
}

}  // namespace qp
