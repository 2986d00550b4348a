// Captures taken while a calibration or verification window is open.

#include "app/session.h"

namespace qp {

void MeasurementSession::CalcCalib() {}

void MeasurementSession::CalibrationWBE(double wbe) {}

}  // namespace qp
