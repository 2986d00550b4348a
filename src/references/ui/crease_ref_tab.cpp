#include "references/ui/crease_ref_tab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/session.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "modes/crease.h"
#include "references/crease_standards.h"

namespace qp {

namespace {

// The grid cells of the numbers: (column, row) -> field.
struct RefCell {
    int col, row;
    double TCreaseStandard::*value;
};
constexpr RefCell kRefCells[] = {
    {1, 1, &TCreaseStandard::Depth},   {2, 1, &TCreaseStandard::D_Ptol},
    {3, 1, &TCreaseStandard::D_Mtol},  {1, 2, &TCreaseStandard::Width},
    {2, 2, &TCreaseStandard::W_Ptol},  {3, 2, &TCreaseStandard::W_Mtol},
    {1, 3, &TCreaseStandard::Width2},  {2, 3, &TCreaseStandard::W2_Ptol},
    {3, 3, &TCreaseStandard::W2_Mtol}, {1, 4, &TCreaseStandard::Symmetry},
    {2, 4, &TCreaseStandard::S_tol},   {1, 5, &TCreaseStandard::Cavity},
    {2, 5, &TCreaseStandard::C_tol},
};
constexpr int kCavityRow = 5;

}  // namespace

TCreaseRefTab::TCreaseRefTab(MeasurementSession& session, QWidget* parent)
    : QWidget(parent), s_(session) {
    setObjectName("CreasingTab");
    auto* row = new QHBoxLayout(this);

    StandardListGrid = new QTableWidget(0, 1, this);
    StandardListGrid->setObjectName("StandardListGrid");
    StandardListGrid->verticalHeader()->hide();
    StandardListGrid->horizontalHeader()->setStretchLastSection(true);
    StandardListGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StandardListGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    StandardListGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    StandardListGrid->setMinimumWidth(200);
    StandardListGrid->setMaximumWidth(260);
    connect(StandardListGrid, &QTableWidget::cellClicked, this, [this](int r, int) {
        s_.crease.standards.setCurrent(r);
        InitCreasRef();
    });
    row->addWidget(StandardListGrid);

    auto* right = new QVBoxLayout();
    auto* form = new QGridLayout();
    QLineEdit** edits[] = {&IDEdit, &ToolEdit, &CaliperEdit, &CompressedEdit, &MaterialEdit};
    const char* names[] = {"IDEdit", "ToolEdit", "CaliperEdit", "CompressedEdit", "MaterialEdit"};
    for (int i = 0; i < 5; ++i) {
        labels_[i] = new QLabel(this);
        *edits[i] = new QLineEdit(this);
        (*edits[i])->setObjectName(names[i]);
        form->addWidget(labels_[i], i, 0);
        form->addWidget(*edits[i], i, 1, 1, i == 0 || i == 4 ? 3 : 1);
    }
    UnitLabel = new QLabel(this);
    UnitLabel->setObjectName("UnitLabel");
    form->addWidget(UnitLabel, 1, 2);
    form->setColumnStretch(3, 1);
    right->addLayout(form);

    auto* gridRow = new QHBoxLayout();
    CREASERefGrid = new QTableWidget(6, 4, this);
    CREASERefGrid->setObjectName("CREASERefGrid");
    CREASERefGrid->horizontalHeader()->hide();
    CREASERefGrid->verticalHeader()->hide();
    CREASERefGrid->verticalHeader()->setDefaultSectionSize(24);
    CREASERefGrid->setColumnWidth(0, 300);
    for (int c = 1; c < 4; ++c)
        CREASERefGrid->setColumnWidth(c, 150);
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem();
            const bool fixed = r == 0 || c == 0;
            // Symmetry and cavity have a single tolerance: their "-TOL" cells are blank.
            const bool blank = c == 3 && (r == 4 || r == 5);
            if (fixed) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(CREASERefGrid->palette().button());
            } else if (blank) {
                item->setFlags(Qt::NoItemFlags);
                item->setBackground(Qt::white);
            } else {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            CREASERefGrid->setItem(r, c, item);
        }
    }
    CREASERefGrid->setFixedHeight(6 * 24 + 2 * CREASERefGrid->frameWidth());
    CREASERefGrid->setMinimumWidth(300 + 3 * 150 + 2 * CREASERefGrid->frameWidth());
    gridRow->addWidget(CREASERefGrid);

    auto* checks = new QVBoxLayout();
    checks->setSpacing(0);
    checks->addSpacing(2 * 24);
    QCheckBox** boxes[] = {&CheckWidthBox, &CheckWidth2Box, &CheckSymmetrybx, &CheckCavitybx};
    const char* boxNames[] = {"CheckWidthBox", "CheckWidth2Box", "CheckSymmetrybx",
                              "CheckCavitybx"};
    const char* keys[] = {"CHECKWIDTH", "CHECKWIDTH2", "CHECKSYMMETRY", "CHECKCAVITY"};
    for (int i = 0; i < 4; ++i) {
        QCheckBox* b = new QCheckBox(this);
        b->setObjectName(boxNames[i]);
        b->setFixedHeight(24);
        *boxes[i] = b;
        checks->addWidget(b);
        const char* key = keys[i];
        connect(b, &QCheckBox::clicked, this, [this, b, key] { checkClicked(b, key); });
    }
    checks->addStretch(1);
    gridRow->addLayout(checks);
    gridRow->addStretch(1);
    right->addLayout(gridRow);

    auto* buttons = new QHBoxLayout();
    auto button = [&](QToolButton*& b, const char* name, const char* text, auto slot) {
        b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(text));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(110);
        connect(b, &QToolButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(NewRefBtn, "NewRefBtn", "New", [this] { NewRefBtnClick(); });
    button(DelRefbtn, "DelRefbtn", "Delete", [this] { DelRefbtnClick(); });
    button(SaveCreaseRefToDBbtn, "SaveCreaseRefToDBbtn", "Save",
           [this] { SaveCreaseRefToDBbtnClick(); });
    button(GetReferencbtn, "GetReferencbtn", "Take Measurement", [this] { GetReferencbtnClick(); });
    buttons->addStretch(1);
    right->addLayout(buttons);
    right->addStretch(1);
    row->addLayout(right, 1);

    connect(&s_, &MeasurementSession::languageChanged, this, [this] { SetLanguage(); });
    // A standard chosen in the main window (or the list rebuilt) is the one the form shows.
    connect(&s_, &MeasurementSession::standardsChanged, this, [this] {
        refreshList();
        InitCreasRef();
    });
    SetLanguage();
    refreshList();
    InitCreasRef();
}

