#pragma once
// The main window TFrmMain: mode buttons, the analysed image with its status bar, the exposure
// controls and the result pages. It shows the MeasurementSession and forwards the operator's
// commands to it; the workflow itself lives in the session.
//
//   main_window.cpp           creation, menus, tool bar, status bar, wiring, close
//   main_window_pages.cpp     result pages, grids, exposure controls
//   main_window_language.cpp  SetLanguage

#include <QMainWindow>
#include <QSize>
#include <array>
#include <memory>
#include <optional>

#include "app/session.h"
#include "core/ui/language_texts_ui.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace qp {

class HistoryRecorder;
namespace history {
class HistoryWindow;
}
class ReportViewer;

class GridTableWidget;
class ImageView;
class QtPrompts;
class TAboutFrm;
class TFrmFullScreen;
class TFrmHelp;
class TFrmRef;
class TFrmSettings;
class TFrmRollRef;
class TRollStatFrm;

class TFrmMain : public QMainWindow {
    Q_OBJECT
  public:
    // Fits an 800 x 600 screen with its frame; the parts below the image scroll within it.
    static constexpr QSize kMinimumSize{760, 520};

    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    MeasurementSession& session() { return session_; }
    // Replaces the window's dialogs (tests answer them).
    void setPrompts(UserPrompts* prompts);

    // The first activation: settings, language, start mode. Later calls do nothing.
    void FormActivate();
    // Loads this stored sample image right after the first activation.
    void openAfterStart(const QString& fileName) { startFile_ = fileName; }
    // Applies the loaded language texts to the window.
    void SetLanguage();
    // The result grids in the current unit and language.
    void InitGridLabels();
    void showStandardList();

    // ---- controls (names as the operator's manual and the other windows know them) -------
    // Mode buttons, one group: one is down.
    QToolButton* Washboardbtn = nullptr;
    QToolButton* Flutebtn = nullptr;
    QToolButton* Creasebtn = nullptr;
    QToolButton* Embossingbtn = nullptr;
    QToolButton* Rollbtn = nullptr;
    QToolButton* RollPBtn = nullptr;
    QToolButton* RollBSbtn = nullptr;
    QToolButton* Refreshbtn = nullptr;
    QToolButton* Capturebtn = nullptr;
    QToolButton* Savebtn = nullptr;
    QToolButton* Loadbtn = nullptr;
    QLabel* Taste = nullptr;  // lamp of the instrument's snapshot button
    QLabel* Logo = nullptr;

    QScrollArea* ImageBox = nullptr;
    ImageView* AnalyseImg = nullptr;
    std::array<QLabel*, kStatusPanels> StatusPanels{};
    QLabel* NoResultLabel = nullptr;  // why the last analysis shows no result
    QLabel* InstrumentState = nullptr;
    QLabel* CaptureHint = nullptr;  // what the next Capture does while a result is shown

    // Exposure controls.
    QRadioButton* RDBWhite = nullptr;
    QRadioButton* RDBGray = nullptr;
    QRadioButton* RDBDkGray = nullptr;
    QRadioButton* RDBBlack = nullptr;
    QSlider* BRScrollbar = nullptr;
    QLabel* BRLabel = nullptr;
    QSlider* FilterTB = nullptr;
    QLabel* Filtername = nullptr;
    QLabel* FilterLabel = nullptr;
    QWidget* Panel8 = nullptr;  // material panel
    QRadioButton* Corrugated = nullptr;
    QRadioButton* CorrCoated = nullptr;
    QRadioButton* CorrUncoated = nullptr;
    QProgressBar* ScanProgress = nullptr;

