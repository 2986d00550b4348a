/*
 * Builds the main window around one MeasurementSession: menus, a mode toolbar, the scrolled
 * analysis image above a lower half holding the exposure panel, result pages and result picture,
 * and a status bar, then the dialogs and side windows. The session drives the window through
 * signals: syncView copies its view state into the widgets, syncImage copies its pictures, and
 * clicks call the session's handlers. The session's first activation is deferred to an event-loop
 * pass after the window is shown or activated, and every close is first put to the session.
 */
#include "app/ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/brands.h"
#include "app/pending_modes.h"
#include "app/report_logo.h"
#include "app/session_history.h"
#include "app/ui/image_view.h"
#include "app/ui/mode_icons.h"
#include "app/ui/qt_prompts.h"
#include "app/ui/settings_dialog.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/ui/window_place.h"

namespace qp {

namespace {

// Draws the 18-pixel round snapshot lamp, shaded orange when lit and grey when not; syncView picks
// the state from the view's Taste flag.
QPixmap lampPixmap(bool lit) {
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(QPointF(7, 7), 9);
    g.setColorAt(0, lit ? QColor(255, 230, 140) : QColor(150, 150, 150));
    g.setColorAt(1, lit ? QColor(230, 120, 0) : QColor(70, 70, 70));
    p.setBrush(g);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.drawEllipse(QRectF(1.5, 1.5, 15, 15));
    return pm;
}

QPixmap logoPixmap(const QString& product) {
    return QPixmap::fromImage(BrandMark(product));
}

}  // namespace

TFrmMain::TFrmMain(QWidget* parent)
    : QMainWindow(parent), prompts_(std::make_unique<QtPrompts>(this)) {
    setObjectName("FrmMain");
    // The session gets the window's own prompts before FormCreate runs, so FormCreate already has
    // them.
    session_.setPrompts(prompts_.get());
    session_.FormCreate();

    setWindowTitle(session_.view.title);
    buildMenus();
    buildToolBar();
    buildCentral();
    buildStatusBar();
    buildHistory();

    // Repeats every 500 ms until stopped, each tick calling close(); the session starts and stops
    // it through closeTimerChanged.
    CloseTimer = new QTimer(this);
    CloseTimer->setInterval(500);
    connect(CloseTimer, &QTimer::timeout, this, &TFrmMain::CloseTimerTimer);

    // The widgets and windows built above must exist before the signals are connected and
    // SetLanguage labels them.
    connectSession();
    connectReports();
    buildSettingsDialog();
    buildReferenceWindow();
    buildAuxWindows();
    buildRollWindows();
    buildCalibrationWindows();
    // The built-in English texts until the configured language is loaded.
    SetLanguage();
    // The session's first view state and picture fill the widgets before the window is shown.
    syncView();
    AnalyseImg->setPicture(session_.AnalyseImg);
    // The bench's screen size; on a smaller screen the placement fits it in, frame and all.
    setMinimumSize(kMinimumSize);
    resize(1440, 980);
    // Window places are kept in a file in the session's home directory; the destructor passes an
    // empty path instead.
    KeepWindowPlaces(QDir(session_.HomeDir).filePath(QStringLiteral("QUALIPROFWIN.INI")));
}

TFrmMain::~TFrmMain() {
    session_.setPrompts(nullptr);
    KeepWindowPlaces({});
}

void TFrmMain::setPrompts(UserPrompts* prompts) {
    // A null pointer brings back the window's own prompts; the settings dialog is kept on the same
    // prompts as the session.
    session_.setPrompts(prompts ? prompts : prompts_.get());
    if (FrmSettings) FrmSettings->setPrompts(session_.prompts());
}

void TFrmMain::buildSettingsDialog() {
    FrmSettings = new TFrmSettings(session_, session_.prompts(), this);
    // The list offers the languages the program can load.
    FrmSettings->languageFolder = LanguageDir();
    FrmSettings->loadLanguage = [](const QString& name, QString* error) {
        return LoadLanguage(name, error);
    };
    // The dialog's language signal is passed on as the session's, which reaches both the main
    // window's SetLanguage and the dialog's own.
    connect(Settings1, &QAction::triggered, FrmSettings, &TFrmSettings::Settings1Click);
    // A language chosen in the dialog relabels every window at once, the dialog too.
    connect(FrmSettings, &TFrmSettings::languageChanged, &session_,
            &MeasurementSession::languageChanged);
    connect(&session_, &MeasurementSession::languageChanged, FrmSettings,
            &TFrmSettings::SetLanguage);
    // Qt runs slots in the order they were connected, so results, grid labels and values are
    // rewritten in the new unit before the session's statistics follow.
    connect(FrmSettings, &TFrmSettings::unitsChanged, this, [this] {
        session_.ShowCreaseResult();
        InitGridLabels();
        session_.ShowValuesInUnits();
    });
    connect(FrmSettings, &TFrmSettings::unitsChanged, &session_,
            &MeasurementSession::StatisticsUnitsChanged);
    // After applied settings, results, reference list, texts, flute grids and result picture are
    // rebuilt in this order, the history recorder is restarted, and syncView runs last so the view
    // shows the new state.
    connect(FrmSettings, &TFrmSettings::settingsApplied, this, [this] {
        session_.ShowCreaseResult();
        session_.InitRefList(-1);
        SetLanguage();
        // The flute grids follow the new settings; the series keeps its values (they are held
        // in pixels and rewritten in the new unit).
        session_.InitSFGrid(false);
        session_.RedrawResImg();
        InitGridLabels();
        session_.ShowValuesInUnits();
        restartHistoryRecorder();
        syncView();
    });
}

// The same logo is handed to the report files when the first activation succeeds.
QImage TFrmMain::brandLogoImage() const {
    return BrandLogo(session_.ProductName);
}

void TFrmMain::buildMenus() {
    // Captions come from SetLanguage.
    File1 = menuBar()->addMenu(QString());
    Settings1 = File1->addAction(QString());
    Reference1 = File1->addAction(QString());
    File1->addSeparator();
    LoadImage1 = File1->addAction(toolIcon("load"), QString());
    SaveImage1 = File1->addAction(toolIcon("save"), QString());
    File1->addSeparator();
    FullScreen = File1->addAction(QString());
    // F8 opens the full-screen view and F2 captures, as the Capture button does.
    FullScreen->setShortcut(Qt::Key_F8);
    File1->addSeparator();
    Exit1 = File1->addAction(QString());

    Device1 = menuBar()->addMenu(QString());
    Capture1 = Device1->addAction(toolIcon("capture"), QString());
    Capture1->setShortcut(Qt::Key_F2);
    Device1->addSeparator();
    Calibrate1 = Device1->addAction(QString());
    Verify1 = Device1->addAction(QString());
    VerifyScale1 = Device1->addAction(QString());
    // Unlike the other menu entries, whose captions come from SetLanguage, this one and
    // RollManual1 are handed to texts_ with their text id.
    texts_.text(VerifyScale1, txt::MenuVerifyScale);
    Device1->addSeparator();
    Connect1 = Device1->addAction(QString());

    Help1 = menuBar()->addMenu(QString());
    Info1 = Help1->addAction(QString());
    Manual1 = Help1->addAction(QString());
    RollManual1 = Help1->addAction(QString());
    texts_.text(RollManual1, txt::MenuRollManual);

    // The menu entries call the same session handlers as the toolbar buttons; Exit also goes
    // through the session rather than closing the window directly.
    connect(LoadImage1, &QAction::triggered, this, [this] { session_.LoadbtnClick(); });
    connect(SaveImage1, &QAction::triggered, this, [this] { session_.SavebtnClick(); });
    connect(Capture1, &QAction::triggered, this, [this] { session_.CapturebtnClick(); });
    connect(Exit1, &QAction::triggered, this, [this] { session_.Exit1Click(); });
}

void TFrmMain::buildToolBar() {
    QToolBar* bar = addToolBar(QString());
    texts_.custom(bar, [bar] { bar->setWindowTitle(LanguageText(txt::Modes)); });
    bar->setObjectName("ModeBar");
    bar->setMovable(false);
    bar->setIconSize(QSize(40, 40));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    // Each button's id is its TCREASETYPE value, so idClicked turns straight back into a mode and
    // syncView finds the button from session_.creasetype.
    modeGroup_ = new QButtonGroup(this);
    modeGroup_->setExclusive(true);
    struct ModeButton {
        QToolButton** button;
        const char* name;
        LangText caption;
        TCREASETYPE mode;
    } modes[] = {
        {&Washboardbtn, "Washboardbtn", txt::ModeWashboard, CR_WASHBOARD},
        {&Flutebtn, "Flutebtn", txt::ModeFlute, CR_FLUTE},
        {&Creasebtn, "Creasebtn", txt::ModeCrease, CR_CREASE},
        {&Embossingbtn, "Embossingbtn", txt::ModeEmbossing, CR_EMBOSSING},
        {&Rollbtn, "Rollbtn", txt::ModeRoll, CR_ROLL},
        {&RollPBtn, "RollPBtn", txt::ModeRollP, CR_ROLLP},
        {&RollBSbtn, "RollBSbtn", txt::ModeRollBS, CR_ROLLBS},
    };
    for (const ModeButton& m : modes) {
        auto* b = new QToolButton(bar);
        b->setObjectName(m.name);
        texts_.text(b, m.caption);
        b->setIcon(modeIcon(m.mode));
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMinimumWidth(78);
        modeGroup_->addButton(b, int(m.mode));
        bar->addWidget(b);
        *m.button = b;
        // The separator splits the first four modes from the three roll modes.
        if (m.mode == CR_EMBOSSING) bar->addSeparator();
    }
    connect(modeGroup_, &QButtonGroup::idClicked, this,
            [this](int id) { session_.selectMode(TCREASETYPE(id)); });

    bar->addSeparator();
    struct ToolButton {
        QToolButton** button;
        const char* name;
        LangText caption;
        const char* icon;
    } tools[] = {
        {&Refreshbtn, "Refreshbtn", txt::ToolRefresh, "refresh"},
        {&Capturebtn, "Capturebtn", txt::ToolCapture, "capture"},
        {&Loadbtn, "Loadbtn", txt::ToolLoad, "load"},
        {&Savebtn, "Savebtn", txt::ToolSave, "save"},
        {&Referencebtn, "Referencebtn", txt::ToolReference, "reference"},
    };
    for (const ToolButton& t : tools) {
        auto* b = new QToolButton(bar);
        b->setObjectName(t.name);
        texts_.text(b, t.caption);
        b->setIcon(toolIcon(t.icon));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMinimumWidth(70);
        bar->addWidget(b);
        *t.button = b;
        // Separators after Capture and Save make three groups: refresh and capture, load and save,
        // reference.
        if (t.button == &Capturebtn || t.button == &Savebtn) bar->addSeparator();
    }
    connect(Refreshbtn, &QToolButton::clicked, this, [this] { session_.RefreshbtnClick(); });
    connect(Capturebtn, &QToolButton::clicked, this, [this] { session_.CapturebtnClick(); });
    connect(Loadbtn, &QToolButton::clicked, this, [this] { session_.LoadbtnClick(); });
    connect(Savebtn, &QToolButton::clicked, this, [this] { session_.SavebtnClick(); });

    // The expanding spacer pushes the lamp and the logo to the right end of the bar.
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);

