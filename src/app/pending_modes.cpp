#include "app/pending_modes.h"

namespace qp {

QString PendingModeText(TCREASETYPE mode) {
    switch (mode) {
        case CR_FLUTE:
            return QStringLiteral(
                "Single-face flute measurement is not part of this version yet: images are "
                "shown, not measured.");
        case CR_CREASE:
            return QStringLiteral(
                "Crease measurement is not part of this version yet: scans are shown, not "
                "measured.");
        case CR_EMBOSSING:
            return QStringLiteral(
                "Embossing measurement is not part of this version yet: images are shown, the "
                "height cannot be measured in them.");
        case CR_ROLL:
        case CR_ROLLP:
        case CR_ROLLBS:
            return QStringLiteral(
                "Corrugating-roll measurement is not part of this version yet: images are "
                "shown, not measured.");
        default:
            return QString();
    }
}

}  // namespace qp
