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
    // A save dialog that also tells which of the filters the operator left chosen (an index
    // into options.filters), for a name typed without extension.
    virtual QString saveFileNameAndFilter(const FileDialogOptions& options, int* chosenFilter) {
        if (chosenFilter) *chosenFilter = options.selectedFilter;
        return saveFileName(options);
    }

    // The comment window before a report: `text` comes preset and goes back as edited; true
    // when confirmed with OK (closing the window otherwise leaves `text` as it was).
    virtual bool comment(QString& text) { return true; }
    // Shows a written document in the system's viewer (the roll statistics report).
    virtual void openDocument(const QString& path) {}
    // The question before a device file is overwritten (caption "Save?", YES / NO).
    virtual bool overwriteQuestion(const QString& text) {
        return question(text, QStringLiteral("Save?"));
    }
    // Connect: the index of the chosen device configuration among `names`, -1 for none.
    virtual int chooseDevice(const QStringList& names, const QString& caption) { return -1; }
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
    QString saveFileNameAndFilter(const FileDialogOptions& options, int* chosenFilter) override {
        if (chosenFilter)
            *chosenFilter =
                saveFilters.isEmpty() ? options.selectedFilter : saveFilters.takeFirst();
        return saveFileName(options);
    }
    bool comment(QString& text) override {
        comments.append(text);
        if (commentAnswer.isNull()) return commentOk;
        if (commentOk) text = commentAnswer;
        return commentOk;
    }
    int chooseDevice(const QStringList& names, const QString& caption) override {
        deviceLists.append(names);
        return deviceChoice;
    }
    void openDocument(const QString& path) override { openedDocuments.append(path); }

    QStringList messages;
    QStringList captions;
    QStringList questions;
    bool answerYes = false;
    QStringList openNames;
    QStringList saveNames;
    QList<int> saveFilters;  // the filter each save dialog is left on (default: the preset)
    FileDialogOptions lastOpen;
    FileDialogOptions lastSave;
    QStringList comments;   // the preset texts the comment window was shown with
    QString commentAnswer;  // typed over the preset when not null
    bool commentOk = true;
    QList<QStringList> deviceLists;  // the names each device choice offered
    QStringList openedDocuments;
    int deviceChoice = -1;
};

}  // namespace qp
