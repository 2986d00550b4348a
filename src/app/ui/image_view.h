#pragma once
// The analysed image AnalyseImg at full size: the picture of the session, the mouse and keys in
// image pixels, and a hint drawn over the picture while there is nothing to show. While a button
// is held the view keeps the mouse; leaving and re-entering the picture are still reported.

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
    // Moves inside the picture only.
    void mouseMovedTo(QPoint imagePos, Qt::MouseButtons buttons);
    void mousePressed(QPoint imagePos, Qt::MouseButton button, Qt::MouseButtons buttons);
    void mouseReleased(QPoint imagePos, Qt::MouseButton button, Qt::MouseButtons buttons);
    void mouseEntered();
    void mouseLeft();
    void keyPressed(int key);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void setInside(bool inside);
    QImage picture_;
    QString hint_;
    bool inside_ = false;
};

}  // namespace qp
