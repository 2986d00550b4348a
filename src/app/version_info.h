#pragma once
// The program's version: the project version of the build as four numbers, and the git
// revision the build was made from (when it was built from a checkout).

#include <QString>

namespace qp {

// s := "?"; for the running program (or another file of the same build beside it: the GUI, the
// command line) the version as "%d.%d.%d.%d". Any other file carries no version of ours.
void GetVersionInfos(const QString& filename, QString& s);

// The build's version "%d.%d.%d.%d".
QString BuildVersion();
// The git revision of the build, empty when it was not built from a checkout.
QString BuildRevision();

}  // namespace qp
