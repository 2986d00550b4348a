// Mode buttons and result pages: each button sets the mode, the record the mode fills, its
// result grid, the exposure, the visible panels and the page, and starts the live view. The
// live view is shown at once: a result of the previous mode left beside the new mode's empty
// page would read as this mode's result. A mode's statistics series stays as it is: a look at
// another page must not throw measurements away; only the user's clear or a report ends it.

#include "app/session.h"

namespace qp {

void MeasurementSession::WashboardbtnClick() {
    StatOff();
    creasetype = capcreasetype = CR_WASHBOARD;
    // ActCR stays as it is: the washboard analysis clears and uses whichever record is current.
    BRScrollbarChange();
    view.progressVisible = true;
    view.materialVisible = true;
    view.resImgVisible = false;
    WBEValue = 0;
    WBEMeasured = false;
    ShowWBEValue();
    switchPage(ResultPage::Washboarding);
    MaxPrev = true;  // the new mode's live view, not the last mode's result
    startLiveView();
    emit viewChanged();
}

void MeasurementSession::FlutebtnClick() {
    StatOff();
    creasetype = capcreasetype = CR_FLUTE;
    ActCR = CapActCR = &GCRMessPos;
    enterModeGrid(CR_FLUTE);
    BRScrollbarChange();
    view.progressVisible = true;
    view.resImgVisible = true;
    view.materialVisible = true;
    switchPage(ResultPage::SingleFace);
    MaxPrev = true;  // the new mode's live view, not the last mode's result
    startLiveView();
    emit viewChanged();
}

void MeasurementSession::CreasebtnClick() {
    StatOff();
    creasetype = capcreasetype = CR_CREASE;
    ActCR = &GCRMessNeg;
    enterModeGrid(CR_CREASE);
    BRScrollbarChange();
    view.progressVisible = true;
    view.resImgVisible = true;
    view.materialVisible = true;
    switchPage(ResultPage::Creasing);
    MaxPrev = true;  // the new mode's live view, not the last mode's result
    startLiveView();
    emit viewChanged();
}

void MeasurementSession::EmbossingbtnClick() {
    StatOff();
    creasetype = capcreasetype = CR_EMBOSSING;
    ActCR = &GCRMessNeg;
    enterModeGrid(CR_EMBOSSING);
    BRScrollbarChange();
    view.materialVisible = true;
    view.progressVisible = false;
    // The page, the result image and the camera state stay as they are.
    emit viewChanged();
}

void MeasurementSession::DoRollBtnClick() {
    StatOff();
    ActCR = CapActCR = &GCRMessPos;
    enterModeGrid(CR_ROLL);
    SelectMaterial(kMaterialCoatedLiner);
    BRScrollbar = 5;
    SampleColour = kSampleGray;
    view.resImgVisible = true;
    switchPage(ResultPage::CorrugatedRoll);
    MaxPrev = true;  // the new mode's live view, not the last mode's result
    startLiveView();
    view.progressVisible = true;
    view.materialVisible = false;
}

void MeasurementSession::RollbtnClick() {
    DoRollBtnClick();
    creasetype = capcreasetype = CR_ROLL;
    BRScrollbarChange();
    emit viewChanged();
}

void MeasurementSession::RollPBtnClick() {
    DoRollBtnClick();
    creasetype = capcreasetype = CR_ROLLP;
    BRScrollbarChange();
    emit viewChanged();
}

void MeasurementSession::RollBSbtnClick() {
    DoRollBtnClick();
    creasetype = capcreasetype = CR_ROLLBS;
    BRScrollbarChange();
    emit viewChanged();
}

void MeasurementSession::enterModeGrid(TCREASETYPE mode) {
    // The grid of the current measurement is relabelled and emptied, the previous record goes;
    // the series and its statistics grid stay.
    ClearRilloxMess(OldCrease);
    if (mode == CR_FLUTE) {
        InitSFGrid(false);
        RedrawResImg();
    } else if (isRollMode(mode)) {
        InitRollGrid(false);
    } else {
        InitSetupGrid(false);
    }
}

void MeasurementSession::selectMode(TCREASETYPE mode) {
    setNoResult(QString());
    switch (mode) {
        case CR_WASHBOARD:
            WashboardbtnClick();
            break;
        case CR_FLUTE:
            FlutebtnClick();
            break;
        case CR_CREASE:
            CreasebtnClick();
            break;
        case CR_EMBOSSING:
            EmbossingbtnClick();
            break;
        case CR_ROLL:
            RollbtnClick();
            break;
        case CR_ROLLP:
            RollPBtnClick();
            break;
        case CR_ROLLBS:
            RollBSbtnClick();
            break;
        case CR_BEAD:
            break;
    }
}

void MeasurementSession::ResultPagesChange(ResultPage page) {
    view.page = page;
    if (page != ResultPage::PdfReport) setNoResult(QString());
    switch (page) {
        case ResultPage::Washboarding:
            WashboardbtnClick();
            break;
        case ResultPage::SingleFace:
            FlutebtnClick();
            break;
        case ResultPage::CorrugatedRoll:
            RollbtnClick();
            break;
        case ResultPage::Creasing:
            CreasebtnClick();
            break;
        case ResultPage::PdfReport:
            break;  // the report page never changes the mode
    }
    StatOff();
    emit viewChanged();
}

}  // namespace qp
