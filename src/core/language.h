#pragma once
// Language strings: every line of a language file, found by position after a section line.
// A section is the first line equal to its name (ignoring case); text k of the section is the
// k-th line after it. Messages are the lines after "MESSAGES", with "#" meaning a line break.
//
// The raw functions (IndexOf, GetLanguageString, GetMessageString) answer exactly what the file
// holds. Windows and messages read through LanguageText / MessageText instead, which fall back
// to the built-in English text wherever the loaded file has no usable text.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace qp {

// Text k of a section (the named texts are in core/language_texts.h).
struct LangText {
    const char* section;
    int k;
};

class LanguageTable {
  public:
    // Reads every line of the file (UTF-8/UTF-16 with a byte-order mark, BOM-less UTF-8 when the
    // bytes are valid UTF-8 with multi-byte characters, else Windows-1252; CR LF, LF or mixed).
    // False when the file cannot be read or is no language file (`error` says why); the table
    // is then unchanged.
    bool loadFile(const QString& path, QString* error = nullptr);
    // Decodes the bytes of a language file as loadFile does; false (with the reason) when they
    // are no language file.
    bool loadBytes(const QByteArray& bytes, QString* error = nullptr);
    void setLines(QStringList lines);
    const QStringList& lines() const { return lines_; }
    void clear() { setLines({}); }
    // How the last loaded file was encoded: "utf-8-bom", "utf-16le", "utf-16be", "utf-8",
    // "windows-1252".
    const QString& encoding() const { return encoding_; }

    // 0-based line number of the first line equal to s ignoring case; -1 when none.
    int IndexOf(const QString& s) const;
    // Line j; "<j> not found" when j lies outside the file.
    QString GetLanguageString(int j) const;
    // The j-th line after "MESSAGES" with "#" turned into a line break; "<j> not found" when
    // there is no such section or line.
    QString GetMessageString(int j) const;

    // The line of a section name (from the index built at load; any other name is searched).
    int sectionLine(const QString& section) const;
    // Known section names found again after their first line.
    const QStringList& duplicateSections() const { return duplicates_; }

  private:
    void buildIndex();

    QStringList lines_;
    QString encoding_ = QStringLiteral("utf-8");
    QHash<QString, int> sectionLines_;  // upper-case known name -> first line
    QStringList duplicates_;
};

// The program's language strings (langStrings), alive for the whole run.
LanguageTable& langStrings();
// The built-in English texts (the shipped English.txt, compiled into the program).
const LanguageTable& englishTexts();
// How many texts the program uses of a section: the texts of the built-in English file.
int sectionTextCount(const QString& section);

// Why text k of a section from `table` is not used (then the English text is), or
// LanguageProblem::None. The kinds are the `language` command's names.
enum class LanguageProblem { None, Missing, SectionLine, Empty, TooLong, Control, Placeholders };
LanguageProblem textProblem(const LanguageTable& table, const QString& section, int k);
const char* problemName(LanguageProblem p);

// The folder "LANGUAGE" beside the program (matched without regard to case), and the file of a
// language in it. The settings window lists its choices from the same folder.
QString LanguageDir();
QString LanguageFilePath(const QString& alang);
// The language names (file names without ".txt", any case) found in LanguageDir().
QStringList AvailableLanguages();

// Whether a language name from the configuration is a plain file name for the language folder
// (no folder part, no drive, no control characters), the only kind that is ever looked up.
bool IsPlainLanguageName(const QString& alang);
// The longest language name the configuration keeps; longer names are not offered.
inline constexpr int kMaxLanguageName = 14;
// The language used when the configured name is not a plain name.
inline QString DefaultLanguage() {
    return QStringLiteral("English");
}

// Loads the language file of alang into langStrings(). When the file does not exist, returns
// false and sets `error` to the message the program shows before it ends with exit code 1.
// A file that exists but is no language file also returns false, with `notLanguage` set; the
// loaded texts are then unchanged.
bool LoadLanguage(const QString& alang, QString* error = nullptr, bool* notLanguage = nullptr);
int IndexOf(const QString& s);
QString GetLanguageString(int j);
QString GetMessageString(int j);

// Text k of a section as windows show it: from the loaded file, else the built-in English text
// (section missing, line past the end, a section's name line, empty, over 1000 characters,
// control characters, or a placeholder %1... of the English text lacking).
QString LanguageText(const QString& section, int k);
QString LanguageText(LangText t);
// The built-in English text k of a section (empty when there is none).
QString EnglishText(const QString& section, int k);
// A message: MESSAGES k (or the text t) with every "#" turned into a line break.
QString MessageText(int k);
QString MessageText(LangText t);
// The locale code of the loaded language ("en", "de"), for Qt's own texts.
QString LanguageLocale();

}  // namespace qp
