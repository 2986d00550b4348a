/*
 * Lays out the calibration dialog over a TCalibFrm engine and its CalibrationStore, which hold the
 * values while the widgets only mirror them. User actions go one way: handlers forward to engine
 * or store methods, and those that change shown values call refresh. refresh copies every field
 * from engine and store back into the widgets. It sets refreshing_ while it writes, so the change
 * signals it triggers are ignored instead of echoing back into the engine. Before any action that
 * uses the typed nominal sizes, readEdits copies the edit fields into the engine.
 */
#include "device/ui/calib_frm.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/language.h"
#include "core/language_texts.h"
#include "device/camera.h"

namespace qp {

// build must run before the name table, which reads the widget pointers build creates. refresh
// comes last, so the first view shows the engine's current state.
CalibFrmWindow::CalibFrmWindow(TCalibFrm& engine, Dialogs dialogs, QWidget* parent)
    : QDialog(parent), f_(engine), dialogs_(std::move(dialogs)) {
    setWindowTitle(LanguageText(txt::CalCalibration));
    build();
    // Names of the fields shown, for tests and tools that look at the window.
    const std::pair<QObject*, const char*> names[] = {
        {CALImg, "CALImg"},
        {CapImg, "CapImg"},
        {BRTolShape, "BRTolShape"},
        {DimShape, "DimShape"},
        {DepthShape, "DepthShape"},
        {PPIRes, "PPIRes"},
        {ZFactorRes, "ZFactorRes"},
        {BHeight, "BHeight"},
        {BWidth, "BWidth"},
        {BeadImage, "BeadImage"},
        {CreaseImage[0], "CreaseImage1"},
        {CreaseImage[1], "CreaseImage2"},
        {CreaseImage[2], "CreaseImage3"},
        {Chart1, "Chart1"},
        {VeryGridNeg, "VeryGridNeg"},
        {WBEGRID, "WBEGRID"},
        {CountDLabel, "CountDLabel"},
    };
    for (auto [o, n] : names)
        o->setObjectName(n);
    tightenLayouts(this);
    refresh();
}

void CalibFrmWindow::build() {
    // The lambdas below capture this store by reference, so the store must outlive the window.
    CalibrationStore& st = f_.store();
    auto* root = new QHBoxLayout(this);

    // Left: the live image with the band marker and its slider, the last capture below.
    auto* left = new QVBoxLayout;
    auto* imgRow = new QHBoxLayout;
    // The live picture is the half-size frame (640 x 512); a small screen shows it at 3/8.
    const QSize live = pictureSize(parentWidget(), {640, 512});
    CALImg = new PictureLabel(live.width(), live.height(), this);
    SelImgSection = new QSlider(Qt::Vertical, this);
    // Range 0..511 gives one step per row of the 512-row live picture. The inverted appearance
    // puts 0 at the top, where row 0 is drawn.
    SelImgSection->setRange(0, 511);
    SelImgSection->setInvertedAppearance(true);
    // Same height as the picture, so the handle lines up with the row it selects.
    SelImgSection->setFixedHeight(live.height());
    imgRow->addWidget(CALImg);
    imgRow->addWidget(SelImgSection);
    left->addLayout(imgRow);
    const QSize cap = pictureSize(parentWidget(), {640, 200});
    CapImg = new PictureLabel(cap.width(), cap.height(), this);
    left->addWidget(CapImg);
    left->addStretch();
    root->addLayout(left);
    // refresh sets the slider from st.sliderPos; the guard keeps that from being passed back to
    // the engine as a user change.
    connect(SelImgSection, &QSlider::valueChanged, this, [this](int v) {
        if (!refreshing_) f_.SelImgSectionChange(v);
    });

    // Right: the top panel and the pages.
    auto* right = new QVBoxLayout;
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(LanguageText(txt::CalSerial), this));
    SNEdit = new QLineEdit(this);
    SNEdit->setMaximumWidth(90);
    top->addWidget(SNEdit);
    auto* plus = new QPushButton("+", this);
    plus->setFixedWidth(28);
    top->addWidget(plus);
    auto* loadIni = new QPushButton(LanguageText(txt::CalLoadINI), this);
    auto* newBtn = new QPushButton(LanguageText(txt::CalNew), this);
    top->addWidget(loadIni);
    top->addWidget(newBtn);
    // The brand choice has a row of its own, so the window fits a 1600-pixel screen.
    auto* brandBox = new QGroupBox(this);
    auto* brandRow = new QHBoxLayout(brandBox);
    brandRow->setContentsMargins(6, 2, 6, 2);
    auto* brands = new QButtonGroup(this);
    // Padding to five keeps names[i] valid in the loop below; names past the fifth are not shown.
    QStringList names = dialogs_.brandNames;
    while (names.size() < 5)
        names.append(QStringLiteral("QUALIPROF"));
    for (int i = 0; i < 5; ++i) {
        QString label = names[i];
        // Entries 2 and 3 get their index as a suffix and start hidden; refresh shows one only
        // when the stored brand selects it. Entry 4 puts its name into the own-product text.
        if (i == 2 || i == 3) label += QStringLiteral(" (%1)").arg(i);
        if (i == 4) label = LanguageText(txt::CalOwnProductName).arg(names[i]);
        brand_[i] = new QRadioButton(label, brandBox);
        brand_[i]->setVisible(i != 2 && i != 3);
        // The button id is the brand index, so idClicked writes it to the store unchanged.
        brands->addButton(brand_[i], i);
        brandRow->addWidget(brand_[i]);
    }
    brandRow->addStretch(1);
    top->addStretch(1);
    auto* save = new QPushButton(LanguageText(txt::CalSave), this);
    auto* report = new QPushButton(LanguageText(txt::CalReport), this);
    // As the default button, Enter in the dialog makes the report.
    report->setDefault(true);
    auto* cancel = new QPushButton(LanguageText(txt::ButtonCancel), this);
    top->addWidget(save);
    top->addWidget(report);
    top->addWidget(cancel);
    right->addLayout(top);
    right->addWidget(brandBox);

