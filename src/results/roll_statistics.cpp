/*
 * Builds the names and paths of per-roll statistics files, appends report lines to them and reads
 * them back as chart series. rollFileBase and legacyRollStatFilePath give a roll's file under the
 * current and the older naming, and every path sits in the folder rollRepDir gives.
 * AddRollStatToFile writes through updateFileLocked and starts a new file from the older file's
 * bytes when there is one. listRollNumbers scans the folder and decides which files of either
 * naming belong to a type ID. readRollStatFile parses each line against the type's positions,
 * starting from the empty series of rollChartSeries and converting lines that name their unit.
 */
#include "results/roll_statistics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/language.h"
#include "core/language_texts.h"
#include "core/safe_name.h"
#include "core/textfile.h"

namespace qp {

namespace {

// 64 << 20 is 67,108,864 bytes; when readRegularFile fails under this cap, fileLines returns no
// lines, so readRollStatFile gives the empty series.
constexpr qint64 kMaxRollStatFileBytes = 64 << 20;

// CR LF and lone CR are both turned into LF before splitting, so "a\r\nb\r" gives ["a", "b"]. Only
// the empty piece after the final break is dropped; blank lines in between stay, and
// readRollStatFile skips them.
QStringList fileLines(const QString& path) {
    QByteArray bytes;
    if (!readRegularFile(path, kMaxRollStatFileBytes, bytes)) return {};
    QString text = decodeAnsi(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Titles of equal positions are told apart by their order.
std::vector<QString> positionTitles(const TRoll& type, const QString& prefix) {
    // Positions are cut to whole millimetres by the int64 cast. For positions {25, 25, 40} and
    // prefix "H_" the titles are "H_25mm", "H_25mm (2)" and "H_40mm": the count includes the
    // earlier equal positions, and the first one gets no suffix.
    std::vector<QString> titles;
    const std::vector<double> pos = rollPositions(type);
    for (size_t i = 0; i < pos.size(); ++i) {
        const QString base = prefix + QString::number(std::int64_t(pos[i])) + QStringLiteral("mm");
        int same = 1;
        for (size_t k = 0; k < i; ++k)
            if (pos[k] == pos[i]) ++same;
        titles.push_back(same > 1 ? base + QStringLiteral(" (%1)").arg(same) : base);
    }
    return titles;
}

}  // namespace

QString rollRepDir(const QString& reportsDir) {
    return QDir(reportsDir).filePath(QStringLiteral("ROLLRep"));
}

QString rollStatisticReportDir(const QString& reportsDir) {
    return QDir(reportsDir).filePath(QStringLiteral("ROLLSTATISTIC"));
}

// For ID "R7" and roll "12" this gives "R7-12", the text the lists show and the error messages
// quote.
QString rollPart(const QString& id, const QString& rollNo) {
    return id + QLatin1Char('-') + rollNo;
}

namespace {

// type ID + "-" + roll number with every other "-" escaped (see the header).
QString rollFileBase(const QString& id, const QString& rollNo) {
    // The third argument is the index of the separating "-", id.size(), so for ID "A-B" and roll
    // "C" only the dash at index 3 stays unescaped and the file is A%2DB-C.txt.
    return escapeNamePart(rollPart(id, rollNo), QLatin1Char('-'), id.size());
}

// The name the roll's file had before: the roll part escaped as one text.
QString legacyRollStatFilePath(const QString& reportsDir, const QString& id,
                               const QString& rollNo) {
    // The roll part is escaped with no kept separator. For a part without any other "-", such as
    // "R7-12", this gives the same name as rollStatFilePath, which is why callers compare the two
    // paths.
    return QDir(rollRepDir(reportsDir))
        .filePath(escapeNamePart(rollPart(id, rollNo)) + QStringLiteral(".txt"));
}

// An unreadable file gives empty bytes, so the new file then starts with only the new line.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

QString rollStatFilePath(const QString& reportsDir, const QString& id, const QString& rollNo,
                         QString* error) {
    const QString name = rollFileBase(id, rollNo) + QStringLiteral(".txt");
    // The limit applies to the file name's UTF-8 byte length, not to the whole path. Non-ASCII
    // characters count more than once.
    if (name.toUtf8().size() > kMaxFileNameBytes) {
        if (error)
            *error = QStringLiteral("The name \"%1\" is too long for a file name.")
                         .arg(rollPart(id, rollNo));
        return QString();
    }
    return QDir(rollRepDir(reportsDir)).filePath(name);
}

// The new name wins once that file exists. Otherwise an older-named regular file is returned.
// Failing both, the new path comes back even though it does not exist yet, or empty with the
// message when the name is too long; the older file is still tried in that case.
QString rollStatFileToRead(const QString& reportsDir, const QString& id, const QString& rollNo,
                           QString* error) {
    const QString path = rollStatFilePath(reportsDir, id, rollNo, error);
    if (!path.isEmpty() && QFileInfo::exists(path)) return path;
    const QString legacy = legacyRollStatFilePath(reportsDir, id, rollNo);
    if (QFileInfo(legacy).isFile()) return legacy;
    return path;
}

bool isRollStamp(const QString& s) {
    // The whole text must be 8 digits, "_", 6 digits. The digits are not checked as a real date or
    // time, and surrounding spaces make the match fail.
    static const QRegularExpression stamp(QStringLiteral("^[0-9]{8}_[0-9]{6}$"));
    return stamp.match(s).hasMatch();
}

QString rollStatLine(const QString& stamp, int positions, std::span<const TFlute> data, int count,
                     const TUnitFormat& fmt) {
    // Each field, the unit name included, is followed by a TAB, so the line ends with an empty
    // field after the last TAB. readRollStatFile strips that field.
    QString line = stamp + QLatin1Char('\t');
    // A negative position count writes no values: just the stamp and the unit name.
    positions = std::max(positions, 0);
    auto value = [&](int j, bool height) {
        // Entries past `count` or past the span's end are written as 0, so a line always has
        // exactly 2 × positions value fields.
        if (j >= count || j >= int(data.size())) return 0.0;
        return height ? data[size_t(j)].height : data[size_t(j)].pitch;
    };
    for (int j = 0; j < positions; ++j)
        line += fmt.StrUnits(value(j, true)) + QLatin1Char('\t');
    for (int j = 0; j < positions; ++j)
        line += fmt.StrUnits(value(j, false)) + QLatin1Char('\t');
    return line + fmt.unitName() + QLatin1Char('\t');
}

QString AddRollStatToFile(const QString& reportsDir, const QString& id, const QString& rollNo,
                          const QString& line, QString* error) {
    const QString dir = rollRepDir(reportsDir);
    // The folder is created before the path is computed, so a name that is too long may still
    // leave an empty ROLLRep folder behind.
    if (!QDir().mkpath(dir)) {
        if (error) *error = LanguageText(txt::RollStatFolder).arg(QDir::toNativeSeparators(dir));
        return QString();
    }
    const QString path = rollStatFilePath(reportsDir, id, rollNo, error);
    if (path.isEmpty()) return QString();
    const QString legacy = legacyRollStatFilePath(reportsDir, id, rollNo);
    QString why;
    const bool written = updateFileLocked(
        path,
        [&](const QByteArray& old, bool exists, QByteArray& bytes) {
            bytes = old;
            // Only when the new file does not exist yet, and the older name is a different file,
            // are its bytes taken over. The older file is left in place; listRollNumbers stops
            // listing it once the new file exists.
            if (!exists && legacy != path && QFileInfo(legacy).isFile()) bytes = fileBytes(legacy);
            // A file that ends without a line break still gets the new line on a line of its own.
            if (!bytes.isEmpty() && !bytes.endsWith('\n')) bytes += "\r\n";
            // encodeAnsi gives the Windows-1252 bytes the header specifies; CR LF ends the line.
            bytes += encodeAnsi(line) + "\r\n";
            return QString();
        },
        &why);
    if (!written) {
        if (error)
            *error = LanguageText(txt::RollStatNotWritten).arg(QDir::toNativeSeparators(path), why);
        return QString();
    }
    return path;
}

std::vector<TRollNumberEntry> listRollNumbers(const QString& reportsDir, const QString& id,
                                              const QStringList& knownIDs) {
    std::vector<TRollNumberEntry> out;
    const QDir dir(rollRepDir(reportsDir));
    if (!dir.exists()) return out;
    // Under the older naming only the escaped text ID + "-" has to prefix the file name. Known IDs
    // that extend this ID are collected so their files can be excluded: for ID "R7" with known
    // "R7-1", "R7-1-5.txt" belongs to "R7-1".
    const QString prefix = escapeNamePart(id + QLatin1Char('-'));
    QStringList longer;
    for (const QString& k : knownIDs)
        if (k != id && k.startsWith(id)) longer.append(escapeNamePart(k + QLatin1Char('-')));
    std::vector<TRollNumberEntry> legacy;
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : files) {
        // The ".txt" check ignores case; the 4 characters cut off are that extension.
        if (!name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) continue;
        const QString base = name.left(name.size() - 4);
        const TRollNumberEntry e{unescapeNamePart(base), dir.filePath(name)};
        const qsizetype dashes = base.count(QLatin1Char('-'));
        // A single "-" is the current naming: the unescaped text before it must equal the ID,
        // ignoring case. Such a file is never also treated as an older-naming file.
        if (dashes == 1) {
            if (unescapeNamePart(base.left(base.indexOf(QLatin1Char('-'))))
                    .compare(id, Qt::CaseInsensitive) == 0)
                out.push_back(e);
            continue;
        }
        // The older naming: the ID is whatever known ID the name starts with, the longest.
        if (dashes == 0 || !base.startsWith(prefix, Qt::CaseInsensitive)) continue;
        if (std::any_of(longer.begin(), longer.end(),
                        [&](const QString& l) { return base.startsWith(l, Qt::CaseInsensitive); }))
            continue;
        legacy.push_back(e);
    }
    // A roll with a file of its own has taken the older file's lines along.
    for (const TRollNumberEntry& e : legacy)
        if (std::none_of(out.begin(), out.end(),
                         [&](const TRollNumberEntry& o) { return o.shown == e.shown; }))
            out.push_back(e);
    // The final list is ordered by shown text, ignoring case, whatever the order of the folder
    // listing.
    std::sort(out.begin(), out.end(), [](const TRollNumberEntry& a, const TRollNumberEntry& b) {
        return a.shown.compare(b.shown, Qt::CaseInsensitive) < 0;
    });
    return out;
}

double mmToDisplay(double mm, const TUnitFormat& fmt) {
    // Units is display units per inch, so with Units equal to kMmPerInch the millimetres come back
    // unchanged.
    return mm / kMmPerInch * fmt.Units;
}

// Only titles are filled; the three reference series are created with no labels or values, and
// readRollStatFile fills them line by line.
TRollChartData rollChartSeries(const TRoll& type) {
    TRollChartData d;
    for (const QString& t : positionTitles(type, QStringLiteral("H_")))
        d.height.push_back({t, {}, {}});
    for (const QString& t : positionTitles(type, QStringLiteral("P_")))
        d.pitch.push_back({t, {}, {}});
    d.reference.resize(3);
    return d;
}

namespace {

// Display units per inch of a unit name rollStatLine wrote; 0 for none.
double unitsOfName(const QString& name) {
    // An unrecognised text gives 0, so a last field that is a number is never taken for a unit.
    for (double u : {kMmPerInch, 1.0, kMilPerInch})
        if (name.compare(UnitName(u), Qt::CaseInsensitive) == 0) return u;
    return 0;
}

// A value field: empty is a position not measured (0); otherwise a number, decimal point or
// comma.
bool fieldValue(QString t, double& v) {
    // " 1,25 " reads as 1.25 and a blank field as 0 with success. Text that is not a number, or
    // that parses to an infinite or NaN value, fails.
    t = t.trimmed();
    v = 0;
    if (t.isEmpty()) return true;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    v = t.toDouble(&ok);
    return ok && std::isfinite(v);
}

}  // namespace

TRollChartData readRollStatFile(const QString& path, const TRoll& type, const TUnitFormat& fmt) {
    TRollChartData d = rollChartSeries(type);
    // YTol and RTol are in thousandths of a millimetre: FH 4.0 with YTol 300 gives a yellow line
    // at 3.7 mm, converted to the display unit.
    const double refs[3] = {mmToDisplay(type.FH, fmt), mmToDisplay(type.FH - type.YTol / 1000, fmt),
                            mmToDisplay(type.FH - type.RTol / 1000, fmt)};
    const size_t n = d.height.size();
    const QString file = QFileInfo(path).fileName();
    // Line numbers in the warnings count every line of the file from 1, blank ones included.
    int lineNo = 0;
    for (const QString& line : fileLines(path)) {
        ++lineNo;
        if (line.trimmed().isEmpty()) continue;
        QStringList fields = line.split(QLatin1Char('\t'));
        const QString label = fields.takeFirst();
        // Dropping the trailing blank fields leaves the unit name, when written, as the last
        // field.
        while (!fields.isEmpty() && fields.last().trimmed().isEmpty())
            fields.removeLast();
        // A line that names its unit (never a number) is converted to the unit in force.
        double scale = 1;
        if (!fields.isEmpty()) {
            const double written = unitsOfName(fields.last().trimmed());
            if (written > 0) {
                // Example: a line written in mm read with an inch display gives scale = 1 /
                // kMmPerInch. A line without a unit keeps scale 1.
                scale = fmt.Units / written;
                fields.removeLast();
            }
        }
        std::vector<double> values(2 * n, 0.0);
        bool ok = isRollStamp(label);
        for (size_t k = 0; ok && k < values.size(); ++k)
            ok = fieldValue(fields.value(qsizetype(k)), values[k]);
        if (!ok) {
            d.warnings.append(
                QStringLiteral("Line %1 of %2 is not a roll statistics line and is left out.")
                    .arg(lineNo)
                    .arg(file));
            continue;
        }
        // Each accepted line adds the same three reference values under its stamp, so the
        // reference lines span exactly the charted points.
        for (int k = 0; k < 3; ++k) {
            d.reference[size_t(k)].labels.append(label);
            d.reference[size_t(k)].values.push_back(refs[k]);
        }
        for (size_t r = 0; r < n; ++r) {
            d.height[r].labels.append(label);
            d.height[r].values.push_back(values[r] * scale);
            d.pitch[r].labels.append(label);
            // Heights are the first n values and pitches the next n, matching the order
            // rollStatLine writes.
            d.pitch[r].values.push_back(values[n + r] * scale);
        }
    }
    return d;
}

QString rollReportPath(const QString& reportsDir, const QString& part, const QString& stamp) {
    // Only a stamp-shaped label reaches the file name; any other chart label gives no path.
    if (!isRollStamp(stamp)) return QString();
    return safeFilePath(rollRepDir(reportsDir),
                        QStringLiteral("QUALIPROF_") + part + QLatin1Char('_') + stamp,
                        QStringLiteral(".pdf"));
}

}  // namespace qp
