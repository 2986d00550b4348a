// Corrugating-roll modes as the session runs them: result grid and the analysis of dbmp.

#include "app/session.h"

namespace qp {

void MeasurementSession::InitRollGrid(bool all) {
    initRollStatistics(all);
    emit gridsChanged();
    RedrawResImg();
}

void MeasurementSession::AnalyzeRoll() {
    capcreasetype = creasetype;
    CapActCR = ActCR;
    OldCrease = *ActCR;
    ClearRilloxMess(*ActCR);
}

}  // namespace qp
