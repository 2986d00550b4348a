#include "app/ui/qt_prompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace qp {

namespace {

QString fileDialog(QWidget* parent, const FileDialogOptions& o, QFileDialog::AcceptMode mode) {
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
        const int open = f.lastIndexOf(QLatin1String("(*."));
        const int close = f.indexOf(QLatin1Char(')'), open);
        if (open >= 0 && close > open + 3) {
            const QString ext = f.mid(open + 3, close - open - 3).section(QLatin1Char(' '), 0, 0);
            dlg.setDefaultSuffix(ext == QLatin1String("*") ? o.defaultSuffix : ext);
        }
    });
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().first();
}

}  // namespace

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

}  // namespace qp
