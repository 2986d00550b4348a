#pragma once
// Where a report requested now goes: the program's folder of its kind under the reports folder
// (or the home folder), made when missing, or the file chosen instead (the command line's --out,
// whose folder must exist).

#include <QString>

#include "app/main_settings.h"
#include "reports/report_names.h"

namespace qp {

// The path to write, or an empty text with the reason (naming the folder) in `error`.
QString ReportTarget(const TMainSettings& s, const QString& chosenFile, TReportKind kind,
                     const TReportNameParts& parts, const QString& stamp, QString* error);

}  // namespace qp
