// The lower half of the main window: exposure controls, the result pages with their grids, and
// the grid labels in the current unit and language.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ui/main_window.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "reports/ui/report_viewer.h"
#include "results/result_labels.h"
#include "results/ui/grid_table_widget.h"
#include "results/units.h"

namespace qp {

namespace {

// Shortens the many MEASRESULT caption lookups in InitGridLabels to one call with the text number.
QString measResult(int k) {
    return MeasResultText(k);
}

// Only a cell that already has an item gets its text; a cell without one is skipped and no item is
// created.
void setCell(QTableWidget* g, int row, int col, const QString& text) {
    if (auto* item = g->item(row, col)) item->setText(text);
}

// A right-aligned, read-only field, 70 pixels wide unless given a width, used for the reference
// values and their tolerances.
QLineEdit* readOnlyField(QWidget* parent, int width = 70) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setFixedWidth(width);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// A colour field beside a sample colour button; clicking it chooses that colour.
QToolButton* swatch(QWidget* parent, QColor c) {
    // The colour is set through a style sheet with QColor::name, the #rrggbb form; what a click
    // does is connected by the caller.
    auto* b = new QToolButton(parent);
    b->setFixedSize(22, 14);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(
        QStringLiteral("QToolButton { background-color: %1; border: 1px solid black; }")
            .arg(c.name()));
    return b;
}

}  // namespace

// Builds a 230-pixel column: the sample colour group, brightness and filter sliders, the material
// group, the scan progress bar and a stretch below. Every control writes to session_ only while
// syncing_ is false, so syncExposure can set them without feeding values back.
QWidget* TFrmMain::buildExposurePanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName("ExposurePanel");
    panel->setFixedWidth(230);
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);

    auto* sample = new QGroupBox(panel);
    texts_.title(sample, txt::SampleColour);
    auto* sg = new QGridLayout(sample);
    auto* colours = new QButtonGroup(panel);
    // button points at the window's member, so the loop stores each new radio button into RDBWhite
    // and the others; id is both the button group id and the value put in session_.SampleColour.
    struct Colour {
        QRadioButton** button;
        LangText caption;
        QColor swatch;
        int id;
        const char* swatchName;
    } list[] = {{&RDBWhite, txt::ColourWhite, QColor(250, 250, 250),
                 MeasurementSession::kSampleWhite, "SwatchWhite"},
                {&RDBGray, txt::ColourGray, QColor(190, 190, 190), MeasurementSession::kSampleGray,
                 "SwatchGray"},
                {&RDBDkGray, txt::ColourDarkGray, QColor(110, 110, 110),
                 MeasurementSession::kSampleDarkGray, "SwatchDkGray"},
                {&RDBBlack, txt::ColourBlack, QColor(20, 20, 20), MeasurementSession::kSampleBlack,
                 "SwatchBlack"}};
    // r lays the four colours two to a row, each taking a swatch column and a button column: r = 0
    // gives row 0 columns 0 and 1, r = 1 row 0 columns 2 and 3, r = 2 row 1 columns 0 and 1, r = 3
    // row 1 columns 2 and 3.
    int r = 0;
    for (const Colour& c : list) {
        QRadioButton* button = new QRadioButton(sample);
        texts_.text(button, c.caption);
        *c.button = button;
        colours->addButton(button, c.id);
        QToolButton* field = swatch(sample, c.swatch);
        field->setObjectName(QLatin1String(c.swatchName));
        sg->addWidget(field, r / 2, (r % 2) * 2);
        sg->addWidget(button, r / 2, (r % 2) * 2 + 1);
        // setChecked does not emit the group's idClicked, so the swatch handler sets the session
        // colour and calls BRScrollbarChange itself, the same as a click on the radio button.
        connect(field, &QToolButton::clicked, this, [this, button, id = c.id] {
            if (syncing_) return;
            button->setChecked(true);
            session_.SampleColour = id;
            session_.BRScrollbarChange();
        });
        ++r;
    }
    // idClicked comes from user clicks only; the syncing_ guard keeps the handler consistent with
    // the others.
    connect(colours, &QButtonGroup::idClicked, this, [this](int id) {
        if (syncing_) return;
        session_.SampleColour = id;
        session_.BRScrollbarChange();
    });
    col->addWidget(sample);

    auto* exposure = new QGroupBox(panel);
    texts_.title(exposure, txt::Exposure);
    auto* eg = new QGridLayout(exposure);
    BRScrollbar = new QSlider(Qt::Horizontal, exposure);
    BRScrollbar->setObjectName("BRScrollbar");
    BRScrollbar->setRange(0, 80);
    BRLabel = new QLabel(exposure);
    BRLabel->setMinimumWidth(24);
    auto* brightness = new QLabel(exposure);
    texts_.text(brightness, txt::Brightness);
    eg->addWidget(brightness, 0, 0);
    eg->addWidget(BRScrollbar, 0, 1);
    eg->addWidget(BRLabel, 0, 2);
    FilterTB = new QSlider(Qt::Horizontal, exposure);
    FilterTB->setObjectName("FilterTB");
    FilterTB->setRange(1, 10);
    FilterLabel = new QLabel(exposure);
    Filtername = new QLabel(exposure);
    eg->addWidget(Filtername, 1, 0);
    eg->addWidget(FilterTB, 1, 1);
    eg->addWidget(FilterLabel, 1, 2);
    // The number beside the slider follows every change, also during a sync; only a change made
    // outside a sync is stored in the session and starts BRScrollbarChange.
    connect(BRScrollbar, &QSlider::valueChanged, this, [this](int v) {
        BRLabel->setNum(v);
        if (syncing_) return;
        session_.BRScrollbar = v;
        session_.BRScrollbarChange();
    });
    // The filter value is only stored, with no recalculation call, unlike the brightness.
    connect(FilterTB, &QSlider::valueChanged, this, [this](int v) {
        FilterLabel->setNum(v);
        if (!syncing_) session_.FilterTB = v;
    });
    col->addWidget(exposure);

    auto* material = new QGroupBox(panel);
    texts_.title(material, txt::MaterialGroup);
    Panel8 = material;
    Panel8->setObjectName("Panel8");
    auto* mg = new QVBoxLayout(material);
    auto* materials = new QButtonGroup(panel);
    CorrCoated = new QRadioButton(material);
    CorrUncoated = new QRadioButton(material);
    Corrugated = new QRadioButton(material);
    // syncExposure checks these buttons by position 0, 1, 2 in the order coated, uncoated,
    // corrugated, so that order has to agree with the values of these material ids.
    materials->addButton(CorrCoated, MeasurementSession::kMaterialCoatedLiner);
    materials->addButton(CorrUncoated, MeasurementSession::kMaterialUncoatedLiner);
    materials->addButton(Corrugated, MeasurementSession::kMaterialBrownCorrugated);
    for (QRadioButton* b : {CorrCoated, CorrUncoated, Corrugated})
        mg->addWidget(b);
    connect(materials, &QButtonGroup::idClicked, this, [this](int id) {
        if (!syncing_) session_.SelectMaterial(id);
    });
    col->addWidget(material);

    ScanProgress = new QProgressBar(panel);
    ScanProgress->setObjectName("ScanProgress");
    ScanProgress->setRange(0, 100);
    ScanProgress->setTextVisible(false);
    ScanProgress->setFixedHeight(12);
    col->addWidget(ScanProgress);
    col->addStretch(1);
    return panel;
}

