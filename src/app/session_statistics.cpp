// Statistics series of the modes as the session drives them.

#include "app/session.h"

namespace qp {

void MeasurementSession::StatOff() {}

}  // namespace qp
