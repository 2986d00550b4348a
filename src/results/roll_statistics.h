#pragma once
// Roll statistics files: one text file per roll (roll type ID + "-" + roll number) in the folder
// "ROLLRep" of the reports folder, a line per roll report: the report's stamp, then the flute
// height and the flute pitch of every measuring position as shown (display unit, decimal point),
// each field followed by a TAB, CR LF, Windows-1252. The roll statistics window charts them.
//
// The roll part comes from user text, so the file name is its escaped form (core/safe_name.h);
// lists show the text as typed. The "-" between ID and roll number is the only one left
// unescaped, so type "A-B" roll "C" (A%2DB-C.txt) and type "A" roll "B-C" (A-B%2DC.txt) get
// files of their own; IDs and numbers without "-" keep the names they always had. Files of the
// older naming with several "-" are still read and listed as before.
//
// A line written now ends with the unit its values are in ("mm", "Inch", "mil"), after the
// pitches, so readers that take only the values read it as before; lines without it are taken
// in the display unit in force, as they always were.

#include <QPointF>
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

#include "core/records.h"
#include "references/roll_types.h"
#include "results/units.h"

namespace qp {

// ReportsDirname + "/ROLLRep" and ReportsDirname + "/ROLLSTATISTIC".
QString rollRepDir(const QString& reportsDir);
QString rollStatisticReportDir(const QString& reportsDir);

// The roll part as typed: ID + "-" + roll number.
QString rollPart(const QString& id, const QString& rollNo);

// The statistics file a roll's lines are written to, or an empty text (and a message) when its
// name is too long.
QString rollStatFilePath(const QString& reportsDir, const QString& id, const QString& rollNo,
                         QString* error = nullptr);
// The file that holds a roll's lines: the one above, or while it does not exist yet, a file of
// the older naming when there is one.
QString rollStatFileToRead(const QString& reportsDir, const QString& id, const QString& rollNo,
                           QString* error = nullptr);

// A report's stamp: year, month, day, "_", hour, minute, second, zero-filled.
bool isRollStamp(const QString& s);

// The line a report appends (without CR LF): stamp, then StrUnits of the height of entries
// 0 .. positions - 1, then of their pitch, then the unit's name; entries beyond `count` give 0.
QString rollStatLine(const QString& stamp, int positions, std::span<const TFlute> data, int count,
                     const TUnitFormat& fmt);

// AddRollStatToFile: appends the line to the roll's file (folder created when missing), locked
// for the whole read-modify-write against other processes and instruments sharing the folder,
// and rewritten whole so a failure leaves it as it was. The first line of a roll whose lines
// are in a file of the older naming starts the new file with them. The path written, or empty
// with a message.
QString AddRollStatToFile(const QString& reportsDir, const QString& id, const QString& rollNo,
                          const QString& line, QString* error = nullptr);

// A roll number entry of the statistics window: the roll part as typed and its file.
struct TRollNumberEntry {
    QString shown;     // the roll part as typed, e.g. "R7-12"
    QString filePath;  // its statistics file
    bool operator==(const TRollNumberEntry&) const = default;
};

// The statistics files of a roll type in the folder, sorted by what they show: the files whose
// name gives that ID; of the older naming, a file whose name also fits a longer known ID (type
// "R7" and "R7-1") belongs to the longest one, and is left out once the roll has a file of its
// own.
std::vector<TRollNumberEntry> listRollNumbers(const QString& reportsDir, const QString& id,
                                              const QStringList& knownIDs);

// Chart data of one statistics file against a roll type.
struct TRollSeries {
    QString title;       // "H_" or "P_" + position + "mm"; equal positions get " (2)", " (3)" ...
    QStringList labels;  // the stamps, in file order
    std::vector<double> values;  // as written (the display unit of that time)
};
struct TRollChartData {
    std::vector<TRollSeries> height;     // one per position
    std::vector<TRollSeries> pitch;      // one per position
    std::vector<TRollSeries> reference;  // nominal, yellow limit, red limit
    QStringList warnings;                // lines that were skipped, and why
};

// The empty series of a type (titles only); `reference` in the display unit in force.
TRollChartData rollChartSeries(const TRoll& type);
// Reads a statistics file (a missing one gives the empty series). Values and reference lines are
// given in the display unit in force: a line that names its unit is converted, one that does not
// is taken as it stands. A line that does not start with a stamp or holds a value that is not a
// number is skipped with a warning rather than charted as 0.
TRollChartData readRollStatFile(const QString& path, const TRoll& type, const TUnitFormat& fmt);

// The roll report of a chart point: ROLLRep/QUALIPROF_<escaped roll part>_<stamp>.pdf; empty
// when the label is not a stamp.
QString rollReportPath(const QString& reportsDir, const QString& rollPart, const QString& stamp);

// Millimetres in the display unit (for the reference lines).
double mmToDisplay(double mm, const TUnitFormat& fmt);

}  // namespace qp
