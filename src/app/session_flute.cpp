// Single-face flute mode as the session runs it: the analysis of dbmp, the result grid SFGrid
// with its tolerance marks, the flute lists and the chosen flute's reference fields, and the
// flute picture.

#include <QPainter>

#include "app/session.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/numbers.h"
#include "core/numeric.h"
#include "core/profile.h"
#include "core/settings_keys.h"
#include "modes/flute.h"
#include "modes/profile_overlay.h"
#include "results/result_labels.h"
#include "results/statistics.h"

namespace qp {

namespace {

// A reference value as the flute panel shows it: empty when the table gives none.
QString refText(const TUnitFormat& f, double mm) {
    return mm > 0 ? f.StrRefmm2Units(mm).trimmed() : QString();
}

const QColor kOut = Qt::red;

}  // namespace

void MeasurementSession::InitSFGrid(bool all) {
    GridTable& g = flute.SFGrid;
    FluteGridCaptions(g, Units);
    g.clearColumn(1, 1);
    initSFStatistics(all);
    emit gridsChanged();
    // A restarted series drops the previous profile from the picture; without that, every caller
    // redraws once its new values are in (drawing here too would double each analysis' cost).
    if (all) RedrawResImg();
}

void MeasurementSession::AnalyzeSingleFaced() {
    capcreasetype = creasetype;
    CapActCR = ActCR;
    OldCrease = *ActCR;
    ClearRilloxMess(*ActCR);
    setProgressColor(Qt::blue);
    setProgress(0);

    // The filter slider's position, as the analysis is handed it (it does not use it).
    const std::int32_t filter = (10 - FilterTB) * 5 + 16;
    const bool found =
        GetSingleFaced(dbmp, FluteRect(dbmp), filter, 160, 0, ImgCalibration.angle, *ActCR);

    showAnalysisImage();
    if (found)
        DrawCreaseAnalysisResult(AnalyseImg, CapActCR, CR_FLUTE, DebugOn, false, false, 1,
                                 ImgCalibration, unitFormat());
    ShowFluteResult(*CapActCR, true);
    // The statistics series takes only a flute that was found.
    stats.measured(CR_FLUTE, found);
    if (found && stats.SFStatActive) SFAddStatistik();
    RedrawResImg();
    setProgressColor(Qt::black);
    setProgress(100);
    emit imageChanged();
    emit analysisShown();
}

void MeasurementSession::ShowFluteResult(TRilloxMess& rec, bool redraw) {
    InitSFGrid(false);
    GridTable& g = flute.SFGrid;
    const TUnitFormat f = unitFormat();
    if (rec.cleared) {
        // No flute found: no value is shown and none is kept.
        GRillox.height = 0;
        GRillox.beadwidth = 0;
        flute.MaterialNote.clear();
        setStatus(2, LanguageText(txt::NoFluteFound));
        markSFGrid();
        return;
    }
    setStatus(2, QString());
    const double camera = double(GetDepth(ImgCalibration, true, rec.h));
    // The material thickness shown for the chosen flute is part of the height; the camera sees
    // only the medium's surface. The window keeps it in the file when it changed; a command
    // that measures writes nothing but its outputs.
    auto withMaterial = [&] {
        GRillox.height = camera;
        flute.MaterialNote.clear();
        if (!headless && !cf_inifile.isEmpty()) {
            const IniFile ini(cf_inifile);
            if (ini.readText(keys::MATTH.section, keys::MATTH.key, QString(), 4096) !=
                flute.MTHEdit)
                ini.writeText(keys::MATTH.section, keys::MATTH.key, flute.MTHEdit);
        }
        if (!flute.MTHEdit.trimmed().isEmpty()) {
            GRillox.height += f.UnitsVal(GetVal(flute.MTHEdit));
            if (GetVal(flute.MTHEdit) != 0)
                flute.MaterialNote = QStringLiteral("incl. material %1 %2")
                                         .arg(flute.MTHEdit.trimmed(), f.unitName());
        }
        g.setText(1, 1, f.StrUnits(GRillox.height));
    };
    withMaterial();

    if (rec.rpos != rec.lpos) {
        GRillox.beadwidth = GetWidth(ImgCalibration, ValleyDistance(rec));
        g.setText(1, 2, f.StrUnits(GRillox.beadwidth));
        if (GRillox.beadwidth > 0 && ImgCalibration.PixelPerInch > 0)
            g.setText(
                1, 3,
                f.StrPerMeter(1000 / (GRillox.beadwidth * 25.4 / ImgCalibration.PixelPerInch)));
    }

    if (flute.FindFlute && ImgCalibration.PixelPerInch > 0) {
        const double hm = GRillox.height * 25.4 / ImgCalibration.PixelPerInch;
        const int i = AutoFluteIndex(fluteRef.CFLUTES, hm);
        if (i < flute.FluteNamesBx.size()) {
            flute.FluteNamesIndex = i;
            FluteNamesBxChange(i);
            // The flute chosen now is the one this measurement is shown, judged and stored
            // with: a series must not mix heights with and without its material.
            withMaterial();
        }
    }
    markSFGrid();
    if (redraw) emit gridsChanged();
}

void MeasurementSession::markSFGrid() {
    GridTable& g = flute.SFGrid;
    auto out = [&](int row, const QString& ref, const QString& tol) {
        return GFluteRef >= 0 && OutOfTolerance(g.text(1, row), ref, tol);
    };
    g.setMark(1, 1, out(1, flute.FHEdit, flute.FHTolEdit) ? kOut : QColor());
    g.setMark(1, 2, out(2, flute.FPEdit, flute.FPTolEdit) ? kOut : QColor());
}

void MeasurementSession::FluteNamesBxChange(int index) {
    GFluteRef = index;
    const TUnitFormat f = unitFormat();
    if (index >= 0 && index < flute.FluteNamesBx.size() - 1 && index < kMaxFlutes) {
        const TFLUTE& fl = fluteRef.CFLUTES.Ref[size_t(index)];
        flute.FluteNamesIndex = index;
        flute.FluteNamesText = fl.name;
        flute.FHEdit = refText(f, fl.values[F_HEIGHT]);
        flute.FHTolEdit = refText(f, fl.values[F_HTOL]);
        flute.FPEdit = refText(f, fl.values[F_PITCH]);
        flute.FPTolEdit = refText(f, fl.values[F_PTOL]);
        flute.MTHEdit = refText(f, fl.values[F_M]);
        flute.FPMEdit = fl.values[F_FPM] > 0 ? f.StrPerMeter(fl.values[F_FPM]) : QString();
    } else {
        flute.FHEdit.clear();
        flute.FHTolEdit.clear();
        flute.FPEdit.clear();
        flute.FPTolEdit.clear();
        flute.MTHEdit.clear();
        flute.FPMEdit.clear();
        flute.FluteNamesText.clear();
        flute.FluteNamesIndex = -1;
        GFluteRef = -1;
    }
    markSFGrid();
    emit gridsChanged();
}

void MeasurementSession::WBEFlutelistChange(int index) {
    GFluteRef = index;
    if (index < 0 || index >= flute.WBEFlutelist.size()) {
        GFluteRef = -1;
        flute.WBEFlutelistIndex = -1;
        flute.WBEFlutelistText.clear();
        flute.WBERefEdit.clear();
        flute.WBETolEdit.clear();
    } else {
        const TFLUTE& fl = fluteRef.CFLUTES.Ref[size_t(index)];
        flute.WBEFlutelistIndex = index;
        flute.WBEFlutelistText = fl.name;
        // In the unit of the list it is compared with; a table's 0 gives no reference.
        const TUnitFormat f = unitFormat();
        flute.WBERefEdit = refText(f, fl.values[F_WBE]);
        flute.WBETolEdit =
            flute.WBERefEdit.isEmpty() ? QString() : refText(f, fl.values[F_WBE_TOL]);
    }
    stats.WBERefText = flute.WBERefEdit;
    stats.WBETolText = flute.WBETolEdit;
    stats.MarkWBEList();
    emit gridsChanged();
}

void MeasurementSession::FindFluteChange(bool on) {
    flute.FindFlute = on;
    emit gridsChanged();
}

bool MeasurementSession::chooseFlute(const QString& name) {
    const int i = int(FluteNames(fluteRef.CFLUTES).indexOf(name));
    if (i < 0) return false;
    flute.FluteNamesIndex = i;
    FluteNamesBxChange(i);
    return true;
}

void MeasurementSession::InitSFRefGrid() {
    flute.FluteNamesBx = FluteNames(fluteRef.CFLUTES);
    flute.FluteNamesBx.append(QStringLiteral("none"));
    FluteNamesBxChange(-1);
}

void MeasurementSession::InitWBERefList() {
    flute.WBEFlutelist = FluteNames(fluteRef.CFLUTES);
    WBEFlutelistChange(-1);
}

void MeasurementSession::FluteTableChanged() {
    const QStringList names = FluteNames(fluteRef.CFLUTES);
    const bool sfChosen = flute.FluteNamesIndex >= 0 && !flute.FluteNamesText.isEmpty();
    const bool wbeChosen = flute.WBEFlutelistIndex >= 0 && !flute.WBEFlutelistText.isEmpty();
    const QString sfName = sfChosen ? flute.FluteNamesText : QString();
    const QString wbeName = wbeChosen ? flute.WBEFlutelistText : QString();
    // GFluteRef is the choice made last; that list is settled last so it keeps it.
    const bool wbeLast = wbeChosen && flute.WBEFlutelistIndex == GFluteRef &&
                         !(sfChosen && flute.FluteNamesIndex == GFluteRef);
    flute.FluteNamesBx = names;
    flute.FluteNamesBx.append(QStringLiteral("none"));
    flute.WBEFlutelist = names;
    QStringList lost;
    auto settleFlutePage = [&] {
        const int i = sfChosen ? int(names.indexOf(sfName)) : -1;
        if (sfChosen && i < 0) lost << sfName;
        flute.FluteNamesIndex = i;
        FluteNamesBxChange(i);
    };
    auto settleWashboardPage = [&] {
        const int i = wbeChosen ? int(names.indexOf(wbeName)) : -1;
        if (wbeChosen && i < 0 && !lost.contains(wbeName)) lost << wbeName;
        WBEFlutelistChange(i);
    };
    if (wbeLast) {
        settleFlutePage();
        settleWashboardPage();
    } else {
        settleWashboardPage();
        settleFlutePage();
    }
    if (!lost.isEmpty())
        setStatus(2, MessageText(txt::FluteNotInNewTable).arg(lost.join(QStringLiteral(", "))));
    emit gridsChanged();
}

void MeasurementSession::ReferencebtnClick() {
    fluteRef.setFormat(unitFormat());
    InitSFRefGrid();
    InitWBERefList();
}

void MeasurementSession::LoadStartFluteRef() {
    fluteRef.setFormat(unitFormat());
    const QString path = IniFile(cf_inifile)
                             .readText(keys::FLUTEREF.section, keys::FLUTEREF.key,
                                       keys::FLUTEREF.textDefault, keys::FLUTEREF.size);
    const QString msg = fluteRef.LoadFluteRef(path, headless ? QString() : cf_inifile);
    fluteRef.InitSFGrid();
    InitSFRefGrid();
    InitWBERefList();
    if (!msg.isEmpty()) prompts().message(msg);
}

void MeasurementSession::FluteUnitsChanged() {
    fluteRef.setFormat(unitFormat());
    if (GFluteRef >= 0 && flute.FluteNamesIndex == GFluteRef) FluteNamesBxChange(GFluteRef);
    if (GFluteRef >= 0 && flute.WBEFlutelistIndex == GFluteRef) WBEFlutelistChange(GFluteRef);
    InitSFGrid(false);
    if (creasetype == CR_FLUTE && !CapActCR->cleared) ShowFluteResult(*CapActCR, true);
    RedrawResImg();
}

void MeasurementSession::ShowFlute(QImage& canvas, bool isPDF) {
    if (GCRMessPos.cleared) return;
    const TUnitFormat f = unitFormat();
    TFlutePicture pic;
    pic.current = &GCRMessPos;
    pic.heightPx = GRillox.height;
    pic.pitchPx = GRillox.beadwidth;
    pic.heightText = f.StrUnitsMM(GRillox.height);
    pic.pitchText = f.StrUnitsMM(GRillox.beadwidth);
    pic.PixelPerInch = ImgCalibration.PixelPerInch;
    pic.ZFaktor = ImgCalibration.ZFaktor;
    if (HistOn && OldCrease.maxpos != 0 && !OldCrease.cleared) {
        pic.previous = &OldCrease;
        double old = double(GetDepth(ImgCalibration, true, OldCrease.h));
        if (!flute.MTHEdit.trimmed().isEmpty()) old += f.UnitsVal(GetVal(flute.MTHEdit));
        pic.previousText = f.StrUnitsMM(old) + QStringLiteral("  ") +
                           f.StrUnitsMM(GetWidth(ImgCalibration, ValleyDistance(OldCrease)));
    }
    QPainter p(&canvas);
    ClearResImg(p, 180, FlutePictureSpacing(GRillox.height, ImgCalibration.PixelPerInch));
    pic.CImgf = CImgf;
    DrawFlutePicture(p, pic);
}

}  // namespace qp