    // Result pages, below the note of a mode this version cannot measure yet.
    QLabel* PendingModeLabel = nullptr;
    QTabWidget* ResultPages = nullptr;
    QWidget* Washboarding = nullptr;
    QWidget* SingleFace = nullptr;
    QWidget* CreasePage = nullptr;
    QWidget* ROLLtab = nullptr;
    QWidget* PDF = nullptr;
    ReportViewer* PDFViewer = nullptr;  // the report on "PDF-REPORT"
    QLabel* ResImg = nullptr;
    QLabel* WBELabel = nullptr;
    // The statistics grids show the session's engine tables (main_window_stats.cpp).
    GridTableWidget* WBEStatGrid = nullptr;
    GridTableWidget* WBEStatResGrid = nullptr;
    GridTableWidget* SFGrid = nullptr;
    GridTableWidget* SFStat = nullptr;
    GridTableWidget* SetupGrid = nullptr;
    GridTableWidget* SetupStat = nullptr;
    QTableWidget* RollGrid = nullptr;
    GridTableWidget* RollStat = nullptr;
    QComboBox* WBEFlutelist = nullptr;
    QComboBox* FluteNamesBx = nullptr;
    QComboBox* StandardList = nullptr;
    QComboBox* RollList = nullptr;
    QLabel* WBFluteRefLabel = nullptr;
    QLabel* FluteNamesLabel = nullptr;
    QLabel* FluteHeightLabel = nullptr;
    QLabel* FlutePitchLabel = nullptr;
    QLabel* FlutesPMLabel = nullptr;
    QLabel* MatThLabel = nullptr;
    QLabel* MaterialNoteLabel = nullptr;  // "incl. material ..." under the flute grid
    QLabel* StandardIDLabel = nullptr;
    QLabel* RollListLabel = nullptr;
    QLabel* RollNolabel = nullptr;
    QLabel* RollFName = nullptr;
    QLabel* RollFHLabel = nullptr;
    QLabel* RollFPLabel = nullptr;
    // The flute page's reference fields and the washboard page's WBE reference.
    QCheckBox* FindFlute = nullptr;
    QLineEdit* FHEdit = nullptr;
    QLineEdit* FHTolEdit = nullptr;
    QLineEdit* FPEdit = nullptr;
    QLineEdit* FPTolEdit = nullptr;
    QLineEdit* FPMEdit = nullptr;
    QLineEdit* MTHEdit = nullptr;
    QLineEdit* WBERefEdit = nullptr;
    QLineEdit* WBETolEdit = nullptr;
    // The reference window (created with the window, shown by the reference button).
    TFrmRef* FrmRef = nullptr;
    QToolButton* Referencebtn = nullptr;
    // Shows the reference window without waiting and rebuilds the flute lists.
    void ReferencebtnClick();
    // Roll page (main_window_roll.cpp): roll number, type picture, the type's flute values, why
    // nothing was found, and the roll windows.
    QLineEdit* RollNoEdit = nullptr;
    QLabel* RollTypeImg = nullptr;
    QLabel* RollFNameValue = nullptr;
    QLabel* RollFHValue = nullptr;
    QLabel* RollFPValue = nullptr;
    QLabel* RollReasonLabel = nullptr;
    QPushButton* RollRefbtn = nullptr;
    QPushButton* RollStatbtn = nullptr;
    QPushButton* CreateRollPDFReportbtn = nullptr;
    TFrmRollRef* FrmRollRef = nullptr;
    TRollStatFrm* RollStatFrm = nullptr;
    // Statistics buttons of the pages, by hint number (3 new, 4 add, 8 delete, 9 PDF, 10 save).
    QList<QPair<int, QPushButton*>> statButtons;
    // The series buttons and count label of each measuring page (indexed by ResultPage).
    struct StatRow {
        QPushButton* add = nullptr;  // the switch "+"
        QPushButton* fresh = nullptr;
        QPushButton* del = nullptr;
        QPushButton* pdf = nullptr;   // the page's report
        QPushButton* save = nullptr;  // the export (none on the roll page)
        QLabel* count = nullptr;
        QLabel* note = nullptr;  // why the switch is released (after a report)
    };
    std::array<StatRow, 4> statRows{};

    // Menus.
    QMenu* File1 = nullptr;
    QMenu* Device1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* Settings1 = nullptr;
    // The settings dialog (created with the window, lives as long as it).
    TFrmSettings* FrmSettings = nullptr;
    QAction* Reference1 = nullptr;
    QAction* LoadImage1 = nullptr;
    QAction* SaveImage1 = nullptr;
    QAction* FullScreen = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Capture1 = nullptr;
    QAction* Calibrate1 = nullptr;
    QAction* Verify1 = nullptr;
    QAction* VerifyScale1 = nullptr;
    QAction* Connect1 = nullptr;
    QAction* Info1 = nullptr;
    QAction* Manual1 = nullptr;
    QAction* RollManual1 = nullptr;

