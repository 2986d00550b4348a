// The reference window and its flute tab.

#include "references/ui/ref_window.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/user_prompts.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/ui/window_place.h"

namespace qp {

namespace {

// Text k of the reference window's language section.
QString frmRef(int k) {
    return LanguageText(sec::FRMREF, k);
}

// Options shared by the open and the save dialog: both start in the given folder and use the QPR
// suffix and filter.
FileDialogOptions qprDialog(const QString& folder) {
    FileDialogOptions o;
    o.title = LanguageText(txt::RefFileTitle);
    o.startDir = folder;
    o.defaultSuffix = QStringLiteral("QPR");
    o.filters = {LanguageText(txt::RefFileFilter)};
    return o;
}

}  // namespace

// Qt::Window makes this a separate top-level window even though it has a parent.
TFrmRef::TFrmRef(FluteReference& flutes, UserPrompts& prompts, QWidget* parent)
    : QWidget(parent, Qt::Window), flutes_(flutes), prompts_(&prompts) {
    setObjectName("FrmRef");
    resize(1280, 640);
    CloseWithEscape(this);
    auto* top = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName("PageControl");
    top->addWidget(PageControl);

    SFTab = new QWidget(PageControl);
    SFTab->setObjectName("SFTab");
    auto* col = new QVBoxLayout(SFTab);
    auto* head = new QHBoxLayout();
    SFRefLabel = new QLabel(SFTab);
    SFRefLabel->setObjectName("SFRefLabel");
    QFont bold = SFRefLabel->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    SFRefLabel->setFont(bold);
    UnitLabel = new QLabel(SFTab);
    UnitLabel->setObjectName("UnitLabel");
    FPLabel = new QLabel(SFTab);
    FPLabel->setObjectName("FPLabel");
    head->addWidget(SFRefLabel);
    head->addStretch(1);
    head->addWidget(UnitLabel);
    head->addSpacing(24);
    head->addWidget(FPLabel);
    col->addLayout(head);

    // One row fewer than the model, because model row 0 supplies the horizontal headers; model row
    // r appears as grid row r - 1.
    FluteRefGrid = new QTableWidget(kFluteRefRows - 1, kFluteRefCols, SFTab);
    FluteRefGrid->setObjectName("FluteRefGrid");
    FluteRefGrid->verticalHeader()->setDefaultSectionSize(22);
    for (int c = 0; c < kFluteRefCols; ++c)
        FluteRefGrid->setColumnWidth(c, c == 0 ? 80 : c == kFluteRefCols - 1 ? 400 : 124);
    col->addWidget(FluteRefGrid, 1);
    // cellChanged also fires for texts set by showGrid; the filling_ flag makes cellEdited ignore
    // those.
    connect(FluteRefGrid, &QTableWidget::cellChanged, this, &TFrmRef::cellEdited);

    auto* buttons = new QHBoxLayout();
    Loadbtn = new QPushButton(SFTab);
    Loadbtn->setObjectName("Loadbtn");
    Savebtn = new QPushButton(SFTab);
    Savebtn->setObjectName("Savebtn");
    SFDefaultbtn = new QPushButton(SFTab);
    SFDefaultbtn->setObjectName("SFDefaultbtn");
    // This caption is fixed; SetLanguage gives the button only a tooltip.
    DIN55468_1btn = new QPushButton(QStringLiteral("DIN55468-1"), SFTab);
    DIN55468_1btn->setObjectName("DIN55468_1btn");
    for (QPushButton* b : {Loadbtn, Savebtn, SFDefaultbtn, DIN55468_1btn}) {
        b->setMinimumWidth(110);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    col->addLayout(buttons);
    connect(Loadbtn, &QPushButton::clicked, this, &TFrmRef::LoadbtnClick);
    connect(Savebtn, &QPushButton::clicked, this, &TFrmRef::SavebtnClick);
    connect(SFDefaultbtn, &QPushButton::clicked, this, &TFrmRef::SFDefaultbtnClick);
    connect(DIN55468_1btn, &QPushButton::clicked, this, &TFrmRef::DIN55468_1btnClick);

    // The tab starts with an empty title; SetLanguage, called next, sets it.
    PageControl->addTab(SFTab, QString());
    SetLanguage();
    showGrid();
}

int TFrmRef::addTab(QWidget* page, const QString& title) {
    return PageControl->addTab(page, title);
}

void TFrmRef::SetLanguage() {
    setWindowTitle(frmRef(1));
    const auto panel = [](int k) { return LanguageText(sec::MAINPANEL, k); };
    PageControl->setTabText(PageControl->indexOf(SFTab),
                            panel(2) + QStringLiteral(" - ") + panel(3) + QLatin1Char(' '));
    // The crease standards' tab, once it is part of the window.
    if (auto* crease = findChild<QWidget*>(QStringLiteral("CreasingTab")))
        if (const int i = PageControl->indexOf(crease); i >= 0)
            PageControl->setTabText(i, QLatin1Char(' ') + panel(4) + QLatin1Char(' '));
    Loadbtn->setText(frmRef(6));
    Savebtn->setText(frmRef(7));
    SFDefaultbtn->setText(frmRef(8));
    const auto hint = [](int k) { return LanguageText(sec::MAINHINTS, k); };
    Loadbtn->setToolTip(hint(20));
    Savebtn->setToolTip(hint(21));
    SFDefaultbtn->setToolTip(hint(23));
    DIN55468_1btn->setToolTip(hint(24));
    // The grid's captions follow; its values and typed entries stay.
    setUnitFormat(flutes_.format());
}

void TFrmRef::setUnitFormat(const TUnitFormat& f) {
    // The model keeps the format; the unit labels and the grid are then redrawn.
    flutes_.setFormat(f);
    UnitLabel->setText(frmRef(5) + QLatin1Char(' ') + f.unitName());
    FPLabel->setText(LanguageText(sec::MEASRESULT, 12) + PerLengthSuffix(f.Units));
    showGrid();
}

void TFrmRef::InitSFGrid() {
    flutes_.InitSFGrid();
    showGrid();
}

void TFrmRef::showGrid() {
    // Set for the whole fill so that the cellChanged signals it causes are not written back into
    // the model.
    filling_ = true;
    const GridTable& g = flutes_.FluteRefGrid;
    QStringList headers;
    for (int c = 0; c < kFluteRefCols; ++c)
        headers.append(g.text(c, 0));
    FluteRefGrid->setHorizontalHeaderLabels(headers);
    for (int row = 1; row < g.rowCount(); ++row)
        for (int c = 0; c < kFluteRefCols; ++c) {
            QTableWidgetItem* item = FluteRefGrid->item(row - 1, c);
            // Items are created on the first fill only; columns 1 to 10 hold numbers and are
            // right-aligned.
            if (!item) {
                item = new QTableWidgetItem();
                if (c >= 1 && c <= 10) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                FluteRefGrid->setItem(row - 1, c, item);
            }
            // Only differing texts are set, so unchanged cells raise no cellChanged.
            if (item->text() != g.text(c, row)) item->setText(g.text(c, row));
        }
    SFRefLabel->setText(flutes_.SFRefLabel);
    filling_ = false;
}

void TFrmRef::cellEdited(int row, int col) {
    if (filling_) return;
    if (const QTableWidgetItem* item = FluteRefGrid->item(row, col))
        flutes_.setCellText(col, row + 1, item->text());
}

void TFrmRef::SFDefaultbtnClick() {
    flutes_.SFDefaultbtnClick();
    showGrid();
    emit tableChanged();
}

void TFrmRef::DIN55468_1btnClick() {
    flutes_.DIN55468_1btnClick();
    showGrid();
    emit tableChanged();
}

QString TFrmRef::refFolder() const {
    // The REF folder under the home folder, or under the current directory when homeDir is empty.
    return QDir(homeDir.isEmpty() ? QDir::currentPath() : homeDir).filePath(QStringLiteral("REF"));
}

void TFrmRef::LoadbtnClick() {
    const QString path = prompts_->openFileName(qprDialog(refFolder()));
    if (path.isEmpty()) return;
    // An empty message means success. The grid is refilled from the model either way, and the
    // message is shown afterwards.
    const QString msg = flutes_.LoadFluteRef(path, iniPath);
    InitSFGrid();
    if (!msg.isEmpty()) prompts_->message(msg);
    emit tableChanged();
}

void TFrmRef::SavebtnClick() {
    // Created first so the save dialog can open in it.
    QDir().mkpath(refFolder());
    const QString path = prompts_->saveFileName(qprDialog(refFolder()));
    if (path.isEmpty()) return;
    const QString msg = flutes_.SaveFluteRef(path, iniPath);
    // On failure, neither the grid nor listeners are updated.
    if (!msg.isEmpty()) {
        prompts_->message(msg);
        return;
    }
    InitSFGrid();
    emit tableChanged();
}

}  // namespace qp
