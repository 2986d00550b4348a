#pragma once
// Measuring modes whose analysis this version does not have yet. Their page and the status bar
// say so, instead of a capture that fills the progress bar and shows no result. The entry of a
// mode goes when its analysis is built.

#include <QString>

#include "core/records.h"

namespace qp {

// The text shown for a mode that is not built yet, else an empty text.
QString PendingModeText(TCREASETYPE mode);

}  // namespace qp
