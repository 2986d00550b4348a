#pragma once
// Virtual bench, camera model: renders the 1280 x 1024 gray frame the instrument's camera would
// deliver of a sample under the line of light.
//
// Geometry: a sample position x (mm) appears at column x * PPI / 25.4 from the frame's first
// column; a height z (mm) moves the line up by z / ZNFaktor * PPI / 25.4 rows, so the default
// depth curve (ZNFaktor 0.6) measures rendered depths back. Exposure: the light reaching a pixel
// grows with the exposure time 1 / IMBR[shutter], the camera gain and the sample's reflectance;
// values clip at 255. The line has a Gaussian cross-section with a faint, wider scatter halo
// (light spreading inside the board); noise and speckle are reproducible from a seed.

#include <QImage>
#include <array>
#include <vector>

#include "core/records.h"
#include "device/bench_sample.h"
#include "device/camera.h"

namespace qp::bench {

// Frames are kFrameWidth x kFrameHeight (the camera's). Height of the camera code's capture
// buffers; the roll modes' trapezoid correction and the combination of exposure series work on
// images of this height.
constexpr int kCaptureHeight = 1300;

// Exposure denominator (IMBR) of a shutter index, the index held to 0..18.
double shutterDenominator(int shutterIndex);

struct CameraModel {
    double pixelPerInch = 3600;
    double znFaktor = 0.6;  // mm of depth per pixel of scale that the optics give
    std::int32_t top = 192;
    std::int32_t trapez = 1420;  // width of the bottom row of the roll view
    // How the camera is mounted: frames taken with these mirror/flip settings come out upright.
    bool mirror = false;
    bool flip = false;
    // Exposure of the calibration: the starting point of every mode's exposure.
    std::int32_t shutter = 4;
    std::int32_t gain = 32;
    std::int32_t shGray = 3;
    std::int32_t shDkGray = 6;
    std::int32_t shBlack = 8;

    double lineSigmaMm = 0.08;  // line cross-section (standard deviation)
    double scatter = 0.1;       // peak of the scatter halo relative to the line
    double noise = 1.5;         // read noise, gray levels at the calibration gain
    double speckle = 0.05;      // relative brightness fluctuation of laser light
    double blurMm = 0.02;       // focus blur of an edge (roll face)
    double ambient = 6;         // room light on a white sample at the calibration exposure

    double colsPerMm() const { return pixelPerInch / 25.4; }
    double rowsPerMm() const { return pixelPerInch / 25.4 / znFaktor; }
    std::int32_t corrTop() const { return top + 100; }

    // The camera as a calibration record describes it (scale, band, exposure, trapezoid).
    static CameraModel fromCalibration(const TImgCalibration& c);
};

struct Exposure {
    std::int32_t shutter = 4;
    std::int32_t gain = 32;
    bool mirror = false;
    bool flip = false;
};

// Where the sample lies in one frame.
struct FrameView {
    double firstColumnMm = 0;  // sample position seen by frame column 0
    double jitterRows = 0;     // the sample sits this many rows lower than its base row
    bool trapezoid = false;    // roll view: apply the camera's trapezoid distortion
};

// Light reaching the sensor, relative to a white sample at the calibration exposure.
double exposureFactor(const CameraModel& cam, const Exposure& e, SampleColour colour);

// Peak gray value of the line (before clipping) for a white sample at the calibration exposure.
double lineRadianceWhite();

class FrameRenderer {
  public:
    FrameRenderer();

    // Renders one camera frame (kFrameWidth x kFrameHeight, Format_BGR888, gray). When truth is
    // given it receives, per column, the row of the line centre (or of the roll edge) in the
    // upright, undistorted frame.
    QImage render(const Sample& s, const CameraModel& cam, const Exposure& e, const FrameView& v,
                  quint64 seed, std::vector<double>* truth = nullptr);

    // The rows of the line per column (centre of each column), without rendering.
    static std::vector<double> lineRows(const Sample& s, const CameraModel& cam, const FrameView& v,
                                        int columns = kFrameWidth);

  private:
    void fillBackground(uchar* bits, qsizetype bpl, double level, double sigma, quint64 seed);
    void drawLine(uchar* bits, qsizetype bpl, const std::vector<double>& rows,
                  const std::vector<double>& amp, double bg, double sigmaPx, double scatter,
                  double noise, double speckle, double shot, quint64 seed);
    void drawRollFace(uchar* bits, qsizetype bpl, const std::vector<double>& rows,
                      const std::vector<double>& amp, double bg, double sigmaPx, double noise,
                      double speckle, double shot, quint64 seed);

    std::vector<uchar> bgTable_;
};

// Distorts a frame the way the roll camera's view is distorted: TrapezLin with the top width
// 1280 and the bottom width `trapez` (on the capture buffer, which starts at camera row
// corrTop) turns the result back into the undistorted frame.
void applyTrapezoidDistortion(QImage& frame, std::int32_t trapez, std::int32_t corrTop);

}  // namespace qp::bench
