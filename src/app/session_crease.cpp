// Crease and embossing modes as the session runs them: result grid, the crease analysis of the
// long profile, and the embossing view of a capture.

#include "app/session.h"

namespace qp {

void MeasurementSession::InitSetupGrid(bool all) {
    initCreaseStatistics(all);
    emit gridsChanged();
    RedrawResImg();
}

void MeasurementSession::AnalyzeCrease(LongLineArray& line, std::int32_t length, long double m,
                                       long double c) {
    capcreasetype = creasetype;
    CapActCR = ActCR;
    OldCrease = *ActCR;
    ClearRilloxMess(*ActCR);
}

void MeasurementSession::ShowEmbossingImage() {
    // Nothing is analysed: the capture is shown as it is and measured by hand.
    showAnalysisImage();
}

}  // namespace qp
