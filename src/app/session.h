#pragma once
// The working state of the main window: records, mode, images and profile buffers, and the
// workflow that acts on them (start-up, mode switching, capture dispatch, stored images, close).
// Widgets show this state; reports, exports and the command line read it.
//
// The operations are split over several files by concern:
//   session.cpp            construction, collaborators, view helpers
//   session_startup.cpp    FormCreate, FormActivate, DoFirstActivate
//   session_modes.cpp      mode buttons and result pages
//   session_capture.cpp    Refresh, Capture button, the capture dispatch Capture
//   session_files.cpp      Save and Load of stored sample images
//   session_close.cpp      exit and the close protocol
//   session_export.cpp     statistics export of the result pages
// and one file per later subsystem holding its entry points (session_scan.cpp,
// session_washboard.cpp, session_flute.cpp, session_crease.cpp, session_roll.cpp,
// session_exposure.cpp, session_statistics.cpp, session_calibration.cpp).

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "app/camera_port.h"
#include "app/crease_page.h"
#include "app/flute_panel.h"
#include "app/image_marks.h"
#include "app/main_settings.h"
#include "app/session_reports.h"
#include "app/session_roll.h"
#include "app/user_prompts.h"
#include "core/records.h"
#include "device/calibration_store.h"
#include "device/verification.h"
#include "references/flute_reference.h"
#include "reports/statistics_export.h"
#include "results/statistics.h"
#include "results/units.h"

namespace qp {

// Result pages of the main window, in tab order.
enum class ResultPage {
    Washboarding = 0,
    SingleFace = 1,
    Creasing = 2,
    CorrugatedRoll = 3,
    PdfReport = 4
};

// Status bar panels: x, y, value under the cursor, file name of the last loaded or saved image.
constexpr int kStatusPanels = 4;
constexpr int kFilePanel = 3;

// What the main window shows besides the images: flags of the mode switching table, page,
// progress, status texts. The window re-reads it on viewChanged().
struct MainViewState {
    ResultPage page = ResultPage::Washboarding;
    bool progressVisible = true;
    bool resImgVisible = false;
    bool materialVisible = true;
    int progress = 0;
    QColor progressColor;  // of the gauge; invalid: the style's own
    std::array<QString, kStatusPanels> status;
    // The length panel 2 shows (calibrated pixels; the text it was shown as), so that a unit
    // change re-expresses it. Another text in the panel ends it.
    double statusLengthPx = 0;
    QString statusLengthText;
    QString WBELabel;  // the washboard result as shown
    // Why the last analysis shows no result (the status bar says it); empty when it shows one.
    QString noResult;
    QString title = "QUALIPROF";
    bool calibrateMenuVisible = false;
    bool debugBoxVisible = false;
    bool Taste = false;              // lamp of the instrument's snapshot button
    bool connectMenuVisible = true;  // hidden with fewer than two device configurations
    // A washboard or crease scan waits for the sample at this position (1..4, 0-based); 0 none.
    int scanPosition = 0;
};

// The scan values a washboard or crease analysis works on (held by the caller in the capture
// and load paths): length, base line (m, c) in tenths of a pixel, fitted circle in pixels.
struct TScanValues {
    std::int32_t L = 0;
    long double m = 0, c = 0;
    long double kx = 0, ky = 0, kr = 0;
};

// Result of loading a stored sample image. NoMode: a readable image whose marker names no
// measuring mode, refused like a file that cannot be read.
enum class LoadResult { Cancelled, Loaded, Ignored, Failed, NoMode };

class MeasurementSession : public QObject, public TMainSettings {
    Q_OBJECT
  public:
    explicit MeasurementSession(QObject* parent = nullptr);
    ~MeasurementSession() override;

    // ---- collaborators -------------------------------------------------------------------
    // Not owned; null restores the silent default.
    void setPrompts(UserPrompts* prompts);
    UserPrompts& prompts() { return *prompts_; }
    void setCamera(std::unique_ptr<CameraPort> camera);
    CameraPort& camera() { return *camera_; }

