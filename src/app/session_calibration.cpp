// Calibration and verification as the main window runs them: the windows' engine objects wired
// to the session, the begin and end steps around each modal window, and the captures taken while
// one is open.

#include <algorithm>

#include "app/session.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/numbers.h"

namespace qp {

// Gives a calibration or verification window's host the session's prompts, sounds, camera and
// state. All three windows get these same callbacks; each then adds its own createReport.
void MeasurementSession::wireCalibHost(CalibHost& h) {
    h.question = [this](const QString& text, const QString& caption) {
        return prompts().question(text, caption);
    };
    h.message = [this](const QString& text) { prompts().message(text); };
    h.playSound = [this](const QString& name) { PlayMySound(name); };
    h.refresh = [this](int shutter, int gain, bool mirror, bool flip) {
        camera_->Refresh(shutter, gain, mirror, flip);
    };
    h.setShutterSpeed = [this](int shutter, int gain, bool mirror, bool flip) {
        camera_->SetShutterSpeed(shutter, gain, mirror, flip);
    };
    // Changes only the gain: the stored shutter, mirror and flip of ImgCalibration are sent again
    // with it through SetShutterSpeed.
    h.setGain = [this](int gain) {
        camera_->SetShutterSpeed(ImgCalibration.Shutter, gain, ImgCalibration.Mirror,
                                 ImgCalibration.Flip);
    };
    h.startCapture = [this] {
        // A step waiting for the button it cannot read takes the window's Capture instead.
        if (camera_->pressStandIn()) return;
        // Taste already lit means a capture is under way, so a second request starts nothing.
        if (view.Taste) return;
        view.Taste = true;
        emit viewChanged();
        camera_->StartCapture();
    };
    h.lastFrame = [this] { return pbmp; };
    // Every mode choice resets the sample colour to white. Only washboard also resets filter and
    // brightness to 5 and sets capcreasetype; any other mode changes creasetype alone.
    h.checkMode = [this](TCREASETYPE mode) {
        SampleColour = kSampleWhite;
        if (mode == CR_WASHBOARD) {
            FilterTB = 5;
            BRScrollbar = 5;
            creasetype = capcreasetype = CR_WASHBOARD;
            BRScrollbarChange();
        } else {
            creasetype = mode;
        }
        emit viewChanged();
    };
    h.brand = [this] { return Brand; };
    h.changed = [this] { emit calibrationChanged(); };
}

// Created on the first call and kept for the session's life, so the texts it shows are still there
// when the certificate is built. Its report asks calibrationReport for kind 1, or gives an empty
// text if no report function is set.
TCalibFrm& MeasurementSession::CalibFrm() {
    if (!calibFrm_) {
        calibFrm_ = std::make_unique<TCalibFrm>(calStore, ImgCalibration);
        wireCalibHost(calibFrm_->host);
        calibFrm_->host.createReport = [this] {
            return calibrationReport ? calibrationReport(1) : QString();
        };
    }
    return *calibFrm_;
}

// Same lazy creation as CalibFrm; its report is kind 2, the verification report.
TFrmVerify& MeasurementSession::FrmVerify() {
    if (!frmVerify_) {
        frmVerify_ = std::make_unique<TFrmVerify>(calStore, ImgCalibration);
        wireCalibHost(frmVerify_->host);
        frmVerify_->host.createReport = [this] {
            return calibrationReport ? calibrationReport(2) : QString();
        };
    }
    return *frmVerify_;
}

// Same lazy creation; its report is kind 3, the scale verification report.
TFrmVerifyScale& MeasurementSession::FrmVerifyScale() {
    if (!frmVerifyScale_) {
        frmVerifyScale_ = std::make_unique<TFrmVerifyScale>(calStore, ImgCalibration);
        wireCalibHost(frmVerifyScale_->host);
        frmVerifyScale_->host.createReport = [this] {
            return calibrationReport ? calibrationReport(3) : QString();
        };
    }
    return *frmVerifyScale_;
}

void MeasurementSession::beginCalibrationWindow(std::int32_t which) {
    // What the operator had set up, for a window that is left without saving a calibration.
    beforeCalibration_ = {Material,
                          SampleColour,
                          FilterTB,
                          BRScrollbar,
                          creasetype,
                          calStore.savedCount,
                          ImgCalibration.PixelPerInch};
    StatOff();
    calibSimulated = false;
    if (which == 1) calStore.simulatedCaptures = false;
    camera_->Refresh(ImgCalibration.Shutter, ImgCalibration.Gain, ImgCalibration.Mirror,
                     ImgCalibration.Flip);
    // Every value of the calibration is in millimetres.
    unitsBeforeCalibration_ = Units;
    Units = 25.4;
    // Out-of-range numbers pick the nearest window: 0 opens the calibration window, and 7 opens
    // the scale verification window.
    calibactive = std::clamp(which, 1, 3);
    // Each window starts in bead mode; a step may later switch modes through the host's checkMode.
    creasetype = CR_BEAD;
    switch (calibactive) {
        case 1:
            CalibFrm().FormActivate();
            break;
        case 2:
            FrmVerify().FormActivate();
            break;
        default:
            FrmVerifyScale().FormActivate();
            break;
    }
    emit viewChanged();
}

void MeasurementSession::endCalibrationWindow() {
    const std::int32_t was = calibactive;
    // Cleared before anything else, so previews and captures from here on go to the main window's
    // modes again.
    calibactive = 0;
    // Only the verification windows clear the old and the active crease measurement; the
    // calibration window leaves them as they are.
    if (was != 1) {
        ClearRilloxMess(OldCrease);
        ClearRilloxMess(*CapActCR);
    }
    if (was == 2) FrmVerify().FormClose();
    readCalibrationState();
    Units = unitsBeforeCalibration_;
    const SetupBeforeCalibration& b = beforeCalibration_;
    // Values measured before a new image scale keep their millimetres.
    if (b.pixelPerInch > 0 && ImgCalibration.PixelPerInch > 0) {
        stats.Rescale(ImgCalibration.PixelPerInch / b.pixelPerInch);
        StatisticsUnitsChanged();
    }
    // An unchanged save count is taken to mean that no calibration was saved while the window was
    // open.
    if (calStore.savedCount == b.savedCount) {
        // Nothing was saved: material, colour, filter and mode are the operator's again, and
        // the configuration file is not touched.
        Material = b.material;
        SampleColour = b.sampleColour;
        FilterTB = b.filter;
        BRScrollbar = b.brightness;
        BRScrollbarChange();
        selectMode(b.mode);
        // The filter is set again after selectMode, so the operator's value remains even if
        // selectMode changes it.
        FilterTB = b.filter;
        emit viewChanged();
        return;
    }
    // After a save, the main window does not return to the old setup. It goes to brown corrugated
    // material and washboard mode.
    SelectMaterial(kMaterialBrownCorrugated);
    BRScrollbarChange();
    WashboardbtnClick();
}

void MeasurementSession::Calibrate1Click() {
    // Calibration needs isEich; the two verifications run without it. If no window callback is
    // set, the begin and end steps still run, so the setup is restored.
    if (!isEich) return;
    beginCalibrationWindow(1);
    if (showCalibrationWindow) showCalibrationWindow(1);
    endCalibrationWindow();
}

void MeasurementSession::Verify1Click() {
    beginCalibrationWindow(2);
    if (showCalibrationWindow) showCalibrationWindow(2);
    endCalibrationWindow();
}

void MeasurementSession::VerifyLinearity1Click() {
    beginCalibrationWindow(3);
    if (showCalibrationWindow) showCalibrationWindow(3);
    endCalibrationWindow();
}

namespace {
// The report pictures are 1280 x 640: the rows from a little above the base line down to below
// the deepest groove.
QImage analysisBand(const QImage& analysis, const TRilloxMess& lines) {
    if (analysis.isNull()) return analysis;
    // Example: lm 0 and lc 4000 give base 400. On a 900-row image, y0 is clamped to the range 0 to
    // 260, so it is 200; a base of 100 gives y0 0.
    const int base = roundEven32((lines.lm * 640 + lines.lc) / 10);
    const int y0 = std::clamp(base - 200, 0, std::max(0, analysis.height() - 640));
    // The band is always 1280 x 640. Parts of a smaller image leave black rows and columns.
    QImage band(1280, 640, QImage::Format_BGR888);
    band.fill(Qt::black);
    const QImage part = analysis.copy(0, y0, std::min(1280, analysis.width()),
                                      std::min(640, analysis.height() - y0));
    for (int y = 0; y < part.height(); ++y)
        std::copy_n(part.constScanLine(y), 3 * part.width(), band.scanLine(y));
    return band;
}
}  // namespace

void MeasurementSession::CalcCalib() {
    capcreasetype = creasetype;
    // The capture is analysed against the active crease lines, and the picture is then cut to the
    // report band.
    TCalibCapture c = AnalyseCalibrationCapture(dbmp, ibmp, *ActCR);
    c.analysis = analysisBand(c.analysis, *ActCR);
    lastCalibCapture = c;
    // A reference, so the pictures stored below go into ImgCalibration's sample report.
    TImgCalReport& rep = ImgCalibration.SampleRep;
    // The FAIL sound alone goes unheard on a bench without speakers.
    if (c.found == CalibFeature::None && calibactive != 0 && !headless)
        prompts().message(MessageText(txt::CalibNothingFound));
    switch (calibactive) {
        case 1:
            CalibFrm().CalibrationCapture(c);
            break;
        case 2:
            // Verification takes a bead (height dy, width dx) or a groove (depth dy); anything
            // else only plays FAIL.
            if (c.found == CalibFeature::Bead)
                FrmVerify().SetValues(c.dy, c.dx, c.analysis);
            else if (c.found == CalibFeature::Groove)
                FrmVerify().GrooveCapture(c.dy, c.analysis);
            else
                PlayMySound("FAIL");
            break;
        case 3:
            // Scale verification uses only a bead's height.
            if (c.found == CalibFeature::Bead)
                FrmVerifyScale().SetValues(c.dy);
            else
                PlayMySound("FAIL");
            break;
        default:
            break;
    }
    // The bead picture is kept for the verification reports, and the calibration window's capture
    // becomes its final picture. The main image shows every capture, whatever was found.
    if (calibactive != 1 && c.found == CalibFeature::Bead) rep.ImgBead = c.analysis;
    if (calibactive == 1) rep.ImgFinal = c.analysis;
    AnalyseImg = c.analysis;
    emit imageChanged();
}

void MeasurementSession::CalibrationWBE(double wbe) {
    // Washboard captures in the calibration window reach this after AnalyzeWaschbrett. The count
    // label reads "5/5" before the value is added.
    CalibFrm().WBECountLabel = "5/5";
    CalibFrm().AddWBE(wbe, dbmp);
}

}  // namespace qp
