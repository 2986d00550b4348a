// Statistics series of the modes as the session drives them: the add operations after each
// analysis, the buttons of the result pages and the restarts of the grid initialisations. The
// series themselves are the engine's TStatistics.

#include "app/session.h"
#include "core/language.h"
#include "core/language_texts.h"

namespace qp {

namespace {

// The series as the operator knows it: the caption of its result page.
QString seriesName(TCREASETYPE mode) {
    // Roll modes, bead and every other mode share the caption of MAINPANEL entry 5.
    switch (mode) {
        case CR_WASHBOARD:
            return LanguageText(sec::MAINPANEL, 2);
        case CR_FLUTE:
            return LanguageText(sec::MAINPANEL, 3);
        case CR_CREASE:
            return LanguageText(sec::MAINPANEL, 4);
        default:
            return LanguageText(sec::MAINPANEL, 5);
    }
}

}  // namespace

bool MeasurementSession::mayDiscardSeries(TCREASETYPE mode) {
    // The command line holds no series an operator built by hand.
    if (headless) return true;
    // For one mode, the question is asked only when the page exists, is unsaved and holds entries.
    // The operator's answer is returned.
    if (mode != CR_BEAD) {
        const TStatPage* p = stats.pageOf(mode);
        const std::int32_t n = stats.storedCount(mode);
        if (!p || !p->unsaved || n == 0) return true;
        return prompts().question(MessageText(txt::SeriesUnsavedClear).arg(seriesName(mode)).arg(n),
                                  QStringLiteral("QUALIPROF"));
    }
    // CR_BEAD stands for leaving the program: one question covers all four series. A yes is
    // remembered so later calls pass without asking, while a no is asked again next time.
    if (discardConfirmed_) return true;
    QStringList names;
    for (TCREASETYPE m : {CR_WASHBOARD, CR_FLUTE, CR_CREASE, CR_ROLL})
        if (stats.pageOf(m)->unsaved && stats.storedCount(m) > 0) names << seriesName(m);
    if (names.isEmpty()) return true;
    discardConfirmed_ = prompts().question(
        MessageText(txt::SeriesUnsavedExit).arg(names.join(QStringLiteral(", "))),
        QStringLiteral("QUALIPROF"));
    return discardConfirmed_;
}

void MeasurementSession::StatOff() {
    stats.StatOff();
    emit statisticsChanged();
}

bool MeasurementSession::addCurrentMeasurement(TStatistics& series, TCREASETYPE mode) const {
    const TUnitFormat f = unitFormat();
    // The return value says whether the series took the value. Modes outside this switch add
    // nothing.
    switch (mode) {
        case CR_WASHBOARD:
            // A scan without a line has no value; its 0 would read as a flat liner.
            if (!WBEMeasured) return false;
            series.WBEAddStatistik(WBEValue, f);
            return true;
        case CR_FLUTE:
            // The flute series is given the session's current creasetype, not `mode`.
            return series.SFAddStatistik(creasetype, *ActCR, GRillox, f);
        case CR_CREASE:
            return series.AddStatistik(*ActCR, GRillox, f);
        case CR_ROLL:
        case CR_ROLLP:
        case CR_ROLLBS:
            // All three roll modes go to the roll series with the current creasetype and GSLine.
            return series.RollAddStatistik(creasetype, *ActCR, GRillox, GSLine, f);
        default:
            return false;
    }
}

// ---- washboard ------------------------------------------------------------------------------

void MeasurementSession::WBEAddStatistik() {
    // Whether the value was taken is not checked; the signal is sent either way.
    addCurrentMeasurement(stats, CR_WASHBOARD);
    emit statisticsChanged();
}

void MeasurementSession::WBEStatbtnClick() {
    stats.WBEStatbtnClick(WBEValue, unitFormat());
    emit statisticsChanged();
}

void MeasurementSession::WBEDelbtnClick() {
    stats.WBEDelbtnClick(unitFormat());
    emit statisticsChanged();
}

void MeasurementSession::WBEClearbtnClick() {
    // The series is cleared only after the discard check. A refusal leaves it untouched and sends
    // no signal.
    if (!mayDiscardSeries(CR_WASHBOARD)) return;
    stats.WBEClearbtnClick(unitFormat());
    emit statisticsChanged();
}

void MeasurementSession::WBEStatGridSelect(int row) {
    // Only the selected row is stored; no signal follows.
    stats.WBEStatRow = row;
}

// ---- single-face flute ----------------------------------------------------------------------

void MeasurementSession::SFAddStatistik() {
    addCurrentMeasurement(stats, CR_FLUTE);
    emit statisticsChanged();
}

void MeasurementSession::SFStatbtnClick() {
    // The result image is redrawn only when the engine reports a change.
    const bool redraw = stats.SFStatbtnClick(creasetype, *ActCR, GRillox, unitFormat());
    emit statisticsChanged();
    if (redraw) RedrawResImg();
}

void MeasurementSession::RemoveSFStat() {
    const bool removed = stats.RemoveSFStat(unitFormat());
    emit statisticsChanged();
    if (removed) RedrawResImg();
}

void MeasurementSession::NewSFStatbtnClick() {
    // A refusal in the discard check leaves the flute series and the image as they are.
    if (!mayDiscardSeries(CR_FLUTE)) return;
    stats.NewSFStatbtnClick();
    emit statisticsChanged();
    RedrawResImg();
}

void MeasurementSession::initSFStatistics(bool all) {
    stats.InitStatHeaders();
    // With `all` false only the headers are set again. With true, rows 1 to 3 are cleared, the
    // series is reinitialised and the OldCrease record is cleared.
    if (all) {
        for (int r = 1; r <= 3; ++r)
            stats.SFStat.clearRow(r);
        stats.InitSFStat();
        ClearRilloxMess(OldCrease);
    }
    emit statisticsChanged();
}

// ---- crease ---------------------------------------------------------------------------------

void MeasurementSession::AddStatistik() {
    addCurrentMeasurement(stats, CR_CREASE);
    emit statisticsChanged();
}

void MeasurementSession::StatbtnClick() {
    stats.StatbtnClick(*ActCR, GRillox, unitFormat());
    emit statisticsChanged();
}

void MeasurementSession::RemoveStat() {
    const bool removed = stats.RemoveStat(*ActCR, unitFormat());
    emit statisticsChanged();
    if (removed) RedrawResImg();
}

void MeasurementSession::NewStatbtnClick() {
    if (!mayDiscardSeries(CR_CREASE)) return;
    stats.NewStatbtnClick();
    emit statisticsChanged();
    RedrawResImg();
}

void MeasurementSession::initCreaseStatistics(bool all) {
    stats.InitStatHeaders();
    if (all) {
        // Crease clears every row after row 0 of the setup grid, however many there are.
        for (int r = 1; r < stats.SetupStat.rowCount(); ++r)
            stats.SetupStat.clearRow(r);
        stats.InitStatistic(true);
        ClearRilloxMess(OldCrease);
    }
    emit statisticsChanged();
}

// ---- corrugating roll -----------------------------------------------------------------------

void MeasurementSession::RollAddStatistik() {
    // The current creasetype decides the series, so each roll mode adds to the roll statistics.
    addCurrentMeasurement(stats, creasetype);
    emit statisticsChanged();
}

void MeasurementSession::RollStatbtnClick() {
    const bool redraw = stats.RollStatbtnClick(creasetype, *ActCR, GRillox, GSLine, unitFormat());
    emit statisticsChanged();
    if (redraw) RedrawResImg();
}

void MeasurementSession::RemoveRollStat() {
    const bool removed = stats.RemoveRollStat(unitFormat());
    emit statisticsChanged();
    if (removed) RedrawResImg();
}

void MeasurementSession::NewRollStatbtnClick() {
    // The CR_ROLL check covers the roll page whichever roll mode is active.
    if (mayDiscardSeries(CR_ROLL)) restartRollSeries();
}

void MeasurementSession::restartRollSeries() {
    // The engine's series restarts first and the grid second. The record is then marked cleared
    // before the signal and the redraw, so both see it cleared.
    stats.NewRollStatbtnClick();
    InitRollGrid(false);
    // The measurement shown was counted in the old series; it cannot be added again.
    ActCR->cleared = true;
    emit statisticsChanged();
    RedrawResImg();
}

void MeasurementSession::initRollStatistics(bool all) {
    stats.InitStatHeaders();
    if (all) {
        for (int r = 1; r <= 3; ++r)
            stats.RollStat.clearRow(r);
        stats.InitRollStat();
        ClearRilloxMess(OldCrease);
    }
    emit statisticsChanged();
}

// ---- all ------------------------------------------------------------------------------------

void MeasurementSession::StatisticsUnitsChanged() {
    // A unit change re-texts all series with the new format.
    stats.Retext(unitFormat());
    emit statisticsChanged();
}

}  // namespace qp
