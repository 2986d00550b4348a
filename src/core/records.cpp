/*
 * Resets a measurement record to defaults, marked as holding no result.
 */
#include "core/records.h"

namespace qp {

void ClearRilloxMess(TRilloxMess& m) {
    m = TRilloxMess{};
    m.cleared = true;
}

}  // namespace qp