QString TCreaseRefTab::caption() const {
    return QLatin1Char(' ') + LanguageText(sec::MAINPANEL, 4) + QLatin1Char(' ');
}

void TCreaseRefTab::SetLanguage() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            tabs->setTabText(tabs->indexOf(this), caption());
            break;
        }
    for (int i = 0; i < 5; ++i)
        labels_[i]->setText(LanguageText(sec::DATABASE, 9 + i));
    StandardListGrid->setHorizontalHeaderLabels({LanguageText(sec::DATABASE, 2)});
    setCell(1, 0, LanguageText(txt::CreaseRefColumn));
    setCell(2, 0, LanguageText(txt::CreasePlusTolColumn));
    setCell(3, 0, LanguageText(txt::CreaseMinusTolColumn));
    setCell(0, 1, LanguageText(sec::DATABASE, 14));
    setCell(0, 2, LanguageText(sec::DATABASE, 16));
    setCell(0, 3, LanguageText(sec::DATABASE, 18));
    setCell(0, 4, LanguageText(sec::DATABASE, 20));
    setCell(0, 5, LanguageText(sec::DATABASE, 22));
    for (QCheckBox* b : {CheckWidthBox, CheckWidth2Box, CheckSymmetrybx, CheckCavitybx})
        b->setText(LanguageText(sec::DATABASE, 25));
    NewRefBtn->setToolTip(LanguageText(sec::MAINHINTS, 25));
    DelRefbtn->setToolTip(LanguageText(sec::MAINHINTS, 26));
    SaveCreaseRefToDBbtn->setToolTip(LanguageText(sec::MAINHINTS, 27));
    GetReferencbtn->setToolTip(LanguageText(sec::MAINHINTS, 29));
    NewRefBtn->setText(LanguageText(sec::DATABASE, 3));
    DelRefbtn->setText(LanguageText(sec::DATABASE, 4));
    SaveCreaseRefToDBbtn->setText(LanguageText(sec::DATABASE, 5));
    GetReferencbtn->setText(LanguageText(txt::CreaseTakeMeasurement));
}

void TCreaseRefTab::setCell(int col, int row, const QString& text) {
    if (QTableWidgetItem* it = CREASERefGrid->item(row, col)) it->setText(text);
}

QString TCreaseRefTab::cellText(int col, int row) const {
    const QTableWidgetItem* it = CREASERefGrid->item(row, col);
    return it ? it->text() : QString();
}

