#pragma once
// Measurement records shared by every mode, the calibration record and the measurement mode.

#include <array>
#include <cstdint>

#include <QImage>

namespace qp {

// Measurement mode (one byte). 5..7 form the roll group.
enum TCREASETYPE : std::uint8_t {
    CR_BEAD = 0,
    CR_WASHBOARD = 1,
    CR_FLUTE = 2,
    CR_CREASE = 3,
    CR_EMBOSSING = 4,
    CR_ROLL = 5,
    CR_ROLLP = 6,
    CR_ROLLBS = 7,
};

inline bool isRollMode(TCREASETYPE t) { return t >= CR_ROLL && t <= CR_ROLLBS; }

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool operator==(const TPoint&) const = default;
};

constexpr int kFeatureLineSize = 1281;  // array[0..1280]
constexpr int kLongLineSize = 6401;     // array[0..6400]
constexpr int kRollLineSize = 301;      // array[0..300]

using FeatureLine = std::array<std::int32_t, kFeatureLineSize>;
using LongLineArray = std::array<std::int32_t, kLongLineSize>;

// The result of analysing one image.
struct TRilloxMess {
    bool cleared = true;
    FeatureLine aLine{};
    FeatureLine mLine{};
    std::int32_t maxpos = 0;
    std::int32_t lpos = 0;
    std::int32_t rpos = 0;
    std::int32_t spunkt = 0;
    double lalpha = 0;
    double ralpha = 0;
    double h = 0;
    double w = 0;
    double w50 = 0;
    double w90 = 0;
    double F = 0;
    double lv = 0;
    double rv = 0;
    long double lm = 0, lc = 0, la = 0;
    long double rm = 0, rc = 0, ra = 0;
    long double bm = 0, bc = 0, ba = 0;
    double lx = 0, ly = 0, lr = 0;
    double rx = 0, ry = 0, rr = 0;
    double sx = 0, sy = 0, sr = 0;
    TPoint ptl;
    TPoint ptr;
    TPoint ptm;
    TPoint lot;
};

// Sets every field to zero, then marks the record as holding no result.
void ClearRilloxMess(TRilloxMess& m);

// Summary of the last measured values.
struct TRillox {
    double height = 0;
    double beadwidth = 0;
    double beadwidth2 = 0;
    double langle = 0;
    double lrad = 0;
    double rangle = 0;
    double rrad = 0;
    double spinedepth = 0;
    double symmetry = 0;
    double sym2 = 0;
    double FoldingAngle = 0;
    double washboard = 0;
    double Cavity = 0;
    double Freq = 0;
};

struct TFlute {
    double height = 0;
    double pitch = 0;
};

// Results of the last calibration run, for the calibration report. The step images are held
// by value (implicitly shared), so the record stays a plain copyable value.
struct TImgCalReport {
    std::int32_t GainBr = 0;
    std::int32_t ImgBr = 0;
    double Sym = 0;
    std::int32_t ActBr = 0;
    double h = 0;
    double w = 0;
    double d1 = 0, d2 = 0, d3 = 0;
    double a = 0;
    QImage ImgBrightness;
    QImage ImgBead;
    QImage ImgCrease1;
    QImage ImgCrease2;
    QImage ImgCrease3;
    QImage ImgFinal;
};

struct TImgCalibration {
    std::int32_t top = 0;
    std::int32_t size = 0;
    std::int32_t Shutter = 0;
    std::int32_t Gain = 0;
    bool Mirror = false;
    bool Flip = false;
    double PixelPerInch = 0;
    double angle = 0;
    double ZFaktor = 0;
    double ZPFaktor = 0;
    long double ZN2Faktor = 0;
    long double ZNFaktor = 0;
    long double ZNOffset = 0;
    double ZSlope = 0;
    double ZNSlope = 0;
    double XSlope = 0;
    std::int32_t Trapez = 0;
    double ROLLSLOPE = 0;
    std::int32_t CorrTop = 0;
    TImgCalReport SampleRep;
    std::int32_t SHGRAYT = 0, SHBLACKT = 0;
    std::int32_t SHGRAY = 0, SHDKGRAY = 0, SHBLACK = 0;
    double TOOLCAL = 0;
    std::array<double, 8> LUTX{}, LUTY{};
    std::array<double, 8> LUTXN{}, LUTYN{};
    std::array<double, 4> LUTXW{}, LUTYW{};
};

}  // namespace qp