    // ---- measurement records (one each for the whole run) --------------------------------
    TRilloxMess GCRMessPos;
    TRilloxMess GCRMessNeg;
    TRilloxMess OldCrease;
    TRilloxMess* ActCR = &GCRMessPos;
    TRilloxMess* CapActCR = &GCRMessPos;
    std::array<std::int32_t, kRollLineSize> GSLine{};
    TRillox GRillox;
    TImgCalibration ImgCalibration;
    // Loads and saves ImgCalibration; the calibration window binds to it.
    CalibrationStore calStore{ImgCalibration, HomeDir, cf_inifile, Units};

    // ---- working state of the main window ------------------------------------------------
    TCREASETYPE creasetype = CR_BEAD;
    TCREASETYPE capcreasetype = CR_BEAD;
    std::int32_t calibactive = 0;
    QImage pbmp;
    QImage ibmp;
    QImage dbmp;
    QImage MyResImg;
    QImage AnalyseImg;  // the picture of the image view: dbmp plus marks
    LongLineArray LongLine{};
    LongLineArray SLongLine{};
    TScanValues scan;
    FeatureLine BeadLine{};
    std::int32_t Beadmax = 0;
    // The statistics series of every mode with their grids (session_statistics.cpp).
    TStatistics stats;
    // The crease series' averaged profile, as the crease view draws it.
    FeatureLine& SpineLine = stats.SpineLine;
    std::int32_t& Spinemax = stats.Spinemax;
    // The mouse interaction on the analysed image (session_image.cpp).
    TImageMarks marks;
    long double sina = 0;
    long double cosa = 1;
    double CImgf = 2.0;
    bool MaxPrev = true;
    double WBEValue = 0;
    bool WBEMeasured = false;  // WBEValue comes from a scan with a line of light

    double GetCImgf() {
        CImgf = 2.0;
        return CImgf;
    }

    // ---- program-wide values and settings read at start ----------------------------------
    // HomeDir, cf_inifile, G_inifile, ReportsDirname, Sprache and the settings held in memory
    // (Units, digits, Komma, HistOn, ImgRotate, NewWBE, WBEFilter, FileJob, OutputFilename)
    // come from TMainSettings.
    bool FirstActivate = true;
    bool AppActive = false;
    bool bmpfree = false;
    std::int32_t Brand = 0;
    bool DebugOn = false;
    // Set by the command line: nothing is stored that the command was not asked to store (no
    // configuration writes on the way), and settings out of range go to its output, not to a
    // message.
    bool headless = false;
    bool isEich = false;
    std::int32_t GFluteRef = -1;
    QString Serial = "00000";
    QString ProductName = "QUALIPROF";

    MainViewState view;

    // ---- exposure controls (session_exposure.cpp) ----------------------------------------
    // Sample colour radio buttons; kSampleNone when none is chosen.
    static constexpr int kSampleNone = -1, kSampleWhite = 0, kSampleGray = 1, kSampleDarkGray = 2,
                         kSampleBlack = 3;
    // Material radio buttons; the numbers are those of the key "MATERIAL".
    static constexpr int kMaterialCoatedLiner = 0, kMaterialUncoatedLiner = 1,
                         kMaterialBrownCorrugated = 2;
    std::int32_t BRScrollbar = 5;  // brightness slider 0..80
    std::int32_t FilterTB = 5;     // filter slider 1..10
    std::int32_t SampleColour = kSampleNone;
    std::int32_t Material = -1;

    // ---- the instrument's state (session_state.cpp) --------------------------------------
    // The calibration in force as the configuration file says it (read at start, after a
    // switch of configuration and when a calibration window closes).
    TCalibrationState calState;
    void readCalibrationState();
    // The image shown came from the simulated instrument: captured with it, or a stored image
    // saved from such a capture.
    bool imageSimulated = false;
    // A capture of the calibration or verification window open now came from it.
    bool calibSimulated = false;
    // The title: product, version, serial, and the simulated instrument while it is the camera.
    QString windowTitle() const;
    // What the status bar says of the instrument (simulated, a stored image from it, not
    // calibrated, calibrated on the simulated instrument); empty for a calibrated instrument.
    QString instrumentStateText() const;
    // The lines at the top of every report page: the simulated mark for `simulated` results,
    // and the calibration (date and serial, or "not calibrated").
    QStringList reportStateLines(bool simulated) const;
    // What a scan waiting for its next position asks of the operator; empty when none waits.
    QString scanStatusText() const;
    // Says once why the snapshot button cannot be read and that Capture stands in for it; at
    // start-up also that the simulated instrument replaces a camera that was not found.
    void tellCameraState(bool startup);

