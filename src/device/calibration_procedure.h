#pragma once
// The calibration window TCalibFrm as an engine object: the procedure that turns captures of the
// calibration target into the calibration record (band and brightness, scale and height factor,
// depth curve) and the checks of its "Verify" page with their correction tables. Every label's
// text as shown, the status shapes, the pictures and the chart series are fields here; the window
// only shows them and forwards its controls. Persistence is the CalibrationStore's.

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "core/records.h"
#include "device/calibration_lines.h"
#include "device/calibration_store.h"

namespace qp {

// A status shape of the calibration and verification windows.
enum class TShapeState { White, Green, Red };

// The target marker in camera pixels: the expected centre of the bead on the base line, its
// expected width and height.
struct TCalEllipse {
    TPoint pos;
    std::int32_t w = 0;
    std::int32_t h = 0;
    std::int32_t z = 0;
};

// Pages of the calibration window.
enum class CalibPage { Calibrate = 0, Verify = 1, Report = 2 };

// What the calibration and verification windows ask of the main window, the camera and the
// operator. Unset functions are skipped; an unset question is answered No.
struct CalibHost {
    std::function<bool(const QString& text, const QString& caption)> question;
    std::function<void(const QString& text)> message;
    std::function<void(const QString& soundName)> playSound;
    // Camera.
    std::function<void(int shutter, int gain, bool mirror, bool flip)> refresh;
    std::function<void(int shutter, int gain, bool mirror, bool flip)> setShutterSpeed;
    std::function<void(int gain)> setGain;
    // The capture buttons: unless the button lamp is lit, light it and start a capture.
    std::function<void()> startCapture;
    // The last live frame (1280 x 1024).
    std::function<QImage()> lastFrame;
    // The main window's mode and exposure controls for a check: CR_BEAD (depth check: white
    // sample) or CR_WASHBOARD (WBE check: white sample, filter and brightness sliders at 5).
    std::function<void(TCREASETYPE mode)> checkMode;
    // The brand chosen in the main window.
    std::function<std::int32_t()> brand;
    // Builds the calibration report; returns the PDF's path (empty: no report).
    std::function<QString()> createReport;
    // The fields changed: a window redraws.
    std::function<void()> changed;
};

// Texts of numbers as the windows show them (point, fixed decimals, blank-padded).
QString fmtFixed(long double v, int decimals, int width = 0);

// The decimals the calibration and verification windows show a length in mm with.
constexpr int kCheckDecimals = 3;
// The tolerance (mm) of the calibration window's depth and WBE checks.
constexpr double kCalibCheckTol = 0.015;
// The tolerances (mm) the calibration's bead (height, width) and its three depths must meet.
constexpr double kCalBeadHeightTol = 0.008;
constexpr double kCalBeadWidthTol = 0.01;
constexpr std::array<double, 3> kCalDepthTol{0.005, 0.01, 0.01};
// A measured length (mm) against its reference +/- tol as the windows show it: on the limit is
// accepted.
bool CheckAccepted(double measuredMm, double refMm, double tolMm);
// The tolerances the brightness step applies: tilt (degrees, shown with 2 decimals) and
// brightness (grey levels from CALB).
constexpr double kTiltTol = 1.0;
constexpr int kBrightnessTol = 15;

class TCalibFrm : public QObject {
    Q_OBJECT
  public:
    TCalibFrm(CalibrationStore& store, TImgCalibration& cal, QObject* parent = nullptr);

    CalibHost host;

    // ---- working state ----------------------------------------------------------------------
    std::int32_t CountH = 0, CountD1 = 0, CountD2 = 0, CountD3 = 0;
    double Hdx = 0, Hdy = 0, Ddy1 = 0, Ddy2 = 0, Ddy3 = 0, Ddx = 0;
    std::int32_t BrIndex = 0;
    TCalEllipse CalEllipse;
    TShapeState BRTolShape = TShapeState::White;
    TShapeState DimShape = TShapeState::White;
    TShapeState DepthShape = TShapeState::White;
    CalibPage page = CalibPage::Calibrate;
    bool maxPending = false;  // "Max" waits for its second brightness search