    auto* lampBox = new QWidget(bar);
    auto* lampLayout = new QHBoxLayout(lampBox);
    lampLayout->setContentsMargins(8, 0, 16, 0);
    Taste = new QLabel(lampBox);
    Taste->setObjectName("Taste");
    texts_.tip(Taste, txt::SnapshotLampHint);
    lampLayout->addWidget(Taste);
    auto* lampLabel = new QLabel(lampBox);
    texts_.text(lampLabel, txt::SnapshotLamp);
    lampLayout->addWidget(lampLabel);
    bar->addWidget(lampBox);

    Logo = new QLabel(bar);
    Logo->setObjectName("Logo");
    Logo->setContentsMargins(0, 0, 12, 0);
    // A widget in a toolbar is shown and hidden through the action addWidget returns, so that
    // action is kept.
    logoAction_ = bar->addWidget(Logo);
    logoAction_->setVisible(false);  // the brand's logo is shown once the settings are read
}

void TFrmMain::buildCentral() {
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName("MainSplitter");
    split->setChildrenCollapsible(false);

    ImageBox = new QScrollArea(split);
    ImageBox->setObjectName("ImageBox");
    ImageBox->setBackgroundRole(QPalette::Dark);
    ImageBox->setAlignment(Qt::AlignCenter);
    // Created without a parent; setWidget puts it inside the scroll area. The area is not
    // widget-resizable, so the view keeps the picture's size and the area scrolls.
    AnalyseImg = new ImageView();
    AnalyseImg->setObjectName("AnalyseImg");
    ImageBox->setWidget(AnalyseImg);
    ImageBox->setMinimumHeight(200);

    // The controls and result pages scroll rather than widen the window past the screen or
    // squeeze into each other on a small one.
    lowerBox_ = new QScrollArea(split);
    auto* lowerBox = lowerBox_;
    lowerBox->setObjectName("LowerBox");
    lowerBox->setWidgetResizable(true);
    lowerBox->setFrameShape(QFrame::NoFrame);
    lowerBox->setMinimumHeight(160);
    auto* lower = new QWidget();
    auto* row = new QHBoxLayout(lower);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(8);
    ExposurePanel = buildExposurePanel();
    row->addWidget(ExposurePanel);
    // The pages must exist before ResultPages is added to pagesBox below.
    buildPages();
    pagesBox_ = new QVBoxLayout();
    auto* pagesBox = pagesBox_;
    // Hidden until syncView gives it text for a pending mode.
    PendingModeLabel = new QLabel(lower);
    PendingModeLabel->setObjectName("PendingModeLabel");
    PendingModeLabel->setWordWrap(true);
    PendingModeLabel->setStyleSheet(
        "QLabel { background: #fff4c2; border: 1px solid #d9b84a; padding: 4px; }");
    PendingModeLabel->hide();
    pagesBox->addWidget(PendingModeLabel);
    pagesBox->addWidget(ResultPages, 1);
    row->addLayout(pagesBox, 1);

    ResImg = new QLabel(lower);
    ResImg->setObjectName("ResImg");
    ResImg->setFixedSize(300, 200);
    ResImg->setFrameShape(QFrame::StyledPanel);
    ResImg->setScaledContents(true);
    // resBox_ and pagesBox_ are kept so arrangeLowerHalf can move ResImg between them.
    resBox_ = new QVBoxLayout();
    resBox_->addWidget(ResImg);
    resBox_->addStretch(1);
    row->addLayout(resBox_);

    lowerBox->setWidget(lower);
    // Each resize of the lower viewport reaches eventFilter, which rearranges the lower half.
    lowerBox->viewport()->installEventFilter(this);
    split->addWidget(ImageBox);
    split->addWidget(lowerBox);
    // A 3 to 2 split only until fitSplit sets the real sizes after the first showing.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    setCentralWidget(split);
}

