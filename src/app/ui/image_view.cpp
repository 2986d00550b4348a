/*
 * Shows the analysis picture one-to-one over black, with an optional hint box, and turns mouse and
 * key events into signals in picture pixels. setInside keeps a single inside flag and emits
 * mouseEntered or mouseLeft only when it changes. The move, press, release, enter and leave
 * handlers all report through it, so no transition is reported twice.
 */
#include "app/ui/image_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace qp {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // The paint handler fills the whole rectangle black itself, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    // A press in the picture takes the keys, so Space reaches the measuring line.
    setFocusPolicy(Qt::ClickFocus);
}

void ImageView::setPicture(const QImage& picture) {
    // Only a change of size resizes the widget; a new picture of the same size is just repainted.
    // A null picture falls back to 1280 by 830 pixels, the same as sizeHint.
    const bool resize = picture.size() != picture_.size();
    picture_ = picture;
    if (resize) {
        setFixedSize(picture_.isNull() ? QSize(1280, 830) : picture_.size());
        updateGeometry();
    }
    update();
}

void ImageView::setHint(const QString& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    update();
}

QSize ImageView::sizeHint() const {
    return picture_.isNull() ? QSize(1280, 830) : picture_.size();
}

void ImageView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!picture_.isNull()) p.drawImage(0, 0, picture_);
    if (!hint_.isEmpty()) {
        QFont f = font();
        // The hint uses the widget's font at 1.4 times its point size.
        f.setPointSizeF(f.pointSizeF() * 1.4);
        p.setFont(f);
        // The text is measured wrapped inside 900 by 400 pixels, then padded by 24 pixels left and
        // right and 16 top and bottom.
        const QRect box =
            p.fontMetrics()
                .boundingRect(QRect(0, 0, 900, 400), Qt::AlignCenter | Qt::TextWordWrap, hint_)
                .adjusted(-24, -16, 24, 16);
        // The box is centred on the part the scroll area shows, so it stays in view on a large
        // picture; with nothing visible the whole widget is used.
        QRect visible = visibleRegion().boundingRect();
        if (visible.isEmpty()) visible = rect();
        const QRect r(visible.center() - box.center(), box.size());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(90, 110, 130));
        p.setBrush(QColor(20, 28, 36, 220));
        p.drawRoundedRect(r, 8, 8);
        p.setPen(QColor(200, 214, 226));
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, hint_);
    }
}

void ImageView::setInside(bool inside) {
    if (inside == inside_) return;
    inside_ = inside;
    if (inside)
        emit mouseEntered();
    else
        emit mouseLeft();
}

void ImageView::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // While a button is held the moves keep coming outside the picture: they count as leaving.
    const bool inside = rect().contains(p);
    setInside(inside);
    if (inside) emit mouseMovedTo(p, e->buttons());
}

void ImageView::mousePressEvent(QMouseEvent* e) {
    // A press counts as entering even when no enter event came before it.
    setInside(true);
    emit mousePressed(e->position().toPoint(), e->button(), e->buttons());
}

void ImageView::mouseReleaseEvent(QMouseEvent* e) {
    emit mouseReleased(e->position().toPoint(), e->button(), e->buttons());
    // The inside state is taken from the release point after the signal, so releasing a held drag
    // outside the picture reports leaving.
    setInside(rect().contains(e->position().toPoint()));
}

void ImageView::enterEvent(QEnterEvent*) {
    setInside(true);
}

void ImageView::leaveEvent(QEvent*) {
    setInside(false);
}

void ImageView::keyPressEvent(QKeyEvent* e) {
    // The key is reported before the base class handles it.
    emit keyPressed(e->key());
    QWidget::keyPressEvent(e);
}

}  // namespace qp
