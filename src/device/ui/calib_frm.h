#pragma once
// The calibration window: shows the fields of the TCalibFrm engine object and forwards its
// controls to it. Opened modally from the main window's "&Calibrate".

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include "device/calibration_procedure.h"
#include "device/ui/calib_widgets.h"

namespace qp {

class CalibFrmWindow : public QDialog {
    Q_OBJECT
  public:
    // The dialogs the main window's prompts answer: the serial asked by "SaveALL" (empty:
    // cancelled) and the device copy chosen by "Load.INI" in a folder (empty: cancelled).
    struct Dialogs {
        std::function<QString()> askSerial;
        std::function<QString(const QString& folder)> openIni;
        bool debugText = false;  // the calculation's trace is shown in debug mode only
        // The product name each brand index puts on the certificate (0 ... 4; the last one is
        // the product name setting). Brands 2 and 3 carry the same name as brand 0 and are
        // offered only while one of them is the stored choice.
        QStringList brandNames;
    };
    CalibFrmWindow(TCalibFrm& engine, Dialogs dialogs, QWidget* parent = nullptr);

    // Re-reads every field of the engine.
    void refresh();

    QTabWidget* pages() const { return pages_; }

    // Escape and the window's close button leave as the cancel button does: the stored
    // calibration is loaded again, so nothing unsaved stays in force.
    void reject() override;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void build();
    QWidget* buildCalibratePage();
    QWidget* buildVerifyPage();
    void readEdits();

    TCalibFrm& f_;
    Dialogs dialogs_;
    bool refreshing_ = false;

    PictureLabel* CALImg;
    QSlider* SelImgSection;
    PictureLabel* CapImg;
    QLineEdit* SNEdit;
    QRadioButton* brand_[5];
    QTabWidget* pages_;
    // Calibrate page
    QComboBox* ShutterCombo;
    QSpinBox* GainEdit;
    QCheckBox* Mirror;
    QCheckBox* Flip;
    QLabel *BRLabel, *SampleTop, *BRLabel2, *BRRefLabel, *HorizLabel;
    PictureLabel* BRImage;
    ShapeLamp* BRTolShape;
    QPlainTextEdit* Memo1;
    QLabel *BHeight, *BWidth, *PPIRes, *ZFactorRes, *ZPFaktorRes, *CountHLabel;
    QLineEdit *CalHEdit, *CALWEdit;
    PictureLabel* BeadImage;
    ShapeLamp* DimShape;
    QLabel* BDepth[3];
    QLineEdit* CALDEdit[3];
    PictureLabel* CreaseImage[3];
    QLabel *ZN2FaktorRes, *ZNFaktorRes, *ZNOffsetRes, *CountDLabel;
    ShapeLamp* DepthShape;
    // Verify page
    CheckChart* Chart1;
    QTableWidget* VeryGridNeg;
    QTableWidget* WBEGRID;
    QLabel* WBECountLabel;
    QPushButton* SaveLUTbtn;
    QPushButton* SaveWBELUTbtn;
    QCheckBox* SaveAllLut;
    QCheckBox* SaveAllWBE;
    // Report page
    ReportViewer* ReportWebBrowser;
};

}  // namespace qp