    // ---- what the last step computed, for the command line ----------------------------------
    int lastGroove = 0;                // groove 1..3 of the last groove capture
    double meanW = 0, meanH = 0;       // bead: mean width and height (pixels) of the last set
    std::array<double, 3> depthRaw{};  // grooves: mean raw depths (pixels) of the last set
    bool depthSingular = false;
    // The last check value: row (1-based), reference and measured value in mm, taken or not.
    int checkRow = 0;
    double checkRef = 0, checkValue = 0;
    bool checkAccepted = false;

    // ---- labels and edits as shown ------------------------------------------------------------
    QString CalHEdit, CALWEdit, CALDEdit1, CALDEdit2, CALDEdit3;
    QString BRRefLabel, BRLabel, BRLabel2, SampleTop, HorizLabel;
    QString BHeight, BWidth, PPIRes, ZFactorRes, ZPFaktorRes;
    QString BDepth1, BDepth2, BDepth3, ZN2FaktorRes, ZNFaktorRes, ZNOffsetRes;
    QString CountHLabel = "0", CountDLabel = "0:0:0", WBECountLabel = "0/0";
    QStringList Memo1;
    QString reportFile;  // the report page's PDF, empty when cleared

    // ---- pictures -------------------------------------------------------------------------------
    QImage CALImg;     // the live frame at half size with the target marker (640 x 512)
    QImage CapImg;     // the last calibration capture
    QImage BRImage;    // the brightness search (160 x 128)
    QImage BeadImage;  // 160 x 100
    QImage CreaseImage1, CreaseImage2, CreaseImage3;

    // ---- chart of the depth check: points (reference, measured) and bars (index, difference) --
    QList<QPointF> DepthSeries;
    QList<QPointF> DepthDiffSeries;

    // ---- the window's handlers ----------------------------------------------------------------
    // Each activation: InitCalRef, the clear of the "Verify" page, page "Calibrate".
    void FormActivate();
    void InitCalRef();
    // "Max": FindMaxPos1, 200 ms later FindMaxPos2, then the reset of the curve and tables.
    void MaxBtnClick();
    void FindMaxPos1(const QImage& frame);
    void FindMaxPos2(const QImage& frame);
    void CalcPPI(double dy, double dx);
    void CalcDepth();
    void AddGraph(double dy, double dx);
    void AddWBE(double wbe, const QImage& capture);
    void SetCalEllipse();
    void DrawCalEllipse(QImage& preview) const;
    // A calibration capture (CalcCalib's calibration branch).
    void CalibrationCapture(const TCalibCapture& c);
    // Live frame: the half-size preview with the marker and the brightness under it.
    void PreviewFrame(const QImage& frame);

    void CreasebtnClick();
    void WashboardbtnClick();
    // "Save Tables to Text File ...LIN.TXT"; false (reported) when the file cannot be written.
    bool SaveVerybtnClick();
    void ClearGraphbtnClick();
    void NewbtnClick();
    void RefreshBtnClick();
    void ShutterComboChange(int index);
    void MirrorClick(bool on);
    void FlipClick(bool on);
    void GainEditChange(int gain);
    void SelImgSectionChange(int pos);
    void CapturebtnClick();
    // Report: the gate, the report and the save.
    void CreatePDFbtnClick();

    // The brightness step's judgement: tilt within kTiltTol and brightness within kBrightnessTol
    // of CALB, as shown.
    static bool BRInTolerance(double tilt, std::int32_t brightness, std::int32_t CALB);
    // Raw rows of a depth in mm (the bead step's height scale).
    double depthRows(double mm) const;
    // Millimetres of a pixel length.
    double mm(double pixels) const;

    CalibrationStore& store() { return store_; }
    TImgCalibration& calibration() { return cal_; }

  private:
    void findMaxPos(const QImage& frame);
    void resetCounters();
    void sound(const QString& name);
    bool ask(const QString& text);
    void say(const QString& text);
    void changed();
    double refValue(const QString& edit, double fallback) const;
    void showFactors();
    QString acceptQuestion(const QString& text, double delta) const;

    CalibrationStore& store_;
    TImgCalibration& cal_;
    int maxSerial_ = 0;
};

// The question of a check value out of tolerance.
QString outOfToleranceText(const QString& value, double delta, const QString& tail);

}  // namespace qp
