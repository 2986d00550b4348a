// What every command shares: the command registry and the handling of files, folders and output
// lines.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QThread>
#include <cstdio>

#include "app/cli/cli.h"
#include "core/settings_keys.h"
#include "core/textfile.h"

namespace qp::cli {

// A function-local static is built on first use. Registrar objects in other files can therefore
// call registerCommand during static initialisation without depending on the order in which files
// are initialised.
static QList<Command>& registry() {
    static QList<Command> r;
    return r;
}

void registerCommand(const Command& c) {
    registry().append(c);
}
const QList<Command>& commands() {
    return registry();
}

// Scans pairs from args[first] on. Every option consumes the following argument as its value, even
// one that starts with "--". For example, "--tilt --gain" stores "--gain" as the value of tilt. A
// lone "--" is rejected. An own option given twice keeps its last value, because QMap::insert
// replaces.
bool parseNamedOptions(const QStringList& args, int first, const QStringList& own,
                       QMap<QString, QString>* ownValues, QMap<QString, QString>* params,
                       QString* error) {
    for (int i = first; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith("--") || a.size() < 3) {
            *error = QString("unexpected argument '%1'").arg(a);
            return false;
        }
        if (i + 1 >= args.size()) {
            *error = QString("%1 needs a value").arg(a);
            return false;
        }
        const QString name = a.mid(2), value = args[++i];
        if (own.contains(name)) {
            ownValues->insert(name, value);
        } else if (params->contains(name)) {
            *error = QString("%1 given twice").arg(a);
            return false;
        } else {
            params->insert(name, value);
        }
    }
    return true;
}

// Polls done() before each time check, so a condition that is already true returns at once.
// Between polls it handles pending events for up to 10 ms and sleeps 1 ms. It returns false only
// once the elapsed time exceeds timeoutMs.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Warnings are taken once per printed line. When the line parses as a non-empty JSON object, they
// are appended to its "warnings" array, keeping any entries it already has. Otherwise (plain text,
// an array or invalid JSON) they go to stderr and the line is printed unchanged.
void printLine(const QByteArray& lineIn) {
    QByteArray line = lineIn;
    // Settings out of range that the command met ride along with its next output object.
    const QStringList warnings = takeSettingWarnings();
    if (!warnings.isEmpty()) {
        QJsonObject o = QJsonDocument::fromJson(line).object();
        if (!o.isEmpty()) {
            QJsonArray a = o.value("warnings").toArray();
            for (const QString& w : warnings)
                a.append(w);
            o["warnings"] = a;
            line = QJsonDocument(o).toJson(QJsonDocument::Compact);
        } else {
            for (const QString& w : warnings)
                QTextStream(stderr) << "qualiprof-cli: warning: " << w << "\n";
        }
    }
    // The line is written byte for byte with fwrite and flushed at once, so a reader of the pipe
    // sees each JSON line as soon as it is complete.
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The regular-file test runs before the readability test, so a folder or a missing path is
// reported by its own message rather than as "cannot be read".
QString inputFileProblem(const QString& path, const QString& shown) {
    const QFileInfo fi(path);
    const QString name = shown.isEmpty() ? path : shown;
    // A device or FIFO would be read without end or wait for a writer.
    if (const QString why = regularFileProblem(path); !why.isEmpty())
        return QStringLiteral("%1 %2").arg(name, why);
    if (!fi.isReadable()) return QStringLiteral("%1 cannot be read").arg(name);
    return QString();
}

QString homeFolderProblem(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists()) return QStringLiteral("%1 does not exist").arg(path);
    if (!fi.isDir()) return QStringLiteral("%1 is not a folder").arg(path);
    return QString();
}

// The error prefix names the command, e.g. "qualiprof-cli calibrate: X does not exist".
bool homeFolderUsable(const QString& command, const QString& home) {
    const QString problem = homeFolderProblem(home);
    if (problem.isEmpty()) return true;
    QTextStream(stderr) << "qualiprof-cli " << command << ": " << problem << "\n";
    return false;
}

QStringList absolutePaths(const QStringList& files) {
    QStringList paths;
    for (const QString& f : files)
        paths.append(QFileInfo(f).absoluteFilePath());
    return paths;
}

}  // namespace qp::cli
