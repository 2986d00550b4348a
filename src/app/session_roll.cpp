// Corrugating-roll modes as the session runs them: the roll type list at start, the result grid,
// the analysis of dbmp and its display, the roll list of the roll page.

#include <QPainter>

#include "app/session.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/numbers.h"
#include "core/profile.h"
#include "core/settings_keys.h"
#include "modes/roll.h"
#include "results/result_labels.h"
#include "results/roll_picture.h"
#include "results/roll_wear.h"

namespace qp {

namespace {}  // namespace

void MeasurementSession::InitRollGrid(bool all) {
    GridTable& g = roll.RollGrid;
    FluteGridCaptions(g, Units);
    g.clearColumn(1, 1);
    roll.shownHeightPx = roll.shownPitchPx = 0;
    initRollStatistics(all);
    emit gridsChanged();
    RedrawResImg();
}

void MeasurementSession::LoadRollTypes() {
    roll.types.LoadMTypeList(rollTypeListPath(HomeDir));
    roll.types.ActMType = -1;
    RollTypesChanged();
}

void MeasurementSession::RollTypesChanged() {
    roll.types.ActMType = -1;
    roll.RollList = roll.types.rollListEntries();
    roll.RollListIndex = 0;
    emit viewChanged();
}

void MeasurementSession::RollListSelect(int index) {
    if (index < 0 || index >= roll.RollList.size()) index = 0;
    // Another roll type starts another series: its unsaved values are asked about first, and
    // a No keeps the type in force.
    if (!mayDiscardSeries(CR_ROLL)) {
        emit viewChanged();
        return;
    }
    roll.RollListIndex = index;
    // "NONE" (or an ID the list no longer holds) leaves no roll type selected.
    if (index == 0 || !roll.types.FindMType(roll.RollList[index])) roll.types.ActMType = -1;
    const TRoll* t = roll.types.selected();
    stats.RollPositions = t ? t->MPosCount : -1;
    // A new roll series for the chosen type.
    StatOff();
    restartRollSeries();
    // The shown height is judged against the chosen type's limits.
    writeRollGrid();
    emit gridsChanged();
    emit viewChanged();
}

void MeasurementSession::AnalyzeRoll() {
    capcreasetype = creasetype;
    CapActCR = ActCR;
    OldCrease = *ActCR;
    ClearRilloxMess(*ActCR);
    setProgress(0);
    setProgressColor(QColor(Qt::blue));

    roll.found = false;
    roll.reason = LanguageText(txt::RollNotAnalysed);
    roll.edge.fill(0);
    if (!DebugOn ||
        prompts().question(LanguageText(txt::AnalyzeTitle), LanguageText(txt::AnalyzeQuestion))) {
        // The roll height slope is read at every analysis, so a calibration takes effect at once.
        ImgCalibration.ROLLSLOPE = readInt(IniFile(cf_inifile), keys::ROLLSLOPE) / 10000.0;
        TRollRect rect;
        rect.Left = 20;
        rect.Top = 10;
        rect.Right = dbmp.width() - 21;
        const TRollResult res = GetRoll(dbmp, rect, 0, rollGLF(creasetype), ImgCalibration.TOOLCAL,
                                        ImgCalibration.ROLLSLOPE, *ActCR);
        roll.found = res.found;
        roll.reason = res.reason;
        roll.edge = res.edge;
    }

    AnalyseImg = dbmp.copy();
    if (roll.found) DrawRollAnalyseResult(AnalyseImg, *CapActCR, 1);
    emit imageChanged();
    ShowCorrugatedCreasingResult();
    stats.measured(creasetype, roll.found);
    if (roll.found && stats.RollStatActive) RollAddStatistik();
    RedrawResImg();
    setProgress(100);
    setProgressColor(QColor(Qt::black));
}

void MeasurementSession::ShowRollResult(TRilloxMess& r, int redraw) {
    // The grid is relabelled and the picture drawn while GRillox still holds the previous
    // values, so the series' copy of the picture rows follows the previous height's scale.
    InitRollGrid(false);
    if (!roll.found) {
        GRillox.height = 0;
        GRillox.beadwidth = 0;
        GRillox.beadwidth2 = 0;
        // The cells stay empty; the roll page says why beside them (roll.reason).
        emit gridsChanged();
        return;
    }
    GRillox.height = double(GetDepth(ImgCalibration, true, r.h));
    roll.shownHeightPx = GRillox.height;
    if (r.w > 0) {
        GRillox.beadwidth = GetWidth(ImgCalibration, r.w);
        roll.shownPitchPx = GRillox.beadwidth;
        const double mmPitch = ImgCalibration.PixelPerInch != 0
                                   ? GRillox.beadwidth * 25.4 / ImgCalibration.PixelPerInch
                                   : 0;
        GRillox.beadwidth2 = mmPitch != 0 ? 1000 / mmPitch : 0;
    } else {
        // No pitch: the previous one must not reach the series or a report.
        GRillox.beadwidth = 0;
        GRillox.beadwidth2 = 0;
    }
    writeRollGrid();
    (void)redraw;
    emit gridsChanged();
}

void MeasurementSession::writeRollGrid() {
    GridTable& g = roll.RollGrid;
    const TUnitFormat fmt = unitFormat();
    FluteGridCaptions(g, Units);
    g.clearColumn(1, 1);
    if (roll.shownHeightPx > 0) {
        g.setText(1, 1, fmt.StrUnits(roll.shownHeightPx));
        const TRoll* t = roll.types.selected();
        g.setMark(1, 1,
                  t ? RollWearColour(RollWearOfPixels(*t, roll.shownHeightPx, fmt)) : QColor());
    }
    if (roll.shownPitchPx > 0) {
        g.setText(1, 2, fmt.StrUnits(roll.shownPitchPx));
        const double mm = fmt.Valmm(roll.shownPitchPx);
        g.setText(1, 3, fmt.StrPerMeter(mm != 0 ? 1000 / mm : 0));
    }
}

std::vector<QColor> MeasurementSession::rollWearColours() const {
    const TRoll* t = roll.types.selected();
    if (!t) return {};
    return RollSeriesWearColours(*t, stats.RollStatData, stats.RollStatCount, unitFormat());
}

void MeasurementSession::ShowRoll() {
    if (MyResImg.isNull()) return;
    // A roll analysis that found nothing leaves the record cleared: no picture. A flute result
    // still held in the record is drawn as a roll picture, as the mode button leaves it.
    if (GCRMessPos.cleared) return;
    TRollPictureInput in;
    in.cur = &GCRMessPos;
    in.old = &OldCrease;
    in.height = GRillox.height;
    in.pitch = GRillox.beadwidth;
    in.PixelPerInch = ImgCalibration.PixelPerInch;
    in.ZFaktor = ImgCalibration.ZFaktor;
    in.TOOLCAL = ImgCalibration.TOOLCAL;
    in.CImgf = GetCImgf();
    in.HistOn = HistOn;
    in.format = unitFormat();
    const TImgCalibration& cal = ImgCalibration;
    in.depth = [&cal](double v) { return double(GetDepth(cal, true, v)); };
    qp::ShowRoll(MyResImg, in, GSLine, [this](QImage& canvas, double base, double step) {
        QPainter p(&canvas);
        ClearResImg(p, base, step);
    });
}

}  // namespace qp
