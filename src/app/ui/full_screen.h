#pragma once
// The full-screen view TFrmFullScreen: the analysis image without border on the whole screen,
// scaled with its proportions kept; the exit button at the top left or Escape closes it.

#include <QDialog>
#include <QImage>

class QToolButton;

namespace qp {

class TFrmFullScreen : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmFullScreen(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return image_; }
    // Where the image is drawn in the window.
    QRect imageRect() const;

    QToolButton* ExitBtn = nullptr;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    QImage image_;
};

}  // namespace qp