void TFrmMain::buildStatusBar() {
    // A width of 0 makes the panel stretch; the others are fixed at 90, 90 and 220 pixels.
    const int widths[kStatusPanels] = {90, 90, 220, 0};
    for (int i = 0; i < kStatusPanels; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        if (widths[i] > 0) {
            l->setFixedWidth(widths[i]);
            statusBar()->addWidget(l);
        } else {
            statusBar()->addWidget(l, 1);
        }
        StatusPanels[size_t(i)] = l;
    }
    NoResultLabel = new QLabel(this);
    NoResultLabel->setObjectName("NoResultLabel");
    NoResultLabel->setStyleSheet("QLabel { color: #b00000; }");
    statusBar()->addWidget(NoResultLabel, 2);
    CaptureHint = new QLabel(this);
    CaptureHint->setObjectName("CaptureHint");
    // Permanent widgets sit at the right end and are not covered by temporary status messages.
    statusBar()->addPermanentWidget(CaptureHint);
    // Simulated, not calibrated, calibrated on the simulated instrument: never out of sight.
    InstrumentState = new QLabel(this);
    InstrumentState->setObjectName("InstrumentState");
    InstrumentState->setStyleSheet("QLabel { color: #b00000; font-weight: bold; }");
    InstrumentState->setVisible(false);
    statusBar()->addPermanentWidget(InstrumentState);
    connectImageView();
}

