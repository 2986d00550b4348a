#pragma once
// The lines of a calibration or verification target: the base line of the flat target in a live
// frame (its tilt), and the base and top lines of a capture of the bead or a groove. Also the
// image processing a calibration capture goes through before its lines are found and the
// distances the procedures take from them, so the session, the command line and the benchmarks
// share one path.

#include <QImage>

#include "core/records.h"

namespace qp {

// Tilt in degrees of the light line's base line in a live frame (bright line, red channel
// weighted by its square). Fills aCrease.aLine, lm, lc.
double GetBaseLineCAL(const QImage& abmp, TRilloxMess& aCrease);

// Base line (lm, lc) and top line (rm, rc) of a filtered, inverted calibration capture (dark
// line), with maxpos, lpos, rpos. Lines are in tenths of a pixel: row x 10 = m x column + c.
// False when no raised or sunken middle part is found (the capture shows no bead or groove).
bool GetLineCAL(const QImage& abmp, TRilloxMess& aCrease);

// What one calibration capture shows.
enum class CalibFeature { None, Bead, Groove };

struct TCalibCapture {
    CalibFeature found = CalibFeature::None;
    double dy = 0;  // distance of the lines in pixels (rows)
    double dx = 0;  // distance of the bead's feet on the base line in pixels (0: not found)
    long double yb = 0, yt = 0;  // base and top line at column 380, tenths of a pixel
    QImage analysis;             // the filtered capture with the lines drawn over it
};

// The filters of a calibration capture: three times SmoothCh of the red channel back and forth,
// LContrast(50, 20), ContrastCH(10) and InvImgCh of it, as one gray image. Depends on nothing
// but the capture (the chain on two images took the unfiltered border from whatever the second
// one held before).
QImage FilterCalibrationCapture(const QImage& capture);

// The filters of a calibration capture (dbmp in, dbmp the inverted filtered image out, ibmp a
// copy), the lines into aCrease, the bead's feet, and the analysis picture with the profile and
// both lines. `drawProfile` draws the measured profile onto the analysis picture.
TCalibCapture AnalyseCalibrationCapture(QImage& dbmp, QImage& ibmp, TRilloxMess& aCrease);

}  // namespace qp
