// Scan and profile extraction as the session calls it: the capture path stitches the five
// frames of the camera (AnalyzeScan), the load path extracts from a stored long image
// (GetScanLine). The routines live in core/scanline; these wrappers hand them the session's
// settings and take back the analysis image and the rotation.

#include "app/session.h"
#include "core/inifile.h"
#include "core/numbers.h"
#include "core/scanline.h"
#include "modes/crease.h"

namespace qp {

namespace {

// The settings of one extraction as the main window holds them at this moment.
// `view`: where the crease extraction draws the debug scan view (null: not drawn).
ScanLineSettings scanSettings(MeasurementSession& s, QImage* view) {
    ScanLineSettings st;
    st.mode = s.creasetype;
    st.filterPosition = s.FilterTB;
    st.NewWBE = s.NewWBE;
    st.WBEFilter = s.WBEFilter;
    // The gain base is only read when the washboard filter is on.
    if (s.WBEFilter > 0) st.WBFilerM = ReadWBFilerM(IniFile(s.cf_inifile));
    st.ImgRotate = s.ImgRotate;
    st.angle = s.ImgCalibration.angle;
    st.GetLongLineCrease = [view](const QImage& image, std::int32_t filter, std::int32_t top,
                                  std::int32_t L, std::int32_t ch, double a,
                                  const SegmentArray& segment, LongLineArray& line, long double& m,
                                  long double& c) {
        return GetLongLineCreaseWithView(image, filter, top, L, ch, a, segment, line, m, c, view);
    };
    st.progress = [&s](int percent, std::uint32_t colour) {
        s.setProgressColor(colorFromBGR(colour));
        s.setProgress(percent);
    };
    return st;
}

// The debug scan view is drawn only when debugging is on and someone shows it.
QImage* scanViewFor(const MeasurementSession& s, QImage& view) {
    return s.DebugOn && scanViewSink() ? &view : nullptr;
}

void showScanView(const QImage& view) {
    if (!view.isNull() && scanViewSink()) scanViewSink()(view);
}

}  // namespace

std::array<std::int32_t, 5> MeasurementSession::ScanOffsets() const {
    return ReadScanOffsets(IniFile(cf_inifile)).ddx;
}

void MeasurementSession::AnalyzeScan(LongLineArray& aLine, LongLineArray& sLine, TScanValues& v) {
    const IniFile ini(cf_inifile);
    // Each scan takes the tilt and the offsets as the configuration holds them now.
    ImgCalibration.angle = ReadScanAngle(ini);
    const ScanConfig cfg = ReadScanOffsets(ini);
    ScanDisplay display;
    QImage view;
    qp::AnalyzeScan(camera().bmpscan(), aLine, sLine, v.L, v.m, v.c, v.kx, v.ky, v.kr, cfg.ddx,
                    scanSettings(*this, scanViewFor(*this, view)), display);
    ibmp = display.ibmp;
    dbmp = display.dbmp;
    sina = display.sina;
    cosa = display.cosa;
    showScanView(view);
}

void MeasurementSession::GetScanLine(QImage& image, QImage& rotImage, LongLineArray& aLine,
                                     LongLineArray& sLine, TScanValues& v,
                                     const std::array<std::int32_t, 5>& ddx) {
    ScanDisplay display;
    QImage view;
    qp::GetScanLine(image, rotImage, aLine, sLine, v.L, v.m, v.c, v.kx, v.ky, v.kr, ddx,
                    scanSettings(*this, scanViewFor(*this, view)), display);
    dbmp = display.dbmp;
    sina = display.sina;
    cosa = display.cosa;
    showScanView(view);
}

}  // namespace qp
