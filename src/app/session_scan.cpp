// Scan and profile extraction as the session calls it: the capture path stitches the five
// frames (AnalyzeScan), the load path extracts from a stored long image (GetScanLine).
// The extraction routines themselves live in src/core; these wrappers hand them the session's
// state. Until they are attached, the stored image is shown as the analysis image.

#include "app/session.h"
#include "core/inifile.h"

namespace qp {

std::array<std::int32_t, 5> MeasurementSession::ScanOffsets() const {
    const IniFile ini(cf_inifile);
    std::array<std::int32_t, 5> ddx{};
    for (int i = 0; i < 5; ++i)
        ddx[size_t(i)] = ini.readInteger(QStringLiteral("QUALIPROFSCAN"),
                                         QStringLiteral("OFFSETX%1").arg(i + 1), 1100);
    return ddx;
}

void MeasurementSession::AnalyzeScan(LongLineArray& aLine, LongLineArray& sLine, TScanValues& v) {
    QImage rotation = ibmp.copy();
    GetScanLine(ibmp, rotation, aLine, sLine, v, ScanOffsets());
}

void MeasurementSession::GetScanLine(QImage& image, QImage& rotImage, LongLineArray& aLine,
                                     LongLineArray& sLine, TScanValues& v,
                                     const std::array<std::int32_t, 5>& ddx) {
    // The analysis image is the long image stretched to the view's 1280 x 830.
    dbmp = image.scaled(1280, 830, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
               .convertToFormat(QImage::Format_BGR888);
}

}  // namespace qp