    pages_ = new QTabWidget(this);
    pages_->addTab(buildCalibratePage(), LanguageText(txt::CalCalibrate));
    pages_->addTab(buildVerifyPage(), LanguageText(txt::CalVerify));
    ReportWebBrowser = new ReportViewer(this);
    pages_->addTab(ReportWebBrowser, LanguageText(txt::CalReport));
    right->addWidget(pages_, 1);
    root->addLayout(right, 1);

    // The tab index is cast straight to CalibPage, and refresh casts back, so the tab order here
    // must match that enumeration's order.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int i) {
        if (!refreshing_) f_.page = CalibPage(i);
    });
    // The serial reaches the store only when editing ends, or when readEdits runs.
    connect(SNEdit, &QLineEdit::editingFinished, this, [this, &st] { st.SNEdit = SNEdit->text(); });
    connect(plus, &QPushButton::clicked, this, [this, &st] {
        // The typed serial is stored first so the next serial follows from what is in the box;
        // refresh then shows the result.
        st.SNEdit = SNEdit->text();
        st.NextSNbtnClick();
        refresh();
    });
    connect(loadIni, &QPushButton::clicked, this, [this, &st] {
        // Without an openIni dialog, an empty file name is passed on.
        const QString file = dialogs_.openIni ? dialogs_.openIni(st.loadIniFolder()) : QString();
        st.LoadIniBtnClick(file);
        refresh();
    });
    connect(newBtn, &QPushButton::clicked, this, [this] { f_.NewbtnClick(); });
    connect(brands, &QButtonGroup::idClicked, this, [&st](int id) { st.BrandIndex = id; });
    // readEdits runs first, so sizes typed but not yet confirmed are saved as well.
    connect(save, &QPushButton::clicked, this, [this, &st] {
        readEdits();
        st.SavebtnClick();
        refresh();
    });
    connect(report, &QPushButton::clicked, this, [this] {
        readEdits();
        f_.CreatePDFbtnClick();
    });
    // Goes through the reject override, which runs the store's DeletebtnClick before closing, as
    // Escape does too.
    connect(cancel, &QPushButton::clicked, this, &CalibFrmWindow::reject);
}

