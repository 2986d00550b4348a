#include "reports/report_names.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "core/safe_name.h"

namespace qp {

namespace {

// Cuts a name part to at most `bytes` UTF-8 bytes without splitting a character, nor an escape
// when the part is `escaped`.
QString cutName(const QString& escaped, int bytes, bool escapes = true) {
    QString out;
    int used = 0;
    for (qsizetype i = 0; i < escaped.size();) {
        qsizetype len = 1;
        if (escapes && escaped.at(i) == QLatin1Char('%'))
            len = 3;
        else if (escaped.at(i).isHighSurrogate() && i + 1 < escaped.size())
            len = 2;
        const QString piece = escaped.mid(i, len);
        const int n = int(piece.toUtf8().size());
        if (used + n > bytes) break;
        out += piece;
        used += n;
        i += len;
    }
    return out;
}

// prefix + user + suffix escaped as one name (the fixed parts never need an escape, so a dot
// inside the name stays a dot), the user part shortened so the whole stays a valid name.
QString joinName(const QString& prefix, const QString& user, const QString& suffix) {
    const QString whole = escapeNamePart(prefix + user + suffix);
    const QString escaped = whole.mid(prefix.size(), whole.size() - prefix.size() - suffix.size());
    const int fixed = int((prefix + suffix).toUtf8().size());
    return prefix + cutName(escaped, kMaxFileNameBytes - fixed) + suffix;
}

// The same for a comment: nobody reads it back from the name, so it keeps its letters, blanks
// and "%" and loses only what a file system refuses ("Line 3: 50%" -> "Line 3_ 50%").
QString joinCommentName(const QString& prefix, const QString& comment, const QString& suffix) {
    const int fixed = int((prefix + suffix).toUtf8().size());
    return prefix + cutName(plainNamePart(comment), kMaxFileNameBytes - fixed, false) + suffix;
}

}  // namespace

QString ReportStamp(const QDateTime& time) {
    return time.toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

QString ReportDateText(const QDateTime& time) {
    return time.toString(QStringLiteral("dd.MM.yyyy-HH:mm:ss"));
}

QString ReportFolder(TReportKind kind, const QString& reportsDir, const QString& homeDir) {
    const char* name = "";
    switch (kind) {
        case TReportKind::Washboard:
            name = "WBERep";
            break;
        case TReportKind::Flute:
            name = "SFRep";
            break;
        case TReportKind::Crease:
            name = "CREASERep";
            break;
        case TReportKind::Roll:
            name = "ROLLRep";
            break;
        case TReportKind::RollStatistics:
            name = "ROLLSTATISTIC";
            break;
        case TReportKind::Verification:
        case TReportKind::ScaleVerification:
        case TReportKind::Certificate:
            return QDir(homeDir).filePath(QStringLiteral("CALReports"));
    }
    return QDir(reportsDir).filePath(QLatin1String(name));
}

QString ReportFileName(TReportKind kind, const TReportNameParts& p, const QString& stamp) {
    const QString pdf = QStringLiteral(".pdf");
    const QString job = p.FileJob ? p.comment : QString();
    // The job's own "_" follows the comment, so it is part of the fixed suffix.
    const QString jobEnd = p.FileJob ? QStringLiteral("_") : QString();
    switch (kind) {
        case TReportKind::Washboard:
            return joinCommentName(QStringLiteral("QUALIPROF_WBE_"), job,
                                   jobEnd + "_" + stamp + pdf);
        case TReportKind::Flute:
            return joinCommentName(QStringLiteral("QUALIPROF_SF_"), job, jobEnd + stamp + pdf);
        case TReportKind::Crease:
            return joinCommentName(QStringLiteral("QUALIPROF_"), job, jobEnd + stamp + pdf);
        case TReportKind::Roll:
            return joinName(QStringLiteral("QUALIPROF_"), p.rollPart, "_" + stamp + pdf);
        case TReportKind::RollStatistics:
            return joinName(QStringLiteral("QUALIPROF_"), p.rollID, stamp + pdf);
        case TReportKind::Verification:
            return joinName(QStringLiteral("V"), p.serial, "_QUALIPROF_" + stamp + pdf);
        case TReportKind::ScaleVerification:
            return joinName(QStringLiteral("VS"), p.serial, "_QUALIPROF_" + stamp + pdf);
        case TReportKind::Certificate:
            return joinName(QString(), p.serial, "_QUALIPROF_" + stamp + pdf);
    }
    return QString();
}

QString ReportFilePath(TReportKind kind, const QString& reportsDir, const QString& homeDir,
                       const TReportNameParts& parts, const QString& stamp) {
    return QDir(ReportFolder(kind, reportsDir, homeDir))
        .filePath(ReportFileName(kind, parts, stamp));
}

bool EnsureReportFolder(const QString& folder, QString* error) {
    const QFileInfo fi(folder);
    const QString shown = QDir::toNativeSeparators(folder);
    if (fi.isDir()) return true;
    if (fi.exists()) {
        if (error)
            *error = QStringLiteral(
                         "The report folder %1 cannot be made: a file of that name "
                         "is in its place.")
                         .arg(shown);
        return false;
    }
    const QFileInfo parent(fi.absolutePath());
    if (!parent.isDir()) {
        if (error)
            *error = QStringLiteral(
                         "The report folder %1 cannot be made: the folder %2 does "
                         "not exist.")
                         .arg(shown, QDir::toNativeSeparators(parent.filePath()));
        return false;
    }
    if (::mkdir(QFile::encodeName(fi.absoluteFilePath()).constData(), 0777) != 0 &&
        errno != EEXIST) {
        // The system's reason: a read-only home reads "Permission denied".
        if (error)
            *error = QStringLiteral("The report folder %1 cannot be made: %2.")
                         .arg(shown, qt_error_string(errno));
        return false;
    }
    return true;
}

}  // namespace qp
