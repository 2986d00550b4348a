#include "reports/ui/report_viewer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

namespace qp {

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent) {
    setObjectName("ReportViewer");
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    info_ = new QLabel(this);
    info_->setObjectName("ReportInfo");
    l->addWidget(info_);
    document_ = new QPdfDocument(this);
    view_ = new QPdfView(this);
    view_->setDocument(document_);
    view_->setPageMode(QPdfView::PageMode::MultiPage);
    view_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    l->addWidget(view_, 1);
    updateInfo();
}

ReportViewer::~ReportViewer() {
    document_->close();
}

int ReportViewer::pageCount() const {
    return document_->status() == QPdfDocument::Status::Ready ? document_->pageCount() : 0;
}

void ReportViewer::SetReportEmpty() {
    document_->close();
    delete buffer_;
    buffer_ = nullptr;
    bytes_.clear();
    file_.clear();
    updateInfo();
}

bool ReportViewer::showFile(const QString& path) {
    // The windows show their state again on every change; the file shown stays loaded.
    if (!path.isEmpty() && path == file_) return true;
    SetReportEmpty();
    // No report yet: the windows ask for it with each frame, and opening an unnamed file makes
    // Qt print a warning every time.
    if (path.isEmpty()) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    bytes_ = f.readAll();
    f.close();
    buffer_ = new QBuffer(&bytes_, this);
    buffer_->open(QIODevice::ReadOnly);
    document_->load(buffer_);
    if (document_->status() == QPdfDocument::Status::Error ||
        document_->status() == QPdfDocument::Status::Null) {
        SetReportEmpty();
        return false;
    }
    file_ = path;
    updateInfo();
    return true;
}

void ReportViewer::updateInfo() {
    // Only a shown report has a line above it: the file and its number of pages.
    info_->setVisible(!file_.isEmpty());
    if (file_.isEmpty()) {
        info_->clear();
        return;
    }
    info_->setText(QStringLiteral("%1  \u2014  %2 \u00d7 A4")
                       .arg(QDir::toNativeSeparators(file_))
                       .arg(pageCount()));
}

}  // namespace qp
