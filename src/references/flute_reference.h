#pragma once
// The flute table in force (CFLUTES), its ".QPR" reference files and the editable reference grid
// of the reference window. Lengths are stored in millimetres, flutes per length per metre; the
// grid shows them in the display unit and reads typed values back.

#include <QString>
#include <QStringList>
#include <array>

#include "references/flute_tables.h"
#include "results/grid_table.h"
#include "results/units.h"

namespace qp {

constexpr int kFluteValues = 10;
constexpr int kMaxFlutes = 100;

struct TFLUTE {
    QString name;  // an empty name ends the list of usable flutes
    std::array<double, kFluteValues> values{};
    QString Description;
    bool operator==(const TFLUTE&) const = default;
};

struct TStandard {
    QString Name;
    std::array<TFLUTE, kMaxFlutes> Ref{};
    bool operator==(const TStandard&) const = default;
};

void ClearStandard(TStandard& t);
// Number of usable flutes: those before the first empty name.
int FluteCount(const TStandard& t);
// Names of the usable flutes, in order.
QStringList FluteNames(const TStandard& t);
// Clears t and fills it from a built-in table.
void FillBuiltInTable(TStandard& t, const TFLUTEDEFS& defs, const QString& name);

// ---- ".QPR" files -----------------------------------------------------------------------------

inline constexpr const char* kFluteFileHeader = "FLUTE DEFINITIONS";
// Files beyond this size are refused whole; a flute table of 100 flutes needs a few kilobytes.
constexpr qint64 kMaxFluteFileBytes = 4 * 1024 * 1024;

// A number in the 23-character form of the files: " 2.10000000000000E+0000".
QString QprNumber(double v);

enum class QprReadStatus {
    Loaded,        // the whole file was read
    Missing,       // no such file, or it cannot be opened: nothing changed
    TooLarge,      // refused whole: nothing changed
    BadNumber,     // a number could not be read: the flutes read before it are in the table
    TooManyFlutes  // more than 100 flutes: refused whole (a save would drop the rest)
};

struct QprReadResult {
    QprReadStatus status = QprReadStatus::Missing;
    int line = 0;  // 1-based line of a number that could not be read
    bool changed() const {
        return status == QprReadStatus::Loaded || status == QprReadStatus::BadNumber;
    }
};

// Reads a file in the current or the legacy layout into t (replaced whole unless nothing
// changes).
QprReadResult ReadQpr(const QString& path, TStandard& t);
// The file's bytes: the current layout, CR LF, Windows-1252. Only named flutes are written.
QByteArray QprBytes(const TStandard& t);

// ---- the reference grid -----------------------------------------------------------------------

constexpr int kFluteRefCols = 12;
constexpr int kFluteRefRows = 101;
// Rows the refill from the table overwrites: every flute the table can hold, so that a save
// writes back every flute a loaded file had and no row of an earlier table is left behind.
constexpr int kFluteRefShownFlutes = kMaxFlutes;

// The header row in the current language and unit.
void FluteRefGridHeaders(GridTable& g, const TUnitFormat& f);
// Rows 1..100 from the table (empty names and values <= 0 give empty cells).
void FillFluteRefGrid(GridTable& g, const TStandard& t, const TUnitFormat& f);
// Values (storage units) behind the grid's value cells, per row and column 1..10: what a cell
// holds before its text was rounded to the display unit.
using FluteRefValues = std::array<std::array<double, kFluteValues>, kFluteRefRows>;

// The table the grid's rows 1..100 describe: a row with an empty name leaves its flute empty.
// A cell still showing its value in `exact` gives that value, any other text is read back.
TStandard StandardFromGrid(const GridTable& g, const TUnitFormat& f, const QString& name,
                           const FluteRefValues* exact = nullptr);

// The flute reference as the program holds it: the table in force and the reference grid.
class FluteReference {
  public:
    FluteReference();

    TStandard CFLUTES;
    GridTable FluteRefGrid{kFluteRefCols, kFluteRefRows, 0, 1};
    QString SFRefLabel;

    // The unit the grid shows. A change re-expresses the typed values in the new unit, so that
    // saving reads them back as what they were typed as.
    const TUnitFormat& format() const { return format_; }
    void setFormat(const TUnitFormat& f);
    // A cell typed by the operator.
    void setCellText(int col, int row, const QString& text);

    void SFDefaultbtnClick();
    void DIN55468_1btnClick();
    // Reads the file into CFLUTES and records it in FLUTEREF of iniPath. Returns the message to
    // show, empty when there is none.
    QString LoadFluteRef(const QString& path, const QString& iniPath);
    // CFLUTES from the grid, written to the file, recorded in FLUTEREF. A file that cannot be
    // written keeps its old contents and the table in force; the message says why.
    QString SaveFluteRef(const QString& path, const QString& iniPath);
    void InitSFGrid();

  private:
    TUnitFormat format_;
    FluteRefValues exact_{};
};

}  // namespace qp
