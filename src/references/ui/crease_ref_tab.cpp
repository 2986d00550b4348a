/*
 * Builds and drives the crease-standards tab: a one-column list of standard IDs beside a form of
 * five line edits, a 6 x 4 grid of reference values and tolerances, four check boxes and four
 * buttons. The form always stands for one record, held as formRow_ (its rowid, or -1 for an
 * unsaved new standard) together with formStored_, the values it was filled with. fillForm sets
 * both; formStandard turns the typed texts back into millimetres against per-kind limits;
 * ReadCreaseRef stores the result by formRow_. The host supplies the standards, unit format,
 * prompts and configuration file, and its standardsChanged signal refreshes the list and the form.
 * The constructor does not call loadChecks, so the owner must call it to set the boxes.
 */
#include "references/ui/crease_ref_tab.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "app/user_prompts.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "modes/crease.h"
#include "modes/crease_tolerance.h"
#include "references/crease_standards.h"

namespace qp {

namespace {

// What a value of a standard is, for its limits: a length, a tolerance, the symmetry (either
// side) or an area (the cavity).
enum class Kind { Length, Tolerance, Symmetry, Area };

// The grid cells of the numbers: (column, row) -> field.
struct RefCell {
    // Grid column and row of the cell. Column 1 is the reference value, 2 the plus tolerance and 3
    // the minus tolerance, as SetLanguage captions them; rows 1 to 5 are the five quantities.
    int col, row;
    // Pointer to the member that the cell shows, so fillForm and formStandard reach the field
    // through s->*value without a switch.
    double TCreaseStandard::*value;
};
// Thirteen cells. Rows 4 and 5 have no column-3 entry, which matches the cells the constructor
// disables.
constexpr RefCell kRefCells[] = {
    {1, 1, &TCreaseStandard::Depth},   {2, 1, &TCreaseStandard::D_Ptol},
    {3, 1, &TCreaseStandard::D_Mtol},  {1, 2, &TCreaseStandard::Width},
    {2, 2, &TCreaseStandard::W_Ptol},  {3, 2, &TCreaseStandard::W_Mtol},
    {1, 3, &TCreaseStandard::Width2},  {2, 3, &TCreaseStandard::W2_Ptol},
    {3, 3, &TCreaseStandard::W2_Mtol}, {1, 4, &TCreaseStandard::Symmetry},
    {2, 4, &TCreaseStandard::S_tol},   {1, 5, &TCreaseStandard::Cavity},
    {2, 5, &TCreaseStandard::C_tol},
};
// The row whose values are areas in mm² rather than lengths.
constexpr int kCavityRow = 5;

// The row is tested first, so the cavity's tolerance (2,5) is an Area. Otherwise (3,2) is a
// Tolerance, (1,4) is Symmetry and (1,1) is a Length. The symmetry tolerance (2,4) is a Tolerance,
// so it may not be negative.
Kind kindOf(int col, int row) {
    if (row == kCavityRow) return Kind::Area;
    if (col > 1) return Kind::Tolerance;
    return row == 4 ? Kind::Symmetry : Kind::Length;
}

// Physical limits in millimetres (square millimetres for the cavity): a board, its crease and the
// tool are a few millimetres; the camera sees some ten.
struct Limits {
    // Inclusive bounds in mm or mm². They are compared after the typed text is converted from the
    // display unit.
    double lo, hi;
};
// Only the symmetry value may go below zero. Lengths and tolerances share the 0 to 100 range.
Limits limitsOf(Kind k) {
    switch (k) {
        case Kind::Symmetry:
            return {-100, 100};
        case Kind::Area:
            return {0, 10000};
        default:
            return {0, 100};
    }
}

// The text a stored value is shown with in the display unit. It is trimmed so that formStandard
// can compare it with a trimmed typed text.
QString shownValue(const TUnitFormat& f, Kind k, double v) {
    return (k == Kind::Area ? StrRefmm2ToUnits2(f, v) : f.StrRefmm2Units(v)).trimmed();
}

// A field's caption as a message names it ("Tool:" -> "Tool").
QString fieldName(const QString& caption) {
    // simplified trims and collapses inner blanks, and the loop drops every trailing colon: "
    // Width:: " gives "Width".
    QString name = caption.simplified();
    while (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name;
}

// A typed number: digits with a decimal point or comma, nothing else.
bool strictNumber(const QString& text, QString& normal) {
    // normal receives the trimmed text with each comma turned into a point, ready for the unit
    // converter: "1,25" gives "1.25", while "1,2,3" gives "1.2.3" and fails. isfinite turns away
    // an infinite or NaN result.
    normal = text.trimmed();
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(normal, &ok);
    return ok && std::isfinite(v);
}

}  // namespace

// The host reference is kept for the tab's lifetime; every database, unit and message access goes
// through it.
TCreaseRefTab::TCreaseRefTab(CreaseRefHost& host, QWidget* parent) : QWidget(parent), s_(host) {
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
    // The clicked row indexes the standards in the order ids() lists them. A successful setCurrent
    // refills the form, discarding any unsaved typing.
    connect(StandardListGrid, &QTableWidget::cellClicked, this, [this](int r, int) {
        if (s_.standards().setCurrent(r)) InitCreasRef();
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
        // The ID (row 0) and the Material (row 4) span three columns. The other edits take one
        // column, which leaves column 2 of row 1 free for the unit label.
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
            // Row 0 and column 0 hold captions: they are enabled for display but can be neither
            // selected nor edited.
            const bool fixed = r == 0 || c == 0;
            // Symmetry and cavity have a single tolerance: their "-TOL" cells are blank.
            const bool blank = c == 3 && (r == 4 || r == 5);
            if (fixed) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(CREASERefGrid->palette().button());
            } else if (blank) {
                // No flags, so the cell cannot be selected or edited and formStandard never reads
                // it.
                item->setFlags(Qt::NoItemFlags);
                item->setBackground(Qt::white);
            } else {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            CREASERefGrid->setItem(r, c, item);
        }
    }
    // Six rows of 24 plus the frame, so the grid needs no scrolling.
    CREASERefGrid->setFixedHeight(6 * 24 + 2 * CREASERefGrid->frameWidth());
    CREASERefGrid->setMinimumWidth(300 + 3 * 150 + 2 * CREASERefGrid->frameWidth());
    gridRow->addWidget(CREASERefGrid);

    auto* checks = new QVBoxLayout();
    checks->setSpacing(0);
    // Skips grid rows 0 and 1. The four 24-high boxes then line up with rows 2 to 5: width, second
    // width, symmetry and cavity.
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
        // key points to a string literal, so capturing the pointer stays valid for the
        // connection's life.
        connect(b, &QCheckBox::clicked, this, [this, b, key] { checkClicked(b, key); });
    }
    checks->addStretch(1);
    gridRow->addLayout(checks);
    gridRow->addStretch(1);
    right->addLayout(gridRow);

