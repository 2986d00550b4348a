/*
 * Builds the two verification dialogs around the engines TFrmVerify and TFrmVerifyScale. Each
 * constructor lays out its widgets once with the shared helpers verifyLayout and addReportViewer,
 * and wires every button to an engine handler. Display runs one way: showEvent and refresh() copy
 * the engine's public fields (texts, images, lamp states, grids, series, report file) into the
 * widgets. The only engine fields the windows write are the three target edits (through readEdits)
 * and the reference column of the scale grid. Closing either window empties the report viewer, and
 * the groove window also calls its engine's FormClose.
 */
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
// Both verification windows: the live picture above a row of buttons (refresh, capture,
// report) on the left, the report viewer on the right.
struct VerifyLayout {
    QHBoxLayout* root;
    QVBoxLayout* left;
    QHBoxLayout* buttons;
    // The live preview label; refresh() fills it from the engine's PrevImg.
    PictureLabel* prev;
    QPushButton *refresh, *capture, *report;
};

// Creates the dialog's root layout and the left column, holding the preview and the button row.
// The column is not placed in the root here: addReportViewer does that, so each window can keep
// adding rows to `left` first. Calling addReportViewer puts the column in the root before the
// viewer, which keeps the column on the left.
VerifyLayout verifyLayout(QDialog* w) {
    VerifyLayout l;
    l.root = new QHBoxLayout(w);
    l.left = new QVBoxLayout;
    // The default 320x160 matches the preview image that previewInto in the engine always
    // produces.
    const QSize prev = pictureSize(w->parentWidget(), {320, 160});
    l.prev = new PictureLabel(prev.width(), prev.height(), w);
    l.left->addWidget(l.prev);
    l.buttons = new QHBoxLayout;
    l.refresh = new QPushButton(LanguageText(txt::CalRefresh), w);
    l.capture = new QPushButton(LanguageText(txt::CalCapture), w);
    l.capture->setShortcut(Qt::Key_F2);  // as in the main window
    l.report = new QPushButton(LanguageText(txt::CalReport), w);
    // The row holds refresh, capture and report in that order; the groove window appends its Close
    // button after them.
    for (QPushButton* b : {l.refresh, l.capture, l.report})
        l.buttons->addWidget(b);
    l.left->addLayout(l.buttons);
    return l;
}

// Puts the finished left column and then the viewer into the root. Stretch factor 1 gives the
// viewer all spare width. Its minimum size is 400x440 on a compact screen and 500x600 otherwise.
ReportViewer* addReportViewer(const VerifyLayout& l, QDialog* w) {
    l.root->addLayout(l.left);
    auto* viewer = new ReportViewer(w);
    viewer->setMinimumSize(compactScreen(w->parentWidget()) ? QSize(400, 440) : QSize(500, 600));
    l.root->addWidget(viewer, 1);
    return viewer;
}
}  // namespace

// ---- verification window -----------------------------------------------------------------------