QWidget* CalibFrmWindow::buildCalibratePage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);

    auto* camera = new QGroupBox(LanguageText(txt::CalCamera), page);
    auto* cg = new QGridLayout(camera);
    auto* refreshBtn = new QPushButton(LanguageText(txt::CalRefresh), camera);
    auto* max = new QPushButton(LanguageText(txt::CalMax), camera);
    ShutterCombo = new QComboBox(camera);
    // Items are added in ShutterListTexts order, so a combo index is the shutter index the engine
    // and store use.
    for (const char* t : ShutterListTexts())
        ShutterCombo->addItem(QString::fromLatin1(t).trimmed());
    GainEdit = new QSpinBox(camera);
    // The same 0..kMaxGain range that SimulatedCamera::setAGC accepts.
    GainEdit->setRange(0, kMaxGain);
    Mirror = new QCheckBox(LanguageText(txt::CalMirror), camera);
    Flip = new QCheckBox(LanguageText(txt::CalFlip), camera);
    BRLabel = valueLabel(camera, 50);
    cg->addWidget(refreshBtn, 0, 0);
    cg->addWidget(max, 0, 1);
    cg->addWidget(ShutterCombo, 0, 2);
    cg->addWidget(GainEdit, 0, 3);
    cg->addWidget(new QLabel("40<G<120", camera), 0, 4);
    cg->addWidget(Mirror, 1, 0);
    cg->addWidget(Flip, 1, 1);
    cg->addWidget(new QLabel(LanguageText(txt::CalBrightness), camera), 1, 2);
    cg->addWidget(BRLabel, 1, 3);
    v->addWidget(camera);

    auto* bright = new QGroupBox(LanguageText(txt::CalBrightnessCalibration), page);
    auto* bg = new QGridLayout(bright);
    SampleTop = valueLabel(bright);
    BRLabel2 = valueLabel(bright);
    BRRefLabel = valueLabel(bright);
    HorizLabel = valueLabel(bright, 140);
    const QSize br = pictureSize(parentWidget(), {160, 128});
    BRImage = new PictureLabel(br.width(), br.height(), bright);
    BRTolShape = new ShapeLamp(bright);
    bg->addWidget(new QLabel(LanguageText(txt::CalFrameTop), bright), 0, 0);
    bg->addWidget(SampleTop, 0, 1);
    bg->addWidget(new QLabel(LanguageText(txt::CalBrightness), bright), 1, 0);
    bg->addWidget(BRLabel2, 1, 1);
    bg->addWidget(BRRefLabel, 1, 2);
    bg->addWidget(new QLabel(LanguageText(txt::CalHorizontal), bright), 2, 0);
    bg->addWidget(HorizLabel, 2, 1, 1, 2);
    bg->addWidget(BRImage, 0, 3, 3, 1);
    bg->addWidget(BRTolShape, 0, 4);
    v->addWidget(bright);

    auto* beadRow = new QHBoxLayout;
    auto* beadCapture = new QPushButton(LanguageText(txt::CalCaptureBead), page);
    beadCapture->setShortcut(Qt::Key_F2);  // as in the main window; both captures are one
    Memo1 = new QPlainTextEdit(page);
    Memo1->setReadOnly(true);
    Memo1->setMaximumHeight(90);
    // The memo is visible only with debugText set; refresh fills it either way.
    Memo1->setVisible(dialogs_.debugText);
    auto* beadCol = new QVBoxLayout;
    beadCol->addWidget(beadCapture);
    beadCol->addWidget(Memo1);
    beadRow->addLayout(beadCol);
    auto* dims = new QGroupBox(LanguageText(txt::CalDimensions), page);
    auto* dg = new QGridLayout(dims);
    BHeight = valueLabel(dims);
    BWidth = valueLabel(dims);
    CalHEdit = new QLineEdit(dims);
    CALWEdit = new QLineEdit(dims);
    PPIRes = valueLabel(dims);
    ZFactorRes = valueLabel(dims);
    ZPFaktorRes = valueLabel(dims);
    const QSize bead = pictureSize(parentWidget(), {160, 100});
    BeadImage = new PictureLabel(bead.width(), bead.height(), dims);
    DimShape = new ShapeLamp(dims);
    CountHLabel = valueLabel(dims, 30);
    dg->addWidget(new QLabel(LanguageText(txt::CalHeight), dims), 0, 0);
    dg->addWidget(BHeight, 0, 1);
    dg->addWidget(CalHEdit, 0, 2);
    dg->addWidget(new QLabel(LanguageText(txt::CalWidth), dims), 1, 0);
    dg->addWidget(BWidth, 1, 1);
    dg->addWidget(CALWEdit, 1, 2);
    dg->addWidget(new QLabel(LanguageText(txt::CalPPI), dims), 2, 0);
    dg->addWidget(PPIRes, 2, 1);
    dg->addWidget(new QLabel(LanguageText(txt::CalZFactor), dims), 3, 0);
    dg->addWidget(ZFactorRes, 3, 1);
    dg->addWidget(ZPFaktorRes, 3, 2);
    dg->addWidget(BeadImage, 0, 3, 4, 1);
    dg->addWidget(DimShape, 0, 4);
    dg->addWidget(CountHLabel, 1, 4);
    beadRow->addWidget(dims, 1);
    v->addLayout(beadRow);

    auto* grooveRow = new QHBoxLayout;
    auto* grooveCapture = new QPushButton(LanguageText(txt::CalCaptureGroove), page);
    grooveRow->addWidget(grooveCapture, 0, Qt::AlignTop);
    auto* depths = new QGroupBox(LanguageText(txt::CalDimensions), page);
    auto* gg = new QGridLayout(depths);
    for (int k = 0; k < 3; ++k) {
        BDepth[k] = valueLabel(depths);
        CALDEdit[k] = new QLineEdit(depths);
        // Three of them stand one above the other: smaller still on a compact screen.
        const QSize full(160, k == 2 ? 54 : 50);
        // Example: on a compact screen 160 x 50 becomes 96 x 30, and 160 x 54 becomes 96 x 32
        // because QSize rounds 32.4.
        const QSize groove = compactScreen(parentWidget()) ? full * 3 / 5 : full;
        CreaseImage[k] = new PictureLabel(groove.width(), groove.height(), depths);
        gg->addWidget(new QLabel(LanguageText(txt::CalDepth), depths), k, 0);
        gg->addWidget(BDepth[k], k, 1);
        gg->addWidget(CALDEdit[k], k, 2);
        gg->addWidget(CreaseImage[k], k, 3);
    }
    ZN2FaktorRes = valueLabel(depths, 90);
    ZNFaktorRes = valueLabel(depths, 90);
    ZNOffsetRes = valueLabel(depths);
    DepthShape = new ShapeLamp(depths);
    CountDLabel = valueLabel(depths, 50);
    gg->addWidget(new QLabel(LanguageText(txt::CalZNZP), depths), 3, 0);
    gg->addWidget(ZN2FaktorRes, 3, 1);
    gg->addWidget(ZNFaktorRes, 3, 2);
    gg->addWidget(ZNOffsetRes, 3, 3);
    gg->addWidget(DepthShape, 0, 4);
    gg->addWidget(CountDLabel, 1, 4);
    grooveRow->addWidget(depths, 1);
    v->addLayout(grooveRow);
    v->addStretch();

    connect(refreshBtn, &QPushButton::clicked, this, [this] { f_.RefreshBtnClick(); });
    connect(max, &QPushButton::clicked, this, [this] { f_.MaxBtnClick(); });
    // Guarded like the slider, because refresh sets the combo, the gain and both boxes from the
    // store.
    connect(ShutterCombo, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!refreshing_) f_.ShutterComboChange(i);
    });
    connect(GainEdit, &QSpinBox::valueChanged, this, [this](int g) {
        if (!refreshing_) f_.GainEditChange(g);
    });
    connect(Mirror, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) f_.MirrorClick(on);
    });
    connect(Flip, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) f_.FlipClick(on);
    });
    // Both capture buttons run the same engine capture after copying the typed sizes.
    for (QPushButton* b : {beadCapture, grooveCapture})
        connect(b, &QPushButton::clicked, this, [this] {
            readEdits();
            f_.CapturebtnClick();
        });
    // Finishing any of the five nominal edits copies all of them, so SetCalEllipse works from the
    // full set.
    for (QLineEdit* e : {CalHEdit, CALWEdit, CALDEdit[0], CALDEdit[1], CALDEdit[2]})
        connect(e, &QLineEdit::editingFinished, this, [this] {
            readEdits();
            f_.SetCalEllipse();
        });
    return page;
}

