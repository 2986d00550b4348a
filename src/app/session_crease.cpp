// Crease mode as the session runs it: result grid and the crease analysis of the long profile.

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

}  // namespace qp
