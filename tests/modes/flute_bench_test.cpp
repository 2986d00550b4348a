// Single-face flute measurement of rendered flutes: the combined exposure series of a virtual
// capture goes through the flute analysis with the default calibration, and the height and pitch
// are compared with the geometry the image was rendered from.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "core/profile.h"
#include "device/bench_test_util.h"
#include "device/calibration_store.h"
#include "device/virtual_bench.h"
#include "modes/flute.h"

namespace qp {
namespace {

using bench::testing::setupFor;

TImgCalibration defaultCalibration() {
    QTemporaryDir home;
    TImgCalibration cal;
    const double units = 25.4;
    CalibrationStore store(cal, home.path(), home.filePath("QUALIPROF.INI"), units);
    store.LoadCal(home.filePath("QUALIPROF.INI"));
    return cal;
}

struct FluteMeasured {
    bool found = false;
    TRilloxMess rec;
    double heightMm = 0;  // seen by the camera: the flute height less the material
    double pitchMm = 0;
};

FluteMeasured measureFlute(const bench::BenchSetup& s) {
    static const TImgCalibration cal = defaultCalibration();
    bench::FrameRenderer r;
    const QImage img = bench::captureImage(s, bench::renderCapture(s, r));
    FluteMeasured m;
    ClearRilloxMess(m.rec);
    m.found = GetSingleFaced(img, FluteRect(img), 41, 160, 0, cal.angle, m.rec);
    const double mmPerPx = 25.4 / cal.PixelPerInch;
    m.heightMm = double(GetDepth(cal, true, m.rec.h)) * mmPerPx;
    m.pitchMm = GetWidth(cal, ValleyDistance(m.rec)) * mmPerPx;
    return m;
}

struct Table {
    const char* name;
    const TFLUTEDEFS* defs;
};

// The analysis smooths the profile with a 61-column moving average before it looks for the crest
// and the valleys. On the rendered raised-cosine flute of period P columns that average scales
// the crest-to-valley amplitude by sin(pi 61 / P) / (61 sin(pi / P)), so the height reads that
// much low: 1.5 % for "R/S/X", 11 % for "O". Beyond that bias the height is read within 1 % +
// 0.003 mm: a tilt of 3 degrees appears as 5 degrees in the image (rows are 0.6 of a column), and
// a perpendicular distance at 5 degrees is 0.4 % shorter than the vertical amplitude the bench
// renders. The pitch is the distance of two valley centres rounded to whole columns (1 column each,
// 0.014 mm together) and, tilted, measured along a line the rows steepen (+0.3 %), with the
// valley centres drawn apart by the slope's asymmetry (0.3 %): 0.6 % + 0.015 mm.
double smoothingFactor(double pitchMm, double colsPerMm) {
    const double P = pitchMm * colsPerMm;
    return std::sin(M_PI * 61 / P) / (61 * std::sin(M_PI / P));
}

TEST(FluteBench, EveryBuiltInFluteLevelAndTiltedMeasuredBack) {
    const double colsPerMm = defaultCalibration().PixelPerInch / 25.4;
    for (const Table& t :
         {Table{kDefaultFluteTableName, &DEFCFLUTES}, Table{kDinFluteTableName, &DINFLUTES}}) {
        for (size_t i = 0; i < t.defs->names.size(); ++i) {
            for (const char* tilt : {"0", "3"}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 tilt %3")
                                 .arg(t.name, t.defs->names[i], tilt)
                                 .toStdString());
                const auto& v = t.defs->values[i];
                const FluteMeasured m = measureFlute(setupFor(
                    "flute", {{"flute", t.defs->names[i]}, {"table", t.name}, {"tilt", tilt}}));
                ASSERT_TRUE(m.found);
                const double seen = v[F_HEIGHT] - v[F_M];
                const double expected = seen * smoothingFactor(v[F_PITCH], colsPerMm);
                EXPECT_NEAR(m.heightMm, expected, 0.01 * seen + 0.003);
                EXPECT_NEAR(m.pitchMm, v[F_PITCH], 0.006 * v[F_PITCH] + 0.015);
                EXPECT_NEAR(m.rec.maxpos, 640, 0.6 * v[F_PITCH] * colsPerMm);
                EXPECT_LT(m.rec.lpos, m.rec.maxpos);
                EXPECT_GT(m.rec.rpos, m.rec.maxpos);
            }
        }
    }
}

}  // namespace
}  // namespace qp
