// Washboard mode as the session runs it: the analysis of the long profile into WBEValue and the
// WBE label.

#include "app/session.h"
#include "core/inifile.h"
#include "core/numbers.h"
#include "core/settings_keys.h"
#include "modes/washboard.h"

namespace qp {

void MeasurementSession::AnalyzeWaschbrett(LongLineArray& aLine, LongLineArray& sLine,
                                           TScanValues& v) {
    setProgress(0);
    capcreasetype = creasetype;
    CapActCR = ActCR;
    // The washboard result is WBEValue; the record stays cleared in this mode.
    ClearRilloxMess(*ActCR);

    const std::int32_t w = readInt(IniFile(cf_inifile), keys::WBOFFSET);
    long double raw = 0;
    if (NewWBE) {
        double freq = 0, amp = 0;
        raw = CalcWashbrettHSeg(dbmp, aLine, sLine, v.L, sina, cosa, freq, amp);
    } else {
        raw = CalcWashbrett(aLine, v.L, v.m, v.c, v.kx, v.ky, v.kr);
    }
    WBEValue = WBEFromRaw(ImgCalibration, raw, w);
    ShowWBEValue();
    if (stats.WBEStatActive) WBEAddStatistik();

    // The view shows the analysis image with the base line at column 640 150 rows from the top.
    showAnalysisImage();
    emit verticalScrollRequested(int(roundEven((640 * v.m + v.c) / 10 - 150)));
    setProgress(100);
}

void MeasurementSession::ShowWBEValue() {
    view.WBELabel = unitFormat().StrUnitsMM(WBEValue);
    emit viewChanged();
}

}  // namespace qp
