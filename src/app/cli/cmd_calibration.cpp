// qualiprof-cli calibration [--home DIR] [--ini FILE]: the calibration record as loaded at start.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include "app/cli/calibration_json.h"
#include "app/cli/cli.h"
#include "core/config_files.h"
#include "device/calibration_store.h"

namespace qp::cli {
namespace {

// Prints, as one compact JSON line, the calibration record that CalibrationStore loads from the
// home folder's configuration file, or from the file given with --ini. Options come in pairs;
// anything else prints the usage and exits with 2. An --ini file is checked before loading, so a
// file with no section header is refused with exit 1 rather than shown as defaults.
constexpr const char* kUsage =
    "usage: qualiprof-cli calibration [--home DIR] [--ini FILE]\n"
    "  --home DIR   home folder with QUALIPROF.INI (default: the current folder)\n"
    "  --ini FILE   read the calibration from this configuration file instead\n";

// Why FILE cannot be the configuration file to read, or an empty text. Reading anything else
// would print the defaults as if they were the file's.
QString iniFileProblem(const QString& path) {
    // A problem reported by inputFileProblem is returned before the file is opened at all.
    if (QString p = inputFileProblem(path); !p.isEmpty()) return p;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("%1 cannot be read").arg(path);
    // Only the first MiB (1 << 20 bytes) is examined, so a section header further down is not
    // seen.
    const QByteArray head = f.read(1 << 20);
    bool section = false;
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray t = line.trimmed();
        // A header needs at least one character between the brackets: "[]" has size 2 and does not
        // count, while "[CAL]" does. Once one is found, section stays true.
        section = section || (t.startsWith('[') && t.endsWith(']') && t.size() > 2);
    }
    // A NUL byte anywhere in the examined head is refused even when a section header was found.
    if (head.contains('\0') || !section)
        return QStringLiteral("%1 is not a configuration (INI) file").arg(path);
    return QString();
}

int runCalibration(const QStringList& args) {
    QTextStream err(stderr);
    QString home = QDir::currentPath();
    QString ini;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // An option given last, without its value, falls to the usage branch.
        if ((args[i] == "--home" || args[i] == "--ini") && i + 1 < args.size()) {
            (args[i] == "--home" ? home : ini) = args[i + 1];
            ++i;
        } else {
            err << kUsage;
            return 2;
        }
    }
    if (!homeFolderUsable("calibration", home)) return 2;
    if (!ini.isEmpty()) {
        if (const QString problem = iniFileProblem(ini); !problem.isEmpty()) {
            err << "qualiprof-cli calibration: " << problem << "\n";
            return 1;
        }
    }
    const QString HomeDir = QDir(home).absolutePath();
    const QString cf_inifile = ini.isEmpty() ? homeIniPath(HomeDir) : ini;
    const double Units = 25.4;
    TImgCalibration c;
    CalibrationStore store(c, HomeDir, cf_inifile, Units);
    // The record is printed from c and the store only after LoadCal has read cf_inifile.
    store.LoadCal(cf_inifile);

    printLine(QJsonDocument(calibrationRecordJson(c, store)).toJson(QJsonDocument::Compact));
    return 0;
}

const Registrar reg("calibration", "print the calibration record ([--home DIR] [--ini FILE])",
                    runCalibration, kUsage);

}  // namespace
}  // namespace qp::cli