// Pushes the session's exposure, colour and material into the widgets with syncing_ set so their
// handlers write nothing back; the earlier flag is restored rather than cleared, so a call made
// during a wider sync leaves that sync's guard in place.
void TFrmMain::syncExposure() {
    const bool was = syncing_;
    syncing_ = true;
    BRScrollbar->setValue(session_.BRScrollbar);
    BRLabel->setNum(session_.BRScrollbar);
    FilterTB->setValue(session_.FilterTB);
    FilterLabel->setNum(session_.FilterTB);
    QRadioButton* colour[] = {RDBWhite, RDBGray, RDBDkGray, RDBBlack};
    // A colour is checked by position, so the order White, Gray, DkGray, Black must match
    // SampleColour values 0 to 3; a value outside 0 to 3 leaves every colour unchecked.
    for (int i = 0; i < 4; ++i)
        colour[i]->setChecked(session_.SampleColour == i);
    QRadioButton* material[] = {CorrCoated, CorrUncoated, Corrugated};
    for (int i = 0; i < 3; ++i)
        material[i]->setChecked(session_.Material == i);
    syncing_ = was;
}

// Builds one page's statistics row and records its buttons in statRows for that page; each button
// is also appended with its hint number to statButtons, from which SetLanguage sets the tooltips
// from MAINHINTS.
QWidget* TFrmMain::statButtonRow(ResultPage page) {
    auto* row = new QWidget(this);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    // The washboard list deletes the selected row and clears; the other series drop their
    // newest value and start anew.
    const bool wbe = page == ResultPage::Washboarding;
    // The hint number also picks the button's role; hint 4 has an empty caption, so the add button
    // keeps its "+" text.
    const struct {
        int hint;
        LangText caption;
    } buttons[] = {{4, {}},
                   {3, wbe ? txt::StatClear : txt::StatNew},
                   {8, wbe ? txt::StatDelete : txt::StatDeleteLast},
                   {9, txt::StatPdfReport},
                   {10, txt::StatExport}};
    StatRow& s = statRows[size_t(page)];
    for (const auto& b : buttons) {
        // The roll series goes to its statistics files with the roll report, not to an export.
        if (b.hint == 10 && page == ResultPage::CorrugatedRoll) continue;
        auto* btn = new QPushButton(QStringLiteral("+"), row);
        if (b.caption.section) texts_.text(btn, b.caption);
        if (b.hint == 4) {
            btn->setCheckable(true);
            btn->setFixedWidth(36);
            s.add = btn;
        } else if (b.hint == 3) {
            s.fresh = btn;
        } else if (b.hint == 8) {
            s.del = btn;
        } else if (b.hint == 9) {
            s.pdf = btn;
        } else if (b.hint == 10) {
            // Only the washboard, flute and crease pages reach here, the roll page being skipped
            // above, so the last name is the crease page's.
            btn->setObjectName(page == ResultPage::Washboarding ? "SaveWBEbtn"
                               : page == ResultPage::SingleFace ? "SaveSingleFaced"
                                                                : "SaveCreaseData");
            s.save = btn;
        }
        // statButtons grows by one entry per button on every call, so each page's row is to be
        // built once.
        statButtons.append({b.hint, btn});
        l->addWidget(btn);
    }
    // The count shows "---" until statistics arrive; the red note beside it starts hidden, wraps,
    // and takes the rest of the row's width.
    s.count = new QLabel(QStringLiteral("---"), row);
    s.count->setMinimumWidth(48);
    s.count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    texts_.tip(s.count, txt::StatCountHint);
    l->addWidget(s.count);
    s.note = new QLabel(row);
    // The note's name carries the page's enum value, e.g. StatNote1 for the second page.
    s.note->setObjectName(QStringLiteral("StatNote%1").arg(int(page)));
    s.note->setWordWrap(true);
    s.note->setStyleSheet(QStringLiteral("color: #a00000"));
    s.note->hide();
    l->addWidget(s.note, 1);
    return row;
}

