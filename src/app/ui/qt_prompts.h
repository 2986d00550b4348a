#pragma once
// The session's prompts as real dialogs of the main window.

#include "app/user_prompts.h"

class QWidget;

namespace qp {

class QtPrompts : public UserPrompts {
  public:
    explicit QtPrompts(QWidget* parent) : parent_(parent) {}
    void message(const QString& text, const QString& caption = QString()) override;
    bool question(const QString& text, const QString& caption = QString()) override;
    QString openFileName(const FileDialogOptions& options) override;
    QString saveFileName(const FileDialogOptions& options) override;

  private:
    QWidget* parent_;
};

}  // namespace qp
