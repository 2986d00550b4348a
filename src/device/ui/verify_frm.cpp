#include "device/ui/verify_frm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/language.h"
#include "core/language_texts.h"

namespace qp {

namespace {
QLabel* valueLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setMinimumWidth(70);
    l->setFrameShape(QFrame::StyledPanel);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}
void setText(QLabel* l, const QString& t) {
    if (l->text() != t) l->setText(t);
}
void setEdit(QLineEdit* e, const QString& t) {
    if (!e->hasFocus() && e->text() != t) e->setText(t);
}
}  // namespace

// ---- verification window -----------------------------------------------------------------------

FrmVerifyWindow::FrmVerifyWindow(TFrmVerify& engine, QWidget* parent)
    : QDialog(parent), v_(engine) {
    setWindowTitle(LanguageText(txt::CalVerifyCaption));
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    PrevImg = new PictureLabel(320, 160, this);
    left->addWidget(PrevImg);
    auto* buttons = new QHBoxLayout;
    auto* refreshBtn = new QPushButton(LanguageText(txt::CalRefresh), this);
    auto* capture = new QPushButton(LanguageText(txt::CalCapture), this);
    VerifyPDF = new QPushButton(LanguageText(txt::CalReport), this);
    auto* close = new QPushButton(LanguageText(txt::ButtonClose), this);
    close->setDefault(true);
    for (QPushButton* b : {refreshBtn, capture, VerifyPDF, close})
        buttons->addWidget(b);
    left->addLayout(buttons);

    auto* g = new QGridLayout;
    DLabel = new QLabel(this);
    BDepth = valueLabel(this);
    CALDEdit = new QLineEdit(this);
    CreaseImage = new PictureLabel(160, 100, this);
    DepthShape = new ShapeLamp(this);
    g->addWidget(DLabel, 0, 0);
    g->addWidget(BDepth, 0, 1);
    g->addWidget(CALDEdit, 0, 2);
    g->addWidget(CreaseImage, 0, 3);
    g->addWidget(DepthShape, 0, 4);
    // The bead rows are shown: only the bead's width reveals an error of the image scale.
    HLabel = new QLabel(this);
    BHeight = valueLabel(this);
    CalHEdit = new QLineEdit(this);
    BeadImage = new PictureLabel(160, 100, this);
    DimShape = new ShapeLamp(this);
    WLabel = new QLabel(this);
    BWidth = valueLabel(this);
    CALWEdit = new QLineEdit(this);
    g->addWidget(HLabel, 1, 0);
    g->addWidget(BHeight, 1, 1);
    g->addWidget(CalHEdit, 1, 2);
    g->addWidget(BeadImage, 1, 3, 2, 1);
    g->addWidget(DimShape, 1, 4);
    g->addWidget(WLabel, 2, 0);
    g->addWidget(BWidth, 2, 1);
    g->addWidget(CALWEdit, 2, 2);
    left->addLayout(g);

    SlopePanel = new QWidget(this);
    auto* sg = new QGridLayout(SlopePanel);
    auto* calcSlope = new QPushButton(LanguageText(txt::CalSlope), SlopePanel);
    SLHeight = valueLabel(SlopePanel);
    SLWidth = valueLabel(SlopePanel);
    SLDepth = valueLabel(SlopePanel);
    sg->addWidget(calcSlope, 0, 0, 3, 1);
    sg->addWidget(new QLabel(LanguageText(txt::CalHeight2), SlopePanel), 0, 1);
    sg->addWidget(SLHeight, 0, 2);
    sg->addWidget(new QLabel(LanguageText(txt::CalWidth2), SlopePanel), 1, 1);
    sg->addWidget(SLWidth, 1, 2);
    sg->addWidget(new QLabel(LanguageText(txt::CalDepth2), SlopePanel), 2, 1);
    sg->addWidget(SLDepth, 2, 2);
    left->addWidget(SlopePanel);
    left->addStretch();
    root->addLayout(left);
    ReportWebBrowser = new ReportViewer(this);
    ReportWebBrowser->setMinimumSize(500, 600);
    root->addWidget(ReportWebBrowser, 1);

    connect(refreshBtn, &QPushButton::clicked, this, [this] { v_.RefreshbtnClick(); });
    connect(capture, &QPushButton::clicked, this, [this] {
        readEdits();
        v_.CapturebtnClick();
    });
    connect(VerifyPDF, &QPushButton::clicked, this, [this] {
        readEdits();
        v_.VerifyPDFClick();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(calcSlope, &QPushButton::clicked, this, [this] {
        readEdits();
        v_.CalcSlppebtnClick();
    });
    for (QLineEdit* e : {CalHEdit, CALWEdit, CALDEdit})
        connect(e, &QLineEdit::editingFinished, this, [this] { readEdits(); });
}

void FrmVerifyWindow::readEdits() {
    v_.CalHEdit = CalHEdit->text();
    v_.CALWEdit = CALWEdit->text();
    v_.CALDEdit = CALDEdit->text();
}

void FrmVerifyWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    refresh();
}

void FrmVerifyWindow::done(int r) {
    v_.FormClose();
    ReportWebBrowser->showFile(QString());
    QDialog::done(r);
}

void FrmVerifyWindow::refresh() {
    PrevImg->setImage(v_.PrevImg);
    VerifyPDF->setEnabled(v_.VerifyPDFEnabled);
    setText(HLabel, v_.HLabel);
    setText(WLabel, v_.WLabel);
    setText(DLabel, v_.DLabel);
    setText(BHeight, v_.BHeight);
    setText(BWidth, v_.BWidth);
    setText(BDepth, v_.BDepth);
    setEdit(CalHEdit, v_.CalHEdit);
    setEdit(CALWEdit, v_.CALWEdit);
    setEdit(CALDEdit, v_.CALDEdit);
    CreaseImage->setImage(v_.CreaseImage);
    BeadImage->setImage(v_.BeadImage);
    DepthShape->setState(v_.DepthShape);
    DimShape->setState(v_.DimShape);
    SlopePanel->setVisible(v_.SlopePanelVisible);
    setText(SLHeight, v_.SLHeight);
    setText(SLWidth, v_.SLWidth);
    setText(SLDepth, v_.SLDepth);
    ReportWebBrowser->showFile(v_.reportFile);
}

// ---- verification scale ------------------------------------------------------------------------

FrmVerifyScaleWindow::FrmVerifyScaleWindow(TFrmVerifyScale& engine, const QString& productName,
                                           QWidget* parent)
    : QDialog(parent), v_(engine) {
    setWindowTitle(productName);
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    PrevImg = new PictureLabel(320, 160, this);
    left->addWidget(PrevImg);
    auto* buttons = new QHBoxLayout;
    auto* refreshBtn = new QPushButton(LanguageText(txt::CalRefresh), this);
    auto* capture = new QPushButton(LanguageText(txt::CalCapture), this);
    auto* report = new QPushButton(LanguageText(txt::CalReport), this);
    for (QPushButton* b : {refreshBtn, capture, report})
        buttons->addWidget(b);
    left->addLayout(buttons);
    snLabel = new QLabel(this);
    left->addWidget(snLabel);

    auto* grids = new QHBoxLayout;
    auto* steps = new QVBoxLayout;
    steps->addWidget(new QLabel(LanguageText(txt::CalStep), this));
    for (int i = 1; i <= 7; ++i)
        steps->addWidget(new QLabel(QString::number(i), this));
    grids->addLayout(steps);
    VeryGrid = new QTableWidget(8, 1, this);
    ActGrid = new QTableWidget(8, 2, this);
    for (QTableWidget* t : {VeryGrid, ActGrid}) {
        t->horizontalHeader()->hide();
        t->verticalHeader()->hide();
        t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        t->setFixedHeight(8 * 26 + 4);
    }
    ActGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grids->addWidget(VeryGrid);
    grids->addWidget(ActGrid, 2);
    left->addLayout(grids);

    auto* lutRow = new QHBoxLayout;
    auto* saveRefs = new QPushButton(LanguageText(txt::CalSaveREF), this);
    auto* clear = new QPushButton(LanguageText(txt::CalClear), this);
    auto* lut = new QPushButton("LUT", this);
    lutRow->addWidget(saveRefs);
    lutRow->addWidget(clear);
    auto* lutCol = new QVBoxLayout;
    lutCol->addWidget(lut);
    LUTDateLabel = new QLabel(this);
    lutCol->addWidget(LUTDateLabel);
    lutRow->addLayout(lutCol);
    left->addLayout(lutRow);

    Chart1 =
        new CheckChart(LanguageText(txt::CalHeight2), Qt::blue, LanguageText(txt::CalHeightDiff),
                       Qt::red, {0, 0.7, 0.1}, {0, 0.7, 0.1}, {-0.3, 0.6, 0.05}, this);
    Chart1->setMinimumSize(420, 300);
    left->addWidget(Chart1, 1);
    auto* close = new QPushButton(LanguageText(txt::ButtonClose), this);
    close->setDefault(true);
    left->addWidget(close);
    root->addLayout(left);
    ReportWebBrowser = new ReportViewer(this);
    ReportWebBrowser->setMinimumSize(500, 600);
    root->addWidget(ReportWebBrowser, 1);

    connect(refreshBtn, &QPushButton::clicked, this, [this] { v_.RefreshbtnClick(); });
    connect(capture, &QPushButton::clicked, this, [this] { v_.CapturebtnClick(); });
    connect(report, &QPushButton::clicked, this, [this] { v_.VerifyPDFClick(); });
    connect(saveRefs, &QPushButton::clicked, this, [this] {
        for (int r = 1; r <= 7; ++r)
            if (QTableWidgetItem* it = VeryGrid->item(r, 0)) v_.VeryGrid[size_t(r)] = it->text();
        v_.SaveVerybtnClick();
    });
    connect(clear, &QPushButton::clicked, this, [this] { v_.ClearGraphbtnClick(); });
    connect(lut, &QPushButton::clicked, this, [this] { v_.SaveLUTbtnClick(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    const std::pair<QObject*, const char*> names[] = {{VeryGrid, "VeryGrid"},
                                                      {ActGrid, "ActGrid"},
                                                      {Chart1, "Chart1"},
                                                      {LUTDateLabel, "LUTDateLabel"},
                                                      {snLabel, "snLabel"}};
    for (auto [o, n] : names)
        o->setObjectName(n);
}

void FrmVerifyScaleWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    refresh();
}

void FrmVerifyScaleWindow::done(int r) {
    ReportWebBrowser->showFile(QString());
    QDialog::done(r);
}

void FrmVerifyScaleWindow::refresh() {
    PrevImg->setImage(v_.PrevImg);
    setText(snLabel, v_.snLabel);
    setText(LUTDateLabel,
            v_.LUTDateLabel + (v_.tableInForce() ? LanguageText(txt::CalInForce) : QString()));
    fillTable(VeryGrid, 1, 8, [&](int, int r) { return v_.VeryGrid[size_t(r)]; });
    fillTable(ActGrid, 2, 8, [&](int c, int r) { return v_.ActGrid[size_t(r)][size_t(c)]; });
    Chart1->setPoints(v_.HeightSeries, v_.HeightDiffSeries);
    ReportWebBrowser->showFile(v_.reportFile);
}

}  // namespace qp
