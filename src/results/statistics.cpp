/*
 * Keeps four measurement series: washboard, single-face flute, crease (shared with embossing) and
 * corrugating roll. Each series has running accumulators, stored values, a result grid and a
 * TStatPage holding whether the shown measurement can be added, unsaved and simulated state, count
 * text and delete enabling. measured() must run when a measurement is shown, since the button
 * handlers add only when that page says Addable. A button press toggles the series' active flag
 * and adds only on activation. Adding feeds AddAV with the count before the value, stores the
 * value, then rewrites the grid. Removing rebuilds the accumulators from the values that remain.
 */
#include "results/statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/limits.h"
#include "core/numeric.h"
#include "core/profile.h"
#include "results/result_labels.h"

namespace qp {

namespace {

// NaN marks a washboard row with no exact value; it is tested with isnan, because NaN never
// compares equal.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// ---- accumulator ------------------------------------------------------------------------------

void TStatAcc::add(double x, std::int32_t n) {
    // n is the count before x; callers increment their own count afterwards, and AddAV's returned
    // count is ignored here.
    AddAV(AV, Std, Max, Min, n, x);
}

// Std is scaled by k squared, as it holds squared values. Rescale passes k·k for cavity, so its
// Std gets k to the fourth.
void TStatAcc::scale(double k) {
    AV *= k;
    Max *= k;
    Min *= k;
    Std *= k * k;
}

namespace {

// One value has no spread: its deviation is shown as nothing, not as 0.000.
template <class Format>
QString deviationText(const TUnitFormat& f, Format format, const TStatAcc& a, std::int32_t n) {
    // With fewer than two values the cell stays empty; format is one of the TUnitFormat text
    // members, chosen per row.
    return n < 2 ? QString() : (f.*format)(a.deviation(n));
}

}  // namespace

double TStatAcc::deviation(std::int32_t n) const {
    return GetStd(AV, Std, n);
}

// ---- mark rules ----------------------------------------------------------------------------

bool WBEAboveLimit(const QString& value, const QString& ref, const QString& tol) {
    // A blank value or reference never marks. "0.21" against reference "0.15" and tolerance "0.05"
    // compares 0.21 with 0.20 at two decimals and marks.
    if (ref.trimmed().isEmpty() || value.trimmed().isEmpty()) return false;
    return CompareShown(GetVal(value), GetVal(ref) + GetVal(tol), ShownDecimals(value)) > 0;
}

// ---- construction and all series ------------------------------------------------------------

void TStatistics::Rescale(double k) {
    // A factor of 0, below 0 or NaN, or exactly 1, changes nothing. Washboard rows without a value
    // stay NaN.
    if (!(k > 0) || k == 1) return;
    for (double& v : WBERowValues)
        if (!std::isnan(v)) v *= k;
    for (TStatAcc* a :
         {&WBEStat, &SFHStat, &SFPStat, &HStat, &WStat, &W2Stat, &SStat, &RollHStat, &RollPStat})
        a->scale(k);
    CStat.scale(k * k);
    for (std::vector<TFlute>* data : {&SFStatData, &RollStatData})
        for (TFlute& d : *data) {
            d.height *= k;
            d.pitch *= k;
        }
    for (TCreaseStat& d : StatData) {
        d.h *= k;
        d.w *= k;
        d.w2 *= k;
        d.s *= k;
        d.c *= k * k;
    }
}

// The stored-value vectors get their fixed slot counts here. Each washboard list row starts
// without a value, and the header row of every result grid is written once.
TStatistics::TStatistics()
    : WBEStatGrid(1, kWBEListRows),
      WBEStatResGrid(4, 2, 0, 1),
      SFStatData(kStatSlots),
      SFStat(4, 4, 0, 1),
      StatData(kStatSlots),
      SetupStat(4, 6, 0, 1),
      RollStatData(kStatSlots),
      RollLines(kRollLineCount),
      RollStat(4, 4, 0, 1),
      WBERowValues(kWBEListRows, kNoValue) {
    InitStatHeaders();
}

// Every series is switched off, not just the one whose button was pressed.
void TStatistics::StatOff() {
    WBEStatActive = false;
    SFStatActive = false;
    StatActive = false;
    RollStatActive = false;
}

TStatPage* TStatistics::pageOf(TCREASETYPE mode) {
    // Reuses the const overload; the const_cast is sound because *this is non-const here.
    return const_cast<TStatPage*>(std::as_const(*this).pageOf(mode));
}

// Embossing shares the crease page, and the three roll modes share one page; other modes have
// none.
const TStatPage* TStatistics::pageOf(TCREASETYPE mode) const {
    switch (mode) {
        case CR_WASHBOARD:
            return &wbePage;
        case CR_FLUTE:
            return &sfPage;
        case CR_CREASE:
        case CR_EMBOSSING:
            return &creasePage;
        case CR_ROLL:
        case CR_ROLLP:
        case CR_ROLLBS:
            return &rollPage;
        default:
            return nullptr;
    }
}

bool* TStatistics::activeOf(TCREASETYPE mode) {
    switch (mode) {
        case CR_WASHBOARD:
            return &WBEStatActive;
        case CR_FLUTE:
            return &SFStatActive;
        case CR_CREASE:
        case CR_EMBOSSING:
            return &StatActive;
        case CR_ROLL:
        case CR_ROLLP:
        case CR_ROLLBS:
            return &RollStatActive;
        default:
            return nullptr;
    }
}

// A mode without a series gives 0.
std::int32_t TStatistics::storedCount(TCREASETYPE mode) const {
    switch (mode) {
        case CR_WASHBOARD:
            return WBEStatCount;
        case CR_FLUTE:
            return SFStatCount;
        case CR_CREASE:
        case CR_EMBOSSING:
            return StatDataCount;
        case CR_ROLL:
        case CR_ROLLP:
        case CR_ROLLBS:
            return RollStatCount;
        default:
            return 0;
    }
}

void TStatistics::measured(TCREASETYPE mode, bool found) {
    // An embossing height lives in the crease record but is no crease measurement.
    if (mode == CR_EMBOSSING) found = false;
    // A found result on the page's own mode makes it Addable; an unknown mode changes no page.
    if (TStatPage* p = pageOf(mode))
        p->shown = found ? ShownMeasurement::Addable : ShownMeasurement::NotAddable;
    // Flute and roll measurements exclude each other: showing one makes the other's shown
    // measurement not addable.
    if (mode == CR_FLUTE) rollPage.shown = ShownMeasurement::NotAddable;
    if (isRollMode(mode)) sfPage.shown = ShownMeasurement::NotAddable;
}

void TStatistics::saved(TCREASETYPE mode) {
    if (TStatPage* p = pageOf(mode)) p->unsaved = false;
}

bool TStatistics::anyUnsaved() const {
    return wbePage.unsaved || sfPage.unsaved || creasePage.unsaved || rollPage.unsaved;
}

// Only InSeries falls back to Addable, because the series that held it is gone. Addable and
// NotAddable stay as they are.
void TStatistics::restartPage(TStatPage& p) {
    p.unsaved = false;
    p.simulated = false;
    if (p.shown == ShownMeasurement::InSeries) p.shown = ShownMeasurement::Addable;
}

void TStatistics::addedTo(TStatPage& p) const {
    p.unsaved = true;
    // Once any added measurement was simulated, the page stays simulated until restarted.
    p.simulated = p.simulated || measuringSimulated;
    p.shown = ShownMeasurement::InSeries;
}

void TStatistics::InitStatHeaders() {
    // Columns 0 to 3 of row 0 take result texts 6 to 9.
    for (GridTable* g : {&WBEStatResGrid, &SFStat, &SetupStat, &RollStat})
        for (int c = 0; c < 4; ++c)
            g->setText(c, 0, MeasResultText(6 + c));
}

// Washboard rows are rewritten from their exact values; rows with NaN keep their text.
void TStatistics::Retext(const TUnitFormat& f) {
    for (int r = 0; r < WBEStatGrid.rowCount(); ++r) {
        const double v = r < int(WBERowValues.size()) ? WBERowValues[size_t(r)] : kNoValue;
        if (!std::isnan(v)) WBEStatGrid.setText(0, r, f.StrUnits(v));
    }
    MarkWBEList();
    // Only grids that show statistics are rewritten, so an emptied grid stays empty.
    const auto shown = [](const GridTable& g) { return !g.text(0, 1).isEmpty(); };
    if (shown(WBEStatResGrid)) WBEWriteStat(f);
    if (shown(SFStat)) WriteSFStatDim(f);
    if (shown(SetupStat)) WriteSetupStatDim(f);
    if (shown(RollStat)) WriteRollStatDim(f);
}

// ---- washboard ------------------------------------------------------------------------------

void TStatistics::WBEAddStatistik(double WBEValue, const TUnitFormat& f) {
    WBEStatCount = AddAV(WBEStat.AV, WBEStat.Std, WBEStat.Max, WBEStat.Min, WBEStatCount, WBEValue);
    // Rows are added until one lies below the newest value: with 5 values the list has at least 6
    // rows, and the value vector grows to match with NaN entries.
    while (WBEStatCount >= WBEStatGrid.rowCount()) {
        WBEStatGrid.setRowCount(WBEStatGrid.rowCount() + 1);
    }
    WBERowValues.resize(size_t(WBEStatGrid.rowCount()), kNoValue);
    const int row = WBEStatCount - 1;
    WBEStatGrid.setText(0, row, f.StrUnits(WBEValue));
    WBERowValues[size_t(row)] = WBEValue;
    wbePage.countLabel = QString::number(WBEStatCount);
    // The newest row becomes the selection, so a following delete removes it.
    WBEStatRow = row;
    addedTo(wbePage);
    WBEWriteStat(f);
    MarkWBEList();
}

void TStatistics::WBEStatbtnClick(double WBEValue, const TUnitFormat& f) {
    wbePage.note.clear();
    if (WBEStatActive) {
        WBEStatActive = false;
        return;
    }
    WBEStatActive = true;
    // Activation adds nothing for a zero value or a page that is not Addable. Deactivation returns
    // before any grid update.
    if (WBEValue != 0 && wbePage.shown == ShownMeasurement::Addable) WBEAddStatistik(WBEValue, f);
}

void TStatistics::WBEDelbtnClick(const TUnitFormat& f) {
    const int rows = WBEStatGrid.rowCount();
    const int sel = WBEStatRow;
    // No row selected or the selected row is empty: nothing to take away.
    if (sel < 0 || sel >= rows || WBEStatGrid.text(0, sel).trimmed().isEmpty()) {
        WBEWriteStat(f);
        return;
    }
    // The values fill the rows from the top, so the newest is the last one.
    if (sel == WBEStatCount - 1 && wbePage.shown == ShownMeasurement::InSeries)
        wbePage.shown = ShownMeasurement::Addable;
    // Rows below the deleted one move up by one, text and exact value together, and the last row
    // is emptied. Values a, b, c with row 1 selected become a, c, blank.
    for (int r = sel; r < rows - 1; ++r) {
        WBEStatGrid.setText(0, r, WBEStatGrid.text(0, r + 1));
        WBERowValues[size_t(r)] = WBERowValues[size_t(r + 1)];
    }
    WBEStatGrid.setText(0, rows - 1, QString());
    WBERowValues[size_t(rows - 1)] = kNoValue;
    rebuildWBEFromList(f);
    // The selection stays on the row that took the deleted one's place, while it holds a value.
    WBEStatRow = std::min(sel, WBEStatCount - 1);
    if (WBEStatCount == 0) WBEStatRow = -1;
}

void TStatistics::rebuildWBEFromList(const TUnitFormat& f) {
    WBEStat = TStatAcc{};
    WBEStatCount = 0;
    // The statistics are rebuilt from the values the rows stand for, never from their rounded
    // texts: a text read back and shown again in another unit would drift (0.185 -> 0.19).
    for (int r = 0; r < WBEStatGrid.rowCount(); ++r) {
        const QString t = WBEStatGrid.text(0, r);
        if (t.trimmed().isEmpty()) continue;
        double v = r < int(WBERowValues.size()) ? WBERowValues[size_t(r)] : kNoValue;
        // Only a row with text but no exact value is read back from its text, converted from the
        // display unit.
        if (std::isnan(v)) v = f.UnitsVal(GetVal(t));
        WBERowValues[size_t(r)] = v;
        WBEStatCount = AddAV(WBEStat.AV, WBEStat.Std, WBEStat.Max, WBEStat.Min, WBEStatCount, v);
    }
    wbePage.countLabel = QString::number(WBEStatCount);
    WBEWriteStat(f);
    MarkWBEList();
}

void TStatistics::WBEClearbtnClick(const TUnitFormat& f) {
    StatOff();
    for (int r = 0; r < WBEStatGrid.rowCount(); ++r)
        WBEStatGrid.clearRow(r);
    std::fill(WBERowValues.begin(), WBERowValues.end(), kNoValue);
    // "---" marks a series with no values, unlike "0".
    wbePage.countLabel = QStringLiteral("---");
    WBEStat = TStatAcc{};
    WBEStatCount = 0;
    WBEStatRow = -1;
    restartPage(wbePage);
    WBEWriteStat(f);
}

void TStatistics::WBEWriteStat(const TUnitFormat& f) {
    // An empty series shows empty cells: zeros would read as measurements.
    if (WBEStatCount == 0) {
        WBEStatResGrid.clearRow(1);
        return;
    }
    WBEStatResGrid.setText(0, 1, f.StrUnits(WBEStat.AV));
    WBEStatResGrid.setText(1, 1, f.StrUnits(WBEStat.Max));
    WBEStatResGrid.setText(2, 1, f.StrUnits(WBEStat.Min));
    // The deviation is written with StrUnits3, and only from two values on.
    WBEStatResGrid.setText(3, 1, deviationText(f, &TUnitFormat::StrUnits3, WBEStat, WBEStatCount));
}

void TStatistics::MarkWBEList() {
    for (int r = 0; r < WBEStatGrid.rowCount(); ++r)
        WBEStatGrid.setMark(0, r,
                            WBEAboveLimit(WBEStatGrid.text(0, r), WBERefText, WBETolText)
                                ? QColor(Qt::red)
                                : QColor());
}

// ---- single-face flute ----------------------------------------------------------------------

void TStatistics::writeFluteRows(GridTable& g, const TStatAcc& h, const TStatAcc& p, std::int32_t n,
                                 const TUnitFormat& f) {
    // Row 1 holds heights and row 2 pitches. Row 3 is cleared only here, for an empty series.
    if (n == 0) {
        for (int r = 1; r <= 3; ++r)
            g.clearRow(r);
        return;
    }
    int row = 1;
    for (const TStatAcc* a : {&h, &p}) {
        g.setText(0, row, f.StrUnits(a->AV));
        g.setText(1, row, f.StrUnits(a->Max));
        g.setText(2, row, f.StrUnits(a->Min));
        g.setText(3, row, deviationText(f, &TUnitFormat::StrUnits3, *a, n));
        ++row;
    }
    // Flutes per length of the mean pitch.
    const double pitchMm = f.Valmm(p.AV);
    // Flutes per metre from the mean pitch in mm: a mean pitch of 8 mm writes 125. With no
    // positive pitch, row 3 is not rewritten.
    if (pitchMm > 0) g.setText(0, 3, f.StrPerMeter(1000 / pitchMm));
}

bool TStatistics::SFAddStatistik(TCREASETYPE mode, const TRilloxMess& rec, const TRillox& r,
                                 const TUnitFormat& f) {
    bool added = false;
    // Only a flute measurement that was not cleared and has a height is added, and only up to
    // kStatStored values; otherwise only the grid is refreshed.
    if (mode == CR_FLUTE && !rec.cleared && r.height > 0 && SFStatCount < kStatStored) {
        SFStatData[size_t(SFStatCount)] = TFlute{r.height, r.beadwidth};
        SFHStat.add(r.height, SFStatCount);
        SFPStat.add(r.beadwidth, SFStatCount);
        ++SFStatCount;
        sfPage.countLabel = QString::number(SFStatCount);
        addedTo(sfPage);
        added = true;
    }
    WriteSFStatDim(f);
    // Delete is offered from two values on, matching RemoveSFStat, which always keeps at least
    // one.
    sfPage.deleteEnabled = SFStatCount > 1;
    return added;
}

// Returns true when the series was switched on and false when switched off.
bool TStatistics::SFStatbtnClick(TCREASETYPE mode, const TRilloxMess& rec, const TRillox& r,
                                 const TUnitFormat& f) {
    sfPage.note.clear();
    if (SFStatActive) {
        SFStatActive = false;
        return false;
    }
    SFStatActive = true;
    if (sfPage.shown == ShownMeasurement::Addable)
        SFAddStatistik(mode, rec, r, f);
    else
        WriteSFStatDim(f);
    return true;
}

// Only the newest value is removed, and only while the series is active. Three values rebuild the
// accumulators from the first two.
bool TStatistics::RemoveSFStat(const TUnitFormat& f) {
    if (!SFStatActive || SFStatCount <= 1) {
        WriteSFStatDim(f);
        return false;
    }
    SFHStat = TStatAcc{};
    SFPStat = TStatAcc{};
    const std::int32_t keep = SFStatCount - 1;
    for (std::int32_t i = 0; i < keep; ++i) {
        SFHStat.add(SFStatData[size_t(i)].height, i);
        SFPStat.add(SFStatData[size_t(i)].pitch, i);
    }
    SFStatData[size_t(keep)] = TFlute{};
    SFStatCount = keep;
    if (sfPage.shown == ShownMeasurement::InSeries) sfPage.shown = ShownMeasurement::Addable;
    sfPage.countLabel = QString::number(SFStatCount);
    WriteSFStatDim(f);
    sfPage.deleteEnabled = SFStatCount > 1;
    return true;
}

void TStatistics::NewSFStatbtnClick() {
    StatOff();
    for (int r = 1; r <= 3; ++r)
        SFStat.clearRow(r);
    // StatOff has switched every series off before the flute series is emptied.
    InitSFStat();
}

void TStatistics::InitSFStat() {
    SFHStat = TStatAcc{};
    SFPStat = TStatAcc{};
    SFStatCount = 0;
    std::fill(SFStatData.begin(), SFStatData.end(), TFlute{});
    restartPage(sfPage);
    sfPage.deleteEnabled = false;
    sfPage.countLabel = QStringLiteral("---");
}

void TStatistics::WriteSFStatDim(const TUnitFormat& f) {
    writeFluteRows(SFStat, SFHStat, SFPStat, SFStatCount, f);
}

// ---- crease ---------------------------------------------------------------------------------

bool TStatistics::AddStatistik(const TRilloxMess& rec, const TRillox& r, const TUnitFormat& f) {
    // Crease does not check the mode; embossing is kept out because measured() never makes it
    // Addable.
    bool added = false;
    if (!rec.cleared) {
        // The first record's maxpos is the reference, and each record's profile line is added with
        // its offset from it.
        if (StatCount == 0) Spinemax = rec.maxpos;
        // At 1000 stored records the series stops storing but goes on counting.
        if (StatDataCount < kStatStored) {
            StatData[size_t(StatDataCount)] =
                TCreaseStat{r.height, r.beadwidth, r.beadwidth2, r.symmetry, r.Cavity};
            ++StatDataCount;
        }
        HStat.add(r.height, StatCount);
        WStat.add(r.beadwidth, StatCount);
        W2Stat.add(r.beadwidth2, StatCount);
        SStat.add(r.symmetry, StatCount);
        CStat.add(r.Cavity, StatCount);
        AddLine(rec.aLine, SpineLine, rec.maxpos - Spinemax, StatCount, double(rec.ba));
        ++StatCount;
        creasePage.countLabel = QString::number(StatCount);
        addedTo(creasePage);
        added = true;
    }
    WriteSetupStatDim(f);
    // Delete depends on the stored count, as removal rebuilds from stored records only.
    creasePage.deleteEnabled = StatDataCount > 1;
    return added;
}

void TStatistics::StatbtnClick(const TRilloxMess& rec, const TRillox& r, const TUnitFormat& f) {
    creasePage.note.clear();
    if (StatActive) {
        StatActive = false;
        return;
    }
    StatActive = true;
    if (creasePage.shown == ShownMeasurement::Addable)
        AddStatistik(rec, r, f);
    else
        WriteSetupStatDim(f);
}

bool TStatistics::RemoveStat(const TRilloxMess& rec, const TUnitFormat& f) {
    if (!StatActive || StatDataCount <= 1) {
        WriteSetupStatDim(f);
        return false;
    }
    // The profile line to take off is computed from the record passed in, with the same offset
    // rule as AddLine.
    DelLine(rec.aLine, SpineLine, rec.maxpos - Spinemax, StatCount, double(rec.ba));
    for (TStatAcc* a : {&HStat, &WStat, &W2Stat, &SStat, &CStat})
        *a = TStatAcc{};
    const std::int32_t keep = StatDataCount - 1;
    for (std::int32_t i = 0; i < keep; ++i) {
        const TCreaseStat& d = StatData[size_t(i)];
        HStat.add(d.h, i);
        WStat.add(d.w, i);
        W2Stat.add(d.w2, i);
        SStat.add(d.s, i);
        CStat.add(d.c, i);
    }
    StatData[size_t(keep)] = TCreaseStat{};
    // Both counts become the stored count minus one, so records counted beyond the stored ones
    // leave the statistics too.
    StatCount = StatDataCount = keep;
    if (creasePage.shown == ShownMeasurement::InSeries)
        creasePage.shown = ShownMeasurement::Addable;
    creasePage.countLabel = QString::number(StatCount);
    WriteSetupStatDim(f);
    creasePage.deleteEnabled = StatDataCount > 1;
    return true;
}

void TStatistics::NewStatbtnClick() {
    for (int r = 1; r <= 5; ++r)
        SetupStat.clearRow(r);
    // The data is emptied before StatOff, and StatOff switches every series off.
    InitStatistic(true);
    StatOff();
}

// With all false, only the accumulators, count and spine line are reset; the stored records and
// the page state are kept.
void TStatistics::InitStatistic(bool all) {
    SpineLine.fill(0);
    for (TStatAcc* a : {&HStat, &WStat, &W2Stat, &SStat, &CStat})
        *a = TStatAcc{};
    StatCount = 0;
    if (all) {
        StatDataCount = 0;
        std::fill(StatData.begin(), StatData.end(), TCreaseStat{});
        restartPage(creasePage);
        creasePage.deleteEnabled = false;
        creasePage.countLabel = QStringLiteral("---");
    }
}

void TStatistics::WriteSetupStatDim(const TUnitFormat& f) {
    if (StatCount == 0) {
        for (int r = 1; r <= 5; ++r)
            SetupStat.clearRow(r);
        return;
    }
    using Fmt = QString (TUnitFormat::*)(long double) const;
    struct Row {
        const TStatAcc* acc;
        Fmt value;
        Fmt deviation;
    };
    // Rows 1 to 5 are height, width, second width, symmetry and cavity, each with its own value
    // and deviation formatter.
    const Row rows[] = {{&HStat, &TUnitFormat::StrUnits, &TUnitFormat::StrUnits3},
                        {&WStat, &TUnitFormat::StrUnits1, &TUnitFormat::StrUnits2},
                        {&W2Stat, &TUnitFormat::StrUnits1, &TUnitFormat::StrUnits2},
                        {&SStat, &TUnitFormat::StrUnits, &TUnitFormat::StrUnits3},
                        {&CStat, &TUnitFormat::StrCavity, &TUnitFormat::StrCavity3}};
    int r = 1;
    for (const Row& row : rows) {
        SetupStat.setText(0, r, (f.*row.value)(row.acc->AV));
        SetupStat.setText(1, r, (f.*row.value)(row.acc->Max));
        SetupStat.setText(2, r, (f.*row.value)(row.acc->Min));
        SetupStat.setText(3, r, deviationText(f, row.deviation, *row.acc, StatCount));
        ++r;
    }
}

// ---- corrugating roll -----------------------------------------------------------------------

bool TStatistics::RollAddStatistik(TCREASETYPE mode, const TRilloxMess& rec, const TRillox& r,
                                   const TRollLine& GSLine, const TUnitFormat& f) {
    // A negative RollPositions means no roll type. Then the series is limited only by kStatStored;
    // with a type it is limited to one value per position.
    const bool typed = RollPositions >= 0;
    bool added = false;
    if (!rec.cleared && isRollMode(mode) && r.height > 0 &&
        (!typed || RollStatCount < RollPositions)) {
        // The roll series stops adding altogether at 1000 values.
        if (RollStatCount < kStatStored) {
            RollStatData[size_t(RollStatCount)] = TFlute{r.height, r.beadwidth};
            // Profile lines are kept only for a typed series, one per position, and only while the
            // index fits RollLines.
            if (typed && RollStatCount < RollPositions && RollStatCount < kRollLineCount)
                RollLines[size_t(RollStatCount)] = GSLine;
            RollHStat.add(r.height, RollStatCount);
            RollPStat.add(r.beadwidth, RollStatCount);
            ++RollStatCount;
            addedTo(rollPage);
            added = true;
        }
        // The count text is refreshed even when the value was not stored because kStatStored was
        // reached.
        ShowRollCount();
        // With 4 positions the fourth value makes the count "4/4" and switches the series off, so
        // further measurements are not added.
        if (typed && RollStatCount >= RollPositions) RollStatActive = false;
    }
    WriteRollStatDim(f);
    // Unlike the flute and crease series, the last remaining value can be removed too.
    rollPage.deleteEnabled = RollStatCount > 0;
    return added;
}

void TStatistics::ShowRollCount() {
    // With a roll type the text reads count over positions, such as "2/4"; without one, just the
    // count.
    rollPage.countLabel = RollPositions >= 0
                              ? QStringLiteral("%1/%2").arg(RollStatCount).arg(RollPositions)
                              : QString::number(RollStatCount);
}

// Returns true when switched on. A page that is not Addable only refreshes the grid.
bool TStatistics::RollStatbtnClick(TCREASETYPE mode, const TRilloxMess& rec, const TRillox& r,
                                   const TRollLine& GSLine, const TUnitFormat& f) {
    rollPage.note.clear();
    if (RollStatActive) {
        RollStatActive = false;
        return false;
    }
    RollStatActive = true;
    if (rollPage.shown == ShownMeasurement::Addable)
        RollAddStatistik(mode, rec, r, GSLine, f);
    else
        WriteRollStatDim(f);
    return true;
}

bool TStatistics::RemoveRollStat(const TUnitFormat& f) {
    // Removal needs an active series with at least one value; otherwise only the grid is
    // refreshed.
    if (!RollStatActive || RollStatCount <= 0) {
        WriteRollStatDim(f);
        return false;
    }
    RollHStat = TStatAcc{};
    RollPStat = TStatAcc{};
    const std::int32_t keep = RollStatCount - 1;
    for (std::int32_t i = 0; i < keep; ++i) {
        RollHStat.add(RollStatData[size_t(i)].height, i);
        RollPStat.add(RollStatData[size_t(i)].pitch, i);
    }
    RollStatData[size_t(keep)] = TFlute{};
    // The removed slot's profile line is zeroed, so the series drawing no longer shows it.
    if (keep < kRollLineCount) RollLines[size_t(keep)].fill(0);
    RollStatCount = keep;
    if (rollPage.shown == ShownMeasurement::InSeries) rollPage.shown = ShownMeasurement::Addable;
    ShowRollCount();
    WriteRollStatDim(f);
    rollPage.deleteEnabled = RollStatCount > 0;
    return true;
}

void TStatistics::NewRollStatbtnClick() {
    StatOff();
    for (int r = 1; r <= 3; ++r)
        RollStat.clearRow(r);
    InitRollStat();
    // The measurement shown was counted in the old series; it does not start the new one.
    rollPage.shown = ShownMeasurement::NotAddable;
    // A new series shows its count at once: "0", or "0/positions" with a roll type.
    ShowRollCount();
}

void TStatistics::InitRollStat() {
    RollHStat = TStatAcc{};
    RollPStat = TStatAcc{};
    RollStatCount = 0;
    std::fill(RollStatData.begin(), RollStatData.end(), TFlute{});
    for (TRollLine& l : RollLines)
        l.fill(0);
    restartPage(rollPage);
    rollPage.deleteEnabled = false;
    // The "---" set here is overwritten at once by NewRollStatbtnClick.
    rollPage.countLabel = QStringLiteral("---");
}

void TStatistics::WriteRollStatDim(const TUnitFormat& f) {
    // Flute and roll share one layout: heights, pitches, then flutes per metre.
    writeFluteRows(RollStat, RollHStat, RollPStat, RollStatCount, f);
}

}  // namespace qp
