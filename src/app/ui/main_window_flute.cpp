// The main window's side of the flute references: the reference window, the flute page's list,
// "AUTO" box, reference fields and result grid, and the washboard page's flute list.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "app/ui/main_window.h"
#include "app/ui/session_crease_host.h"
#include "app/ui/settings_dialog.h"
#include "references/ui/crease_ref_tab.h"
#include "references/ui/ref_window.h"
#include "results/ui/grid_table_widget.h"

namespace qp {

namespace {

void setList(QComboBox* box, const QStringList& items, int index, const QString& text) {
    const QSignalBlocker block(box);
    QStringList now;
    for (int i = 0; i < box->count(); ++i)
        now.append(box->itemText(i));
    if (now != items) {
        box->clear();
        box->addItems(items);
    }
    box->setCurrentIndex(index);
    if (index < 0 && box->isEditable()) box->setEditText(text);
}

void setField(QLineEdit* e, const QString& text) {
    if (e->text() != text) e->setText(text);
}

}  // namespace

void TFrmMain::buildReferenceWindow() {
    FrmRef = new TFrmRef(session_.fluteRef, session_.prompts(), this);
    FrmRef->homeDir = session_.HomeDir;
    FrmRef->iniPath = session_.cf_inifile;
    auto* creasing = new TCreaseRefTab(*new SessionCreaseHost(session_, this));
    FrmRef->addTab(creasing, creasing->caption());
    connect(Reference1, &QAction::triggered, this, &TFrmMain::ReferencebtnClick);
    connect(Referencebtn, &QToolButton::clicked, this, &TFrmMain::ReferencebtnClick);

    connect(FluteNamesBx, &QComboBox::activated, this,
            [this](int index) { session_.FluteNamesBxChange(index); });
    connect(WBEFlutelist, &QComboBox::activated, this,
            [this](int index) { session_.WBEFlutelistChange(index); });
    connect(FindFlute, &QCheckBox::toggled, this,
            [this](bool on) { session_.FindFluteChange(on); });
    connect(&session_, &MeasurementSession::gridsChanged, this, &TFrmMain::syncFlute);
    connect(FrmSettings, &TFrmSettings::unitsChanged, this, [this, creasing] {
        session_.FluteUnitsChanged();
        FrmRef->setUnitFormat(session_.unitFormat());
        creasing->InitCreasRef();
    });
    connect(FrmSettings, &TFrmSettings::settingsApplied, this, [this] {
        // New settings reach the lists as the reference button does.
        FrmRef->homeDir = session_.HomeDir;
        FrmRef->iniPath = session_.cf_inifile;
        FrmRef->SetLanguage();
        session_.ReferencebtnClick();
    });
    connect(&session_, &MeasurementSession::languageChanged, FrmRef, &TFrmRef::SetLanguage);
    connect(FrmRef, &TFrmRef::tableChanged, this, [this] { session_.FluteTableChanged(); });
}

void TFrmMain::ReferencebtnClick() {
    FrmRef->homeDir = session_.HomeDir;
    FrmRef->iniPath = session_.cf_inifile;
    FrmRef->setPrompts(session_.prompts());
    FrmRef->setUnitFormat(session_.unitFormat());
    if (auto* creasing = FrmRef->findChild<TCreaseRefTab*>()) creasing->loadChecks();
    // A database that could not be opened (locked, missing) is tried again.
    if (!session_.crease.standards.isOpen()) session_.OpenDatabase();
    FrmRef->show();
    FrmRef->raise();
    FrmRef->activateWindow();
    session_.ReferencebtnClick();
    // The crease list is rebuilt with the standard chosen on the crease page still chosen
    // ("NONE" stays "NONE"): opening the references must not change what is judged.
    TCreasePage& c = session_.crease;
    const bool chosen = c.StandardIDIndex > 0 && c.standards.Locate(c.StandardIDText());
    session_.InitRefList(chosen ? -1 : 0);
}

void TFrmMain::syncFlute() {
    const TFlutePanel& f = session_.flute;
    setList(FluteNamesBx, f.FluteNamesBx, f.FluteNamesIndex, f.FluteNamesText);
    setList(WBEFlutelist, f.WBEFlutelist, f.WBEFlutelistIndex, f.WBEFlutelistText);
    {
        const QSignalBlocker block(FindFlute);
        FindFlute->setChecked(f.FindFlute);
    }
    setField(FHEdit, f.FHEdit);
    setField(FHTolEdit, f.FHTolEdit);
    setField(FPEdit, f.FPEdit);
    setField(FPTolEdit, f.FPTolEdit);
    setField(FPMEdit, f.FPMEdit);
    setField(MTHEdit, f.MTHEdit);
    setField(WBERefEdit, f.WBERefEdit);
    setField(WBETolEdit, f.WBETolEdit);
    SFGrid->showTable(f.SFGrid);
    if (MaterialNoteLabel->text() != f.MaterialNote) MaterialNoteLabel->setText(f.MaterialNote);
}

}  // namespace qp
