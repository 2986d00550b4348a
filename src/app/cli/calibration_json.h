#pragma once
// The calibration record as the command line prints it (calibration, calibrate).

#include <QJsonArray>
#include <QJsonObject>
#include <array>

#include "core/records.h"
#include "device/calibration_store.h"

namespace qp::cli {

template <size_t N>
QJsonArray jsonArray(const std::array<double, N>& t) {
    QJsonArray a;
    for (double v : t)
        a.append(v);
    return a;
}

QJsonObject calibrationRecordJson(const TImgCalibration& c, CalibrationStore& store);

}  // namespace qp::cli
