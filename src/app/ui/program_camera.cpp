/*
 * Installs the session camera on the main window's session and switches on the simulated
 * instrument's automatic operator. It feeds the camera flute images from the settings window and
 * docks the simulated panel, whose labels follow language changes. The camera and the dock are
 * returned together.
 */
#include "app/ui/program_camera.h"

#include <QDockWidget>

#include "app/session_camera.h"
#include "app/ui/main_window.h"
#include "app/ui/settings_dialog.h"
#include "device/ui/simulated_panel.h"

namespace qp {

ProgramCamera installProgramCamera(TFrmMain& w) {
    // The key CAMERA chooses between the instrument's camera and the simulated instrument.
    SessionCamera& camera = SessionCamera::install(w.session());
    camera.simulated().setAutoOperator(true);
    // The flute images are read from the settings window at each call.
    camera.fluteImgs = [&w] { return w.FrmSettings->FluteImgs(); };
    QDockWidget* dock = addSimulatedInstrumentDock(&w, camera.simulated(), camera.selector());
    QObject::connect(&w.session(), &MeasurementSession::languageChanged, dock,
                     [dock] { relabelSimulatedInstrumentDock(dock); });
    return {camera, dock};
}

}  // namespace qp
