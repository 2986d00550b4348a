/*
 * A resizable dialog that shows an image at its own size inside a scroll area anchored at the top
 * left, with an OK button that accepts it.
 */
#include "app/ui/scan_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/language.h"
#include "core/language_texts.h"

namespace qp {

TFrmScanView::TFrmScanView(QWidget* parent) : QDialog(parent) {
    setObjectName("FrmScanView");
    auto* v = new QVBoxLayout(this);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName("ScrollBox");
    Image1 = new QLabel(ScrollBox);
    Image1->setObjectName("Image1");
    ScrollBox->setWidget(Image1);
    ScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    v->addWidget(ScrollBox, 1);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    OKBtn = new QPushButton(this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(OKBtn);
    v->addLayout(row);
    resize(1200, 720);
    SetLanguage();
}

void TFrmScanView::SetLanguage() {
    setWindowTitle(LanguageText(txt::ScanViewTitle));
    // The OK text is fixed and not taken from the language.
    OKBtn->setText(QStringLiteral("OK"));
}

void TFrmScanView::setImage(const QImage& image) {
    Image1->setPixmap(QPixmap::fromImage(image));
    // adjustSize makes the label as large as the pixmap, so the scroll area offers scroll bars
    // when the image is larger than the view.
    Image1->adjustSize();
}

}  // namespace qp