// Left side, three parts of the width: the washboard value in a large bold font, the reference
// group with the flute list and reference plus tolerance, and the statistics row. Right side, two
// parts: the statistics result grid and the growing list grid, which takes the remaining height.
QWidget* TFrmMain::buildWashboardPage() {
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);

    auto* left = new QVBoxLayout();
    auto* valueBox = new QGroupBox(page);
    texts_.title(valueBox, {sec::MAINPANEL, 2});
    auto* vb = new QHBoxLayout(valueBox);
    auto* wbe = new QLabel(valueBox);
    texts_.text(wbe, txt::WBEName);
    QFont big = wbe->font();
    // The caption and the value share a font 2.6 times the default size, e.g. 9 points becomes
    // 23.4 points.
    big.setPointSizeF(big.pointSizeF() * 2.6);
    big.setBold(true);
    wbe->setFont(big);
    WBELabel = new QLabel(QStringLiteral("---"), valueBox);
    WBELabel->setObjectName("WBELabel");
    WBELabel->setFont(big);
    WBELabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    WBELabel->setMinimumWidth(150);
    vb->addWidget(wbe);
    vb->addStretch(1);
    vb->addWidget(WBELabel);
    left->addWidget(valueBox);

    auto* ref = new QGroupBox(page);
    texts_.title(ref, {sec::FRMREF, 1});
    auto* rf = new QGridLayout(ref);
    WBFluteRefLabel = new QLabel(ref);
    WBEFlutelist = new QComboBox(ref);
    WBEFlutelist->setObjectName("WBEFlutelist");
    WBEFlutelist->setMinimumWidth(120);
    rf->addWidget(WBFluteRefLabel, 0, 0);
    rf->addWidget(WBEFlutelist, 0, 1, 1, 3);
    auto* wbeField = new QLabel(ref);
    texts_.text(wbeField, txt::WBEField);
    rf->addWidget(wbeField, 1, 0);
    WBERefEdit = readOnlyField(ref);
    WBETolEdit = readOnlyField(ref);
    rf->addWidget(WBERefEdit, 1, 1);
    // The washboard tolerance is shown after a "+", the flute values below after a "±".
    rf->addWidget(new QLabel(QStringLiteral("+"), ref), 1, 2);
    rf->addWidget(WBETolEdit, 1, 3);
    rf->setColumnStretch(4, 1);
    left->addWidget(ref);
    left->addWidget(statButtonRow(ResultPage::Washboarding));
    left->addStretch(1);
    row->addLayout(left, 3);

    auto* right = new QVBoxLayout();
    WBEStatResGrid = new GridTableWidget(page, "WBEStatResGrid", 4, 2);
    WBEStatResGrid->setWrappedHeaderRow(36);
    right->addWidget(WBEStatResGrid);
    WBEStatGrid = new GridTableWidget(page, "WBEStatGrid", 1, kWBEListRows);
    WBEStatGrid->setGrowing(true);
    WBEStatGrid->setMaximumWidth(140);
    right->addWidget(WBEStatGrid, 1);
    row->addLayout(right, 2);
    return page;
}

