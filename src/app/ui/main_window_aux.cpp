// The main window's auxiliary windows: about, manuals, full screen, the debug scan view and
// Connect.

#include <QAction>

#include "app/ui/about_window.h"
#include "app/ui/full_screen.h"
#include "app/ui/help_window.h"
#include "app/ui/main_window.h"
#include "app/ui/scan_view.h"
#include "modes/crease.h"

namespace qp {

void TFrmMain::buildAuxWindows() {
    PartnerAboutFrm = new TAboutFrm(partnerBranding(), session_, this);
    PartnerAboutFrm->setObjectName("PartnerAboutFrm");
    AboutFrm = new TAboutFrm(makerBranding(), session_, this);
    // A window of its own beside the main window; it does not keep the program running.
    FrmHelp = new TFrmHelp(this);
    FrmHelp->setAttribute(Qt::WA_QuitOnClose, false);
    FrmFullScreen = new TFrmFullScreen(this);
    // The debug scan view: the crease extraction hands its picture over while debugging.
    auto* scanView = new TFrmScanView(this);
    texts_.custom(scanView, [scanView] { scanView->SetLanguage(); });
    SetScanViewSink([scanView](const QImage& view) {
        scanView->setImage(view);
        scanView->exec();
    });
    connect(scanView, &QObject::destroyed, [] { SetScanViewSink({}); });

    connect(Info1, &QAction::triggered, this, &TFrmMain::Info1Click);
    connect(Manual1, &QAction::triggered, this, &TFrmMain::Manual1Click);
    connect(RollManual1, &QAction::triggered, this, &TFrmMain::ROLLManual1Click);
    connect(FullScreen, &QAction::triggered, this, &TFrmMain::FullScreenClick);
    connect(Connect1, &QAction::triggered, this, &TFrmMain::Connect1Click);
}

void TFrmMain::Info1Click() {
    (session_.Brand == 1 ? PartnerAboutFrm : AboutFrm)->exec();
}

void TFrmMain::Manual1Click() {
    FrmHelp->Navigate(session_.ManualFile(false));
    FrmHelp->show();
    FrmHelp->raise();
    FrmHelp->activateWindow();
}

void TFrmMain::ROLLManual1Click() {
    FrmHelp->Navigate(session_.ManualFile(true));
    FrmHelp->show();
    FrmHelp->raise();
    FrmHelp->activateWindow();
}

void TFrmMain::FullScreenClick() {
    FrmFullScreen->setImage(session_.FullScreenImage());
    FrmFullScreen->setWindowState(Qt::WindowMaximized);
    FrmFullScreen->showMaximized();
    FrmFullScreen->exec();
}

void TFrmMain::Connect1Click() {
    session_.Connect1Click();
}

}  // namespace qp
