// The instrument's state as the user sees it: the simulated instrument, the calibration in force
// and a snapshot button that cannot be read. Results of the simulated instrument or of an
// uncalibrated one must never pass for measurements of a sample.

#include "app/session.h"
#include "core/language.h"
#include "core/language_texts.h"

namespace qp {

// The calibration state is read from the configuration file. The state texts below and the About
// page all read calState.
void MeasurementSession::readCalibrationState() {
    calState = ReadCalibrationState(cf_inifile);
}

QString MeasurementSession::windowTitle() const {
    // Only a simulated camera changes the title, which then gets a dash and the
    // simulated-instrument text.
    if (!camera_->simulated()) return view.title;
    return view.title + QStringLiteral(" \u2014 ") + LanguageText(txt::SimulatedInstrument);
}

QString MeasurementSession::instrumentStateText() const {
    QStringList parts;
    // A simulated camera takes precedence; a stored image from the simulated instrument is told
    // only when the camera itself is real.
    if (camera_->simulated())
        parts << LanguageText(txt::SimulatedInstrument);
    else if (imageSimulated)
        parts << LanguageText(txt::StoredFromSimulated);
    // Every part present is joined with a middle dot. A real camera with a real image and a real
    // calibration gives an empty text.
    if (!calState.calibrated)
        parts << LanguageText(txt::NotCalibrated);
    else if (calState.simulated)
        parts << LanguageText(txt::CalibratedSimulated);
    return parts.join(QStringLiteral(" \u00b7 "));
}

QStringList MeasurementSession::reportStateLines(bool simulated) const {
    QStringList lines;
    // The simulated mark appears only when the caller asks for it, while a calibration line is
    // always added.
    if (simulated) lines << LanguageText(txt::SimulatedMark);
    QString cal;
    if (!calState.calibrated) {
        cal = LanguageText(txt::CalibrationStateLine).arg(LanguageText(txt::NotCalibrated));
    } else {
        cal = LanguageText(txt::CalibrationOf).arg(calState.date, calState.serial);
        if (calState.simulated)
            cal += QStringLiteral(" \u2014 ") + LanguageText(txt::CalibratedSimulated);
    }
    lines << cal;
    return lines;
}

QString MeasurementSession::scanStatusText() const {
    const int at = view.scanPosition;
    // A position of 0 or less shows no status. Position 2 fills the text with 2 and 3.
    if (at <= 0) return QString();
    const bool noButton = camera_->buttonProblem().kind != ButtonProblem::None;
    return LanguageText(noButton ? txt::ScanWaitingNoButton : txt::ScanWaiting).arg(at).arg(at + 1);
}

void MeasurementSession::tellCameraState(bool startup) {
    if (headless) return;
    // The fallback to the simulated instrument is told only at start-up.
    if (startup && camera_->simulatedFallback())
        prompts().message(MessageText(1) + QLatin1Char('\n') + MessageText(txt::SimulatedInstead));
    const ButtonProblem b = camera_->buttonProblem();
    // A button problem is told once per session; buttonTold_ is never reset here.
    if (b.kind == ButtonProblem::None || buttonTold_) return;
    buttonTold_ = true;
    prompts().message(b.kind == ButtonProblem::Refused
                          ? MessageText(txt::ButtonRefused).arg(b.device)
                          : MessageText(txt::ButtonNoDevice));
}

}  // namespace qp
