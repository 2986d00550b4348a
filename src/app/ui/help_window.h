#pragma once
// The help window TFrmHelp: one embedded PDF viewer filling the window, shown beside the main
// window. A file that does not exist or cannot be read shows a page that says so.

#include <QWidget>

#include "core/language.h"

class QLabel;
class QPdfDocument;
class QPdfView;
class QStackedWidget;

namespace qp {

class TFrmHelp : public QWidget {
    Q_OBJECT
  public:
    explicit TFrmHelp(QWidget* parent = nullptr);
    // Shows the document at path; false when it could not be opened (the page says why).
    bool Navigate(const QString& path);
    // The texts of the loaded language; the document shown stays.
    void SetLanguage();
    QString currentFile() const { return file_; }
    bool showsDocument() const;
    int pageCount() const;

    QPdfView* Viewer = nullptr;
    QLabel* NotFound = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    QStackedWidget* stack_ = nullptr;
    QPdfDocument* doc_ = nullptr;
    QString file_;
    LangText notFound_{};  // why no document is shown
};

}  // namespace qp
