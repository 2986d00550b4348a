#pragma once
// The debug scan view TFrmScanView: the crease extraction's filtered profile of the whole scan
// (an 8192 x 640 picture) in a scrolling area, closed with OK. Shown modally while debugging.

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;
class QScrollArea;

namespace qp {

class TFrmScanView : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmScanView(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    void SetLanguage();

    QScrollArea* ScrollBox = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* OKBtn = nullptr;
};

}  // namespace qp
