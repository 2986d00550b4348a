#pragma once
// Where the manuals are: the user manual "MANUALS/QUALIPROF Manual <language>.PDF" and the roll
// manual "QUALIPROF ROLL Manual <language>.PDF", each in the home folder (where the operator may
// place a newer one) and else beside the program (where the build puts the manual we ship).

#include <QString>

namespace qp {

// The manual of `language`, else the English one; the home folder first, then the program's
// folder. Names are matched without regard to case. When none exists, the English manual's
// place in the home folder (so the viewer can say what it did not find).
QString FindManual(const QString& HomeDir, const QString& programDir, const QString& language,
                   bool roll);

}  // namespace qp