    auto* buttons = new QHBoxLayout();
    // The English text is only a start value; SetLanguage replaces it with the translated caption.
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

    connect(&s_, &CreaseRefHost::languageChanged, this, [this] { SetLanguage(); });
    // A standard chosen in the main window (or the list rebuilt) is the one the form shows.
    connect(&s_, &CreaseRefHost::standardsChanged, this, [this] {
        refreshList();
        InitCreasRef();
    });
    // SetLanguage must run before the form is used, because formStandard builds its message names
    // from the grid's caption cells.
    SetLanguage();
    refreshList();
    InitCreasRef();
}

QString TCreaseRefTab::caption() const {
    return QLatin1Char(' ') + LanguageText(sec::MAINPANEL, 4) + QLatin1Char(' ');
}

void TCreaseRefTab::SetLanguage() {
    // Walks up the parents to the first QTabWidget and retitles this page. Until the tab sits
    // inside one, nothing is renamed.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            tabs->setTabText(tabs->indexOf(this), caption());
            break;
        }
    for (int i = 0; i < 5; ++i)
        labels_[i]->setText(LanguageText(sec::DATABASE, 9 + i));
    StandardListGrid->setHorizontalHeaderLabels({LanguageText(sec::DATABASE, 2)});
    // Column captions go across row 0 and row captions down column 0. Arguments are (col, row), as
    // setCell takes them.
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
    // The (col, row) arguments are swapped here into Qt's (row, col) order.
    if (QTableWidgetItem* it = CREASERefGrid->item(row, col)) it->setText(text);
}

