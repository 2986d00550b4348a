// Embossing mode as the session runs it: the capture is shown without analysis and measured by
// a drag on the image.

#include "app/session.h"
#include "modes/embossing.h"
#include "modes/profile_overlay.h"

namespace qp {

void MeasurementSession::ShowEmbossingImage() {
    // Nothing is analysed: the capture is shown as it is and measured by hand.
    showAnalysisImage();
}

void MeasurementSession::EmbossingDrag(TPoint press, TPoint release) {
    SetEmbossing(*ActCR, press, release);
    CapActCR = ActCR;
    stats.measured(CR_EMBOSSING, true);
    DrawCapturedResult();
}

QString MeasurementSession::EmbossingLabelText(const TRilloxMess& rec) const {
    return EmbossingHeightText(rec, ImgCalibration, unitFormat());
}

void MeasurementSession::DrawCapturedResult() {
    AnalyseImg = dbmp.copy();
    if (!CapActCR->cleared)
        DrawCreaseAnalysisResult(AnalyseImg, CapActCR, capcreasetype, DebugOn, false, false, 1,
                                 ImgCalibration, unitFormat());
    emit imageChanged();
}

}  // namespace qp
