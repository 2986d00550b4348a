#include "app/pending_modes.h"

namespace qp {

QString PendingModeText(TCREASETYPE mode) {
    // Every measuring mode of this version measures; a mode added later without its analysis
    // says so here, on its page and after a capture.
    switch (mode) {
        default:
            return QString();
    }
}

}  // namespace qp
