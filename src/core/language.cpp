/*
 * Turns the bytes of a language file into a table of lines and indexes the first line of each
 * known section name, so that text k of a section is the line k after it. Bytes are decoded by
 * byte-order mark, or else as UTF-8 or Windows-1252. loadBytes builds a separate table and copies
 * it over only when the file holds a shared section, so a refused file never disturbs the loaded
 * one. Two tables live for the whole run: langStrings, filled by LoadLanguage, and englishTexts,
 * read from the program's resources on first use. LanguageText checks each loaded text with
 * textProblem and takes the English one whenever a check fails.
 */
#include "core/language.h"
#include "core/language_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include "core/textfile.h"

namespace qp {

namespace {

// Larger files are no language file (the shipped ones are a few kilobytes).
constexpr qint64 kMaxLanguageFileBytes = 16 * 1024 * 1024;
// textProblem reports a text longer than this many characters as TooLong, and LanguageText then
// shows the English text instead.
constexpr int kMaxTextLength = 1000;

// Bytes of an incomplete UTF-8 character at the end (a file cut inside a character).
int incompleteUtf8Tail(const QByteArray& b) {
    // Walks back over at most three continuation bytes to the last lead byte, then compares how
    // many bytes it announces with how many are present. Example: a body ending E2 82 finds 0x82
    // at back 1 and lead E2 at back 2; E2 needs 3 > 2, so 2 is returned and the half character is
    // chopped. A complete E2 82 AC gives need 3 = back 3, so 0 is returned.
    const int n = int(b.size());
    for (int back = 1; back <= 3 && back <= n; ++back) {
        const auto c = static_cast<unsigned char>(b[n - back]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        // Lead bytes from 0xF0 announce four bytes, from 0xE0 three, from 0xC0 two; anything lower
        // stands alone, so an ASCII last byte returns 0.
        const int need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return need > back ? back : 0;
    }
    // An empty array, or three continuation bytes with no lead byte before them, leaves nothing to
    // chop.
    return 0;
}

// True when any byte is 0x80 or above. A BOM-less file of plain ASCII decodes as UTF-8 without
// error, yet because of this check loadBytes labels it windows-1252, which reads ASCII the same
// way.
bool hasHighBytes(const QByteArray& b) {
    for (const char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

// Skips the two byte-order-mark bytes and decodes the rest in one stateless pass, with the byte
// order the caller found in the mark.
QString decodeUtf16(const QByteArray& bytes, QStringDecoder::Encoding e) {
    // A file cut inside a character loses that character only.
    QByteArray body = bytes.mid(2);
    if (body.size() % 2) body.chop(1);
    QStringDecoder dec(e, QStringDecoder::Flag::Stateless);
    return dec.decode(body);
}

// Makes an exact comparison with the entries of kLanguageSections. Callers pass the upper-cased
// line, and that is what makes section matching ignore case.
bool isKnownSection(const QString& upper) {
    for (const char* s : kLanguageSections)
        if (upper == QLatin1String(s)) return true;
    return false;
}

// Returns 11 for the shipped list (FRMSETTINGS, QPSIMULATOR). A longer line cannot be a section
// line, so buildIndex, sectionTextCount and textProblem skip it without upper-casing it.
int longestSectionName() {
    int n = 0;
    for (const char* s : kLanguageSections)
        n = std::max(n, int(qstrlen(s)));
    return n;
}

QStringList placeholdersOf(const QString& s) {
    // Matches each "%" followed by one or more digits, in order of appearance: "Height %1 of %12"
    // gives ["%1", "%12"], while a lone "%" or "%%" gives nothing.
    static const QRegularExpression re(QStringLiteral("%\\d+"));
    QStringList out;
    for (auto it = re.globalMatch(s); it.hasNext();)
        out << it.next().captured();
    return out;
}

}  // namespace

// All work goes into the local probe table, and *this is replaced only at the end, so every
// refusal leaves the loaded texts as they were.
bool LanguageTable::loadBytes(const QByteArray& bytes, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // The size is checked here as well because loadBytes can be given bytes that did not come
    // through loadFile's limited read.
    if (bytes.size() > kMaxLanguageFileBytes) return fail(LanguageText(txt::LanguageTooLarge));
    QString text;
    QString encoding;
    // The three mark bytes are dropped before decoding, so they do not become a character at the
    // start of the first line.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QByteArray body = bytes.mid(3);
        body.chop(incompleteUtf8Tail(body));
        text = QString::fromUtf8(body);
        encoding = QStringLiteral("utf-8-bom");
    } else if (bytes.startsWith("\xFF\xFE")) {
        text = decodeUtf16(bytes, QStringDecoder::Utf16LE);
        encoding = QStringLiteral("utf-16le");
    } else if (bytes.startsWith("\xFE\xFF")) {
        text = decodeUtf16(bytes, QStringDecoder::Utf16BE);
        encoding = QStringLiteral("utf-16be");
    } else {
        // Only BOM-less files are refused for NUL bytes. UTF-16 text has a NUL in every ASCII
        // character, so this check cannot come before the byte-order-mark branches.
        if (bytes.contains('\0')) return fail(LanguageText(txt::LanguageNulBytes));
        QByteArray body = bytes;
        body.chop(incompleteUtf8Tail(body));
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString asUtf8 = utf8.decode(body);
        // UTF-8 is chosen only when the bytes have a high byte and decode without error. An
        // invalid sequence, such as a lone 0xE9 between ASCII letters, sends the whole file to
        // decodeAnsi, which gets the uncut bytes.
        if (hasHighBytes(body) && !utf8.hasError()) {
            text = std::move(asUtf8);
            encoding = QStringLiteral("utf-8");
        } else {
            text = decodeAnsi(bytes);
            encoding = QStringLiteral("windows-1252");
        }
    }
    // Splitting on LF and chopping one CR per line accepts CR LF, LF and mixed endings: "A\r\nB\n"
    // gives ["A\r", "B", ""], then ["A", "B"]. A lone CR inside a line stays in the text.
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line end does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);

    LanguageTable probe;
    probe.setLines(std::move(lines));
    bool any = false;
    // Only the first kSharedLanguageSections names count, so a file whose only section is QPMAIN
    // is refused as having no sections.
    for (int i = 0; i < kSharedLanguageSections && !any; ++i)
        any = probe.sectionLine(QLatin1String(kLanguageSections[i])) >= 0;
    if (!any) return fail(LanguageText(txt::LanguageNoSections));
    *this = std::move(probe);
    // encoding_ is set after the move because probe still holds the default "utf-8".
    encoding_ = encoding;
    return true;
}

bool LanguageTable::loadFile(const QString& path, QString* error) {
    if (QFileInfo(path).isDir()) {
        if (error) *error = LanguageText(txt::LanguageIsFolder);
        return false;
    }
    QByteArray bytes;
    bool tooLarge = false;
    // When the read reports the file as over the limit, its reason is replaced by the language
    // message; other read failures keep the reason the read gave.
    if (!readRegularFile(path, kMaxLanguageFileBytes, bytes, error, &tooLarge)) {
        if (tooLarge && error) *error = LanguageText(txt::LanguageTooLarge);
        return false;
    }
    return loadBytes(bytes, error);
}

void LanguageTable::setLines(QStringList lines) {
    // Every change of lines_ goes through here, so the section index never describes older lines.
    lines_ = std::move(lines);
    buildIndex();
}

void LanguageTable::buildIndex() {
    // A line counts as a section line only when the whole line equals a known name after
    // upper-casing: "mainmenu" is one, but " MAINMENU" and "[MAINMENU]" are not. The first
    // occurrence is indexed, and each later one puts the name into duplicates_ once.
    sectionLines_.clear();
    duplicates_.clear();
    static const int longest = longestSectionName();
    for (int i = 0; i < lines_.size(); ++i) {
        const QString& l = lines_[i];
        if (l.size() > longest || l.isEmpty()) continue;
        const QString upper = l.toUpper();
        if (!isKnownSection(upper)) continue;
        if (sectionLines_.contains(upper)) {
            if (!duplicates_.contains(upper)) duplicates_ << upper;
        } else {
            sectionLines_.insert(upper, i);
        }
    }
}

int LanguageTable::sectionLine(const QString& section) const {
    // Known names are answered from the index. Any other name falls back to IndexOf, which matches
    // the first line of the whole file with that text, wherever it is.
    const QString upper = section.toUpper();
    if (isKnownSection(upper)) return sectionLines_.value(upper, -1);
    return IndexOf(section);
}

int LanguageTable::IndexOf(const QString& s) const {
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].compare(s, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString LanguageTable::GetLanguageString(int j) const {
    // Both j = -1 and j = lines().size() give "<j> not found", for example "-1 not found".
    if (j < 0 || j >= lines_.size()) return QString::number(j) + QStringLiteral(" not found");
    return lines_[j];
}

QString LanguageTable::GetMessageString(int j) const {
    const int i = sectionLine(QStringLiteral("MESSAGES"));
    if (i < 0 || j < 1 || i + j >= lines_.size())
        return QString::number(j) + QStringLiteral(" not found");
    QString s = lines_[i + j];
    s.replace(QLatin1Char('#'), QLatin1Char('\n'));
    return s;
}

LanguageTable& langStrings() {
    // Stays empty until LoadLanguage succeeds. Until then textProblem reports every text as
    // Missing, and LanguageText shows English.
    static LanguageTable table;
    return table;
}

const LanguageTable& englishTexts() {
    // Loaded once, on the first call, from the resource file. A failure ends the program through
    // qFatal, because every fallback reads this table.
    static const LanguageTable table = [] {
        LanguageTable t;
        QString error;
        if (!t.loadFile(QStringLiteral(":/language/English.txt"), &error))
            qFatal("The built-in English texts are missing: %s", qPrintable(error));
        return t;
    }();
    return table;
}

int sectionTextCount(const QString& section) {
    const LanguageTable& en = englishTexts();
    const int start = en.sectionLine(section);
    if (start < 0) return 0;
    const int longest = longestSectionName();
    int k = 1;
    for (; start + k < en.lines().size(); ++k) {
        const QString& l = en.lines()[start + k];
        if (l.size() <= longest && isKnownSection(l.toUpper())) break;
    }
    return k - 1;
}

LanguageProblem textProblem(const LanguageTable& table, const QString& section, int k) {
    const int start = table.sectionLine(section);
    // The checks run in this order and stop at the first that fails, so a text that is both too
    // long and holds a tab is reported TooLong.
    if (start < 0 || k < 1 || start + k >= table.lines().size()) return LanguageProblem::Missing;
    const QString& s = table.lines()[start + k];
    if (s.isEmpty()) return LanguageProblem::Empty;
    // A translation with fewer texts than English reaches the next section's name line; that line
    // is reported SectionLine instead of being shown.
    if (s.size() <= longestSectionName() && isKnownSection(s.toUpper()))
        return LanguageProblem::SectionLine;
    if (s.size() > kMaxTextLength) return LanguageProblem::TooLong;
    // A character of category Other_Control (a tab, for example) refuses the text, and so does
    // U+FFFD, which decoding leaves for bytes it could not read.
    for (const QChar c : s)
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
            return LanguageProblem::Control;
    // Each placeholder of the English text must appear somewhere in the translation, in any order.
    // When the English file has no such text, no placeholder is checked.
    const int enStart = englishTexts().sectionLine(section);
    if (enStart >= 0 && enStart + k < englishTexts().lines().size())
        for (const QString& p : placeholdersOf(englishTexts().lines()[enStart + k]))
            if (!s.contains(p)) return LanguageProblem::Placeholders;
    return LanguageProblem::None;
}

const char* problemName(LanguageProblem p) {
    switch (p) {
        case LanguageProblem::None:
            return "none";
        case LanguageProblem::Missing:
            return "missing";
        case LanguageProblem::SectionLine:
            return "section_line";
        case LanguageProblem::Empty:
            return "empty";
        case LanguageProblem::TooLong:
            return "too_long";
        case LanguageProblem::Control:
            return "control";
        case LanguageProblem::Placeholders:
            return "placeholders";
    }
    // This return covers a value outside the enumerators, which the switch does not match.
    return "none";
}

QString LanguageDir() {
    // Without a QCoreApplication there is no program path, so the current directory is searched
    // instead.
    const QString appDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return findCaseInsensitive(appDir, QStringLiteral("LANGUAGE"));
}

QString LanguageFilePath(const QString& alang) {
    return findCaseInsensitive(LanguageDir(), alang + QStringLiteral(".txt"));
}

QStringList AvailableLanguages() {
    QStringList names;
    // Lists readable files sorted by name, ignoring case. suffix() is the part after the last dot,
    // so "Deutsch.v2.txt" is listed as "Deutsch.v2" and "notes.TXT" as "notes".
    const QFileInfoList files =
        QDir(LanguageDir())
            .entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : files)
        if (fi.suffix().compare(QStringLiteral("txt"), Qt::CaseInsensitive) == 0)
            names.append(fi.completeBaseName());
    return names;
}

bool IsPlainLanguageName(const QString& alang) {
    // Names such as "..\\English" or "C:English" are refused here, before any path is built from
    // them.
    if (alang.isEmpty() || alang == QStringLiteral(".") || alang == QStringLiteral(".."))
        return false;
    for (const QChar c : alang)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control)
            return false;
    return true;
}

bool LoadLanguage(const QString& alang, QString* error, bool* notLanguage) {
    // The steps run in the order name, existence, load. Only a failed load sets notLanguage, so a
    // refused name or a missing file leaves it false.
    if (notLanguage) *notLanguage = false;
    // A language name is a file name in the language folder, never a path elsewhere.
    if (!IsPlainLanguageName(alang)) {
        if (error) *error = LanguageText(txt::LanguageNotAName).arg(alang);
        return false;
    }
    const QString path = LanguageFilePath(alang);
    const QFileInfo fi(path);
    if (!fi.exists()) {
        if (error)
            *error = MessageText(txt::LanguageFileMissing).arg(QDir::toNativeSeparators(path));
        return false;
    }
    QString why;
    if (!langStrings().loadFile(path, &why)) {
        if (notLanguage) *notLanguage = true;
        if (error)
            *error = MessageText(txt::LanguageNotLoaded).arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    return true;
}

int IndexOf(const QString& s) {
    // These free functions forward to langStrings() and so answer from the loaded file only, with
    // no English fallback.
    return langStrings().IndexOf(s);
}
QString GetLanguageString(int j) {
    return langStrings().GetLanguageString(j);
}
QString GetMessageString(int j) {
    return langStrings().GetMessageString(j);
}

QString LanguageText(const QString& section, int k) {
    const LanguageTable& cur = langStrings();
    // A result of None guarantees that the section exists and that sectionLine + k lies inside the
    // file, so this index is in range.
    if (textProblem(cur, section, k) == LanguageProblem::None)
        return cur.lines()[cur.sectionLine(section) + k];
    return EnglishText(section, k);
}

QString EnglishText(const QString& section, int k) {
    const LanguageTable& en = englishTexts();
    const int i = en.sectionLine(section);
    // Only the range is checked here, not the textProblem rules, so the English line is returned
    // as it stands. A k below 1 or a missing section gives an empty string.
    if (i >= 0 && k >= 1 && i + k < en.lines().size()) return en.lines()[i + k];
    return QString();
}

QString LanguageText(LangText t) {
    return LanguageText(QLatin1String(t.section), t.k);
}

QString MessageText(LangText t) {
    QString s = LanguageText(t);
    // "#" is replaced after the fallback, so an English text shown in place of a translation is
    // broken into lines too.
    s.replace(QLatin1Char('#'), QLatin1Char('\n'));
    return s;
}

QString MessageText(int k) {
    // Reads MESSAGES k with the English fallback, unlike GetMessageString, which answers "<k> not
    // found".
    return MessageText(LangText{sec::MESSAGES, k});
}

QString LanguageLocale() {
    // Blanks around the code are trimmed, so "de " in a file still gives "de".
    return LanguageText(txt::LocaleCode).trimmed();
}

}  // namespace qp
