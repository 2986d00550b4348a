// The menu commands "&Calibrate", "Verify" and "Verify Scale": the session's begin and end steps
// around the modal windows, which follow the engine objects' changes.

#include <QAction>
#include <QDockWidget>
#include <QInputDialog>
#include <QPointer>
#include <QScreen>
#include <QTimer>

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
        // The operator places each target while the window is open: with the simulated
        // instrument its panel must stay usable, so the window blocks the main window only and
        // the panel floats at the screen's right edge while it is open.
        dlg->setWindowModality(Qt::WindowModal);
        QDockWidget* panel = findChild<QDockWidget*>(QStringLiteral("SimulatedInstrumentDock"));
        const bool floated = panel && panel->isVisible() && !panel->isFloating();
        if (floated) {
            panel->setFloating(true);
            if (const QScreen* sc = screen()) {
                const QRect a = sc->availableGeometry();
                panel->setGeometry(a.right() - panel->width(), a.top() + 60, panel->width(),
                                   std::min(panel->height(), a.height() - 80));
            }
            QTimer::singleShot(200, panel, [panel] { panel->raise(); });
        }
        dlg->exec();
        if (floated && panel) panel->setFloating(false);
        disconnect(conn);
        delete dlg;
    };
    connect(Calibrate1, &QAction::triggered, this, [this] { session_.Calibrate1Click(); });
    connect(Verify1, &QAction::triggered, this, [this] { session_.Verify1Click(); });
    connect(VerifyScale1, &QAction::triggered, this, [this] { session_.VerifyLinearity1Click(); });
}

}  // namespace qp
