#pragma once
// The working state of the main window: records, mode, images and profile buffers.
// Widgets show this state; reports, exports and the command line read it.

#include <QImage>
#include <array>

#include "core/records.h"

namespace qp {

class MeasurementSession {
public:
    MeasurementSession();

    // Measurement records (one each for the whole run).
    TRilloxMess GCRMessPos;
    TRilloxMess GCRMessNeg;
    TRilloxMess OldCrease;
    TRilloxMess* ActCR = &GCRMessPos;
    TRilloxMess* CapActCR = &GCRMessPos;
    std::array<std::int32_t, kRollLineSize> GSLine{};
    TRillox GRillox;
    TImgCalibration ImgCalibration;

    // Working state of the main window.
    TCREASETYPE creasetype = CR_BEAD;
    TCREASETYPE capcreasetype = CR_BEAD;
    std::int32_t calibactive = 0;
    QImage pbmp;
    QImage ibmp;
    QImage dbmp;
    QImage MyResImg;
    LongLineArray LongLine{};
    LongLineArray SLongLine{};
    FeatureLine BeadLine{};
    FeatureLine SpineLine{};
    std::int32_t Beadmax = 0;
    std::int32_t Spinemax = 0;
    long double sina = 0;
    long double cosa = 1;
    double CImgf = 2.0;
    bool MaxPrev = true;
    double WBEValue = 0;

    double GetCImgf() {
        CImgf = 2.0;
        return CImgf;
    }
};

}  // namespace qp
