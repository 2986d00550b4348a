#include "app/ui/help_window.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qp {

TFrmHelp::TFrmHelp(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("FrmHelp");
    setWindowTitle(QStringLiteral("HELP"));
    resize(900, 960);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    doc_ = new QPdfDocument(this);
    Viewer = new QPdfView(stack_);
    Viewer->setObjectName("Viewer");
    Viewer->setDocument(doc_);
    Viewer->setPageMode(QPdfView::PageMode::MultiPage);
    Viewer->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    NotFound = new QLabel(stack_);
    NotFound->setObjectName("NotFound");
    NotFound->setAlignment(Qt::AlignCenter);
    NotFound->setWordWrap(true);
    NotFound->setTextInteractionFlags(Qt::TextSelectableByMouse);
    NotFound->setMargin(24);
    stack_->addWidget(Viewer);
    stack_->addWidget(NotFound);
    col->addWidget(stack_);
}

bool TFrmHelp::Navigate(const QString& path) {
    file_ = path;
    doc_->close();
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile()) {
        NotFound->setText(tr("The document was not found:\n%1").arg(shown));
        stack_->setCurrentWidget(NotFound);
        setWindowTitle(QStringLiteral("HELP"));
        return false;
    }
    if (doc_->load(path) != QPdfDocument::Error::None) {
        NotFound->setText(tr("The document could not be opened:\n%1").arg(shown));
        stack_->setCurrentWidget(NotFound);
        setWindowTitle(QStringLiteral("HELP"));
        return false;
    }
    stack_->setCurrentWidget(Viewer);
    setWindowTitle(QStringLiteral("HELP - %1").arg(QFileInfo(path).completeBaseName()));
    return true;
}

bool TFrmHelp::showsDocument() const {
    return stack_->currentWidget() == Viewer;
}

int TFrmHelp::pageCount() const {
    return doc_->pageCount();
}

void TFrmHelp::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace qp
