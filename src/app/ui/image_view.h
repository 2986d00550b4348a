#pragma once
// The analysed image AnalyseImg at full size: the picture of the session, the mouse position
// in image pixels, and a hint drawn over the picture while there is nothing to show.

#include <QImage>
#include <QWidget>

namespace qp {

class ImageView : public QWidget {
    Q_OBJECT
  public:
    explicit ImageView(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    // Shown centred over the picture; empty hides it.
    void setHint(const QString& hint);
    QSize sizeHint() const override;

  signals:
    void mouseMovedTo(QPoint imagePos);
    void mouseLeft();

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;

  private:
    QImage picture_;
    QString hint_;
};

}  // namespace qp
