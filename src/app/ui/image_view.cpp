#include "app/ui/image_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace qp {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void ImageView::setPicture(const QImage& picture) {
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
        f.setPointSizeF(f.pointSizeF() * 1.4);
        p.setFont(f);
        const QRect box =
            p.fontMetrics()
                .boundingRect(QRect(0, 0, 900, 400), Qt::AlignCenter | Qt::TextWordWrap, hint_)
                .adjusted(-24, -16, 24, 16);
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

void ImageView::mouseMoveEvent(QMouseEvent* e) {
    emit mouseMovedTo(e->position().toPoint());
}

void ImageView::leaveEvent(QEvent*) {
    emit mouseLeft();
}

}  // namespace qp