// Left: the flute grid, a material note, the statistics grid and the statistics row; right: the
// reference group with the flute list, automatic flute finding, and the reference height, pitch,
// flutes per length and material thickness.
QWidget* TFrmMain::buildFlutePage() {
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);

    auto* grids = new QVBoxLayout();
    SFGrid = new GridTableWidget(page, "SFGrid", 2, 4, 165);
    SFStat = new GridTableWidget(page, "SFStat", 4, 4);
    SFStat->setWrappedHeaderRow(36);
    grids->addWidget(SFGrid);
    MaterialNoteLabel = new QLabel(page);
    MaterialNoteLabel->setObjectName("MaterialNoteLabel");
    grids->addWidget(MaterialNoteLabel);
    grids->addWidget(SFStat);
    grids->addWidget(statButtonRow(ResultPage::SingleFace));
    grids->addStretch(1);
    row->addLayout(grids, 3);

    auto* ref = new QGroupBox(page);
    texts_.title(ref, {sec::FRMREF, 1});
    auto* rf = new QGridLayout(ref);
    FluteNamesLabel = new QLabel(ref);
    FluteNamesBx = new QComboBox(ref);
    FluteNamesBx->setObjectName("FluteNamesBx");
    FluteNamesBx->setMinimumWidth(110);
    FindFlute = new QCheckBox(ref);
    texts_.text(FindFlute, txt::FindFluteAuto);
    FindFlute->setObjectName("FindFlute");
    rf->addWidget(FluteNamesLabel, 0, 0);
    rf->addWidget(FluteNamesBx, 0, 1, 1, 2);
    rf->addWidget(FindFlute, 0, 3);
    FluteHeightLabel = new QLabel(ref);
    FlutePitchLabel = new QLabel(ref);
    FlutesPMLabel = new QLabel(ref);
    MatThLabel = new QLabel(ref);
    FHEdit = readOnlyField(ref);
    FHTolEdit = readOnlyField(ref);
    FPEdit = readOnlyField(ref);
    FPTolEdit = readOnlyField(ref);
    FPMEdit = readOnlyField(ref);
    MTHEdit = readOnlyField(ref);
    rf->addWidget(FluteHeightLabel, 1, 0);
    rf->addWidget(FHEdit, 1, 1);
    rf->addWidget(new QLabel(QStringLiteral("\u00b1"), ref), 1, 2, Qt::AlignRight);
    rf->addWidget(FHTolEdit, 1, 3);
    rf->addWidget(FlutePitchLabel, 2, 0);
    rf->addWidget(FPEdit, 2, 1);
    rf->addWidget(new QLabel(QStringLiteral("\u00b1"), ref), 2, 2, Qt::AlignRight);
    rf->addWidget(FPTolEdit, 2, 3);
    rf->addWidget(FlutesPMLabel, 3, 0);
    rf->addWidget(FPMEdit, 3, 1);
    rf->addWidget(MatThLabel, 4, 0);
    rf->addWidget(MTHEdit, 4, 1);
    rf->setRowStretch(5, 1);
    rf->setColumnStretch(4, 1);
    row->addWidget(ref, 2);
    return page;
}

