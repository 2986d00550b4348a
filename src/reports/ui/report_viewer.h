#pragma once
// The report viewer of the "PDF-REPORT" page and the calibration windows: a PDF shown whole,
// fitted to the width, every page one below the other, with its page count. The file is read
// into memory, so the viewer never holds it open.

#include <QByteArray>
#include <QWidget>

class QBuffer;
class QLabel;
class QPdfDocument;
class QPdfView;

namespace qp {

class ReportViewer : public QWidget {
    Q_OBJECT
  public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // Shows the file (an empty path clears the viewer); false (and the viewer cleared) when it
    // cannot be read or is no PDF. A new report always comes after SetReportEmpty.
    bool showFile(const QString& path);
    // SetReportEmpty: nothing shown.
    void SetReportEmpty();

    QString file() const { return file_; }
    int pageCount() const;
    QPdfView* view() const { return view_; }

  private:
    void updateInfo();

    QPdfView* view_ = nullptr;
    QPdfDocument* document_ = nullptr;
    QLabel* info_ = nullptr;
    QBuffer* buffer_ = nullptr;
    QByteArray bytes_;
    QString file_;
};

}  // namespace qp
