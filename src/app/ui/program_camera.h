#pragma once
// The camera of the program's main window: the instrument's camera when it is attached, else the
// simulated instrument, whose panel is docked beside the window and follows the language. The
// program and the screenshot tool set the window up the same way.

class QDockWidget;

namespace qp {

class SessionCamera;
class TFrmMain;

struct ProgramCamera {
    SessionCamera& camera;
    QDockWidget* dock;
};

ProgramCamera installProgramCamera(TFrmMain& w);

}  // namespace qp
