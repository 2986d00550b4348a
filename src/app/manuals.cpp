/*
 * Finds the user or roll manual for a language, trying the home folder before the program folder
 * and the requested language before English, with file and folder names matched without regard to
 * case.
 */
#include "app/manuals.h"

#include <QDir>
#include <QFileInfo>

#include "core/textfile.h"

namespace qp {

namespace {

// The roll manual lies directly in `dir`; the user manual is looked up inside its MANUALS folder.
QString manualIn(const QString& dir, const QString& language, bool roll) {
    if (roll)
        return findCaseInsensitive(dir,
                                   QStringLiteral("QUALIPROF ROLL Manual %1.PDF").arg(language));
    const QString folder = findCaseInsensitive(dir, QStringLiteral("MANUALS"));
    return findCaseInsensitive(folder, QStringLiteral("QUALIPROF Manual %1.PDF").arg(language));
}

}  // namespace

QString FindManual(const QString& HomeDir, const QString& programDir, const QString& language,
                   bool roll) {
    QStringList languages;
    // A language name is part of a file name; one that would leave the folder is not used.
    if (!language.isEmpty() && !language.contains(QLatin1Char('/')) &&
        !language.contains(QLatin1Char('\\')) && language != QLatin1String(".."))
        languages.append(language);
    // compare returns non-zero when the names differ, so "German" gives German then English, while
    // "english" gives only "english".
    if (languages.isEmpty() || language.compare(QLatin1String("English"), Qt::CaseInsensitive))
        languages.append(QStringLiteral("English"));
    for (const QString& lang : languages)
        for (const QString& dir : {HomeDir, programDir}) {
            if (dir.isEmpty()) continue;
            const QString path = manualIn(dir, lang, roll);
            if (QFileInfo(path).isFile()) return QDir::cleanPath(path);
        }
    // When nothing exists, the home folder's English path is still returned, so the caller must
    // check that the file is there.
    return QDir::cleanPath(manualIn(HomeDir, QStringLiteral("English"), roll));
}

}  // namespace qp
