// The menu commands "&Calibrate", "Verify" and "Verify Scale": the session's begin and end steps
// around the modal windows, which follow the engine objects' changes.

#include <QAction>
#include <QInputDialog>
#include <QPointer>

#include "app/ui/main_window.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "device/ui/calib_frm.h"
#include "device/ui/verify_frm.h"

namespace qp {

void TFrmMain::buildCalibrationWindows() {
    session_.showCalibrationWindow = [this](std::int32_t which) {
        QPointer<QDialog> dlg;
        std::function<void()> refresh;
        if (which == 1) {
            CalibFrmWindow::Dialogs d;
            d.askSerial = [this] {
                bool ok = false;
                const QString s = QInputDialog::getText(this, LanguageText(txt::SerialTitle),
                                                        LanguageText(txt::SerialPrompt),
                                                        QLineEdit::Normal, QString(), &ok);
                return ok ? s : QString();
            };
            d.openIni = [this](const QString& folder) {
                FileDialogOptions o;
                o.title = LanguageText(txt::LoadIniTitle);
                o.startDir = folder;
                o.filters = {LanguageText(txt::DeviceCopyFilter)};
                return session_.prompts().openFileName(o);
            };
            auto* w = new CalibFrmWindow(session_.CalibFrm(), d, this);
            refresh = [w] { w->refresh(); };
            dlg = w;
        } else if (which == 2) {
            auto* w = new FrmVerifyWindow(session_.FrmVerify(), this);
            refresh = [w] { w->refresh(); };
            dlg = w;
        } else {
            auto* w =
                new FrmVerifyScaleWindow(session_.FrmVerifyScale(), session_.ProductName, this);
            refresh = [w] { w->refresh(); };
            dlg = w;
        }
        const auto conn = connect(&session_, &MeasurementSession::calibrationChanged, dlg,
                                  [refresh] { refresh(); });
        dlg->exec();
        disconnect(conn);
        delete dlg;
    };
    connect(Calibrate1, &QAction::triggered, this, [this] { session_.Calibrate1Click(); });
    connect(Verify1, &QAction::triggered, this, [this] { session_.Verify1Click(); });
    connect(VerifyScale1, &QAction::triggered, this, [this] { session_.VerifyLinearity1Click(); });
}

}  // namespace qp
