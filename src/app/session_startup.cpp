// Program start of the main window: creation, the first activation and the settings it reads.

#include <QDir>
#include <QFileInfo>

#include "app/session.h"
#include "core/config_files.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/settings_keys.h"
#include "core/textfile.h"
#include "results/units.h"

namespace qp {

namespace {

const QString kMain = QStringLiteral("QUALIPROF");

// Product name and description shown in the title, by brand (key "BRAND").
struct BrandEntry {
    const char* name;
    const char* description;
};
constexpr BrandEntry kBrands[] = {
    {"QUALIPROF", "Board Profile Analyzer"}, {"PROFILINE", ""},
    {"QUALIPROF", "Board Profile Analyzer"}, {"QUALIPROF", "Board Profile Analyzer"},
    {"QUALIPROF", "Board Profile Analyzer"},
};

}  // namespace

void MeasurementSession::FormCreate() {
    if (MyResImg.isNull()) MyResImg = QImage(300, 200, QImage::Format_BGR888);
    InitConfigFiles(*this, QDir::currentPath());
    calibactive = 0;
    if (ibmp.isNull()) ibmp = QImage(1280, 830, QImage::Format_BGR888);
    if (pbmp.isNull()) pbmp = QImage(1280, 1024, QImage::Format_BGR888);
    if (dbmp.isNull()) dbmp = QImage(1280, 830, QImage::Format_BGR888);
    bmpfree = true;
    FirstActivate = true;
}

bool MeasurementSession::FormActivate() {
    if (!FirstActivate) return true;

    const QString eich = findCaseInsensitive(HomeDir, QStringLiteral("QUALIPROFEICH.INI"));
    const IniFile home(homeIniPath(HomeDir));
    isEich = QFileInfo(eich).isFile() &&
             readInt(IniFile(eich), keys::ISEICH) == readInt(home, keys::SERVICECODE);
    view.calibrateMenuVisible = isEich;

    Sprache = IniFile(cf_inifile)
                  .readText(kMain, QStringLiteral("Language"), QStringLiteral("English"), 15);
    QString error;
    if (!LoadLanguage(Sprache, &error)) {
        prompts().message(error, QStringLiteral("QUALIPROF"));
        emit exitRequested(1);
        return false;
    }
    emit languageChanged();
    AppActive = true;

    // The device selection ends in DoFirstActivate; with one configuration file it is direct.
    if (!DoFirstActivate()) return false;

    GFluteRef = -1;
    FirstActivate = false;
    emit viewChanged();
    return true;
}

bool MeasurementSession::DoFirstActivate() {
    const IniFile ini(cf_inifile);

    Brand = ini.readInteger(kMain, QStringLiteral("BRAND"), 0);
    Serial = ini.readText(kMain, QStringLiteral("SERIAL"), QStringLiteral("00000"), 15);
    DebugOn =
        readInt(ini, keys::DEBUGOFF) == readInt(IniFile(homeIniPath(HomeDir)), keys::DEBUGCODE);
    view.debugBoxVisible = DebugOn;

    const QString lang =
        ini.readText(kMain, QStringLiteral("Language"), QStringLiteral("English"), 15);
    if (lang != Sprache) {
        QString error;
        if (!LoadLanguage(lang, &error)) {
            prompts().message(error, QStringLiteral("QUALIPROF"));
            emit exitRequested(1);
            return false;
        }
        Sprache = lang;
        emit languageChanged();
    }

    // REPORTSDIR, UNITS_mm, DIGITS, KOMMA, HISTON, ROTATE, NewWBE, FileJob, OutputFilename,
    // WBEFILTER (and Language, loaded above).
    ReadMainSettings(*this);
    GFluteRef = ini.readInteger(kMain, QStringLiteral("FLUTEREF"), 1);

    calStore.LoadCal(cf_inifile);

    InitSetupGrid(true);

    if (Brand == 4) {
        ProductName =
            ini.readText(kMain, QStringLiteral("PRODUCTNAME"), QStringLiteral("QUALIPROF"), 30);
        view.title = ProductName + QLatin1Char(' ') + QLatin1String(kBrands[4].description);
    } else {
        const BrandEntry& b = kBrands[(Brand >= 0 && Brand <= 3) ? Brand : 0];
        ProductName = QLatin1String(b.name);
        view.title = ProductName + QLatin1Char(' ') + QLatin1String(b.description);
    }
    view.title += QStringLiteral(" v") + ProgramVersion() + QStringLiteral(" SN ") + Serial;

    creasetype = CR_BEAD;
    StatOff();
    const int material = ini.readInteger(kMain, QStringLiteral("MATERIAL"), 0);
    if (material >= kMaterialCoatedLiner && material <= kMaterialBrownCorrugated)
        SelectMaterial(material);

    // Flute reference file and roll type list are loaded here by their modules.

    WashboardbtnClick();
    RefreshbtnClick();
    MaxPrev = true;
    emit viewChanged();
    return true;
}

QString MeasurementSession::ProgramVersion() const {
#ifdef QP_VERSION
    QStringList parts = QString::fromLatin1(QP_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts.append(QStringLiteral("0"));
    QList<int> n;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        n.append(parts[i].toInt(&ok));
        if (!ok) return QStringLiteral("?");
    }
    return QString::asprintf("%d.%d.%d.%d", n[0], n[1], n[2], n[3]);
#else
    return QStringLiteral("?");
#endif
}

}  // namespace qp
