/*
 * Shows one image on a modal, borderless top-level window filled with black, with the image scaled
 * to fit and its proportions kept. setImage stores the image and schedules a repaint, paintEvent
 * draws it into imageRect, and the exit button or Escape rejects the dialog.
 */
#include "app/ui/full_screen.h"

#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

#include "core/language.h"
#include "core/language_texts.h"

namespace qp {

TFrmFullScreen::TFrmFullScreen(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName("FrmFullScreen");
    setWindowTitle(QStringLiteral("QUALIPROF"));
    setModal(true);
    ExitBtn = new QToolButton(this);
    ExitBtn->setObjectName("ExitBtn");
    ExitBtn->setText(QStringLiteral("\u2715"));
    ExitBtn->setToolTip(LanguageText(txt::FullScreenClose));
    ExitBtn->setFixedSize(28, 28);
    ExitBtn->move(4, 4);
    ExitBtn->setAutoRaise(true);
    ExitBtn->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; background: rgba(60,60,60,160); border-radius: 4px; }"
        "QToolButton:hover { background: rgba(200,40,40,200); }"));
    connect(ExitBtn, &QToolButton::clicked, this, &QDialog::reject);
}

void TFrmFullScreen::setImage(const QImage& image) {
    image_ = image;
    update();
}

QRect TFrmFullScreen::imageRect() const {
    // An empty image gives an empty rectangle, so paintEvent draws nothing over the black.
    if (image_.isNull()) return {};
    QSize s = image_.size();
    // Example: a 1600x1200 image in a 1920x1080 window scales to 1440x1080 and is placed at x 240,
    // y 0.
    s.scale(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
}

void TFrmFullScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!image_.isNull()) p.drawImage(imageRect(), image_);
}

// Escape rejects the dialog here; every other key goes on to QDialog's own handling.
void TFrmFullScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace qp
