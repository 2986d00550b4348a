#pragma once
// The verification windows: TFrmVerify (a groove of known depth, optionally the slopes) and
// TFrmVerifyScale (the seven steps and the height table). They show the engine objects' fields
// and forward their controls.

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "device/ui/calib_widgets.h"
#include "device/verification.h"

namespace qp {

class FrmVerifyWindow : public QDialog {
    Q_OBJECT
  public:
    FrmVerifyWindow(TFrmVerify& engine, QWidget* parent = nullptr);
    void refresh();

  protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

  private:
    void readEdits();

    TFrmVerify& v_;
    PictureLabel* PrevImg;
    QPushButton* VerifyPDF;
    QLabel *HLabel, *WLabel, *DLabel, *BHeight, *BWidth, *BDepth;
    QLineEdit *CalHEdit, *CALWEdit, *CALDEdit;
    PictureLabel *CreaseImage, *BeadImage;
    ShapeLamp *DepthShape, *DimShape;
    QWidget* SlopePanel;
    QLabel *SLHeight, *SLWidth, *SLDepth;
    ReportViewer* ReportWebBrowser;
};

class FrmVerifyScaleWindow : public QDialog {
    Q_OBJECT
  public:
    FrmVerifyScaleWindow(TFrmVerifyScale& engine, const QString& productName,
                         QWidget* parent = nullptr);
    void refresh();

  protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

  private:
    TFrmVerifyScale& v_;
    PictureLabel* PrevImg;
    QLabel *snLabel, *LUTDateLabel;
    QTableWidget* VeryGrid;
    QTableWidget* ActGrid;
    CheckChart* Chart1;
    ReportViewer* ReportWebBrowser;
};

}  // namespace qp
