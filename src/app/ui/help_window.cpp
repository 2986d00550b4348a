/*
 * Shows a PDF in a window of its own, where a stacked widget switches between the PDF view and a
 * label saying why no document is shown. Navigate records the path, closes the previous document,
 * checks and loads the file, and picks the page to show. It keeps the reason in notFound_, so
 * SetLanguage can rebuild the label and the title from the stored path and reason without loading
 * the file again.
 */
#include "app/ui/help_window.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/language.h"
#include "core/language_texts.h"

namespace qp {

TFrmHelp::TFrmHelp(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("FrmHelp");
    setWindowTitle(LanguageText(txt::HelpCaption));
    resize(900, 700);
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
    // The previous document is closed first, so a failed load leaves no old pages behind the
    // message page.
    doc_->close();
    // A missing path or a directory gets the not-found text; a file that exists but fails to load
    // gets the not-opened text.
    if (!QFileInfo(path).isFile()) {
        notFound_ = txt::DocumentNotFound;
        stack_->setCurrentWidget(NotFound);
        SetLanguage();
        return false;
    }
    if (doc_->load(path) != QPdfDocument::Error::None) {
        notFound_ = txt::DocumentNotOpened;
        stack_->setCurrentWidget(NotFound);
        SetLanguage();
        return false;
    }
    // The cleared reason has no section, which SetLanguage reads as "a document is shown".
    notFound_ = {};
    stack_->setCurrentWidget(Viewer);
    SetLanguage();
    return true;
}

void TFrmHelp::SetLanguage() {
    if (notFound_.section)
        NotFound->setText(MessageText(notFound_).arg(QDir::toNativeSeparators(file_)));
    // The plain caption shows while no file was navigated or the last one failed; otherwise the
    // file name without its last extension, e.g. "C:/help/manual.pdf" gives "manual".
    setWindowTitle(
        file_.isEmpty() || notFound_.section
            ? LanguageText(txt::HelpCaption)
            : LanguageText(txt::HelpCaptionFile).arg(QFileInfo(file_).completeBaseName()));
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
