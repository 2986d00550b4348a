/*
 * Keeps the main window's in-memory settings in step with the configuration file. InitConfigFiles
 * has to run first, because the other readers and writers all open s.cf_inifile. ReadMainSettings
 * fills memory at start. SettingsForDialog copies memory plus a few file-only keys into the
 * dialog's values. ApplySettings brings those values back into range in memory, writes every key
 * in one batch and mirrors the file into the home copy. The unit helpers translate between the
 * stored units-per-inch number and the dialog's three-way choice.
 */
#include "app/main_settings.h"

#include <QDir>
#include <QFileInfo>

#include "core/config_files.h"
#include "core/findfiles.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/settings_keys.h"
#include "results/units.h"

namespace qp {

void InitConfigFiles(TMainSettings& s, const QString& HomeDir) {
    s.HomeDir = HomeDir;
    // Both names start as the home file. cf_inifile may later name another file, and ApplySettings
    // then copies it home.
    s.cf_inifile = homeIniPath(HomeDir);
    s.G_inifile = s.cf_inifile;
}

void ReadMainSettings(TMainSettings& s) {
    using namespace keys;
    const IniFile ini(s.cf_inifile);
    s.Sprache = readText(ini, Language);
    // A language name that is not plain is replaced by the default, never kept.
    if (!IsPlainLanguageName(s.Sprache)) s.Sprache = DefaultLanguage();
    s.ReportsDirname = readText(ini, REPORTSDIR);
    // Only an existing folder; the text is used as a path and nothing else.
    if (s.ReportsDirname.isEmpty() || !QFileInfo(s.ReportsDirname).isDir())
        s.ReportsDirname = s.HomeDir;
    s.Units = unitsFromSetting(readInt(ini, UNITS_mm));
    s.digits = readInt(ini, DIGITS);
    s.Komma = readInt(ini, KOMMA);
    s.HistOn = readFlag(ini, HISTON);
    s.ImgRotate = readFlag(ini, ROTATE);
    s.NewWBE = readFlag(ini, NewWBE);
    s.FileJob = readFlag(ini, FileJob);
    s.OutputFilename = readFlag(ini, OutputFilename);
    s.WBEFilter = readInt(ini, WBEFILTER);
}

// The comparisons are exact: 1000 means mil, 1 means inch, and anything else (25.4 included) means
// mm. UnitsOfChoice maps each choice back, e.g. kUnitMM to kMmPerInch.
int UnitChoiceOf(double Units) {
    if (Units == 1000) return kUnitMil;
    if (Units == 1) return kUnitInch;
    return kUnitMM;
}

double UnitsOfChoice(int unit) {
    switch (unit) {
        case kUnitMil:
            return kMilPerInch;
        case kUnitInch:
            return 1.0;
        default:
            return kMmPerInch;
    }
}

QStringList DecimalsLabels(int unit) {
    switch (unit) {
        case kUnitInch:
            return {"0.00 Inch", "0.000 Inch", "0.0000 Inch"};
        case kUnitMil:
            return {"0 mil", "0.0 mil", "0.00 mil"};
        default:
            return {"0.0 mm", "0.00 mm", "0.000 mm"};
    }
}

// Output header, roll algorithm and the history keys are not held in memory, so they are read
// fresh from the file. Everything else comes from the settings in memory.
TSettingsChoice SettingsForDialog(const TMainSettings& s) {
    const IniFile ini(s.cf_inifile);
    TSettingsChoice c;
    c.histOn = s.HistOn;
    c.rotate = s.ImgRotate;
    c.newWBE = s.NewWBE;
    c.fileJob = s.FileJob;
    c.outputFilename = s.OutputFilename;
    c.wbeFilter = s.WBEFilter;
    c.digits = s.digits;
    c.komma = s.Komma;
    c.outputHeader = readInt(ini, keys::SAVEFORMAT) == 1;
    c.unit = UnitChoiceOf(s.Units);
    c.rollAlg = readInt(ini, keys::ROLLALG);
    c.historyImages = readFlag(ini, keys::HISTORYIMAGES);
    c.historyImageDays = readInt(ini, keys::HISTORYIMAGEDAYS);
    c.historyDb = readText(ini, keys::HISTORYDB).trimmed();
    return c;
}

bool ApplySettings(TMainSettings& s, const TSettingsChoice& c, QString* error) {
    using namespace keys;
    s.Units = UnitsOfChoice(c.unit);
    // Any digits value outside 0..2 becomes 2 (a stored 5 gives 2). Any non-zero komma becomes 1.
    s.digits = (c.digits == 0 || c.digits == 1) ? c.digits : 2;
    s.Komma = c.komma != 0 ? 1 : 0;
    s.HistOn = c.histOn;
    s.ImgRotate = c.rotate;
    s.NewWBE = c.newWBE;
    s.FileJob = c.fileJob;
    s.OutputFilename = c.outputFilename;
    s.WBEFilter = c.wbeFilter;

    // The roll algorithm and history values go straight from the dialog to the file. The history
    // days are first limited by the key's own range. The language written is the unchanged
    // s.Sprache.
    const QList<IniEntry> entries = {
        entry(UNITS_mm, settingFromUnits(s.Units)),
        entry(DIGITS, s.digits),
        entry(KOMMA, s.Komma),
        flagEntry(SAVEFORMAT, c.outputHeader),
        entry(Language, s.Sprache),
        flagEntry(HISTON, s.HistOn),
        flagEntry(ROTATE, s.ImgRotate),
        flagEntry(NewWBE, s.NewWBE),
        flagEntry(FileJob, s.FileJob),
        flagEntry(OutputfilenameWritten, s.OutputFilename),
        entry(WBEFILTER, s.WBEFilter),
        entry(ROLLALG, c.rollAlg),
        flagEntry(HISTORYIMAGES, c.historyImages),
        entry(HISTORYIMAGEDAYS, HISTORYIMAGEDAYS.inRange(c.historyImageDays)),
        entry(HISTORYDB, c.historyDb.trimmed()),
    };
    QString why;
    // By this point the settings in memory have already changed; only the file write can still
    // fail.
    if (!IniFile(s.cf_inifile).writeEntries(entries, &why)) {
        if (error)
            *error =
                MessageText(txt::SettingsNotSaved).arg(QDir::toNativeSeparators(s.cf_inifile), why);
        return false;
    }
    const QString home = homeIniPath(s.HomeDir);
    // The home copy is refreshed only when cf_inifile is a different file. A copy failure is
    // reported with the home path.
    if (!sameFile(s.cf_inifile, home) && !copyConfigToHome(s.cf_inifile, home, &why)) {
        if (error)
            *error = MessageText(txt::ConfigNotCopied).arg(QDir::toNativeSeparators(home), why);
        return false;
    }
    return true;
}

QStringList LanguageNames(const QString& folder) {
    QStringList names;
    FindAllFiles(names, folder, "*.TXT", false, false, false, false, true);
    // A name longer than the configuration keeps would be stored cut and not found at the next
    // start: it is not offered.
    names.removeIf([](const QString& n) { return n.size() > kMaxLanguageName; });
    return names;
}

}  // namespace qp