    // ---- start-up (session_startup.cpp) --------------------------------------------------
    // The service codes "ISEICH" (calibration menu) and "DEBUGOFF" (service mode) are compared
    // with are the settings SERVICECODE and DEBUGCODE of the home folder's configuration file.
    void FormCreate();
    // Runs the first-activation steps once; false when the program must end (exitRequested).
    bool FormActivate();
    // The settings and start mode; false when the program must end (exitRequested).
    bool DoFirstActivate();
    QString ProgramVersion() const;

    // ---- mode switching (session_modes.cpp) ----------------------------------------------
    void WashboardbtnClick();
    void FlutebtnClick();
    void CreasebtnClick();
    void EmbossingbtnClick();
    void RollbtnClick();
    void RollPBtnClick();
    void RollBSbtnClick();
    void DoRollBtnClick();
    // The mode button with this mode (CR_BEAD does nothing).
    void selectMode(TCREASETYPE mode);
    // The user selected a result page.
    void ResultPagesChange(ResultPage page);

    // ---- capture (session_capture.cpp) ---------------------------------------------------
    void RefreshbtnClick();
    void CapturebtnClick();
    // Dispatch of a finished capture: the camera's bmpcap goes to the analysis of the mode.
    void Capture();

    // ---- stored sample images (session_files.cpp) ----------------------------------------
    void SavebtnClick();
    LoadResult LoadbtnClick();
    // The work of the two commands once a file name is chosen (also used by tests and tools).
    bool saveSampleImage(const QString& fileName);
    LoadResult loadSampleImage(const QString& fileName);

    // ---- close (session_close.cpp) -------------------------------------------------------
    void Exit1Click();
    // True when the window may close; false refuses and switches the close timer on.
    bool FormCloseQuery();
    void FormClose();
    bool closeTimerEnabled() const { return closeTimerEnabled_; }

    // ---- entry points of the subsystems --------------------------------------------------
    // Scan and extraction (session_scan.cpp).
    // Frame offsets "OFFSETX1".."OFFSETX5" of section "QUALIPROFSCAN" (default 1100 each).
    std::array<std::int32_t, 5> ScanOffsets() const;
    void AnalyzeScan(LongLineArray& aLine, LongLineArray& sLine, TScanValues& v);
    void GetScanLine(QImage& image, QImage& rotImage, LongLineArray& aLine, LongLineArray& sLine,
                     TScanValues& v, const std::array<std::int32_t, 5>& ddx);
    // Mode analyses (one file each).
    void AnalyzeWaschbrett(LongLineArray& aLine, LongLineArray& sLine, TScanValues& v);
    void ShowWBEValue();
    // The display unit, decimals and image scale in force, for every text of a length.
    TUnitFormat unitFormat() const { return {Units, digits, ImgCalibration.PixelPerInch}; }
    // Single-face flute mode (session_flute.cpp).
    void AnalyzeSingleFaced();
    void ShowFluteResult(TRilloxMess& rec, bool redraw);
    void FluteNamesBxChange(int index);
    void WBEFlutelistChange(int index);
    void FindFluteChange(bool on);
    // The flute of the table in force with this name (false when there is none).
    bool chooseFlute(const QString& name);
    void InitSFRefGrid();
    void InitWBERefList();
    // The flute picture into MyResImg (nothing while the record is cleared).
    void ShowFlute(QImage& canvas, bool isPDF);
    // The reference button: the flute lists from the table in force, no flute chosen.
    void ReferencebtnClick();
    // Start-up: the file named by FLUTEREF (if any) and the flute lists.
    void LoadStartFluteRef();
    // The display unit changed: reference fields, grid and picture in the new unit.
    void FluteUnitsChanged();
    // The flute table in force was replaced (load, save, built-in tables): both flute lists are
    // rebuilt from it, a chosen flute is kept by name or cleared with a status message.
    void FluteTableChanged();
    // The height and pitch cells marked red when out of the chosen flute's tolerance.
    void markSFGrid();