QString TCreaseRefTab::cellText(int col, int row) const {
    const QTableWidgetItem* it = CREASERefGrid->item(row, col);
    return it ? it->text() : QString();
}

void TCreaseRefTab::refreshList() {
    const QStringList ids = s_.standards().ids();
    // The rows are resized and every item is replaced. With no current standard (-1), the
    // selection is left untouched.
    StandardListGrid->setRowCount(int(ids.size()));
    for (int r = 0; r < ids.size(); ++r) {
        auto* it = new QTableWidgetItem(ids[r]);
        StandardListGrid->setItem(r, 0, it);
    }
    const int cur = s_.standards().currentIndex();
    if (cur >= 0) StandardListGrid->selectRow(cur);
}

void TCreaseRefTab::fillForm(const TCreaseStandard* s, qint64 rowid) {
    const TUnitFormat f = s_.unitFormat();
    // A null standard makes the form a new one (-1) with default stored values, whatever rowid is
    // passed.
    formRow_ = s ? rowid : -1;
    formStored_ = s ? *s : TCreaseStandard{};
    UnitLabel->setText(f.unitName());
    IDEdit->setText(s ? s->StandardID : QString());
    MaterialEdit->setText(s ? s->Material : QString());
    ToolEdit->setText(s ? shownValue(f, Kind::Length, s->Tool) : QString());
    CaliperEdit->setText(s ? shownValue(f, Kind::Length, s->Caliper) : QString());
    CompressedEdit->setText(s ? shownValue(f, Kind::Length, s->Compressed) : QString());
    for (const RefCell& c : kRefCells)
        setCell(c.col, c.row, s ? shownValue(f, kindOf(c.col, c.row), s->*(c.value)) : QString());
}

void TCreaseRefTab::InitCreasRef() {
    CreaseStandards& db = s_.standards();
    const auto cur = db.current();
    // The form takes the current record's rowid. Selection then follows that identity through
    // indexOfRow rather than the raw current index.
    fillForm(cur ? &*cur : nullptr, db.rowidAt(db.currentIndex()));
    const int at = db.indexOfRow(formRow_);
    if (at >= 0)
        StandardListGrid->selectRow(at);
    else
        StandardListGrid->clearSelection();
}

bool TCreaseRefTab::formStandard(TCreaseStandard& out) {
    const TUnitFormat f = s_.unitFormat();
    // Starts from the stored values, so fields the form does not show keep what the record had.
    out = formStored_;
    out.StandardID = IDEdit->text();
    out.Material = MaterialEdit->text();
    struct Field {
        QString label;
        QString text;
        Kind kind;
        double TCreaseStandard::*value;
    };
    std::vector<Field> fields{
        {labels_[1]->text(), ToolEdit->text(), Kind::Length, &TCreaseStandard::Tool},
        {labels_[2]->text(), CaliperEdit->text(), Kind::Length, &TCreaseStandard::Caliper},
        {labels_[3]->text(), CompressedEdit->text(), Kind::Length, &TCreaseStandard::Compressed},
    };
    // A grid field is named by its row caption, a blank and its column caption, for example
    // "Width" followed by the reference column's caption.
    for (const RefCell& c : kRefCells)
        fields.push_back({cellText(0, c.row) + QLatin1Char(' ') + cellText(c.col, 0),
                          cellText(c.col, c.row), kindOf(c.col, c.row), c.value});
    // Numbers are gathered in a copy and reach out only when every field passes.
    TCreaseStandard typed = out;
    for (const Field& fd : fields) {
        // A value shown as it was filled in is stored as it was: its text is only rounded.
        if (formRow_ >= 0 && fd.text.trimmed() == shownValue(f, fd.kind, formStored_.*(fd.value)))
            continue;
        // An empty field stores 0, which lies inside every kind's limits.
        double mm = 0;  // an empty field gives no value
        QString normal;
        const bool empty = fd.text.trimmed().isEmpty();
        const bool number = empty || strictNumber(fd.text, normal);
        if (number && !empty)
            mm = fd.kind == Kind::Area ? GetPermm2Units2(f, normal) : f.GetPermmUnits(normal);
        const Limits lim = limitsOf(fd.kind);
        // Limits are checked in mm or mm²; the message converts them back to the display unit. For
        // an area, a superscript two is appended to the unit name.
        if (!number || mm < lim.lo || mm > lim.hi) {
            const QString unit =
                fd.kind == Kind::Area ? f.unitName() + QChar(0x00B2) : f.unitName();
            s_.prompts().message(
                MessageText(txt::StandardValueRefused)
                    .arg(fieldName(fd.label), fd.text.trimmed(), shownValue(f, fd.kind, lim.lo),
                         shownValue(f, fd.kind, lim.hi), unit),
                QStringLiteral("QUALIPROF"));
            // The first refused field ends the check after one message; nothing is stored.
            return false;
        }
        typed.*(fd.value) = mm;
    }
    out = typed;
    return true;
}

