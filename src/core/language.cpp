#include "core/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/textfile.h"

namespace qp {

bool LanguageTable::loadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString text = decodeText(f.readAll());
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line end does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    lines_ = std::move(lines);
    return true;
}

int LanguageTable::IndexOf(const QString& s) const {
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].compare(s, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString LanguageTable::GetLanguageString(int j) const {
    if (j < 0 || j >= lines_.size()) return QString::number(j) + QStringLiteral(" not found");
    return lines_[j];
}

QString LanguageTable::GetMessageString(int j) const {
    const int i = IndexOf(QStringLiteral("MESSAGES"));
    if (i < 0 || j < 1 || i + j >= lines_.size())
        return QString::number(j) + QStringLiteral(" not found");
    QString s = lines_[i + j];
    s.replace(QLatin1Char('#'), QLatin1Char('\n'));
    return s;
}

LanguageTable& langStrings() {
    static LanguageTable table;
    return table;
}

QString LanguageDir() {
    const QString appDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return findCaseInsensitive(appDir, QStringLiteral("LANGUAGE"));
}

QString LanguageFilePath(const QString& alang) {
    return findCaseInsensitive(LanguageDir(), alang + QStringLiteral(".txt"));
}

QStringList AvailableLanguages() {
    QStringList names;
    const QFileInfoList files =
        QDir(LanguageDir())
            .entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : files)
        if (fi.suffix().compare(QStringLiteral("txt"), Qt::CaseInsensitive) == 0)
            names.append(fi.completeBaseName());
    return names;
}

bool IsPlainLanguageName(const QString& alang) {
    if (alang.isEmpty() || alang == QStringLiteral(".") || alang == QStringLiteral(".."))
        return false;
    for (const QChar c : alang)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control)
            return false;
    return true;
}

bool LoadLanguage(const QString& alang, QString* error) {
    // A language name is a file name in the language folder, never a path elsewhere.
    if (!IsPlainLanguageName(alang)) {
        if (error)
            *error =
                QStringLiteral("The language \"%1\" is not a name of a language file.").arg(alang);
        return false;
    }
    const QString path = LanguageFilePath(alang);
    if (!QFileInfo(path).isFile() || !langStrings().loadFile(path)) {
        if (error)
            *error = QStringLiteral("Language file ") + QDir::toNativeSeparators(path) +
                     QStringLiteral(" not found!");
        return false;
    }
    return true;
}

int IndexOf(const QString& s) {
    return langStrings().IndexOf(s);
}
QString GetLanguageString(int j) {
    return langStrings().GetLanguageString(j);
}
QString GetMessageString(int j) {
    return langStrings().GetMessageString(j);
}
QString LanguageText(const QString& section, int k) {
    return GetLanguageString(IndexOf(section) + k);
}

}  // namespace qp
