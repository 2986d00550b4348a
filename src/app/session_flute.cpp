// Single-face flute mode as the session runs it: result grid and the analysis of dbmp.

#include "app/session.h"

namespace qp {

void MeasurementSession::InitSFGrid(bool all) {
    initSFStatistics(all);
    emit gridsChanged();
    RedrawResImg();
}

void MeasurementSession::AnalyzeSingleFaced() {
    capcreasetype = creasetype;
    CapActCR = ActCR;
    OldCrease = *ActCR;
    ClearRilloxMess(*ActCR);
}

}  // namespace qp
