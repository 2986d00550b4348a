#pragma once
// Corrugating-roll profile measurement: the edge of the bright roll face in the combined image,
// the flute top nearest the image centre, the valley on each side, a circle fitted to each, and
// from them the flute height (top above the line joining the valley bottoms) and the pitch.
//
// Profiles hold image rows in tenths of a pixel (rows counted downward, so the top is a minimum
// and the valleys are maxima); columns 0 .. 1280.

#include <QImage>
#include <QString>
#include <cstdint>
#include <span>

#include "core/records.h"

namespace qp {

// The rows the edge search reads: start rows up to 1005, each sum ten rows from r + 6.
constexpr int kRollEdgeLastStartRow = 1005;
constexpr int kRollEdgeRowsNeeded = 1021;
// Smallest edge strength g (the root of S2^2 - S1^2 over 50-pixel sums) a column needs to count
// as having an edge. On the virtual bench the empty view (background, ambient light, read noise)
// stays below 80 in the weighted series of the first roll mode (whose fusion darkens the image)
// and below 300 in the others; the weakest roll face edge (dark gray, steep flanks) lies above
// 440 in the first roll mode and above 3800 in the others.
constexpr std::int32_t kRollMinEdgeStrength = 200;
// A roll fills the view: at least half of the analysis columns must have an edge. The empty views
// have edges in less than a sixth of them (the single exposure's noise, the band-wise fusion's
// dark sides).
constexpr int kRollMinEdgeShareDivisor = 2;

// The image rectangle of the analysis: left, top and right (the bottom is not used).
struct TRollRect {
    std::int32_t Left = 20;
    std::int32_t Top = 10;
    std::int32_t Right = 1259;
};

// GLF of a roll mode: 0.006 for CR_ROLL and CR_ROLLP, 0.004 for CR_ROLLBS.
double rollGLF(TCREASETYPE mode);

struct TRollResult {
    bool found = false;
    QString reason;      // why nothing was found
    FeatureLine edge{};  // mLine right after the edge search (10 x row, -1 without an edge)
};

// Steps 1-2: the edge row of every column x 10 into mLine (-1 without an edge, entry 1280 = 0).
// Missing pixels (beyond the image's sides) count 0; columns from 1280 on are not searched.
// False when the image has fewer rows than the search reads (mLine is then all 0).
bool RollEdgeSearch(const QImage& abmp, std::int32_t top, int ch, FeatureLine& mLine,
                    std::int32_t minStrength = kRollMinEdgeStrength);

// The profile conditioning of steps 3-5: from the edge line to aLine (mLine keeps the copy
// taken before the feature search).
void RollConditionProfile(TRilloxMess& r, double GLF);

// Intermediate values of the feature search, for tests and diagnosis.
struct TRollSteps {
    long double C1 = 0, C2 = 0;         // the two levels
    std::int32_t lpos9 = 0, rpos9 = 0;  // the top extent
    std::int32_t maxpos10 = 0;          // the first top centre
    bool topRefined = false, leftRefined = false, rightRefined = false;
};

// The feature search and fits of steps 6-17 on aCrease.aLine. rollSlope is the configuration's
// roll height slope (ROLLSLOPE / 10000). False (with a reason) when no column qualifies for the
// level.
bool RollFeatures(TRilloxMess& aCrease, const TRollRect& rect, double GLF, double ToolCal,
                  double rollSlope, QString* reason, TRollSteps* steps = nullptr);

// The whole analysis. aCrease must be cleared by the caller; it stays cleared when nothing is
// found.
TRollResult GetRoll(const QImage& abmp, const TRollRect& aRect, int ch, double GLF, double ToolCal,
                    double rollSlope, TRilloxMess& aCrease);

// The overlay on the analysis image: the profile in teal, level and position lines in yellow,
// the three circles in red.
void DrawRollAnalyseResult(QImage& canvas, const TRilloxMess& aCrease, double Zoom);

// A profile value, or 0 for a column outside 0 .. 1280.
inline std::int32_t rollValueAt(const FeatureLine& line, long long i) {
    return i >= 0 && i < kFeatureLineSize ? line[size_t(i)] : 0;
}

}  // namespace qp
