#pragma once
// Crease geometry of folding board: the crease profile extracted from a long scan, the bead found
// beyond the base line of the flat board, its depth, widths, symmetry and cavity, the overlays
// over the analysis image and the crease result picture.
//
// Profiles are long lines in tenths of a pixel (rows counted downward); the base line is
// y = m * x + c in the same units. Distances from a line are measured perpendicular to it in one
// unit (tenths of a pixel on both axes' scale), so a tilted board reads as deep as a level one.
// Columns outside 0 .. length - 1 have no value: they end a walk and are left out of a sum.

#include <QImage>
#include <QPainter>
#include <array>
#include <cstdint>
#include <functional>

#include "core/records.h"
#include "core/scanline.h"
#include "modes/profile_overlay.h"
#include "results/units.h"

namespace qp {

// The crease profile of a long image (matches LongLineExtractor): the two-pass extraction with
// the crease smoothing, a Fourier low-pass keeping the harmonics up to `filter` of an 8192-point
// transform, and the base line fitted ten times to the columns within 20 pixels of it.
// Returns the intercept c / 10 (pixels).
double GetLongLineCrease(const QImage& abmp, std::int32_t filter, std::int32_t top,
                         std::int32_t length, std::int32_t ch, double a,
                         const SegmentArray& segment, LongLineArray& aLine, long double& m,
                         long double& c);
// The same, drawing the filtered profile into scanView as well when it is given (DrawScanView).
double GetLongLineCreaseWithView(const QImage& abmp, std::int32_t filter, std::int32_t top,
                                 std::int32_t length, std::int32_t ch, double a,
                                 const SegmentArray& segment, LongLineArray& aLine, long double& m,
                                 long double& c, QImage* scanView);

// The debug scan view: an 8192 x 640 picture headed "FILTER: " and the filter value, the
// low-passed profile in red with a green line from each column to the next; row 360 is the line
// through the profile's first and last 300 values (m, c as the low-pass fitted them, against
// column + 300), one row per pixel.
constexpr int kScanViewWidth = 8192;
constexpr int kScanViewHeight = 640;
void DrawScanView(QImage& view, const LongLineArray& aLine, std::int32_t length,
                  std::int32_t filter, long double m, long double c);

// Where the debug scan view goes: the main window shows it modally. While no one receives it,
// nothing is drawn. One receiver for the program (a debugging aid, not measurement state).
using ScanViewSink = std::function<void(const QImage&)>;
void SetScanViewSink(ScanViewSink sink);
const ScanViewSink& scanViewSink();

// How one walk down a flank ended: where the plain walk (on while the column lies beyond the
// line) stopped, where the bead's foot is (the profile no longer comes nearer the line), and
// whether the plain walk ran on past the foot along the board, so that the foot decided.
struct TCreaseWalk {
    std::int64_t literal = 0, foot = 0;
    bool ranAway = false;
};
// The decisions behind the bead ends of one analysis (for tests and the developer's eye).
struct TCreaseWalks {
    TCreaseWalk step2Left, step2Right, step3Left, step3Right;
    // Whether the boards either side of the bead lie on two lines a fraction of a row apart, so
    // that each end is centred on the deviation from its own side's line, not the base line.
    bool boardsApart = false;
};

// Fills aCrease with the geometry in long-profile columns. F is the cavity as an area in
// calibrated square pixels (depth table and width slope applied), independent of the display
// unit. Returns false, with aCrease cleared and *reason saying why, when nothing is found:
// length <= 0, a profile without any value, a crease outside the middle half of the scan that
// the deepest point is searched in, or a bead that runs into the scan's margins.
bool CalcCrease(const LongLineArray& aLine, std::int32_t length, long double m, long double c,
                const TImgCalibration& cal, TRilloxMess& aCrease, QString* reason = nullptr,
                TCreaseWalks* walks = nullptr);

// The record's profile resampled to 1280 display columns, its positions (lpos, rpos, maxpos,
// spunkt) moved to that scale and ba taken from the mean-depth points.
void RescaleCrease(TRilloxMess& aCrease, const LongLineArray& aLine, std::int32_t length);

// The calibrated values of a crease in the display scale (height, beadwidth, beadwidth2,
// symmetry in calibrated pixels, Cavity in calibrated square pixels).
struct TCreaseValues {
    double height = 0, beadwidth = 0, beadwidth2 = 0, symmetry = 0, Cavity = 0;
};
TCreaseValues CreaseValues(const TRilloxMess& aCrease, const TImgCalibration& cal);

// The five texts of a crease (height, bead width, width at mean depth, symmetry, cavity) as the
// result grid, the report's single values and the command line show them.
std::array<QString, 5> CreaseValueTexts(const TUnitFormat& f, const TCreaseValues& v);

// A reference cavity (square millimetres) as text in the display unit squared, and back.
QString StrRefmm2ToUnits2(const TUnitFormat& f, double mm2);
double GetPermm2Units2(const TUnitFormat& f, const QString& text);

struct TCreaseMm;
// The values in millimetres (cavity in square millimetres), as the tolerances are given.
TCreaseMm CreaseInMm(const TUnitFormat& f, const TCreaseValues& v);

// The lines and points of a crease (record in long-profile columns) drawn over the 1280-wide
// analysis image. With rotate, the points are turned like the image was (sina, cosa about
// (round(length / 2), 400)) and drawn anti-aliased.
void DrawCreaseOverlay(QImage& dbmp, const TRilloxMess& aCrease, std::int32_t length, long double m,
                       long double c, bool rotate, long double sina, long double cosa);

// What ShowCrease draws besides the current record.
struct TCreasePicture {
    const TRilloxMess* current = nullptr;   // null or cleared: nothing
    const TRilloxMess* previous = nullptr;  // drawn in red when its maxpos is set
    const FeatureLine* spine = nullptr;     // the series' mean profile, drawn in aqua
    std::int32_t spinemax = 0;
    double ZFaktor = 1;
    double CImgf = 2;
};

// The crease over the result picture (300 x 200, its background already cleared): the bead
// around its deepest point, 4 display columns per picture column.
void ShowCrease(QPainter& aCanvas, const TCreasePicture& p, bool isPDF);

}  // namespace qp