QWidget* CalibFrmWindow::buildVerifyPage() {
    CalibrationStore& st = f_.store();
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    // The buttons in two rows and each check's buttons in two rows above its grid: in one row
    // they made the window wider than a 1600-pixel screen.
    auto* buttons = new QGridLayout;
    auto* refreshBtn = new QPushButton(LanguageText(txt::CalRefresh), page);
    // The checks' own capture: without it they depended on the instrument's button alone.
    auto* captureBtn = new QPushButton(LanguageText(txt::CalCapture), page);
    // The object name lets tests and tools find this button, which the constructor's name table
    // does not cover.
    captureBtn->setObjectName(QStringLiteral("VerifyCapturebtn"));
    captureBtn->setShortcut(Qt::Key_F2);
    auto* clear = new QPushButton(LanguageText(txt::CalClearGraphAndTablesReloadReferences), page);
    auto* saveTxt = new QPushButton(LanguageText(txt::CalSaveTablesToTextFileLINTXT), page);
    auto* loadLut = new QPushButton(LanguageText(txt::CalLoadLUTsFromINIFile), page);
    auto* clearAll = new QPushButton(LanguageText(txt::CalClearALLLUTsFromBothINIFiles), page);
    buttons->addWidget(refreshBtn, 0, 0);
    buttons->addWidget(clear, 0, 1);
    buttons->addWidget(saveTxt, 0, 2);
    buttons->addWidget(captureBtn, 1, 0);
    buttons->addWidget(loadLut, 1, 1);
    buttons->addWidget(clearAll, 1, 2);
    v->addLayout(buttons);

    Chart1 = new CheckChart(LanguageText(txt::CalDepth2), Qt::red, LanguageText(txt::CalDepthDiff),
                            QColor(200, 0, 0), {0, 5, 0.5}, {-0.3, 3, 0.05}, page);
    Chart1->setMinimumHeight(chartHeight(parentWidget()));
    v->addWidget(Chart1, 1);

    auto* lut = new QGroupBox(LanguageText(txt::CalLUTCheck), page);
    auto* lg = new QGridLayout(lut);
    auto* depthMode = new QPushButton(LanguageText(txt::CalSetDepthMeasurementMode), lut);
    auto* clearDepth = new QPushButton(LanguageText(txt::CalClearDEPTHLUT), lut);
    SaveLUTbtn = new QPushButton(LanguageText(txt::CalSaveDEPTHLUT), lut);
    SaveAllLut = new QCheckBox(LanguageText(txt::CalSaveALL), lut);
    // Grid sizes 3 x 6 here and 3 x 4 below are repeated in refresh's fillTable calls, so the two
    // places must change together.
    VeryGridNeg = gridWidget(3, 6, lut);
    auto* wbeMode = new QPushButton(LanguageText(txt::CalSetWBEMeasurementMode), lut);
    WBECountLabel = valueLabel(lut, 40);
    auto* clearWbe = new QPushButton(LanguageText(txt::CalClearWBELUT), lut);
    SaveWBELUTbtn = new QPushButton(LanguageText(txt::CalSaveWBELUT), lut);
    SaveAllWBE = new QCheckBox(LanguageText(txt::CalSaveALL), lut);
    WBEGRID = gridWidget(3, 4, lut);
    lg->addWidget(depthMode, 0, 0);
    lg->addWidget(clearDepth, 0, 1);
    lg->addWidget(SaveLUTbtn, 1, 0);
    lg->addWidget(SaveAllLut, 1, 1);
    lg->addWidget(VeryGridNeg, 2, 0, 1, 2, Qt::AlignTop);
    lg->addWidget(wbeMode, 0, 2);
    lg->addWidget(WBECountLabel, 0, 3);
    lg->addWidget(clearWbe, 0, 4);
    lg->addWidget(SaveWBELUTbtn, 1, 2);
    lg->addWidget(SaveAllWBE, 1, 3, 1, 2);
    lg->addWidget(WBEGRID, 2, 2, 1, 3, Qt::AlignTop);
    v->addWidget(lut);

    connect(refreshBtn, &QPushButton::clicked, this, [this] { f_.RefreshBtnClick(); });
    connect(captureBtn, &QPushButton::clicked, this, [this] {
        readEdits();
        f_.CapturebtnClick();
    });
    connect(clear, &QPushButton::clicked, this, [this] { f_.ClearGraphbtnClick(); });
    connect(saveTxt, &QPushButton::clicked, this, [this] { f_.SaveVerybtnClick(); });
    connect(loadLut, &QPushButton::clicked, this, [this, &st] {
        st.LoadLUTbtnClick();
        refresh();
    });
    connect(clearAll, &QPushButton::clicked, this, [this, &st] {
        st.ClearLUTBtnClick();
        refresh();
    });
    connect(depthMode, &QPushButton::clicked, this, [this] { f_.CreasebtnClick(); });
    connect(wbeMode, &QPushButton::clicked, this, [this] { f_.WashboardbtnClick(); });
    // Clearing the depth LUT also empties both chart series, so the chart drops the old checks on
    // refresh.
    connect(clearDepth, &QPushButton::clicked, this, [this, &st] {
        st.ClearLUTNClick();
        f_.DepthSeries.clear();
        f_.DepthDiffSeries.clear();
        refresh();
    });
    connect(clearWbe, &QPushButton::clicked, this, [this, &st] {
        st.ClearLUTWClick();
        refresh();
    });
    connect(SaveAllLut, &QCheckBox::toggled, this, [&st](bool on) { st.SaveAllLut = on; });
    connect(SaveAllWBE, &QCheckBox::toggled, this, [&st](bool on) { st.SaveAllWBE = on; });
    connect(SaveLUTbtn, &QPushButton::clicked, this, [this, &st] {
        // A serial is asked for only with Save ALL checked and an askSerial dialog present;
        // otherwise an empty serial is passed.
        const QString serial = st.SaveAllLut && dialogs_.askSerial ? dialogs_.askSerial() : "";
        st.SaveLUTbtnClick(serial);
        // After saving, the depth series are emptied as they are when clearing, so later checks
        // start on an empty chart.
        f_.DepthSeries.clear();
        f_.DepthDiffSeries.clear();
        refresh();
    });
    connect(SaveWBELUTbtn, &QPushButton::clicked, this, [this, &st] {
        const QString serial = st.SaveAllWBE && dialogs_.askSerial ? dialogs_.askSerial() : "";
        st.SaveWBELUTbtnClick(serial);
        refresh();
    });
    return page;
}