    // The flute table in force and its reference grid; the flute page's lists, fields, grid.
    FluteReference fluteRef;
    TFlutePanel flute;
    void AnalyzeCrease(LongLineArray& line, std::int32_t length, long double m, long double c);
    // Crease page (session_crease.cpp): result grid, result picture, standards, tolerances.
    TCreasePage crease;
    void ShowCreaseResult();
    void ShowCrease();
    void OpenDatabase();
    void InitRefList(int aIndex);
    bool CheckTolCrease();
    void StandardIDComboChange(int index);
    // The crease, flute or roll result of the captured record into its grid.
    void ShowCorrugatedCreasingResult();
    void AnalyzeRoll();
    // Embossing (session_embossing.cpp): the capture is only shown; a left-button drag on the
    // image from press to release measures (SetEmbossing on ActCR, which becomes CapActCR) and
    // redraws the image with the captured result.
    void ShowEmbossingImage();
    void EmbossingDrag(TPoint press, TPoint release);
    // The height text of an embossing record as its label shows it.
    QString EmbossingLabelText(const TRilloxMess& rec) const;
    // dbmp with the captured measurement's profile (and, in embossing mode, its label) drawn
    // over it becomes the picture of the image view.
    void DrawCapturedResult();
    // Result grids (Part of the result presentation; the widgets follow gridsChanged()).
    void InitSFGrid(bool all);
    void InitRollGrid(bool all);
    void InitSetupGrid(bool all);
    // Roll modes (session_roll.cpp): the roll type list, the roll page and the roll picture.
    TRollModeState roll;
    // The roll grid's captions and values in the unit in force, the height flagged when worn.
    void writeRollGrid();
    // The wear colour of each position of the roll series against the selected roll type.
    std::vector<QColor> rollWearColours() const;
    void ShowRollResult(TRilloxMess& r, int redraw);
    void LoadRollTypes();
    // The roll type list changed (start, the roll type window closed): no type selected, the
    // roll list refilled with "NONE" chosen.
    void RollTypesChanged();
    void RollListSelect(int index);
    // The roll result picture into MyResImg (RedrawResImg's roll case).
    void ShowRoll();
    // Exposure controls (session_exposure.cpp).
    void BRScrollbarChange();
    void SelectMaterial(int material);
    // Statistics (session_statistics.cpp): the add operations run after each analysis of their
    // mode while the mode's series is on; the handlers are the buttons of the result pages.
    void StatOff();
    void WBEAddStatistik();
    void WBEStatbtnClick();
    void WBEDelbtnClick();
    void WBEClearbtnClick();
    void SFAddStatistik();
    void SFStatbtnClick();
    void RemoveSFStat();
    void NewSFStatbtnClick();
    void AddStatistik();
    void StatbtnClick();
    void RemoveStat();
    void NewStatbtnClick();
    void RollAddStatistik();
    void RollStatbtnClick();
    void RemoveRollStat();
    void NewRollStatbtnClick();
    // The operator selected a row of the washboard list.
    void WBEStatGridSelect(int row);
    // Statistics export (session_export.cpp): the save buttons of the washboard, flute and
    // crease pages ask for a file and write the page's series to it.
    void SaveWBEbtnClick();
    void SaveSingleFacedClick();
    void SaveCreaseDataClick();
    // The series of `mode` written to the file a save dialog returned (the filter decides a
    // name without extension), as the buttons do; a failure is also shown as a message.
    TExportResult exportStatistics(TCREASETYPE mode, const QString& chosen,
                                   ExportFormat filterFormat);
    // The writing part: `series` (this session's or one built apart) in the display unit,
    // with the header lines when SAVEFORMAT, read now, is 1, and the decimal comma setting.
    TExportResult writeStatistics(const TStatistics& series, TCREASETYPE mode,
                                  const TExportTarget& target);
    // Adds the current measurement of `mode` to `series` as that mode's add operation does
    // (its conditions included), whatever the series' flag; true when it was added.
    bool addCurrentMeasurement(TStatistics& series, TCREASETYPE mode) const;
    // The statistics parts of the grid initialisations: headers in the current language; with
    // all, the mode's statistics grid is emptied, its series restarts and OldCrease is cleared.
    void initSFStatistics(bool all);
    void initRollStatistics(bool all);
    void initCreaseStatistics(bool all);
    // The display unit changed: every statistics text is rewritten in the new unit.
    void StatisticsUnitsChanged();
    // The analysed image's mouse and keys (session_image.cpp); positions in image pixels.
    void AnalyseImgMouseMove(TPoint p, Qt::MouseButtons buttons);
    void AnalyseImgMouseDown(TPoint p, Qt::MouseButton button, Qt::MouseButtons buttons);
    void AnalyseImgMouseUp(TPoint p, Qt::MouseButton button, Qt::MouseButtons buttons);
    void AnalyseImgMouseEnter();
    void AnalyseImgMouseLeave();
    // The window's key handler (it sees keys before its controls); true when the key was used.
    bool FormKeyDown(int key);
    // The measuring mark of the mode at p, drawn inverting: drawing it twice restores the image.
    void DrawMark(TPoint p);
    // Result picture (session_results.cpp).
    // Prepares the result picture: grey, with white grid lines every `step` rows about `base`;
    // leaves the painter with a black 9-point font.
    void ClearResImg(QPainter& canvas, double base, double step);
    void RedrawResImg();
    // Calibration and verification (session_calibration.cpp): the engine objects of the three
    // windows, the begin and end steps around each modal window (the command line runs them
    // without one), and the captures taken while one is open.
    void CalcCalib();
    void CalibrationWBE(double wbe);
    TCalibFrm& CalibFrm();
    TFrmVerify& FrmVerify();
    TFrmVerifyScale& FrmVerifyScale();
    void Calibrate1Click();
    void Verify1Click();
    void VerifyLinearity1Click();
    // calibactive 1 (calibration), 2 (verification) or 3 (verification scale).
    void beginCalibrationWindow(std::int32_t which);
    void endCalibrationWindow();
    // Shows the window of `which` modally and returns when it closed (set by the main window).
    std::function<void(std::int32_t which)> showCalibrationWindow;
    // Builds the report of a window (1 calibration, 2 verification, 3 scale); returns the PDF.
    std::function<QString(std::int32_t which)> calibrationReport;
    // The last calibration or verification capture as CalcCalib found it.
    TCalibCapture lastCalibCapture;

