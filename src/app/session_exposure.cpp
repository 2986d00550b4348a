// Exposure controls of the main window: sample colour, brightness slider, material, and the
// camera exposure they give.

#include <QDir>
#include <algorithm>

#include "app/session.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/settings_keys.h"

namespace qp {

void MeasurementSession::BRScrollbarChange() {
    auto& cal = ImgCalibration;
    if (calibactive >= 1 && creasetype != CR_WASHBOARD) {
        camera().SetShutterSpeed(cal.Shutter, cal.Gain, cal.Mirror, cal.Flip);
        return;
    }
    int gain = cal.Gain + BRScrollbar;
    int shutter = cal.Shutter;
    switch (SampleColour) {
        case kSampleGray:
            shutter -= cal.SHGRAY;
            break;
        case kSampleDarkGray:
            shutter -= cal.SHDKGRAY;
            break;
        case kSampleBlack:
            shutter -= cal.SHBLACK;
            break;
        default:
            break;
    }
    if (creasetype == CR_ROLL) shutter -= 2;
    gain = std::min(gain, 220);
    shutter = std::max(shutter, 0);
    camera().SetShutterSpeed(shutter, gain, cal.Mirror, cal.Flip);
    emit viewChanged();
}

void MeasurementSession::SelectMaterial(int material) {
    if (material < kMaterialCoatedLiner || material > kMaterialBrownCorrugated) return;
    StatOff();
    Material = material;
    SampleColour = material == kMaterialCoatedLiner ? kSampleWhite : kSampleGray;
    BRScrollbar = 5;
    if (material == kMaterialBrownCorrugated)
        FilterTB = 10;
    else
        FilterTB = creasetype == CR_WASHBOARD ? 5 : 1;
    // The crease series stays: a material chosen for the exposure does not end it.
    InitSetupGrid(false);
    BRScrollbarChange();
    view.progressVisible = true;
    emit viewChanged();
    // The choice is kept for the next start (a session without a configuration file keeps it
    // in memory). A value the file already gives, by its key or by the default, is not written
    // again, so the start-up choice from the file leaves the home folder untouched.
    // A command-line measurement stores nothing it was not asked to store.
    if (cf_inifile.isEmpty() || headless) return;
    const IniFile ini(cf_inifile);
    if (readInt(ini, keys::MATERIAL) == material) return;
    QString why;
    if (!ini.writeInteger(keys::MATERIAL.section, keys::MATERIAL.key, material, &why))
        prompts().message(
            MessageText(txt::MaterialNotSaved).arg(QDir::toNativeSeparators(cf_inifile), why));
}

}  // namespace qp