// Copies the five nominal edits into the engine and the serial into the store. Handlers call it
// before capture, save, report and SetCalEllipse, so text not yet confirmed by editingFinished
// still counts.
void CalibFrmWindow::readEdits() {
    f_.CalHEdit = CalHEdit->text();
    f_.CALWEdit = CALWEdit->text();
    f_.CALDEdit1 = CALDEdit[0]->text();
    f_.CALDEdit2 = CALDEdit[1]->text();
    f_.CALDEdit3 = CALDEdit[2]->text();
    f_.store().SNEdit = SNEdit->text();
}

void CalibFrmWindow::reject() {
    // The store's DeletebtnClick runs before the base class closes the dialog, for Cancel and
    // Escape alike.
    f_.store().DeletebtnClick();
    QDialog::reject();
}

void CalibFrmWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Refreshes on every show, so reopening the dialog picks up whatever changed in the engine
    // meanwhile.
    refresh();
}

void CalibFrmWindow::refresh() {
    // Held for the whole refresh: the widget setters below may emit change signals, and the
    // guarded handlers skip their engine call while it is set.
    refreshing_ = true;
    CalibrationStore& st = f_.store();
    CALImg->setImage(f_.CALImg);
    CapImg->setImage(f_.CapImg);
    // Compared first, so an unchanged value causes no setter call and no signal.
    if (SelImgSection->value() != st.sliderPos) SelImgSection->setValue(st.sliderPos);
    showEdit(SNEdit, st.SNEdit);
    // An index outside 0..4 leaves the brand buttons as they are. A valid one is made visible
    // before it is checked, which is how the hidden entries 2 and 3 appear.
    if (st.BrandIndex >= 0 && st.BrandIndex < 5) {
        brand_[st.BrandIndex]->setVisible(true);
        brand_[st.BrandIndex]->setChecked(true);
    }
    if (pages_->currentIndex() != int(f_.page)) pages_->setCurrentIndex(int(f_.page));

    if (ShutterCombo->currentIndex() != st.ShutterIndex)
        ShutterCombo->setCurrentIndex(st.ShutterIndex);
    if (GainEdit->value() != st.GainEdit) GainEdit->setValue(st.GainEdit);
    Mirror->setChecked(st.MirrorCheck);
    Flip->setChecked(st.FlipCheck);
    showText(BRLabel, f_.BRLabel);
    showText(SampleTop, f_.SampleTop);
    showText(BRLabel2, f_.BRLabel2);
    showText(BRRefLabel, f_.BRRefLabel);
    showText(HorizLabel, f_.HorizLabel);
    BRImage->setImage(f_.BRImage);
    BRTolShape->setState(f_.BRTolShape);
    const QString memo = f_.Memo1.join('\n');
    // Replacing the text only when it differs avoids resetting the memo on every refresh.
    if (Memo1->toPlainText() != memo) Memo1->setPlainText(memo);
    showText(BHeight, f_.BHeight);
    showText(BWidth, f_.BWidth);
    showEdit(CalHEdit, f_.CalHEdit);
    showEdit(CALWEdit, f_.CALWEdit);
    showText(PPIRes, f_.PPIRes);
    showText(ZFactorRes, f_.ZFactorRes);
    showText(ZPFaktorRes, f_.ZPFaktorRes);
    BeadImage->setImage(f_.BeadImage);
    DimShape->setState(f_.DimShape);
    showText(CountHLabel, f_.CountHLabel);
    // These arrays line up the engine's numbered fields with the widget arrays for the loop.
    const QString* bd[3] = {&f_.BDepth1, &f_.BDepth2, &f_.BDepth3};
    const QString* ed[3] = {&f_.CALDEdit1, &f_.CALDEdit2, &f_.CALDEdit3};
    const QImage* ci[3] = {&f_.CreaseImage1, &f_.CreaseImage2, &f_.CreaseImage3};
    for (int k = 0; k < 3; ++k) {
        showText(BDepth[k], *bd[k]);
        showEdit(CALDEdit[k], *ed[k]);
        CreaseImage[k]->setImage(*ci[k]);
    }
    showText(ZN2FaktorRes, f_.ZN2FaktorRes);
    showText(ZNFaktorRes, f_.ZNFaktorRes);
    showText(ZNOffsetRes, f_.ZNOffsetRes);
    DepthShape->setState(f_.DepthShape);
    showText(CountDLabel, f_.CountDLabel);

    // A difference is kept by the check's number; it is drawn at its check's reference depth.
    QList<QPointF> diffs;
    for (const QPointF& d : f_.DepthDiffSeries) {
        // Example: a difference (1.0, 0.12) rounds to check 1; with DepthSeries[1] at x = 2.0 it
        // is drawn at (2.0, 0.12). A check number that has no depth point is left out.
        const qsizetype k = qsizetype(std::lround(d.x()));
        if (k >= 0 && k < f_.DepthSeries.size()) diffs.append({f_.DepthSeries[k].x(), d.y()});
    }
    Chart1->setPoints(f_.DepthSeries, diffs);
    fillTable(VeryGridNeg, 3, 6, [&](int c, int r) { return st.VeryGridNeg.cell(c, r); });
    fillTable(WBEGRID, 3, 4, [&](int c, int r) { return st.WBEGRID.cell(c, r); });
    // Marks the store's selected row in column 1.
    WBEGRID->setCurrentCell(st.WBEGRID.selectedRow, 1);
    showText(WBECountLabel, f_.WBECountLabel);
    SaveLUTbtn->setEnabled(st.SaveLUTbtnEnabled);
    SaveWBELUTbtn->setEnabled(st.SaveWBELUTbtnEnabled);
    ReportWebBrowser->showFile(f_.reportFile);
    // Must stay the last step: while the flag is set, the guarded handlers also ignore real user
    // changes.
    refreshing_ = false;
}

}  // namespace qp
