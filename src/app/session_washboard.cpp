// Washboard mode as the session runs it: the analysis of the long profile into WBEValue and the
// WBE label.

#include "app/session.h"
#include "core/inifile.h"
#include "core/line_check.h"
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

    // A scan without a measurable line gives no value rather than the 0 of a flat liner.
    const std::int32_t first = NewWBE ? 100 : 512, last = NewWBE ? v.L - 1 : v.L - 512;
    const QString problem = ScanLineProblem(
        ibmp, std::span(aLine).first(size_t(std::clamp(v.L, 0, std::int32_t(aLine.size())))), first,
        last);
    if (!problem.isEmpty()) {
        WBEValue = 0;
        WBEMeasured = false;
        ShowWBEValue();
        setNoResult(problem);
        showAnalysisImage();
        setProgress(100);
        return;
    }

    const std::int32_t w = readInt(IniFile(cf_inifile), keys::WBOFFSET);
    long double raw = 0;
    if (NewWBE) {
        double freq = 0, amp = 0;
        raw = CalcWashbrettHSeg(dbmp, aLine, sLine, v.L, sina, cosa, freq, amp);
    } else {
        raw = CalcWashbrett(aLine, v.L, v.m, v.c, v.kx, v.ky, v.kr);
    }
    WBEValue = WBEFromRaw(ImgCalibration, raw, w);
    WBEMeasured = true;
    ShowWBEValue();
    stats.measured(CR_WASHBOARD, WBEMeasured);
    if (stats.WBEStatActive) WBEAddStatistik();

    // The view shows the analysis image with the base line at column 640 150 rows from the top.
    showAnalysisImage();
    emit verticalScrollRequested(int(roundEven((640 * v.m + v.c) / 10 - 150)));
    setProgress(100);
}

void MeasurementSession::ShowWBEValue() {
    // Nothing measured shows the empty text, which the box shows as "---".
    view.WBELabel = WBEMeasured ? unitFormat().StrUnitsMM(WBEValue) : QString();
    emit viewChanged();
}

}  // namespace qp
