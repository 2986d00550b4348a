/*
 * Builds the paths of the home, setup, device-copy and report files from the home folder, lists
 * the device configurations, and copies the configuration in use over the home copy. Apart from
 * homeIniPath, which joins its fixed name with QDir::filePath, the lookups go through
 * findCaseInsensitive.
 */
#include "core/config_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/findfiles.h"
#include "core/textfile.h"

namespace qp {

QString homeIniPath(const QString& HomeDir) {
    return QDir(HomeDir).filePath("QUALIPROF.INI");
}

QString setupIniPath(const QString& HomeDir) {
    return findCaseInsensitive(HomeDir, "QUALIPROFEICH.INI");
}

QString deviceCopyDir(const QString& HomeDir) {
    return findCaseInsensitive(HomeDir, "QUALIPROFINI");
}

QString deviceCopyPath(const QString& HomeDir, const QString& serial) {
    // Optional minus, then digits: "1234" and "-7" pass, while "12a" or "../1" give an empty path.
    static const QRegularExpression kSerial("^-?[0-9]+$");
    if (!kSerial.match(serial).hasMatch()) return QString();
    return findCaseInsensitive(deviceCopyDir(HomeDir), serial + "_QUALIPROF.INI");
}

bool ensureDeviceCopyDir(const QString& HomeDir, QString* error) {
    const QString dir = deviceCopyDir(HomeDir);
    if (QFileInfo(dir).isDir()) return true;
    if (QDir().mkpath(dir)) return true;
    if (error)
        *error = QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(dir));
    return false;
}

QString reportLogoPath(const QString& HomeDir) {
    return findCaseInsensitive(HomeDir, "PRLOGO.bmp");
}
QString reportTextPath(const QString& HomeDir) {
    return findCaseInsensitive(HomeDir, "PRLOGO.txt");
}

QStringList deviceConfigNames(const QString& HomeDir) {
    QStringList names;
    // DelExtension drops the last four characters, so "123_QUALIPROF.INI" is listed as
    // "123_QUALIPROF", which deviceConfigPath extends with ".INI" again.
    FindAllFiles(names, HomeDir, "*_QUALIPROF.INI", false, false, false, false, true);
    return names;
}

QString deviceConfigPath(const QString& HomeDir, const QString& name) {
    return findCaseInsensitive(HomeDir, name + ".INI");
}

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, such as a home copy not yet
    // written; the absolute paths are compared then.
    if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

bool copyConfigToHome(const QString& cf_inifile, const QString& G_inifile, QString* error) {
    if (sameFile(cf_inifile, G_inifile)) return true;
    QFile src(cf_inifile);
    if (!src.open(QIODevice::ReadOnly)) {
        if (error) *error = src.errorString();
        return false;
    }
    const QByteArray bytes = src.readAll();
    // A read error after opening returns before anything is written, so a partial read never
    // replaces the home copy.
    if (src.error() != QFileDevice::NoError) {
        if (error) *error = src.errorString();
        return false;
    }
    return writeFileAtomic(G_inifile, bytes, error);
}

}  // namespace qp
