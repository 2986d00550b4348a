// The result display shared by the flute, crease and roll modes: one branch per mode, each in
// its mode's session file.

#include "app/session.h"

namespace qp {

void MeasurementSession::ShowCorrugatedCreasingResult(TRilloxMess& r, int redraw) {
    if (isRollMode(capcreasetype)) {
        ShowRollResult(r, redraw);
        return;
    }
}

}  // namespace qp
