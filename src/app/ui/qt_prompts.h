#pragma once
// The session's prompts as real dialogs of the main window.

#include "app/user_prompts.h"

class QWidget;

namespace qp {

class TFrmComment;
class TSaveQuestionFrm;
class TFrmConnect;

class QtPrompts : public UserPrompts {
  public:
    explicit QtPrompts(QWidget* parent);
    ~QtPrompts() override;
    void message(const QString& text, const QString& caption = QString()) override;
    bool question(const QString& text, const QString& caption = QString()) override;
    QString openFileName(const FileDialogOptions& options) override;
    QString saveFileName(const FileDialogOptions& options) override;
    QString saveFileNameAndFilter(const FileDialogOptions& options, int* chosenFilter) override;
    bool comment(QString& text) override;
    void openDocument(const QString& path) override;
    bool overwriteQuestion(const QString& text) override;
    int chooseDevice(const QStringList& names, const QString& caption) override;

    // The windows, created with the prompts and living as long as their parent.
    TFrmComment* FrmComment = nullptr;
    TSaveQuestionFrm* SaveQuestionFrm = nullptr;
    TFrmConnect* FrmConnect = nullptr;

  private:
    QWidget* parent_;
};

}  // namespace qp
