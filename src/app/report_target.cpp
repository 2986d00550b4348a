/*
 * Chooses the file a report is written to. With no chosen file, the report folder of its kind is
 * created if needed and a free name is built there. A chosen file is made absolute, and it is
 * refused when it is a folder or when its folder does not exist.
 */
#include "app/report_target.h"

#include <QDir>
#include <QFileInfo>

#include "core/language.h"
#include "core/language_texts.h"
#include "core/textfile.h"

namespace qp {

QString ReportTarget(const TMainSettings& s, const QString& chosenFile, TReportKind kind,
                     const TReportNameParts& parts, const QString& stamp, QString* error) {
    if (chosenFile.isEmpty()) {
        if (!EnsureReportFolder(ReportFolder(kind, s.ReportsDirname, s.HomeDir), error))
            return QString();
        // A report never replaces another made in the same second.
        return freeFileName(ReportFilePath(kind, s.ReportsDirname, s.HomeDir, parts, stamp));
    }
    const QString path = QFileInfo(chosenFile).absoluteFilePath();
    if (QFileInfo(path).isDir()) {
        if (error) *error = MessageText(txt::ReportIsFolder).arg(QDir::toNativeSeparators(path));
        return QString();
    }
    // Unlike the default report folder, the folder of a chosen file is never created.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        if (error)
            *error = MessageText(txt::ReportFolderMissing).arg(QDir::toNativeSeparators(path));
        return QString();
    }
    return path;
}

}  // namespace qp