// The StandardList holds only "NONE" until showStandardList fills it from the session.
QWidget* TFrmMain::buildCreasePage() {
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    auto* grids = new QVBoxLayout();
    SetupGrid = new GridTableWidget(page, "SetupGrid", 2, 6, 165);
    grids->addWidget(SetupGrid);
    grids->addWidget(statButtonRow(ResultPage::Creasing));
    grids->addStretch(1);
    row->addLayout(grids, 2);

    auto* right = new QVBoxLayout();
    auto* stdRow = new QHBoxLayout();
    StandardIDLabel = new QLabel(page);
    StandardList = new QComboBox(page);
    StandardList->setObjectName("StandardList");
    StandardList->addItems(shownChoices({QStringLiteral("NONE")}));
    StandardList->setMinimumWidth(160);
    stdRow->addWidget(StandardIDLabel);
    stdRow->addWidget(StandardList, 1);
    // activated is emitted only when the user picks an entry, not by setCurrentIndex, so showing
    // the session's selection does not call StandardIDComboChange.
    connect(StandardList, &QComboBox::activated, this,
            [this](int index) { session_.StandardIDComboChange(index); });
    right->addLayout(stdRow);
    SetupStat = new GridTableWidget(page, "SetupStat", 4, 6);
    SetupStat->setWrappedHeaderRow(36);
    right->addWidget(SetupStat);
    right->addStretch(1);
    row->addLayout(right, 3);
    return page;
}

QWidget* TFrmMain::buildRollPage() {
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    auto* grids = new QVBoxLayout();
    RollGrid = new GridTableWidget(page, "RollGrid", 2, 4, 165);
    RollStat = new GridTableWidget(page, "RollStat", 4, 4);
    RollStat->setWrappedHeaderRow(36);
    grids->addWidget(RollGrid);
    grids->addWidget(RollStat);
    grids->addWidget(statButtonRow(ResultPage::CorrugatedRoll));
    grids->addStretch(1);
    row->addLayout(grids, 3);

    row->addWidget(buildRollTypeBox(page), 2);
    return page;
}

