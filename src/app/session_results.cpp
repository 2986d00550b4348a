// The result of the captured record into the grid of its mode: one function per mode, in that
// mode's session file.

#include "app/session.h"

namespace qp {

void MeasurementSession::ShowCorrugatedCreasingResult() {
    switch (capcreasetype) {
        case CR_CREASE:
            ShowCreaseResult();
            break;
        default:
            // The flute and roll results are written by their own modes.
            break;
    }
}

}  // namespace qp
