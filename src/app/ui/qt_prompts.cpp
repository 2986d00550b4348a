/*
 * Implements UserPrompts with Qt dialogs parented to the given widget. Messages and questions use
 * QMessageBox, with the application name when no caption is given. The file prompts share one
 * configured QFileDialog. The comment, overwrite and device prompts reuse the three windows made
 * once in the constructor. Cancel yields an empty string, false or -1.
 */
#include "app/ui/qt_prompts.h"

#include <QDesktopServices>
#include <QUrl>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>

#include "app/ui/prompt_windows.h"

namespace qp {

namespace {

// Open mode accepts only an existing file, and save mode accepts any name. An empty startDir means
// the current directory. A selectedFilter outside the list is ignored.
QString fileDialog(QWidget* parent, const FileDialogOptions& o, QFileDialog::AcceptMode mode,
                   int* chosenFilter = nullptr) {
    QFileDialog dlg(parent, o.title);
    dlg.setAcceptMode(mode);
    dlg.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                    : QFileDialog::AnyFile);
    dlg.setDirectory(QDir::current().absoluteFilePath(o.startDir.isEmpty() ? "." : o.startDir));
    dlg.setNameFilters(o.filters);
    if (o.selectedFilter >= 0 && o.selectedFilter < o.filters.size())
        dlg.selectNameFilter(o.filters[o.selectedFilter]);
    dlg.setDefaultSuffix(o.defaultSuffix);
    // The suffix follows the chosen file type, as the operator expects from the list.
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg, &o](const QString& f) {
        // For "Text (*.txt *.csv)", the text between "(*." and ")" is "txt *.csv", and its first
        // word gives the suffix "txt". "All (*.*)" yields "*", which falls back to defaultSuffix.
        // A filter without "(*." leaves the suffix as it was.
        const int open = f.lastIndexOf(QLatin1String("(*."));
        const int close = f.indexOf(QLatin1Char(')'), open);
        if (open >= 0 && close > open + 3) {
            const QString ext = f.mid(open + 3, close - open - 3).section(QLatin1Char(' '), 0, 0);
            dlg.setDefaultSuffix(ext == QLatin1String("*") ? o.defaultSuffix : ext);
        }
    });
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    // chosenFilter is written only on acceptance. It is -1 if the chosen filter is not in the
    // list.
    if (chosenFilter) *chosenFilter = int(o.filters.indexOf(dlg.selectedNameFilter()));
    return dlg.selectedFiles().first();
}

}  // namespace

QtPrompts::QtPrompts(QWidget* parent)
    : FrmComment(new TFrmComment(parent)),
      SaveQuestionFrm(new TSaveQuestionFrm(parent)),
      FrmConnect(new TFrmConnect(parent)),
      parent_(parent) {}

// With a parent, Qt frees the windows along with it; without one, they are deleted here.
QtPrompts::~QtPrompts() {
    // Windows without a parent are ours to free.
    if (!parent_) {
        delete FrmComment;
        delete SaveQuestionFrm;
        delete FrmConnect;
    }
}

void QtPrompts::message(const QString& text, const QString& caption) {
    QMessageBox::warning(parent_, caption.isEmpty() ? QApplication::applicationName() : caption,
                         text, QMessageBox::Ok);
}

bool QtPrompts::question(const QString& text, const QString& caption) {
    return QMessageBox::question(parent_,
                                 caption.isEmpty() ? QApplication::applicationName() : caption,
                                 text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString QtPrompts::openFileName(const FileDialogOptions& options) {
    return fileDialog(parent_, options, QFileDialog::AcceptOpen);
}

QString QtPrompts::saveFileName(const FileDialogOptions& options) {
    return fileDialog(parent_, options, QFileDialog::AcceptSave);
}

QString QtPrompts::saveFileNameAndFilter(const FileDialogOptions& options, int* chosenFilter) {
    return fileDialog(parent_, options, QFileDialog::AcceptSave, chosenFilter);
}

bool QtPrompts::comment(QString& text) {
    FrmComment->SetLanguage();
    FrmComment->Edit1->setText(text);
    // The edit is prefilled with the caller's text, and the text is written back only on OK.
    if (FrmComment->exec() != QDialog::Accepted) return false;
    text = FrmComment->Edit1->text();
    return true;
}

void QtPrompts::openDocument(const QString& path) {
    // Whether the desktop could open the file is not reported.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtPrompts::overwriteQuestion(const QString& text) {
    SaveQuestionFrm->Label1->setText(text);
    return SaveQuestionFrm->exec() == QDialog::Accepted;
}

int QtPrompts::chooseDevice(const QStringList& names, const QString& caption) {
    FrmConnect->setWindowTitle(caption);
    FrmConnect->FileList->clear();
    FrmConnect->FileList->addItems(names);
    if (FrmConnect->exec() != QDialog::Accepted) return -1;
    // OK without a chosen name counts as cancel.
    const QList<QListWidgetItem*> chosen = FrmConnect->FileList->selectedItems();
    // The row is an index into names, since the list was filled in that order.
    return chosen.isEmpty() ? -1 : FrmConnect->FileList->row(chosen.first());
}

}  // namespace qp
