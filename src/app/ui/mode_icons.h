#pragma once
// Pictures of the mode buttons: the profile each mode measures, drawn as a small line sketch.

#include <QIcon>

#include "core/records.h"

namespace qp {

QIcon modeIcon(TCREASETYPE mode);
// Tool pictures: "refresh", "capture", "save", "load".
QIcon toolIcon(const QString& name);

}  // namespace qp
