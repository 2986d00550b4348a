// The menu commands "&Calibrate", "Verify" and "Verify Scale": the session's begin and end steps
// around the modal windows, which follow the engine objects' changes.

#include <QAction>
#include <QDockWidget>
#include <QInputDialog>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include "app/brands.h"
#include "app/ui/main_window.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/settings_keys.h"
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
            d.debugText = session_.DebugOn;
            const QString ownName = readText(IniFile(session_.cf_inifile), keys::PRODUCTNAME);
            for (int i = 0; i < 5; ++i)
                d.brandNames.append(BrandOf(i, ownName).name);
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
        // The operator places each target while the window is open, in the simulated
        // instrument's panel. The window blocks the main window only; yet it blocks every window
        // of the main window's family, a floating dock as well, so for that time the panel moves
        // into a window of its own at the screen's right edge, and the window goes into the room
        // left of it, so the panel hides none of its shapes.
        dlg->setWindowModality(Qt::WindowModal);
        QPointer<QDockWidget> panel =
            findChild<QDockWidget*>(QStringLiteral("SimulatedInstrumentDock"));
        QPointer<QWidget> content = panel && panel->isVisible() ? panel->widget() : nullptr;
        std::unique_ptr<QWidget> panelWindow;
        if (content) {
            panelWindow = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
            panelWindow->setObjectName(QStringLiteral("SimulatedInstrumentWindow"));
            panelWindow->setWindowTitle(panel->windowTitle());
            auto* layout = new QVBoxLayout(panelWindow.get());
            layout->setContentsMargins(0, 0, 0, 0);
            const QSize size = content->size();
            layout->addWidget(content);
            panel->hide();
            if (const QScreen* sc = screen()) {
                const QRect a = sc->availableGeometry();
                const int w = std::max(size.width(), content->minimumSizeHint().width());
                const int h = std::min(std::max(size.height(), 400), a.height() - 80);
                panelWindow->setGeometry(a.right() + 1 - w, a.top() + 40, w, h);
                dlg->adjustSize();
                const int room = panelWindow->x() - a.left();
                const int y = a.top() + std::max(0, (a.height() - dlg->height()) / 2 - 20);
                if (dlg->width() <= room) {
                    dlg->move(a.left() + (room - dlg->width()) / 2, y);
                } else {
                    // No room beside it (1366 pixels): the panel covers the live picture at the
                    // left rather than the buttons and shapes at the right.
                    dlg->move(std::max(a.left(), a.right() + 1 - dlg->width()), y);
                    panelWindow->move(a.left(), a.top() + 40);
                }
            }
            panelWindow->show();
        }
        dlg->exec();
        if (panelWindow && content && panel) {
            panel->setWidget(content);
            panel->show();
        }
        panelWindow.reset();
        disconnect(conn);
        delete dlg;
    };
    connect(Calibrate1, &QAction::triggered, this, [this] { session_.Calibrate1Click(); });
    connect(Verify1, &QAction::triggered, this, [this] { session_.Verify1Click(); });
    connect(VerifyScale1, &QAction::triggered, this, [this] { session_.VerifyLinearity1Click(); });
}

}  // namespace qp