    // ---- reports (session_reports.cpp) ---------------------------------------------------
    TReportState reports;
    // The report button of a result page (kind 0 washboard, 1 flute, 2 crease, 3 roll) pressed
    // at `time`: the comment, the file, the report on "PDF-REPORT". The path written, or empty
    // (the reason in reports.lastError, shown as a message).
    QString CreatePDF(int kind, const QDateTime& time);
    // The roll page's report button: the series overlay on the result picture when a roll
    // type is selected, then the roll report.
    QString CreateRollPDFReportbtnClick(const QDateTime& time);
    // The roll statistics window's report button for roll type `id` (kind 4): the window's
    // contents to ROLLSTATISTIC, then the file in the system's viewer.
    QString CreateRollStatisticsReport(TRollStatisticsReport content, const QString& id,
                                       const QDateTime& time);
    // The report of `kind` as it would be printed now (texts as displayed).
    TMeasurementReport ReportContent(TReportKind kind) const;
    // LogoBmp and the report text from the home folder (the brand's logo without PRLOGO.bmp).
    void LoadReportFiles();
    // The report of a calibration window (1 certificate, 2 verification, 3 scale verification)
    // requested at `time`; the path written, or empty (the reason shown and in lastError).
    QString CreateCalibrationReport(std::int32_t which, const QDateTime& time);

    // ---- auxiliary windows (session_aux.cpp) ---------------------------------------------
    // Device selection (menu "Connect", and once at the first activation): stops the live view,
    // lists the device configurations "*_QUALIPROF.INI" of the home folder, hides the menu
    // entry with fewer than two, else lets the operator choose one, which becomes cf_inifile
    // and is copied over the home copy; then reads the settings again (DoFirstActivate).
    // False when the program must end.
    bool Connect1Click();
    // The user manual (roll: the roll manual) of the language Sprache, else the English one.
    QString ManualFile(bool roll) const;
    // The analysis image as the full-screen window shows it: 1280 columns and 640 rows in
    // washboard mode, 800 in crease mode, 900 otherwise (cut or extended with black).
    QImage FullScreenImage() const;