bool TCreaseRefTab::ReadCreaseRef() {
    TCreaseStandard st;
    if (!formStandard(st)) return false;
    CreaseStandards& db = s_.standards();
    // The record the form shows, by its identity: never whichever record happens to be current.
    const bool ok = formRow_ >= 0 ? db.editRow(formRow_, st) : db.append(st);
    if (ok) return true;
    // The database's own error text follows the section's caption.
    s_.prompts().message(LanguageText(sec::DATABASE, 1) + QStringLiteral(": ") + db.lastError(),
                         QStringLiteral("QUALIPROF"));
    return false;
}

void TCreaseRefTab::NewRefBtnClick() {
    // An empty form for a standard that joins the database when it is saved, not before.
    fillForm(nullptr, -1);
    StandardListGrid->clearSelection();
    IDEdit->setFocus();
}

void TCreaseRefTab::DelRefbtnClick() {
    CreaseStandards& db = s_.standards();
    // An unsaved new standard is only a form: it goes, and the current standard shows again.
    if (formRow_ < 0) {
        InitCreasRef();
        return;
    }
    // The standard the form shows is the one deleted; the main window's list keeps what it
    // shows until its next refresh.
    if (!db.setCurrent(db.indexOfRow(formRow_))) return;
    if (!db.deleteCurrent()) {
        s_.prompts().message(db.lastError(), QStringLiteral("QUALIPROF"));
        return;
    }
    // The list is rebuilt before InitCreasRef so that the selected row index matches the new
    // table.
    refreshList();
    // The form shows the standard that is now current, so that a save writes what it shows.
    InitCreasRef();
}

void TCreaseRefTab::SaveCreaseRefToDBbtnClick() {
    // A refused save leaves the form as typed so the user can correct it.
    if (!ReadCreaseRef()) return;
    refreshList();
    InitCreasRef();
    // The host is told last, after the table holds the record and the form has been refilled from
    // the current record.
    s_.standardSaved();
}

void TCreaseRefTab::GetReferencbtnClick() {
    const TUnitFormat f = s_.unitFormat();
    const TRillox& g = s_.measurement();
    // Only the reference column is overwritten, and nothing is stored until Save. These new texts
    // no longer match formStored_'s shown text, so formStandard parses them.
    setCell(1, 1, f.StrUnits(g.height).trimmed());
    setCell(1, 2, f.StrUnits1(g.beadwidth).trimmed());
    setCell(1, 3, f.StrUnits1(g.beadwidth2).trimmed());
    setCell(1, 4, f.StrUnits1(g.symmetry).trimmed());
    setCell(1, 5, f.StrCavity(g.Cavity).trimmed());
}

void TCreaseRefTab::loadChecks() {
    const IniFile ini(s_.iniPath());
    const TCreaseChecks c = ReadCreaseChecks(ini);
    // setChecked does not emit clicked, so loading never writes the keys back.
    CheckWidthBox->setChecked(c.width);
    CheckWidth2Box->setChecked(c.width2);
    CheckSymmetrybx->setChecked(c.symmetry);
    CheckCavitybx->setChecked(c.cavity);
}

void TCreaseRefTab::checkClicked(QCheckBox* box, const char* key) {
    // Each click writes "1" or "0" to its key in section QUALIPROF at once; then the host repaints
    // the crease grids.
    IniFile(s_.iniPath())
        .writeText(QStringLiteral("QUALIPROF"), QString::fromLatin1(key),
                   box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    s_.checksChanged();
}

}  // namespace qp
