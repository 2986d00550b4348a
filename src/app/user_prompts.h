#pragma once
// Message boxes, questions and file dialogs the engine asks for. The main window answers them
// with real dialogs; tests script the answers; the command line never blocks.

#include <QString>
#include <QStringList>

namespace qp {

struct FileDialogOptions {
    QString title;
    QString startDir;       // relative to the current directory unless absolute
    QString defaultSuffix;  // without the dot, appended when the user types no extension
    QStringList filters;    // Qt filter texts, e.g. "QUALIPROF Image File (*.QPI)"
    int selectedFilter = 0;
};

class UserPrompts {
  public:
    virtual ~UserPrompts() = default;
    // A modal message with one OK button.
    virtual void message(const QString& text, const QString& caption = QString()) = 0;
    // A Yes/No question; true for Yes.
    virtual bool question(const QString& text, const QString& caption = QString()) = 0;
    // The chosen file name, or an empty text when the dialog was cancelled.
    virtual QString openFileName(const FileDialogOptions& options) = 0;
    virtual QString saveFileName(const FileDialogOptions& options) = 0;
};

// Answers without showing anything: keeps the messages, answers questions with a preset
// answer and file dialogs with queued names (empty = cancelled). Used by the command line and
// by tests.
class SilentPrompts : public UserPrompts {
  public:
    void message(const QString& text, const QString& caption = QString()) override {
        messages.append(text);
        captions.append(caption);
    }
    bool question(const QString& text, const QString& caption = QString()) override {
        questions.append(text);
        return answerYes;
    }
    QString openFileName(const FileDialogOptions& options) override {
        lastOpen = options;
        return openNames.isEmpty() ? QString() : openNames.takeFirst();
    }
    QString saveFileName(const FileDialogOptions& options) override {
        lastSave = options;
        return saveNames.isEmpty() ? QString() : saveNames.takeFirst();
    }

    QStringList messages;
    QStringList captions;
    QStringList questions;
    bool answerYes = false;
    QStringList openNames;
    QStringList saveNames;
    FileDialogOptions lastOpen;
    FileDialogOptions lastSave;
};

}  // namespace qp
