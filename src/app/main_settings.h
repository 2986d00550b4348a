#pragma once
// The settings the main window holds in memory (read at start, changed by the settings dialog)
// with the program-wide file names, and the work of the settings dialog on them: what opening
// shows, what a unit change does at once, and what closing writes.

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace qp {

struct TMainSettings {
    // Program-wide values: the home folder (working folder at start), the configuration file
    // in use and the home copy.
    QString HomeDir;
    QString cf_inifile;
    QString G_inifile;
    QString ReportsDirname;  // report folders are made under it

    double Units = 25.4;  // display units per inch: 25.4 mm, 1 inch, 1000 mil
    std::int32_t digits = 1;
    std::int32_t Komma = 0;  // 1 = decimal comma in exported files
    bool HistOn = true;
    bool ImgRotate = true;
    bool NewWBE = true;
    std::int32_t WBEFilter = 0;
    bool FileJob = true;
    bool OutputFilename = true;
    QString Sprache = "English";
    // The report logo (24-bit) and the report text lines printed on every report; the settings
    // dialog edits them.
    QImage LogoBmp;
    QStringList ReportText;
};

// HomeDir := the folder; cf_inifile and G_inifile := its "QUALIPROF.INI".
void InitConfigFiles(TMainSettings& s, const QString& HomeDir);

// Reads the settings held in memory from cf_inifile (the language too, without loading it),
// REPORTSDIR falling back to HomeDir when it names no existing folder.
void ReadMainSettings(TMainSettings& s);

// ---- the settings dialog ------------------------------------------------------------------

enum TUnitChoice : int { kUnitMM = 0, kUnitInch = 1, kUnitMil = 2 };

// The values of the dialog's controls.
struct TSettingsChoice {
    int unit = kUnitMM;
    std::int32_t digits = 1;  // may hold a stored value outside 0..2 until the dialog closes
    int komma = 0;            // "0.00", "0,00"
    bool outputHeader = false;
    bool histOn = true;
    bool rotate = true;
    bool newWBE = true;
    bool fileJob = true;
    bool outputFilename = true;
    int wbeFilter = 0;  // 0..10
    int rollAlg = 0;    // "ALG1".."ALG4"
    // The measurement history: keep each record's image, for how many days (0: for ever), and
    // the plant database's connection (never with a password).
    bool historyImages = true;
    int historyImageDays = 0;
    QString historyDb;
};

// What opening the dialog shows: the main window's settings, "Output Header" and the roll
// algorithm read from the file.
TSettingsChoice SettingsForDialog(const TMainSettings& s);

// The unit of a `Units` value (mil for 1000, inch for 1, else mm) and back.
int UnitChoiceOf(double Units);
double UnitsOfChoice(int unit);
// The three entries of the decimals group for a unit ("0.0 mm", "0.00 mm", "0.000 mm" ...).
QStringList DecimalsLabels(int unit);

// Closing the dialog (however it is closed): the main window's settings from the controls,
// every key written to cf_inifile, and the home copy refreshed when cf_inifile names another
// file. The settings in memory change even when writing fails; the failure is returned so it
// can be shown, and the file is then unchanged.
bool ApplySettings(TMainSettings& s, const TSettingsChoice& c, QString* error = nullptr);

// The language names the dialog offers: the ".txt" files of `folder`, without extension.
QStringList LanguageNames(const QString& folder);

}  // namespace qp
