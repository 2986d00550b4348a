#pragma once
// The running statistics series of the measuring modes (washboard, single-face flute, crease,
// corrugating roll): accumulators, stored records, the statistics grids as engine tables, and
// the page state their buttons show (switch flag, delete enabled, count label).
//
// Values are kept in calibrated image pixels; every text is written through a TUnitFormat, so
// a unit change only rewrites the texts (Retext). The session calls the add operation of a mode
// after each analysis of that mode while its flag is on, and forwards the page buttons here.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "core/records.h"
#include "results/grid_table.h"
#include "results/units.h"

namespace qp {

constexpr int kStatSlots = 1001;   // stored records 0..1000 ...
constexpr int kStatStored = 1000;  // ... of which 0..999 are used
constexpr int kRollLineCount = 51;
constexpr int kWBEListRows = 8;  // the washboard list starts with 8 rows

// One quantity of a series: running mean, running sum of squares (not a deviation), max, min.
struct TStatAcc {
    double AV = 0;
    double Std = 0;
    double Max = 0;
    double Min = 0;

    // Adds x as value number n + 1.
    void add(double x, std::int32_t n);
    // The values multiplied by k (k * k for the sum of squares).
    void scale(double k);
    // Sample standard deviation of n values.
    double deviation(std::int32_t n) const;
};

// A stored crease record: height, bead width, width at mean depth, symmetry, cavity.
struct TCreaseStat {
    double h = 0;
    double w = 0;
    double w2 = 0;
    double s = 0;
    double c = 0;
};

using TRollLine = std::array<std::int32_t, kRollLineSize>;

// Whether the switch of a page may add the measurement the page shows: a measurement enters a
// series once, and one a report already consumed (or that belongs to another mode sharing the
// record) enters none.
enum class ShownMeasurement { Addable, InSeries, NotAddable };

// What the statistics buttons of a page show, and what the series holds beyond its values.
struct TStatPage {
    QString countLabel = QStringLiteral("---");
    bool deleteEnabled = false;
    // Values were added since the series was last reported or exported.
    bool unsaved = false;
    ShownMeasurement shown = ShownMeasurement::Addable;
    // Said beside the buttons after a report released the switch; empty otherwise.
    QString note;
    // A value of the series came from the simulated instrument.
    bool simulated = false;
};

class TStatistics {
  public:
    TStatistics();

    // The measurement being added came from the simulated instrument (set by the session with
    // each new image); the series it enters remembers it until it restarts.
    bool measuringSimulated = false;

    // ---- washboard --------------------------------------------------------------------------
    TStatAcc WBEStat;
    std::int32_t WBEStatCount = 0;
    bool WBEStatActive = false;
    GridTable WBEStatGrid;     // 1 column, one value per row, newest at the bottom
    GridTable WBEStatResGrid;  // 4 x 2: headers, then mean, max, min, deviation
    // The list row the operator selected (after an add the newest); -1 none.
    int WBEStatRow = -1;
    TStatPage wbePage;
    // The washboard reference fields as shown (reference WBE and its tolerance); the list marks
    // values above reference + tolerance. An empty reference switches the marks off.
    QString WBERefText;
    QString WBETolText;

    void WBEAddStatistik(double WBEValue, const TUnitFormat& f);
    // Switch button: on -> off; off -> on and, when WBEValue is not 0, add it at once.
    void WBEStatbtnClick(double WBEValue, const TUnitFormat& f);
    // Delete button: removes the selected row and rebuilds the series from the texts shown.
    void WBEDelbtnClick(const TUnitFormat& f);
    // Clear button: series off, list and statistics emptied.
    void WBEClearbtnClick(const TUnitFormat& f);
    void WBEWriteStat(const TUnitFormat& f);
    // Marks the list cells above reference + tolerance (both parsed from their texts).
    void MarkWBEList();

    // A new image scale (PixelPerInch old -> new = k times): every stored length is multiplied by
    // k (the cavity, an area, by k * k), so that the series keeps what was measured in mm.
    void Rescale(double k);

    // ---- single-face flute ------------------------------------------------------------------
    TStatAcc SFHStat;
    TStatAcc SFPStat;
    std::int32_t SFStatCount = 0;
    std::vector<TFlute> SFStatData;  // kStatSlots slots
    bool SFStatActive = false;
    GridTable SFStat;  // 4 x 4
    TStatPage sfPage;

    // Adds GRillox (height, pitch) when the mode is flute, the record holds a result and the
    // height is > 0; true when added. The cells are rewritten in every case.
    bool SFAddStatistik(TCREASETYPE mode, const TRilloxMess& rec, const TRillox& r,
                        const TUnitFormat& f);
    // Switch button; true when the result picture must be redrawn.
    bool SFStatbtnClick(TCREASETYPE mode, const TRilloxMess& rec, const TRillox& r,
                        const TUnitFormat& f);
    // Delete button (only while on and more than one value): drops the newest value.
    bool RemoveSFStat(const TUnitFormat& f);
    // New-statistics button (after StatOff).
    void NewSFStatbtnClick();
    void InitSFStat();
    void WriteSFStatDim(const TUnitFormat& f);

