#pragma once
// Language strings: every line of a language file, found by position after a section line.
// A section is the first line equal to its name (ignoring case); text k of the section is the
// k-th line after it. Messages are the lines after "MESSAGES", with "#" meaning a line break.

#include <QString>
#include <QStringList>

namespace qp {

class LanguageTable {
  public:
    // Reads every line of the file (UTF-8/UTF-16 with a byte-order mark, else Windows-1252;
    // CR LF or LF). False when the file cannot be read; the table is then unchanged.
    bool loadFile(const QString& path);
    void setLines(QStringList lines) { lines_ = std::move(lines); }
    const QStringList& lines() const { return lines_; }
    void clear() { lines_.clear(); }

    // 0-based line number of the first line equal to s ignoring case; -1 when none.
    int IndexOf(const QString& s) const;
    // Line j; "<j> not found" when j lies outside the file.
    QString GetLanguageString(int j) const;
    // The j-th line after "MESSAGES" with "#" turned into a line break; "<j> not found" when
    // there is no such section or line.
    QString GetMessageString(int j) const;

  private:
    QStringList lines_;
};

// The program's language strings (langStrings), alive for the whole run.
LanguageTable& langStrings();

// The folder "LANGUAGE" beside the program (matched without regard to case), and the file of a
// language in it. The settings window lists its choices from the same folder.
QString LanguageDir();
QString LanguageFilePath(const QString& alang);
// The language names (file names without ".txt", any case) found in LanguageDir().
QStringList AvailableLanguages();

// Whether a language name from the configuration is a plain file name for the language folder
// (no folder part, no drive, no control characters), the only kind that is ever looked up.
bool IsPlainLanguageName(const QString& alang);
// The language used when the configured name is not a plain name.
inline QString DefaultLanguage() {
    return QStringLiteral("English");
}

// Loads the language file of alang into langStrings(). When the file does not exist, returns
// false and sets `error` to the message the program shows before it ends with exit code 1.
bool LoadLanguage(const QString& alang, QString* error = nullptr);
int IndexOf(const QString& s);
QString GetLanguageString(int j);
QString GetMessageString(int j);
// GetLanguageString(IndexOf(section) + k): text k of a section.
QString LanguageText(const QString& section, int k);

}  // namespace qp