void TCreaseRefTab::refreshList() {
    const QStringList ids = s_.crease.standards.ids();
    StandardListGrid->setRowCount(int(ids.size()));
    for (int r = 0; r < ids.size(); ++r) {
        auto* it = new QTableWidgetItem(ids[r]);
        StandardListGrid->setItem(r, 0, it);
    }
    const int cur = s_.crease.standards.currentIndex();
    if (cur >= 0) StandardListGrid->selectRow(cur);
}

void TCreaseRefTab::fillForm(const TCreaseStandard* s) {
    const TUnitFormat f = s_.unitFormat();
    UnitLabel->setText(f.unitName());
    IDEdit->setText(s ? s->StandardID : QString());
    MaterialEdit->setText(s ? s->Material : QString());
    ToolEdit->setText(s ? f.StrRefmm2Units(s->Tool).trimmed() : QString());
    CaliperEdit->setText(s ? f.StrRefmm2Units(s->Caliper).trimmed() : QString());
    CompressedEdit->setText(s ? f.StrRefmm2Units(s->Compressed).trimmed() : QString());
    for (const RefCell& c : kRefCells) {
        QString text;
        if (s)
            text = c.row == kCavityRow ? StrRefmm2ToUnits2(f, s->*(c.value))
                                       : f.StrRefmm2Units(s->*(c.value));
        setCell(c.col, c.row, text.trimmed());
    }
}

void TCreaseRefTab::InitCreasRef() {
    const auto cur = s_.crease.standards.current();
    fillForm(cur ? &*cur : nullptr);
}

bool TCreaseRefTab::ReadCreaseRef() {
    const TUnitFormat f = s_.unitFormat();
    TCreaseStandard s;
    s.StandardID = IDEdit->text();
    s.Material = MaterialEdit->text();
    s.Tool = f.GetPermmUnits(ToolEdit->text());
    s.Caliper = f.GetPermmUnits(CaliperEdit->text());
    s.Compressed = f.GetPermmUnits(CompressedEdit->text());
    for (const RefCell& c : kRefCells)
        s.*(c.value) = c.row == kCavityRow ? GetPermm2Units2(f, cellText(c.col, c.row))
                                           : f.GetPermmUnits(cellText(c.col, c.row));
    if (s_.crease.standards.edit(s)) return true;
    s_.prompts().message(
        LanguageText(sec::DATABASE, 1) + QStringLiteral(": ") + s_.crease.standards.lastError(),
        QStringLiteral("QUALIPROF"));
    return false;
}

void TCreaseRefTab::NewRefBtnClick() {
    if (!s_.crease.standards.append(TCreaseStandard{})) {
        s_.prompts().message(s_.crease.standards.lastError(), QStringLiteral("QUALIPROF"));
        return;
    }
    refreshList();
    InitCreasRef();
    IDEdit->setFocus();
}

void TCreaseRefTab::DelRefbtnClick() {
    // The form and the main window's list keep what they show until their next refresh.
    if (s_.crease.standards.RecordCount() == 0) return;
    if (!s_.crease.standards.deleteCurrent()) {
        s_.prompts().message(s_.crease.standards.lastError(), QStringLiteral("QUALIPROF"));
        return;
    }
    refreshList();
}

void TCreaseRefTab::SaveCreaseRefToDBbtnClick() {
    if (!ReadCreaseRef()) return;
    InitCreasRef();
    s_.InitRefList(-1);
}

void TCreaseRefTab::GetReferencbtnClick() {
    const TUnitFormat f = s_.unitFormat();
    const TRillox& g = s_.GRillox;
    setCell(1, 1, f.StrUnits(g.height).trimmed());
    setCell(1, 2, f.StrUnits1(g.beadwidth).trimmed());
    setCell(1, 3, f.StrUnits1(g.beadwidth2).trimmed());
    setCell(1, 4, f.StrUnits1(g.symmetry).trimmed());
    setCell(1, 5, f.StrCavity(g.Cavity).trimmed());
}

void TCreaseRefTab::loadChecks() {
    const IniFile ini(s_.cf_inifile);
    const TCreaseChecks c = ReadCreaseChecks(ini);
    CheckWidthBox->setChecked(c.width);
    CheckWidth2Box->setChecked(c.width2);
    CheckSymmetrybx->setChecked(c.symmetry);
    CheckCavitybx->setChecked(c.cavity);
}

void TCreaseRefTab::checkClicked(QCheckBox* box, const char* key) {
    IniFile(s_.cf_inifile)
        .writeText(QStringLiteral("QUALIPROF"), QString::fromLatin1(key),
                   box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // Only a repaint: the judgement follows at the next evaluation.
    emit s_.gridsChanged();
}

}  // namespace qp
