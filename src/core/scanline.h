#pragma once
// Scan-line extraction: the five frames of a washboard or crease scan stitched into one long
// image, the long profile (row of the bright line per column, tenths of a pixel) with its base
// line, and the post-processing and drawing of the profile.

#include <QImage>
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "core/records.h"

namespace qp {

class IniFile;

using SegmentArray = std::array<std::int32_t, 5>;

constexpr std::int32_t kMaxScanLength = 6400;
constexpr std::int32_t kScanHeight = 830;

// Signature shared by the extraction variants (GetLongLine, GetLongLineWB and the crease
// variant): image, filter, top, L, ch, a (degrees), segment, line, m, c -> mean level.
using LongLineExtractor = std::function<double(
    const QImage& image, std::int32_t filter, std::int32_t top, std::int32_t L, std::int32_t ch,
    double a, const SegmentArray& segment, LongLineArray& line, long double& m, long double& c)>;

// Moving average over x - d .. x + d of the entries > 0, for x = x1 + d .. x2 - d, computed
// from the values before the pass; a window without such entries leaves the entry unchanged.
void GlaettenLongLine(std::span<std::int32_t> line, std::int32_t x1, std::int32_t x2,
                      std::int32_t d);

// The usable scan length: inside the image and the profile array (0 for a null image).
std::int32_t ClampScanLength(const QImage& image, std::int32_t L);

// Smoothing passes of the extraction: `count` times GlaettenLongLine(line, x1, x2, d).
struct SmoothingPasses {
    std::int32_t count = 0;
    std::int32_t x1 = 0, x2 = 0, d = 0;
};

// Two-pass bright-line extraction shared by the variants: whole-pixel centroids (weights v^2 of
// the channel's values of 50 and more) below the tilted top line, the four frame seams bridged
// by a straight line over +-9 columns (a bridge reaching outside the scan is left out), the
// `first` smoothing, then tenths-of-a-pixel centroids in a band of +-49 rows around the first
// estimate (ten times the first estimate where the band is dark) and the `refined` smoothing.
// L must lie inside the image.
void ExtractTwoPass(const QImage& image, std::int32_t top, std::int32_t L, std::int32_t ch,
                    double a, const SegmentArray& segment, LongLineArray& line,
                    const SmoothingPasses& first, const SmoothingPasses& refined);

// Two-pass extraction, then a Fourier low-pass keeping the harmonics up to `filter`, and the
// base line (m, c). Returns the mean level in pixels.
double GetLongLine(const QImage& image, std::int32_t filter, std::int32_t top, std::int32_t L,
                   std::int32_t ch, double a, const SegmentArray& segment, LongLineArray& line,
                   long double& m, long double& c);

// Two-pass extraction, then filter + 1 moving averages of half width `filter`, gap filling and
// the base line (m, c). Returns c / 10.
double GetLongLineWB(const QImage& image, std::int32_t filter, std::int32_t top, std::int32_t L,
                     std::int32_t ch, double a, const SegmentArray& segment, LongLineArray& line,
                     long double& m, long double& c);

// Settings of one extraction, taken by the caller from the main window and the configuration.
struct ScanLineSettings {
    TCREASETYPE mode = CR_WASHBOARD;
    std::int32_t filterPosition = 5;  // the filter slider, 1..10
    bool NewWBE = false;
    std::int32_t WBEFilter = 0;
    double WBFilerM = 1.03;  // gain base of the washboard filter
    bool ImgRotate = false;
    double angle = 0;  // ImgCalibration.angle, degrees
    // The crease extraction (GetLongLineCrease). Without one, crease scans give no profile.
    LongLineExtractor GetLongLineCrease;
    // Progress in percent and the bar colour ($BBGGRR); optional.
    std::function<void(int percent, std::uint32_t colour)> progress;
};

// What the scan shows besides the profile.
struct ScanDisplay {
    long double sina = 0;
    long double cosa = 1;
    QImage dbmp;  // the analysis image, 1280 x 830
    QImage ibmp;  // the stitched image with its length marker (AnalyzeScan only)
};

// Extracts and post-processes the profile of a long image. L is cut to the image width and to
// 6400. image and rotImage receive the drawings (rotImage only with tilt correction).
void GetScanLine(QImage& image, QImage& rotImage, LongLineArray& aLine, LongLineArray& sLine,
                 std::int32_t& L, long double& m, long double& c, long double& kx, long double& ky,
                 long double& kr, const SegmentArray& ddx, const ScanLineSettings& settings,
                 ScanDisplay& display);

// Stitches the five frames of a scan side by side, aligned on the bright line, marks the length
// in pixel (1, 0) of display.ibmp and runs GetScanLine on the long image.
void AnalyzeScan(std::span<const QImage> frames, LongLineArray& aLine, LongLineArray& sLine,
                 std::int32_t& L, long double& m, long double& c, long double& kx, long double& ky,
                 long double& kr, const SegmentArray& ddx, const ScanLineSettings& settings,
                 ScanDisplay& display);

// Scan settings of the configuration file.
struct ScanConfig {
    SegmentArray ddx{1100, 1100, 1100, 1100, 1100};
    SegmentArray ddy{-12, -12, -12, -12, -12};
};
// "OFFSETX1".."OFFSETX5" and "OFFSETY1".."OFFSETY5" of section "QUALIPROFSCAN".
ScanConfig ReadScanOffsets(const IniFile& ini);
// "ANGLE" of section "QUALIPROFCAL" / 100, in degrees.
double ReadScanAngle(const IniFile& ini);
// "WBFilerM" of section "QUALIPROFCAL" (decimal text, default "1.03").
double ReadWBFilerM(const IniFile& ini);

}  // namespace qp