    QTimer* CloseTimer = nullptr;

    // The measurement history (main_window_history.cpp): who measured which sample of which
    // order, recorded with each result shown; the History window; records waiting for the
    // plant database in the status bar.
    QLineEdit* OperatorEdit = nullptr;
    QLineEdit* SampleEdit = nullptr;
    QLineEdit* OrderEdit = nullptr;
    QAction* History1 = nullptr;
    QLabel* HistoryStatus = nullptr;
    history::HistoryWindow* FrmHistory = nullptr;
    HistoryRecorder* historyRecorder();

    // Auxiliary windows (main_window_aux.cpp), created with the window.
    TAboutFrm* AboutFrm = nullptr;
    TAboutFrm* PartnerAboutFrm = nullptr;
    TFrmHelp* FrmHelp = nullptr;
    TFrmFullScreen* FrmFullScreen = nullptr;
    QtPrompts* qtPrompts() { return prompts_.get(); }
    void Info1Click();
    void Manual1Click();
    void ROLLManual1Click();
    void FullScreenClick();
    void Connect1Click();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;

  private:
    void buildMenus();
    void buildHistory();
    void SetHistoryLanguage();
    // The history's settings are read when its recorder starts: it starts again with new ones.
    void restartHistoryRecorder();
    void recordShownResult(const QString& file);
    void cameraInstalled();
    void History1Click();
    void buildSettingsDialog();
    void buildAuxWindows();
    // The calibration and verification windows and their menu commands
    // (main_window_calibration.cpp).
    void buildCalibrationWindows();
    QImage brandLogoImage() const;
    void buildToolBar();
    void buildCentral();
    void buildStatusBar();
    QWidget* buildExposurePanel();
    // Two sample colours a row where their captions fit the panel's width, else one.
    void arrangeSampleColours();
    void buildPages();
    QWidget* buildWashboardPage();
    QWidget* buildFlutePage();
    QWidget* buildCreasePage();
    QWidget* buildRollPage();
    QWidget* buildRollTypeBox(QWidget* page);
    void buildRollWindows();
    void syncRoll();
    void RollRefbtnClick();
    void RollStatbtnClick();
    QWidget* buildReportPage();
    QWidget* statButtonRow(ResultPage page);
    void connectStatistics();
    void connectImageView();
    void syncStatistics();
    void connectSession();
    // The report buttons and the report page (main_window_reports.cpp).
    void connectReports();
    void ReportbtnClick(ResultPage page);
    // main_window_flute.cpp: the reference window and the flute page's lists, fields and grid.
    void buildReferenceWindow();
    void syncFlute();

    void syncView();
    void syncImage();
    void syncExposure();
    void centreOnResult();
    // The lowest and highest image rows of a measured profile, none while it holds nothing.
    static std::optional<std::pair<int, int>> ProfileRows(const TRilloxMess& m);
    void arrangeLowerHalf();
    void fitSplit();
    bool eventFilter(QObject* o, QEvent* e) override;
    void CloseTimerTimer();

    MeasurementSession session_;
    std::unique_ptr<HistoryRecorder> recorder_;
    bool recordPending_ = false;  // a shown result waits to be recorded
    bool fromCapture_ = false;    // ... and came from a capture
    // The window's own texts (the shared sections' are set in SetLanguage).
    WindowTexts texts_;
    std::unique_ptr<QtPrompts> prompts_;
    QButtonGroup* modeGroup_ = nullptr;
    QAction* logoAction_ = nullptr;
    bool syncing_ = false;
    bool activationQueued_ = false;
    bool ending_ = false;  // the program ends: no further activation
    QString startFile_;
    bool hasPicture_ = false;
    int busyDepth_ = 0;
    QScrollArea* lowerBox_ = nullptr;
    QWidget* ExposurePanel = nullptr;
    QVBoxLayout* pagesBox_ = nullptr;
    QVBoxLayout* resBox_ = nullptr;
    bool splitFitted_ = false;
};

}  // namespace qp
