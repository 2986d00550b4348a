// Exit and the close protocol: series holding measurements that were neither reported nor
// exported are asked about first; a close is refused while the camera streams and retried by
// the window's 500 ms close timer until the camera has stopped.

#include "app/poll_wait.h"
#include "app/session.h"

namespace qp {

void MeasurementSession::Exit1Click() {
    // Series nobody reported or exported are asked about before anything stops.
    if (!mayDiscardSeries(CR_BEAD)) return;
    AppActive = false;
    ++refreshSerial_;  // a Refresh still waiting for the button must not restart the camera
    camera().setVideoStatus(videostatus::Idle);
    if (camera().exists()) camera().stopPreview();
    // The window closes once the camera reports the preview stopped; one that never does must
    // not keep the program from ending.
    whenDoneOrTimeout(
        this, [this] { return !camera().exists() || !camera().previewing(); }, 5000,
        [this] { emit closeRequested(); });
}

bool MeasurementSession::FormCloseQuery() {
    if (!mayDiscardSeries(CR_BEAD)) {
        setCloseTimer(false);
        return false;
    }
    if (camera().VideoStatus() >= videostatus::Live) {
        camera().setVideoStatus(videostatus::Idle);
        setCloseTimer(true);
        return false;
    }
    setCloseTimer(false);
    return true;
}

void MeasurementSession::FormClose() {
    AppActive = false;
    ++refreshSerial_;
    if (bmpfree) {
        bmpfree = false;
        ibmp = QImage();
        pbmp = QImage();
        dbmp = QImage();
        MyResImg = QImage();
    }
}

}  // namespace qp
