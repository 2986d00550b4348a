// Program start of the main window: creation, the first activation and the settings it reads.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "app/brands.h"
#include "app/session.h"
#include "app/version_info.h"
#include "core/config_files.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/settings_keys.h"
#include "core/textfile.h"
#include "results/units.h"

namespace qp {

namespace {

const QString kMain = QStringLiteral("QUALIPROF");

}  // namespace

void MeasurementSession::FormCreate() {
    if (MyResImg.isNull()) MyResImg = QImage(300, 200, QImage::Format_RGB32);
    InitConfigFiles(*this, QDir::currentPath());
    calibactive = 0;
    if (ibmp.isNull()) ibmp = QImage(1280, 830, QImage::Format_BGR888);
    if (pbmp.isNull()) pbmp = QImage(1280, 1024, QImage::Format_BGR888);
    if (dbmp.isNull()) dbmp = QImage(1280, 830, QImage::Format_BGR888);
    bmpfree = true;
    FirstActivate = true;
    OpenDatabase();
}

namespace {

// Loads the start language; any language problem (a missing, damaged or foreign file) is told
// and leaves the built-in English texts: the program goes on.
bool LoadStartLanguage(MeasurementSession& s, const QString& lang) {
    QString error;
    if (LoadLanguage(lang, &error)) return true;
    langStrings().clear();
    s.prompts().message(error, QStringLiteral("QUALIPROF"));
    return true;
}

}  // namespace

bool MeasurementSession::FormActivate() {
    if (!FirstActivate) return true;

    const QString eich = findCaseInsensitive(HomeDir, QStringLiteral("QUALIPROFEICH.INI"));
    const IniFile home(homeIniPath(HomeDir));
    isEich = QFileInfo(eich).isFile() &&
             readInt(IniFile(eich), keys::ISEICH) == readInt(home, keys::SERVICECODE);
    view.calibrateMenuVisible = isEich;

    Sprache = IniFile(cf_inifile)
                  .readText(kMain, QStringLiteral("Language"), QStringLiteral("English"), 15);
    if (!IsPlainLanguageName(Sprache)) {
        // Only a file of the language folder is ever read; a path there is refused.
        prompts().message(MessageText(txt::LanguageNameRefused).arg(Sprache, DefaultLanguage()),
                          QStringLiteral("QUALIPROF"));
        Sprache = DefaultLanguage();
    }
    if (!LoadStartLanguage(*this, Sprache)) return false;
    emit languageChanged();
    AppActive = true;

    // The device selection ends in DoFirstActivate; with one configuration file it is direct.
    if (!Connect1Click()) return false;

    GFluteRef = -1;
    FirstActivate = false;
    if (!headless) {
        // Told once, after start-up has read them all.
        const QStringList outside = takeSettingWarnings({cf_inifile, eich});
        if (!outside.isEmpty())
            prompts().message(
                MessageText(txt::SettingsOutOfRange) + QLatin1Char('\n') + outside.join(u'\n'),
                QStringLiteral("QUALIPROF"));
    }
    emit viewChanged();
    return true;
}

bool MeasurementSession::DoFirstActivate() {
    const IniFile ini(cf_inifile);

    Brand = readInt(ini, keys::BRAND);
    Serial = ini.readText(kMain, QStringLiteral("SERIAL"), QStringLiteral("00000"), 15);
    DebugOn =
        readInt(ini, keys::DEBUGOFF) == readInt(IniFile(homeIniPath(HomeDir)), keys::DEBUGCODE);
    view.debugBoxVisible = DebugOn;

    QString lang = ini.readText(kMain, QStringLiteral("Language"), QStringLiteral("English"), 15);
    if (!IsPlainLanguageName(lang)) lang = DefaultLanguage();  // refused at the first read
    if (lang != Sprache) {
        if (!LoadStartLanguage(*this, lang)) return false;
        Sprache = lang;
        emit languageChanged();
    }

    // REPORTSDIR, UNITS_mm, DIGITS, KOMMA, HISTON, ROTATE, NewWBE, FileJob, OutputFilename,
    // WBEFILTER (and Language, loaded above).
    ReadMainSettings(*this);
    GFluteRef = ini.readInteger(kMain, QStringLiteral("FLUTEREF"), 1);

    calStore.LoadCal(cf_inifile);
    readCalibrationState();

    InitSetupGrid(true);
    InitRefList(0);

    const TBrand brand = BrandOf(Brand, Brand == 4 ? readText(ini, keys::PRODUCTNAME) : QString());
    ProductName = brand.name;
    view.title = ProductName + QLatin1Char(' ') + brand.description;
    view.title += QStringLiteral(" v") + ProgramVersion() + QStringLiteral(" SN ") + Serial;

    creasetype = CR_BEAD;
    StatOff();
    const int material = readInt(ini, keys::MATERIAL);
    if (material >= kMaterialCoatedLiner && material <= kMaterialBrownCorrugated)
        SelectMaterial(material);

    // Flute reference file and roll type list are loaded here by their modules.
    LoadStartFluteRef();
    LoadRollTypes();

    WashboardbtnClick();
    RefreshbtnClick();
    tellCameraState(true);
    MaxPrev = true;
    emit viewChanged();
    return true;
}

QString MeasurementSession::ProgramVersion() const {
    QString v;
    GetVersionInfos(
        QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString(), v);
    return v;
}

}  // namespace qp