QWidget* TFrmMain::buildReportPage() {
    auto* page = new QWidget(this);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    PDFViewer = new ReportViewer(page);
    l->addWidget(PDFViewer);
    return page;
}

// The tabs are added in ResultPage order, so a tab index converts straight to a ResultPage here
// and in SetLanguage; a change to that order must match the enum.
void TFrmMain::buildPages() {
    ResultPages = new QTabWidget(this);
    ResultPages->setObjectName("ResultPages");
    Washboarding = buildWashboardPage();
    SingleFace = buildFlutePage();
    CreasePage = buildCreasePage();
    ROLLtab = buildRollPage();
    PDF = buildReportPage();
    Washboarding->setObjectName("Washboarding");
    SingleFace->setObjectName("SingleFace");
    CreasePage->setObjectName("CreasePage");
    ROLLtab->setObjectName("ROLLtab");
    PDF->setObjectName("PDF");
    // Tab order is the order of ResultPage.
    // Captions come from SetLanguage.
    ResultPages->addTab(Washboarding, QString());
    ResultPages->addTab(SingleFace, QString());
    ResultPages->addTab(CreasePage, QString());
    ResultPages->addTab(ROLLtab, QString());
    ResultPages->addTab(PDF, QString());
    // Connected after the tabs are added, so the first tab becoming current while they are added
    // does not reach the session; changes made during a sync are ignored as well.
    connect(ResultPages, &QTabWidget::currentChanged, this, [this](int index) {
        if (!syncing_) session_.ResultPagesChange(ResultPage(index));
    });
}

// Rewrites only captions for the current unit and language; the values in the grids stay.
void TFrmMain::InitGridLabels() {
    const QString unitName = UnitName(session_.Units);
    // The per-length caption is MEASRESULT text 12 followed by the unit's per-length suffix.
    const QString perLength = measResult(12) + PerLengthSuffix(session_.Units);
    // The flute grid's captions are the engine table's (InitSFGrid).
    for (QTableWidget* g : {RollGrid}) {
        setCell(g, 0, 0, unitName);
        setCell(g, 0, 1, LanguageText(txt::GridAct));
        setCell(g, 1, 0, measResult(10));
        setCell(g, 2, 0, measResult(11));
        setCell(g, 3, 0, perLength);
    }
    // The crease setup grid is shown whole from the session's table, captions included.
    SetupGrid->showTable(session_.crease.SetupGrid);
    // The statistics headers are the engine tables' own.
    session_.stats.InitStatHeaders();
    syncStatistics();

    FluteNamesLabel->setText(measResult(2));
    WBFluteRefLabel->setText(measResult(2));
    FluteHeightLabel->setText(measResult(10));
    FlutePitchLabel->setText(measResult(11));
    FlutesPMLabel->setText(perLength);
    MatThLabel->setText(measResult(1));
    StandardIDLabel->setText(LanguageText(sec::DATABASE, 9));
    RollListLabel->setText(LanguageText(sec::ROLLREF, 1));
    RollNolabel->setText(LanguageText(txt::RollNumberLabel));
    RollFName->setText(LanguageText(sec::ROLLREF, 7));
    RollFHLabel->setText(LanguageText(sec::ROLLREF, 8));
    RollFPLabel->setText(LanguageText(sec::ROLLREF, 9));
}

// StandardIDCombo: the session's list and selection.
void TFrmMain::showStandardList() {
    // Blocks the list's signals while it is refilled, so clearing and setting the index do not
    // report changes; the shown index is the session's StandardIDIndex.
    const QSignalBlocker block(StandardList);
    StandardList->clear();
    StandardList->addItems(shownChoices(session_.crease.StandardIDCombo));
    StandardList->setCurrentIndex(session_.crease.StandardIDIndex);
}

}  // namespace qp
