/*
 * Turns the compile-time QP_VERSION text into four dot-separated numbers and gives the build's git
 * revision. File version queries get that version only for the running program or a named sibling
 * of the same build.
 */
#include "app/version_info.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include "qp_revision.h"

namespace qp {

QString BuildVersion() {
#ifdef QP_VERSION
    QStringList parts = QString::fromLatin1(QP_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts.append(QStringLiteral("0"));
    int n[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n[i] = parts[i].toInt(&ok);
        if (!ok) return QStringLiteral("?");
    }
    return QString::asprintf("%d.%d.%d.%d", n[0], n[1], n[2], n[3]);
#else
    return QStringLiteral("?");
#endif
}

QString BuildRevision() {
    return QString::fromLatin1(QP_GIT_REVISION);
}

void GetVersionInfos(const QString& filename, QString& s) {
    s = QStringLiteral("?");
    if (!QCoreApplication::instance() || filename.isEmpty()) return;
    const QFileInfo file(filename);
    if (!file.isFile()) return;
    // Our programs carry the version of the build they were linked in.
    const QFileInfo self(QCoreApplication::applicationFilePath());
    const QString name = file.fileName();
    // Canonical paths resolve links, so a link to the running program still counts as ours.
    const bool ours =
        file.canonicalFilePath() == self.canonicalFilePath() ||
        (file.canonicalPath() == self.canonicalPath() &&
         (name == QLatin1String("qualiprof") || name == QLatin1String("qualiprof-cli")));
    if (ours) s = BuildVersion();
}

}  // namespace qp
