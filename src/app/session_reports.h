#pragma once
// What the session keeps of its reports: the comment window's text (kept from report to report),
// the date text and font of the last report, and the last report written with its content and
// page model (the report page shows the file; the command line prints the rest).

#include <QString>
#include <QStringList>

#include "reports/measurement_report.h"
#include "reports/report_page.h"
#include "reports/roll_statistics_report.h"

namespace qp {

struct TReportState {
    QString comment;  // the comment window's text
    QString sdr;      // the date text of the last report request
    QString JPFontName = QStringLiteral("Arial");
    // A file chosen instead of the program's own name and folder (the command line's --out).
    QString outFile;
    // The last report written ("PDF-REPORT" shows it); empty after a failure.
    QString lastFile;
    TMeasurementReport lastContent;
    TReportDoc lastDoc;
    QStringList warnings;  // of the last report (a missing font)
    QString lastError;     // why the last report was not written; empty after success
};

}  // namespace qp
