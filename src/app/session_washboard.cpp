// Washboard mode as the session runs it: the analysis of the long profile into WBEValue and the
// WBE label.

#include "app/session.h"

namespace qp {

void MeasurementSession::AnalyzeWaschbrett(LongLineArray& aLine, LongLineArray& sLine,
                                           TScanValues& v) {
    capcreasetype = creasetype;
    CapActCR = ActCR;
    ClearRilloxMess(*ActCR);
}

void MeasurementSession::ShowWBEValue() {
    view.WBELabel = QString::number(WBEValue, 'f', digits);
}

}  // namespace qp
