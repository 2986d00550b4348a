#pragma once
// Where reports go and what they are called: the stamp and date text of a report request, the
// folder and file name of every report kind, and the one-level folder creation.
//
// Comments, roll parts and serials come from user text. Roll parts and serials go into the name
// escaped (core/safe_name.h: lists read them back); a comment keeps what it says and loses only
// the characters a file system refuses (plainNamePart). Each is shortened when it would push the
// name past the longest name the file systems take; the stamp and the extension always stay
// whole. The report itself prints the text as typed.

#include <QDateTime>
#include <QString>

namespace qp {

// Report kinds, the index the report writer is called with.
enum class TReportKind {
    Washboard = 0,
    Flute = 1,
    Crease = 2,
    Roll = 3,
    RollStatistics = 4,
    Verification = 5,
    ScaleVerification = 6,
    Certificate = 7  // the calibration certificate (its own writer)
};

// Year, month, day, "_", hour, minute, second, zero-filled: 20240131_094501.
QString ReportStamp(const QDateTime& time);
// The report date text `sdr`: day.month.year-hour:minute:second, zero-filled.
QString ReportDateText(const QDateTime& time);

// The folder of a kind: the reports folder + "WBERep", "SFRep", "CREASERep", "ROLLRep",
// "ROLLSTATISTIC"; the home folder + "CALReports" for certificates and verification reports.
QString ReportFolder(TReportKind kind, const QString& reportsDir, const QString& homeDir);

// What a report's name is made of.
struct TReportNameParts {
    QString comment;  // the comment as typed (job name, kinds 0-2)
    bool FileJob = true;
    QString rollPart;  // ID + "-" + roll number as typed; empty without a roll type (kind 3)
    QString rollID;    // the roll type's ID as typed (kind 4)
    QString serial;    // the instrument's serial number (kinds 5-7)
};

// The file name (no folder) of a report of `kind` requested at `stamp`.
QString ReportFileName(TReportKind kind, const TReportNameParts& parts, const QString& stamp);

// Folder + file name; the path always lies directly in the folder.
QString ReportFilePath(TReportKind kind, const QString& reportsDir, const QString& homeDir,
                       const TReportNameParts& parts, const QString& stamp);

// Makes the folder when it is missing (its parent must exist: one level only). False with a
// message naming the folder and the reason when it cannot be made or is not a folder.
bool EnsureReportFolder(const QString& folder, QString* error = nullptr);

}  // namespace qp