FrmVerifyWindow::FrmVerifyWindow(TFrmVerify& engine, QWidget* parent)
    : QDialog(parent), v_(engine) {
    setWindowTitle(LanguageText(txt::CalVerifyCaption));
    const VerifyLayout l = verifyLayout(this);
    QVBoxLayout* left = l.left;
    // PrevImg and VerifyPDF are kept because refresh() updates them; the report button is enabled
    // from the engine's VerifyPDFEnabled.
    PrevImg = l.prev;
    VerifyPDF = l.report;
    auto* close = new QPushButton(LanguageText(txt::ButtonClose), this);
    close->setDefault(true);
    l.buttons->addWidget(close);

    // Row 0 is the groove: caption, measured depth, target edit, crease thumbnail and its lamp.
    // Rows 1 and 2 are the bead's height and width.
    auto* g = new QGridLayout;
    DLabel = new QLabel(this);
    BDepth = valueLabel(this);
    CALDEdit = new QLineEdit(this);
    // The default 160x100 matches the size the engine scales its analysis images to.
    const QSize thumb = pictureSize(parentWidget(), {160, 100});
    CreaseImage = new PictureLabel(thumb.width(), thumb.height(), this);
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
    BeadImage = new PictureLabel(thumb.width(), thumb.height(), this);
    DimShape = new ShapeLamp(this);
    WLabel = new QLabel(this);
    BWidth = valueLabel(this);
    CALWEdit = new QLineEdit(this);
    g->addWidget(HLabel, 1, 0);
    g->addWidget(BHeight, 1, 1);
    g->addWidget(CalHEdit, 1, 2);
    // The bead thumbnail spans rows 1 and 2 (two rows, one column), since one image serves both
    // height and width. The single DimShape lamp in row 1 covers both as well.
    g->addWidget(BeadImage, 1, 3, 2, 1);
    g->addWidget(DimShape, 1, 4);
    g->addWidget(WLabel, 2, 0);
    g->addWidget(BWidth, 2, 1);
    g->addWidget(CALWEdit, 2, 2);
    left->addLayout(g);

    // The slope panel is hidden or shown in refresh() from the engine's SlopePanelVisible. Its
    // button spans all three value rows.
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
    // Placed only after the left column is complete.
    ReportWebBrowser = addReportViewer(l, this);

    connect(l.refresh, &QPushButton::clicked, this, [this] { v_.RefreshbtnClick(); });
    // The engine compares the new measurement with the target texts it holds. Reading the edits
    // first includes a value typed but not yet committed through editingFinished.
    connect(l.capture, &QPushButton::clicked, this, [this] {
        readEdits();
        v_.CapturebtnClick();
    });
    // The engine writes the targets to the configuration file, so they are read from the edits
    // first.
    connect(VerifyPDF, &QPushButton::clicked, this, [this] {
        readEdits();
        v_.VerifyPDFClick();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The slope factors divide the targets by the measured values, so the current targets are read
    // first.
    connect(calcSlope, &QPushButton::clicked, this, [this] {
        readEdits();
        v_.CalcSlppebtnClick();
    });
    // Committing an edit (Enter or leaving the field) stores its text in the engine at once.
    for (QLineEdit* e : {CalHEdit, CALWEdit, CALDEdit})
        connect(e, &QLineEdit::editingFinished, this, [this] { readEdits(); });
}

// Copies the texts unparsed; the engine turns them into numbers with GetValue when it needs them.
void FrmVerifyWindow::readEdits() {
    v_.CalHEdit = CalHEdit->text();
    v_.CALWEdit = CALWEdit->text();
    v_.CALDEdit = CALDEdit->text();
}

// The base handler runs first, then the widgets are filled so the window shows the engine's state
// as soon as it opens.
void FrmVerifyWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    refresh();
}

// QDialog routes accept and reject through done, so this runs however the window closes. FormClose
// clears the engine's report file, and the viewer is emptied as well.
void FrmVerifyWindow::done(int r) {
    v_.FormClose();
    ReportWebBrowser->showFile(QString());
    QDialog::done(r);
}

// A plain copy of engine state to widgets; nothing is read back here.
void FrmVerifyWindow::refresh() {
    PrevImg->setImage(v_.PrevImg);
    VerifyPDF->setEnabled(v_.VerifyPDFEnabled);
    showText(HLabel, v_.HLabel);
    showText(WLabel, v_.WLabel);
    showText(DLabel, v_.DLabel);
    showText(BHeight, v_.BHeight);
    showText(BWidth, v_.BWidth);
    showText(BDepth, v_.BDepth);
    showEdit(CalHEdit, v_.CalHEdit);
    showEdit(CALWEdit, v_.CALWEdit);
    showEdit(CALDEdit, v_.CALDEdit);
    CreaseImage->setImage(v_.CreaseImage);
    BeadImage->setImage(v_.BeadImage);
    DepthShape->setState(v_.DepthShape);
    DimShape->setState(v_.DimShape);
    SlopePanel->setVisible(v_.SlopePanelVisible);
    showText(SLHeight, v_.SLHeight);
    showText(SLWidth, v_.SLWidth);
    showText(SLDepth, v_.SLDepth);
    ReportWebBrowser->showFile(v_.reportFile);
}

// ---- verification scale ------------------------------------------------------------------------

FrmVerifyScaleWindow::FrmVerifyScaleWindow(TFrmVerifyScale& engine, const QString& productName,
                                           QWidget* parent)
    : QDialog(parent), v_(engine) {
    // The title is the product name given by the caller, not a language text.
    setWindowTitle(productName);
    const VerifyLayout l = verifyLayout(this);
    QVBoxLayout* left = l.left;
    PrevImg = l.prev;
    snLabel = new QLabel(this);
    left->addWidget(snLabel);

    auto* grids = new QHBoxLayout;
    // VeryGrid has one column and eight rows: row 0 is the header and rows 1 to 7 hold the
    // reference heights. ActGrid has two columns (measured height, difference) and the same eight
    // rows.
    VeryGrid = gridWidget(1, 8, this, true);  // the step heights are typed in
    ActGrid = gridWidget(2, 8, this);
    // The step numbers head the rows, so each stands level with its row at any row height.
    QStringList steps{LanguageText(txt::CalStep)};
    for (int i = 1; i <= 7; ++i)
        steps << QString::number(i);
    VeryGrid->setVerticalHeaderLabels(steps);
    VeryGrid->verticalHeader()->show();
    grids->addWidget(VeryGrid);
    // ActGrid takes twice VeryGrid's share of the width.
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

    // The chart draws two series: the measured height in blue and the height difference in red.
    Chart1 =
        new CheckChart(LanguageText(txt::CalHeight2), Qt::blue, LanguageText(txt::CalHeightDiff),
                       Qt::red, {0, 0.7, 0.1}, {-0.3, 0.6, 0.05}, this);
    Chart1->setMinimumSize(compactScreen(parentWidget()) ? 380 : 420, chartHeight(parentWidget()));
    left->addWidget(Chart1, 1);
    auto* close = new QPushButton(LanguageText(txt::ButtonClose), this);
    close->setDefault(true);
    left->addWidget(close);
    // Runs while the left column is complete and the viewer is not yet added.
    tightenLayouts(this);
    ReportWebBrowser = addReportViewer(l, this);

    connect(l.refresh, &QPushButton::clicked, this, [this] { v_.RefreshbtnClick(); });
    connect(l.capture, &QPushButton::clicked, this, [this] { v_.CapturebtnClick(); });
    connect(l.report, &QPushButton::clicked, this, [this] { v_.VerifyPDFClick(); });
    // Copies rows 1 to 7 of the reference column into the engine by row index. Row 0 (the "REF"
    // header) is left alone, and a missing cell keeps the engine's previous text. The engine then
    // parses and checks the values before saving them.
    connect(saveRefs, &QPushButton::clicked, this, [this] {
        for (int r = 1; r <= 7; ++r)
            if (QTableWidgetItem* it = VeryGrid->item(r, 0)) v_.VeryGrid[size_t(r)] = it->text();
        v_.SaveVerybtnClick();
    });
    connect(clear, &QPushButton::clicked, this, [this] { v_.ClearGraphbtnClick(); });
    connect(lut, &QPushButton::clicked, this, [this] { v_.SaveLUTbtnClick(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Object names let Qt's findChild and style sheets address these widgets.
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

// Only the viewer is cleared; unlike the groove window, this one does not call the engine's
// FormClose.
void FrmVerifyScaleWindow::done(int r) {
    ReportWebBrowser->showFile(QString());
    QDialog::done(r);
}

void FrmVerifyScaleWindow::refresh() {
    PrevImg->setImage(v_.PrevImg);
    showText(snLabel, v_.snLabel);
    // The in-force text is appended only while the engine reports a height table with a first
    // step.
    showText(LUTDateLabel,
             v_.LUTDateLabel + (v_.tableInForce() ? LanguageText(txt::CalInForce) : QString()));
    // fillTable passes (column, row); VeryGrid uses only the row index.
    fillTable(VeryGrid, 1, 8, [&](int, int r) { return v_.VeryGrid[size_t(r)]; });
    fillTable(ActGrid, 2, 8, [&](int c, int r) { return v_.ActGrid[size_t(r)][size_t(c)]; });
    Chart1->setPoints(v_.HeightSeries, v_.HeightDiffSeries);
    ReportWebBrowser->showFile(v_.reportFile);
}

}  // namespace qp
