#pragma once
// The verification windows as engine objects: TFrmVerify judges a groove (and a bead) of known
// size with the calibration in force and may correct the three slopes; TFrmVerifyScale measures
// the seven steps of the step target and computes the height correction table from them. Labels,
// shapes, grids and chart series are fields; the windows show them.

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <array>

#include "device/calibration_procedure.h"
#include "device/calibration_store.h"

namespace qp {

class TFrmVerify : public QObject {
    Q_OBJECT
  public:
    TFrmVerify(CalibrationStore& store, TImgCalibration& cal, QObject* parent = nullptr);

    CalibHost host;

    static constexpr double kDepthTol = 0.015;   // mm
    static constexpr double kHeightTol = 0.015;  // mm
    static constexpr double kWidthTol = 0.1;     // mm

    QString HLabel, WLabel, DLabel;
    QString CalHEdit, CALWEdit, CALDEdit;
    QString BHeight = "...", BWidth = "...", BDepth = "...";
    QString SLHeight, SLWidth, SLDepth;
    TShapeState DimShape = TShapeState::White;
    TShapeState DepthShape = TShapeState::White;
    bool VerifyPDFEnabled = false;
    bool SlopePanelVisible = false;  // "SLOPEENABLED" is 1
    QImage PrevImg;                  // 320 x 160
    QImage BeadImage, CreaseImage;   // 160 x 100
    QString reportFile;

    // The measured values behind the labels (mm), for the command line.
    double height = 0, width = 0, depth = 0;
    bool beadMeasured = false, grooveMeasured = false;

    void FormActivate();
    // A groove capture: judged against the target depth (CalcCalib, verification branch).
    void GrooveCapture(double dy, const QImage& analysis);
    // A bead capture: line distance dy and width dx in pixels.
    void SetValues(double dy, double dx, const QImage& analysis);
    // Multiplies each slope by target / measured once per new measurement, when the factor
    // lies strictly between 0.91 and 1.1.
    void CalcSlppebtnClick();
    // Writes the targets (and the slopes when the panel is shown), then the report.
    bool VerifyPDFClick();
    void DrawPrev(QImage& prev) const;
    void PreviewFrame(const QImage& frame);
    void RefreshbtnClick();
    void CapturebtnClick();
    void FormClose();

  private:
    void sound(const QString& name);
    void changed();

    CalibrationStore& store_;
    TImgCalibration& cal_;
    bool slopesApplied_ = false;
};

class TFrmVerifyScale : public QObject {
    Q_OBJECT
  public:
    TFrmVerifyScale(CalibrationStore& store, TImgCalibration& cal, QObject* parent = nullptr);

    CalibHost host;
    static constexpr double kStepTol = 0.015;  // mm

    std::array<double, 7> VerRef{};  // mm
    std::array<double, 7> VerAct{};  // raw line distance (pixels), 0 not measured
    int stepCount = 0;               // steps stored so far
    // VeryGrid: rows 1..7 reference text (row 0 header). ActGrid: measured and difference.
    std::array<QString, 8> VeryGrid;
    std::array<std::array<QString, 2>, 8> ActGrid;
    QList<QPointF> HeightSeries;
    QList<QPointF> HeightDiffSeries;
    QString snLabel, LUTDateLabel;
    QImage PrevImg;
    QString reportFile;

    void FormActivate();
    void ClearGraph();
    // A bead capture: the next step's measured line distance.
    void SetValues(double dy);
    // A groove capture: not a step.
    void GrooveCapture();
    // Re-reads the typed reference heights; a cell that reads 0 or not a number keeps its value.
    void SaveVerybtnClick();
    void ClearGraphbtnClick() { ClearGraph(); }
    // Computes the height table from the steps measured and stores it (with its backup and
    // date). `confirmed` answers the question up front (the command line); else it is asked.
    bool SaveLUTbtnClick();
    bool VerifyPDFClick();
    void DrawPrev(QImage& prev) const;
    void PreviewFrame(const QImage& frame);
    void RefreshbtnClick();
    void CapturebtnClick();
    // The stored table is the one in memory (applied to heights).
    bool tableInForce() const;

  private:
    void sound(const QString& name);
    void changed();
    double mm(double px) const;
    double px(double mm) const;

    CalibrationStore& store_;
    TImgCalibration& cal_;
};

}  // namespace qp
