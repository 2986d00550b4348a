// The report buttons of the result pages and the "PDF-REPORT" page that shows what they write.

#include <QDateTime>
#include <QPushButton>
#include <QTabWidget>

#include "app/ui/main_window.h"
#include "reports/ui/report_viewer.h"

namespace qp {

void TFrmMain::connectReports() {
    const ResultPage pages[] = {ResultPage::Washboarding, ResultPage::SingleFace,
                                ResultPage::Creasing, ResultPage::CorrugatedRoll};
    for (const ResultPage page : pages)
        if (QPushButton* b = statRows[size_t(page)].pdf)
            connect(b, &QPushButton::clicked, this, [this, page] { ReportbtnClick(page); });
    connect(&session_, &MeasurementSession::reportCleared, PDFViewer,
            &ReportViewer::SetReportEmpty);
    connect(&session_, &MeasurementSession::reportShown, this, [this](const QString& path) {
        if (!PDFViewer->showFile(path))
            session_.prompts().message(
                tr("The report %1 was written but cannot be shown.").arg(path));
        ResultPages->setCurrentWidget(PDF);
    });
}

void TFrmMain::ReportbtnClick(ResultPage page) {
    // The time of the press names the file, however long the comment window stays open.
    const QDateTime pressed = QDateTime::currentDateTime();
    switch (page) {
        case ResultPage::Washboarding:
            session_.CreatePDF(0, pressed);
            break;
        case ResultPage::SingleFace:
            session_.CreatePDF(1, pressed);
            break;
        case ResultPage::Creasing:
            session_.CreatePDF(2, pressed);
            break;
        case ResultPage::CorrugatedRoll:
            session_.CreateRollPDFReportbtnClick(pressed);
            break;
        default:
            break;
    }
    syncView();
}

}  // namespace qp