    // ---- helpers for the window ------------------------------------------------------------
    // Copies the clean analysis image dbmp onto the visible picture.
    void showAnalysisImage();
    void setStatus(int panel, const QString& text);
    // Why the analysis just run shows no result; an empty text clears it.
    void setNoResult(const QString& why);
    // The display unit or decimals changed: every shown value is written again in them.
    void ShowValuesInUnits();
    void setProgress(int value);
    void setProgressColor(const QColor& colour);
    // Plays a confirmation sound through soundPlayer (the command line switches it off).
    void PlayMySound(const QString& name) {
        if (soundPlayer) soundPlayer(name);
    }
    std::function<void(const QString&)> soundPlayer;

  signals:
    void viewChanged();
    // A language was loaded: the windows apply their texts.
    void languageChanged();
    void imageChanged();
    void gridsChanged();
    // The crease standards or the standard list changed (StandardIDCombo).
    void standardsChanged();
    // The unit or decimals changed: whoever shows a value writes it again (ShowValuesInUnits).
    void displayUnitsChanged();
    // A statistics series, its grid or its page buttons changed.
    void statisticsChanged();
    // The result picture MyResImg was redrawn.
    void resImgChanged();
    // The cursor's panels of the status bar (x, y, value under the cursor) changed.
    void cursorStatusChanged();
    // An analysis result is shown: the view centres on ActCR->maxpos.
    void analysisShown();
    // The live view returns: the image view scrolls to the top.
    void scrollToTop();
    // The image view scrolls vertically so that row y is at its top.
    void verticalScrollRequested(int y);
    void busyChanged(bool busy);
    // A calibration or verification window's fields changed.
    void calibrationChanged();
    void closeTimerChanged(bool enabled);
    // The report viewer of the main window is cleared (a report is being made) / shows a file.
    void reportCleared();
    void reportShown(const QString& path);
    // The window must close (Exit) or the program must end with this code.
    void closeRequested();
    void exitRequested(int code);

  private:
    // Records why a report was not written and shows it; the empty path.
    QString reportNotWritten(const QString& error);
    // Writes a laid-out report and keeps it as the last one; false (recorded, shown) on failure.
    // `simulated`: the report shows results of the simulated instrument.
    bool writeReport(const QString& path, TReportDoc doc, bool simulated);
    void switchPage(ResultPage page);
    void startLiveView();
    void setCloseTimer(bool on);
    // A mode button's grid step: relabel and empty the current column, keep the series.
    void enterModeGrid(TCREASETYPE mode);
    // Asks before a series with values neither reported nor exported is thrown away (the
    // series of `mode`, or every series for CR_BEAD); true when it may go.
    bool mayDiscardSeries(TCREASETYPE mode);
    bool discardConfirmed_ = false;
    // The roll page's new series (after the question, if any).
    void restartRollSeries();  // the operator agreed to exit without the unsaved series
    bool buttonTold_ = false;  // the unreadable snapshot button was explained

    UserPrompts* prompts_ = nullptr;
    std::unique_ptr<SilentPrompts> silent_;
    std::unique_ptr<CameraPort> camera_;
    bool closeTimerEnabled_ = false;
    int refreshSerial_ = 0;  // the Refresh whose button wait may still start the live view
    void wireCalibHost(CalibHost& h);
    std::unique_ptr<TCalibFrm> calibFrm_;
    std::unique_ptr<TFrmVerify> frmVerify_;
    std::unique_ptr<TFrmVerifyScale> frmVerifyScale_;
    double unitsBeforeCalibration_ = 25.4;
    struct SetupBeforeCalibration {
        std::int32_t material = -1, sampleColour = 0, filter = 5, brightness = 5;
        TCREASETYPE mode = CR_WASHBOARD;
        int savedCount = 0;
        double pixelPerInch = 0;
    };
    SetupBeforeCalibration beforeCalibration_;
};

// Shows the hourglass while an analysis runs; restores on every path.
class BusyScope {
  public:
    explicit BusyScope(MeasurementSession& s) : s_(s) { emit s_.busyChanged(true); }
    ~BusyScope() { emit s_.busyChanged(false); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    MeasurementSession& s_;
};

}  // namespace qp
