#pragma once
// The configuration files and where they live. All names are relative to the home folder
// `HomeDir` (the working folder at start). Names from the configuration (serial numbers, device
// names) only ever become file names inside these folders; nothing is handed to a shell.

#include <QString>
#include <QStringList>

namespace qp {

// The configuration file of the home folder, always HomeDir + "/QUALIPROF.INI" (`G_inifile`;
// also `cf_inifile` at start).
QString homeIniPath(const QString& HomeDir);
// The calibration setup file "QUALIPROFEICH.INI" (only read). Found without regard to case.
QString setupIniPath(const QString& HomeDir);
// The folder of the per-device calibration copies.
QString deviceCopyDir(const QString& HomeDir);
// HomeDir + "/QUALIPROFINI/" + serial + "_QUALIPROF.INI". A serial holding anything but
// digits and a leading minus (which GetSerial never produces) gives an empty path.
QString deviceCopyPath(const QString& HomeDir, const QString& serial);
// Creates the device copy folder when missing; false when that fails.
bool ensureDeviceCopyDir(const QString& HomeDir, QString* error = nullptr);
// The report logo and the report text written by the settings dialog.
QString reportLogoPath(const QString& HomeDir);
QString reportTextPath(const QString& HomeDir);

// The device configuration files of the home folder: names matching "*_QUALIPROF.INI"
// (without regard to case), without their extension, for the device selection.
QStringList deviceConfigNames(const QString& HomeDir);
// HomeDir + "/" + name + ".INI" (found without regard to case).
QString deviceConfigPath(const QString& HomeDir, const QString& name);

// Copies the configuration file in use over the home copy when they are different files, so
// "QUALIPROF.INI" in the home folder always reflects the last used device configuration. The
// home copy is replaced whole or not at all; a failure is returned with its reason.
bool copyConfigToHome(const QString& cf_inifile, const QString& G_inifile,
                      QString* error = nullptr);

// True when both paths name the same file (also when one is spelled differently).
bool sameFile(const QString& a, const QString& b);

}  // namespace qp
