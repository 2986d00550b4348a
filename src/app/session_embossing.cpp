// Embossing mode as the session runs it: the capture is shown without analysis and measured by
// a drag on the image.

#include "app/session.h"
#include "core/profile.h"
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
    DrawCapturedResult();
}

QString MeasurementSession::EmbossingLabelText(const TRilloxMess& rec) const {
    // Half a pixel is added so that a click without moving shows the resolution of a drag.
    return unitFormat().StrUnitsMM(GetHeight(ImgCalibration, rec.h + 0.5)).trimmed();
}

void MeasurementSession::DrawCapturedResult() {
    AnalyseImg = dbmp.copy();
    if (!CapActCR->cleared) {
        DrawProfileOverlay(AnalyseImg, CapActCR->aLine, 1);
        if (capcreasetype == CR_EMBOSSING)
            DrawEmbossingLabel(AnalyseImg, *CapActCR, 1, EmbossingLabelText(*CapActCR));
    }
    emit imageChanged();
}

}  // namespace qp
