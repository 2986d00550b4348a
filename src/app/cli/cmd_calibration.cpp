// qualiprof-cli calibration [--home DIR] [--ini FILE]: the calibration record as loaded at start.

#include <QDir>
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

int runCalibration(const QStringList& args) {
    QTextStream err(stderr);
    QString home = QDir::currentPath();
    QString ini;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if ((args[i] == "--home" || args[i] == "--ini") && i + 1 < args.size()) {
            (args[i] == "--home" ? home : ini) = args[i + 1];
            ++i;
        } else {
            err << "usage: qualiprof-cli calibration [--home DIR] [--ini FILE]\n";
            return 2;
        }
    }
    if (!QFileInfo(home).isDir()) {
        err << "qualiprof-cli calibration: " << home << " is not a folder\n";
        return 2;
    }
    const QString HomeDir = QDir(home).absolutePath();
    const QString cf_inifile = ini.isEmpty() ? homeIniPath(HomeDir) : ini;
    const double Units = 25.4;
    TImgCalibration c;
    CalibrationStore store(c, HomeDir, cf_inifile, Units);
    store.LoadCal(cf_inifile);

    printLine(QJsonDocument(calibrationRecordJson(c, store)).toJson(QJsonDocument::Compact));
    return 0;
}

const Registrar reg("calibration", "print the calibration record ([--home DIR] [--ini FILE])",
                    runCalibration);

}  // namespace
}  // namespace qp::cli