    // ---- crease -----------------------------------------------------------------------------
    TStatAcc HStat, WStat, W2Stat, SStat, CStat;
    std::int32_t StatCount = 0;
    std::int32_t StatDataCount = 0;
    std::vector<TCreaseStat> StatData;  // kStatSlots slots
    bool StatActive = false;
    GridTable SetupStat;  // 4 x 6
    TStatPage creasePage;
    // The averaged profile of the series and the column it is aligned on.
    FeatureLine SpineLine{};
    std::int32_t Spinemax = 0;

    // Adds the crease result when the record holds one; true when added.
    bool AddStatistik(const TRilloxMess& rec, const TRillox& r, const TUnitFormat& f);
    // Switch button: on -> off; off -> on and add.
    void StatbtnClick(const TRilloxMess& rec, const TRillox& r, const TUnitFormat& f);
    // Delete button (only while on and more than one record stored): takes rec's profile out of
    // the averaged profile and drops the newest record.
    bool RemoveStat(const TRilloxMess& rec, const TUnitFormat& f);
    // New-statistics button; StatOff follows in the caller.
    void NewStatbtnClick();
    void InitStatistic(bool all);
    void WriteSetupStatDim(const TUnitFormat& f);

    // ---- corrugating roll -------------------------------------------------------------------
    TStatAcc RollHStat;
    TStatAcc RollPStat;
    std::int32_t RollStatCount = 0;
    std::vector<TFlute> RollStatData;  // kStatSlots slots
    std::vector<TRollLine> RollLines;  // kRollLineCount scan lines
    bool RollStatActive = false;
    GridTable RollStat;  // 4 x 4
    TStatPage rollPage;
    // Measuring positions of the selected roll type; -1 when no roll type is selected (the
    // series then has no position limit). Set by the roll list of the roll page.
    std::int32_t RollPositions = -1;

    // Adds GRillox (height, pitch) and, with a roll type, the roll scan line GSLine; true when
    // added. Reaching the roll type's number of positions switches the series off.
    bool RollAddStatistik(TCREASETYPE mode, const TRilloxMess& rec, const TRillox& r,
                          const TRollLine& GSLine, const TUnitFormat& f);
    bool RollStatbtnClick(TCREASETYPE mode, const TRilloxMess& rec, const TRillox& r,
                          const TRollLine& GSLine, const TUnitFormat& f);
    bool RemoveRollStat(const TUnitFormat& f);
    // New-statistics button (after StatOff): empties the series; the caller re-initialises the
    // roll grid and marks the current record cleared.
    void NewRollStatbtnClick();
    void InitRollStat();
    void WriteRollStatDim(const TUnitFormat& f);
    // The roll count label for the current roll type: "n" or "n/positions".
    void ShowRollCount();

    // ---- all series -------------------------------------------------------------------------
    // Switches every series off.
    void StatOff();
    // The page of the series of `mode` (embossing: the crease series); null for none.
    TStatPage* pageOf(TCREASETYPE mode);
    const TStatPage* pageOf(TCREASETYPE mode) const;
    // The switch flag of that series; null for none.
    bool* activeOf(TCREASETYPE mode);
    // Values stored in the series of `mode` (what a report or an export would list).
    std::int32_t storedCount(TCREASETYPE mode) const;
    // A new measurement of `mode` is shown (found or not): its series may take it, and the
    // series of the mode that shares its record (flute and roll, crease and embossing) may not.
    void measured(TCREASETYPE mode, bool found);
    // The series of `mode` went into a report or an export: nothing of it is unsaved.
    void saved(TCREASETYPE mode);
    // True when some series holds values neither reported nor exported.
    bool anyUnsaved() const;
    // The statistics headers (mean, maximum, minimum, deviation) in the current language.
    void InitStatHeaders();
    // Rewrites every stored value and statistic in the unit of f (after a unit change).
    void Retext(const TUnitFormat& f);

  private:
    // A series restarts: nothing unsaved, and the measurement shown may enter the new series.
    static void restartPage(TStatPage& p);
    void addedTo(TStatPage& p) const;
    void rebuildWBEFromList(const TUnitFormat& f);
    void writeFluteRows(GridTable& g, const TStatAcc& h, const TStatAcc& p, std::int32_t n,
                        const TUnitFormat& f);
    std::vector<double> WBERowValues;  // pixel value behind each list row; NaN: empty row
};

// The washboard list's mark rule, on the texts as displayed (display unit, rounded): a value is
// out when it is above reference + tolerance (no lower limit); an empty reference marks nothing.
bool WBEAboveLimit(const QString& value, const QString& ref, const QString& tol);

}  // namespace qp