void TFrmMain::connectSession() {
    connect(&session_, &MeasurementSession::viewChanged, this, &TFrmMain::syncView);
    connectStatistics();
    connect(&session_, &MeasurementSession::imageChanged, this, &TFrmMain::syncImage);
    connect(&session_, &MeasurementSession::gridsChanged, this, &TFrmMain::InitGridLabels);
    connect(&session_, &MeasurementSession::standardsChanged, this, &TFrmMain::showStandardList);
    connect(&session_, &MeasurementSession::languageChanged, this, &TFrmMain::SetLanguage);
    connect(&session_, &MeasurementSession::analysisShown, this, &TFrmMain::centreOnResult);
    connect(&session_, &MeasurementSession::scrollToTop, this,
            [this] { ImageBox->verticalScrollBar()->setValue(0); });
    connect(&session_, &MeasurementSession::verticalScrollRequested, this,
            [this](int y) { ImageBox->verticalScrollBar()->setValue(y); });
    // busyDepth_ counts nested busy states: only the first busy sets the wait cursor and only the
    // matching last not-busy restores it, e.g. busy, busy, not busy keeps the cursor until a
    // second not busy. A not-busy with the count at zero is ignored.
    connect(&session_, &MeasurementSession::busyChanged, this, [this](bool busy) {
        if (busy) {
            if (busyDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
        } else if (busyDepth_ > 0 && --busyDepth_ == 0) {
            QApplication::restoreOverrideCursor();
        }
    });
    connect(&session_, &MeasurementSession::closeTimerChanged, this, [this](bool on) {
        if (on)
            CloseTimer->start();
        else
            CloseTimer->stop();
    });
    connect(&session_, &MeasurementSession::closeRequested, this, [this] { close(); });
    // ending_ makes a queued FormActivate return at once; exit tells the event loop to return the
    // code, and close() is queued for the next pass of the loop.
    connect(&session_, &MeasurementSession::exitRequested, this, [this](int code) {
        ending_ = true;
        QCoreApplication::exit(code);
        QTimer::singleShot(0, this, [this] { close(); });
    });
}

void TFrmMain::syncView() {
    // A call that arrives while syncView runs returns at once, so widget changes made here cannot
    // start a second pass.
    if (syncing_) return;
    syncing_ = true;
    const MainViewState& v = session_.view;
    setWindowTitle(session_.windowTitle());
    InstrumentState->setText(session_.instrumentStateText());
    InstrumentState->setVisible(!InstrumentState->text().isEmpty());

    // One mode button is down; none while no mode is chosen.
    QAbstractButton* down = modeGroup_->button(int(session_.creasetype));
    if (down) {
        down->setChecked(true);
    } else if (modeGroup_->checkedButton()) {
        modeGroup_->setExclusive(false);
        modeGroup_->checkedButton()->setChecked(false);
        modeGroup_->setExclusive(true);
    }

    ResultPages->setCurrentIndex(int(v.page));
    ScanProgress->setVisible(v.progressVisible);
    ScanProgress->setValue(v.progress);
    if (v.progressColor.isValid()) {
        QPalette pal = ScanProgress->palette();
        // The palette is only replaced when the colour differs.
        if (pal.color(QPalette::Highlight) != v.progressColor) {
            pal.setColor(QPalette::Highlight, v.progressColor);
            ScanProgress->setPalette(pal);
        }
    }
    ResImg->setVisible(v.resImgVisible);
    Panel8->setVisible(v.materialVisible);
    // The first two panels keep their old text when the new one is empty; panels from index 2 on
    // are always overwritten, blank included.
    for (int i = 0; i < kStatusPanels; ++i)
        if (i >= 2 || !v.status[size_t(i)].isEmpty())
            StatusPanels[size_t(i)]->setText(v.status[size_t(i)]);
    WBELabel->setText(v.WBELabel.isEmpty() ? QStringLiteral("---") : v.WBELabel);
    NoResultLabel->setText(v.noResult);
    // The first Capture after a result only brings the live view back; the operator is told.
    // A scan waiting for its next position says so instead: the operator moves the sample.
    const QString scan = session_.scanStatusText();
    // The scan status comes first; with none, MaxPrev set shows nothing and otherwise the capture
    // hint shows.
    CaptureHint->setText(!scan.isEmpty()    ? scan
                         : session_.MaxPrev ? QString()
                                            : LanguageText(txt::CaptureReturnsHint));
    const QString pending = PendingModeText(session_.creasetype);
    PendingModeLabel->setText(pending);
    PendingModeLabel->setVisible(!pending.isEmpty());
    Calibrate1->setVisible(v.calibrateMenuVisible);
    Connect1->setVisible(v.connectMenuVisible);
    Taste->setPixmap(lampPixmap(v.Taste));
    // Once the first activation is over, the brand logo is drawn and its action shown; the visible
    // action keeps this from running again.
    if (!session_.FirstActivate && !logoAction_->isVisible()) {
        Logo->setPixmap(logoPixmap(session_.ProductName));
        logoAction_->setVisible(true);
    }
    syncExposure();
    syncing_ = false;
}

void TFrmMain::syncImage() {
    // Once a picture has come, FormActivate no longer puts up the no-camera hint, and any hint
    // shown is cleared here.
    hasPicture_ = true;
    AnalyseImg->setPicture(session_.AnalyseImg);
    AnalyseImg->setHint(QString());
    ResImg->setPixmap(QPixmap::fromImage(session_.MyResImg));
}

void TFrmMain::centreOnResult() {
    // Centre the horizontal view on the feature the analysis found.
    const int boxWidth = ImageBox->width();
    const int imageWidth = AnalyseImg->width();
    // Only when the image is wider than the box less 20 pixels. Example: box 1000, image 1280,
    // maxpos 900 gives (1280 - 1000 - 20) / 2 + 900 - 640 = 390.
    if (boxWidth - 20 < imageWidth) {
        const int pos = (imageWidth - boxWidth - 20) / 2 + session_.ActCR->maxpos - 640;
        ImageBox->horizontalScrollBar()->setValue(pos);
    }
    // ... and bring the measured profile into view when it lies outside the shown rows.
    if (const auto rows = ProfileRows(*session_.ActCR)) {
        QScrollBar* bar = ImageBox->verticalScrollBar();
        const int top = bar->value();
        const int height = ImageBox->viewport()->height();
        const int margin = 40;
        // The rows with a 40-pixel margin are checked against the shown rows. Example: rows 500 to
        // 600, top 0, height 400: 640 lies below, the span with margins is 180, which fits, so the
        // top becomes (500 + 600 - 400) / 2 = 350.
        if (rows->first - margin < top || rows->second + margin > top + height) {
            const int span = rows->second - rows->first;
            bar->setValue(span + 2 * margin <= height ? (rows->first + rows->second - height) / 2
                                                      : rows->first - margin);
        }
    }
}

std::optional<std::pair<int, int>> TFrmMain::ProfileRows(const TRilloxMess& m) {
    // The profile line holds tenths of image rows, zero where nothing was found.
    int lo = std::numeric_limits<int>::max();
    int hi = std::numeric_limits<int>::min();
    // Integer division turns tenths into rows, e.g. 1234 and 2057 give rows 123 to 205. A cleared
    // measurement or one with no positive value gives no rows.
    for (const std::int32_t v : m.aLine)
        if (v > 0) {
            lo = std::min(lo, int(v / 10));
            hi = std::max(hi, int(v / 10));
        }
    if (m.cleared || lo > hi) return std::nullopt;
    return std::make_pair(lo, hi);
}

void TFrmMain::arrangeLowerHalf() {
    // Where the width is short, the result picture goes under the page rather than push the
    // page's buttons out of sight to the right.
    const int need = ExposurePanel->sizeHint().width() + ResultPages->minimumSizeHint().width() +
                     ResImg->width() + 40;
    // The lower half is stacked when the viewport is narrower than the exposure panel, the pages'
    // minimum and the result picture together plus 40 pixels.
    const bool stacked = lowerBox_->viewport()->width() < need;
    QLayout* wanted = stacked ? static_cast<QLayout*>(pagesBox_) : resBox_;
    // ResImg is only moved when it is not already in the wanted layout: under the pages, aligned
    // left, or back at the top of resBox_.
    if (ResImg->parentWidget() && wanted->indexOf(ResImg) < 0) {
        (stacked ? static_cast<QLayout*>(resBox_) : pagesBox_)->removeWidget(ResImg);
        if (stacked)
            pagesBox_->addWidget(ResImg, 0, Qt::AlignLeft);
        else
            resBox_->insertWidget(0, ResImg);
    }
}

void TFrmMain::fitSplit() {
    // The lower half gets the height its page needs; the image the rest.
    auto* split = static_cast<QSplitter*>(centralWidget());
    const int total = split->height();
    // The lower half gets the larger of the exposure panel's height and the pages with the pending
    // label, plus 16 pixels.
    const int lower =
        std::max(ExposurePanel->sizeHint().height(),
                 ResultPages->sizeHint().height() + PendingModeLabel->sizeHint().height()) +
        16;
    // The image keeps at least its minimum height. Example: total 900 with a lower need of 316
    // gives 584 and 316; total 400 gives 200 and 200.
    const int image = std::max(ImageBox->minimumHeight(), total - lower);
    split->setSizes({image, std::max(0, total - image)});
}

bool TFrmMain::eventFilter(QObject* o, QEvent* e) {
    // Only resizes of the lower viewport are acted on, and the event is still passed on, never
    // swallowed.
    if (lowerBox_ && o == lowerBox_->viewport() && e->type() == QEvent::Resize) arrangeLowerHalf();
    return QMainWindow::eventFilter(o, e);
}

void TFrmMain::FormActivate() {
    // Clearing the flag lets a later show or activation queue this again while the first
    // activation has not happened.
    activationQueued_ = false;
    if (!session_.FirstActivate || ending_) return;
    // When the session's activation returns false, nothing more happens here.
    if (!session_.FormActivate()) return;
    FrmSettings->LoadReportFiles(brandLogoImage());
    historyRecorder();  // records still waiting for the plant database go now
    // std::exchange empties startFile_, so the start file is loaded at most once.
    if (!startFile_.isEmpty()) session_.loadSampleImage(std::exchange(startFile_, QString()));
    if (!hasPicture_ && !session_.camera().exists())
        AnalyseImg->setHint(MessageText(txt::NoCameraHint));
}

void TFrmMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // fitSplit is queued once, for the next pass of the event loop after the first showing.
    if (!splitFitted_) {
        splitFitted_ = true;
        QTimer::singleShot(0, this, &TFrmMain::fitSplit);
    }
    if (session_.FirstActivate && !activationQueued_) {
        // After the window is on screen, so the operator sees it while the settings load.
        activationQueued_ = true;
        QTimer::singleShot(0, this, &TFrmMain::FormActivate);
    }
}

bool TFrmMain::event(QEvent* e) {
    // Showing and activation both queue FormActivate; activationQueued_ keeps the two from queuing
    // it twice.
    if (e->type() == QEvent::WindowActivate && session_.FirstActivate && !activationQueued_) {
        activationQueued_ = true;
        QTimer::singleShot(0, this, &TFrmMain::FormActivate);
    }
    return QMainWindow::event(e);
}

void TFrmMain::closeEvent(QCloseEvent* e) {
    // When the session refuses, the window stays open; otherwise the session closes first and the
    // close is accepted.
    if (!session_.FormCloseQuery()) {
        e->ignore();
        return;
    }
    session_.FormClose();
    e->accept();
}

// A refused close leaves the timer running, so the next tick 500 ms later tries again.
void TFrmMain::CloseTimerTimer() {
    close();
}

}  // namespace qp
