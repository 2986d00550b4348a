/*
 * Tests the language tables: `LanguageTable` loads a file or raw bytes, finds sections by name and
 * texts by position, and answers missing lines with "N not found". The global functions
 * (`LoadLanguage`, `LanguageText`, `MessageText`, `GetLanguageString`) work on one shared table,
 * `langStrings()`. `LanguageText` and `MessageText` fall back to the built-in English text when a
 * text is unusable, while the raw look-ups report what the file holds. Tests that replace the
 * shared table do it through `LoadedLanguage`, which reloads English afterwards, so later tests
 * start from the English defaults again.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>

#include "core/language.h"
#include "core/language_texts.h"

namespace qp {
namespace {

// Writes the bytes to a file and loads it; the temporary folder is removed when this returns, so
// the returned table must already hold the whole text.
LanguageTable tableOf(const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString p = dir.filePath("x.txt");
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    LanguageTable t;
    EXPECT_TRUE(t.loadFile(p));
    return t;
}

// Loads lines as the program's language for one test, then puts English back.
class LoadedLanguage {
  public:
    // `setLines` puts the lines straight into the shared table, so a test can load lines that no
    // encoding check or file would produce; the destructor's reload result is ignored.
    explicit LoadedLanguage(QStringList lines) { langStrings().setLines(std::move(lines)); }
    ~LoadedLanguage() { LoadLanguage("English"); }
};

// The built-in English texts as lines, the base that the fallback tests spoil line by line.
QStringList englishLines() {
    return englishTexts().lines();
}

int lineOf(const QStringList& lines, const char* section, int k) {
    return int(lines.indexOf(QString::fromLatin1(section))) + k;
}

// `IndexOf` ignores case, `GetLanguageString` is a plain line index, and `GetMessageString(n)`
// reads text n after the MESSAGES line with '#' turned into a line break.
TEST(Language, SectionsByPositionIgnoringCase) {
    LanguageTable t = tableOf("MainMenu\r\n&File\r\n\r\nExit\r\nmessages\r\nOne#Two\r\nplain\r\n");
    EXPECT_EQ(t.IndexOf("MAINMENU"), 0);
    EXPECT_EQ(t.GetLanguageString(t.IndexOf("MAINMENU") + 1), "&File");
    EXPECT_EQ(t.GetLanguageString(2), "");  // an empty line is an empty text
    EXPECT_EQ(t.GetLanguageString(3), "Exit");
    EXPECT_EQ(t.IndexOf("NOSECTION"), -1);
    // A missing section is not noticed: text k becomes line k - 1.
    EXPECT_EQ(t.GetLanguageString(t.IndexOf("NOSECTION") + 2), "&File");
    EXPECT_EQ(t.GetMessageString(1), "One\nTwo");
    EXPECT_EQ(t.GetMessageString(2), "plain");
    EXPECT_EQ(t.GetMessageString(3), "3 not found");
    // Message 0 would be the section line itself, and it is refused too.
    EXPECT_EQ(t.GetMessageString(0), "0 not found");
}

TEST(Language, IndexBeyondTheFileAndMissingMessages) {
    // A language file holds at least one section: the first of its ten lines.
    QByteArray ten = "MAINMENU\n";
    for (int i = 1; i < 10; ++i)
        ten += "line " + QByteArray::number(i) + "\n";
    LanguageTable t = tableOf(ten);
    EXPECT_EQ(t.lines().size(), 10);
    EXPECT_EQ(t.GetLanguageString(9), "line 9");
    EXPECT_EQ(t.GetLanguageString(10), "10 not found");
    EXPECT_EQ(t.GetLanguageString(15), "15 not found");
    EXPECT_EQ(t.GetLanguageString(-1), "-1 not found");
    // Without a MESSAGES section, every message reads as not found.
    EXPECT_EQ(t.GetMessageString(1), "1 not found");
}

// A usable text of the file is shown; any other falls back to the built-in English text, while
// the raw functions keep answering what the file holds.
TEST(LanguageLookup, FallsBackToEnglishTextByText) {
    // A German caption that passes every check, so it is shown instead of the English one.
    const QString kept = "Datei-Menue";
    struct Case {
        const char* what;
        LangText text;
        // Each spoil makes one file line unusable in a different way: empty, a section name, 1001
        // characters, a tab, or a placeholder (`%2`) the English text does not have.
        std::function<void(QStringList&, int line)> spoil;
    } cases[] = {
        {"empty", {sec::MAINMENU, 3}, [](QStringList& l, int i) { l[i].clear(); }},
        {"section name", {sec::MAINMENU, 4}, [](QStringList& l, int i) { l[i] = "frmref"; }},
        {"too long", {sec::MAINMENU, 5}, [](QStringList& l, int i) { l[i] = QString(1001, 'x'); }},
        {"control", {sec::MAINMENU, 6}, [](QStringList& l, int i) { l[i] = "Hil\tfe"; }},
        {"placeholder", txt::LanguageNotLoaded,
         [](QStringList& l, int i) { l[i] = "Die Sprachdatei %2 geht nicht."; }},
    };
    QStringList lines = englishLines();
    lines[lineOf(lines, sec::MAINMENU, 1)] = kept;
    for (const Case& c : cases) {
        const int i = lineOf(lines, c.text.section, c.text.k);
        c.spoil(lines, i);
    }
    // Exactly 1000 characters is still a text.
    const QString thousand(1000, 'y');
    // Together with the 1001-character case, this pins the length limit to exactly 1000
    // characters.
    lines[lineOf(lines, sec::MAINMENU, 7)] = thousand;
    LoadedLanguage german(lines);
    EXPECT_EQ(LanguageText(LangText{sec::MAINMENU, 1}), kept);
    EXPECT_EQ(LanguageText(LangText{sec::MAINMENU, 7}), thousand);
    for (const Case& c : cases) {
        // Each spoiled text shows its English text instead, and that text is never empty.
        EXPECT_EQ(LanguageText(c.text), EnglishText(c.text.section, c.text.k)) << c.what;
        EXPECT_FALSE(LanguageText(c.text).isEmpty()) << c.what;
    }
    // The raw look-up still returns the cleared line as it is.
    EXPECT_EQ(GetLanguageString(IndexOf(sec::MAINMENU) + 3), "");
}

TEST(LanguageLookup, MissingSectionAndShortFile) {
    // Ten lines: the raw look-up names the index, windows show English.
    QStringList ten;
    for (int i = 0; i < 9; ++i)
        ten << QStringLiteral("line %1").arg(i);
    ten.insert(0, "MAINMENU");
    {
        LoadedLanguage short_(ten.mid(0, 10));
        EXPECT_EQ(GetLanguageString(15), "15 not found");
        EXPECT_EQ(LanguageText(sec::MAINMENU, 9), "line 8");
        // A text past the end of a short file falls back to English, and so does every text of a
        // section the file lacks.
        EXPECT_EQ(LanguageText(sec::MAINMENU, 10), "Save Image");
        EXPECT_EQ(LanguageText(sec::FRMREF, 1), "Reference");
        // No MESSAGES in the file: the English message, with its line break.
        EXPECT_EQ(GetMessageString(1), "1 not found");
        // The English fallback for a message also turns '#' into a line break.
        EXPECT_EQ(MessageText(1), EnglishText(sec::MESSAGES, 1).replace('#', '\n'));
        EXPECT_TRUE(MessageText(1).contains('\n'));
    }
    // A language without MAINHINTS: its own captions, English hints.
    QStringList lines = englishLines();
    const int hints = int(lines.indexOf("MAINHINTS"));
    lines[lineOf(lines, sec::MAINMENU, 3)] = "Beenden";
    lines[hints] = "SOMETHINGELSE";
    LoadedLanguage noHints(lines);
    EXPECT_EQ(LanguageText(sec::MAINMENU, 3), "Beenden");
    EXPECT_EQ(LanguageText(sec::MAINHINTS, 2), EnglishText(sec::MAINHINTS, 2));
    // The raw look-up would have read line k - 1 of the file.
    EXPECT_EQ(GetLanguageString(IndexOf("MAINHINTS") + 2), lines[1]);
}

// Keeps the first `cut` lines of the English file and wraps every text line in brackets, so each
// text shows whether it came from the file or from the fallback.
TEST(LanguageLookup, FileCutAnywhereFallsBackAfterTheCut) {
    const QStringList en = englishLines();
    QStringList names;
    for (const char* section : kLanguageSections)
        names << section;
    // The last value drops only the final line.
    for (int cut : {1, 60, 100, int(en.size()) - 1}) {
        QStringList lines;
        for (int i = 0; i < cut; ++i) {
            const QString& l = en[i];
            // Texts become their own marked form; section lines stay.
            lines << (names.contains(l) ? l : "[" + l + "]");
        }
        LoadedLanguage cutFile(lines);
        for (const char* section : kLanguageSections)
            for (int k = 1; k <= sectionTextCount(section); ++k) {
                const int line = englishTexts().sectionLine(section) + k;
                const QString english = EnglishText(section, k);
                const QString expected = line < cut ? "[" + english + "]" : english;
                EXPECT_EQ(LanguageText(section, k), expected) << section << k << " cut " << cut;
            }
    }
}

// Each section the program uses exists in the English texts and appears once in
// `kLanguageSections`.
TEST(LanguageLookup, EveryTextOfTheProgramHasAnEnglishText) {
    QStringList seen;
    for (const char* section : kLanguageSections) {
        EXPECT_GE(englishTexts().sectionLine(section), 0) << section;
        EXPECT_FALSE(seen.contains(section)) << section;
        seen << section;
    }
    EXPECT_EQ(LanguageText(txt::LocaleCode), "en");
    EXPECT_TRUE(englishTexts().duplicateSections().isEmpty());
}

// The same texts in every encoding a language file may come in.
TEST(LanguageFile, EncodingsGiveIdenticalTexts) {
    // Five lines that mix CR LF and bare LF endings, with non-ASCII characters in a text and in a
    // message.
    const QString text = QString::fromUtf8(
        "MAINMENU\r\n&Datei\r\nGr\u00f6\u00dfe \u00b5m \u00e4\u00fc\r\n"
        "MESSAGES\nWellenh\u00f6he#Wellenteilung\n");
    // Both UTF-16 forms are built by hand: a byte-order mark, then each code unit in its byte
    // order.
    QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        le.append(char(u & 0xFF)).append(char(u >> 8));
        be.append(char(u >> 8)).append(char(u & 0xFF));
    }
    const QByteArray utf8 = text.toUtf8();
    struct Case {
        const char* encoding;
        QByteArray bytes;
    } cases[] = {
        {"utf-8-bom", "\xEF\xBB\xBF" + utf8}, {"utf-16le", le}, {"utf-16be", be},
        {"windows-1252", text.toLatin1()},    {"utf-8", utf8},
    };
    for (const Case& c : cases) {
        LanguageTable t;
        ASSERT_TRUE(t.loadBytes(c.bytes)) << c.encoding;
        EXPECT_EQ(t.encoding(), c.encoding);
        EXPECT_EQ(t.lines().size(), 5) << c.encoding;
        EXPECT_EQ(t.GetLanguageString(2), QString::fromUtf8("Größe µm äü")) << c.encoding;
        EXPECT_EQ(t.GetMessageString(1), QString::fromUtf8("Wellenhöhe\nWellenteilung"));
        // Cut inside the last character: every earlier text stays.
        LanguageTable cut;
        // For UTF-8 and Windows-1252 this drops the final LF; for UTF-16 it leaves half of the
        // final code unit.
        ASSERT_TRUE(cut.loadBytes(c.bytes.left(c.bytes.size() - 1))) << c.encoding;
        EXPECT_EQ(cut.GetLanguageString(2), QString::fromUtf8("Größe µm äü")) << c.encoding;
        EXPECT_EQ(cut.encoding(), c.encoding);
    }
    // BOM-less UTF-8 cut inside a two-byte character is still UTF-8.
    LanguageTable t;
    // No BOM; "ä" is followed by a lone lead byte, and the encoding is still detected as UTF-8
    // rather than Windows-1252.
    ASSERT_TRUE(t.loadBytes(QByteArray("MAINMENU\n\xc3\xa4\xc3")));
    EXPECT_EQ(t.encoding(), "utf-8");
    EXPECT_EQ(t.GetLanguageString(1), QString::fromUtf8("ä"));
}

TEST(LanguageFile, WhatIsNoLanguageFile) {
    // 10 MB of seeded random words; `fillRange` takes a count of 32-bit words, hence `size / 4`.
    QByteArray random(10 * 1024 * 1024, '\0');
    QRandomGenerator gen(19);
    gen.fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
    // 16 MiB of text plus the nine-byte section line, just over the size limit.
    QByteArray big = "MAINMENU\n" + QByteArray(16 * 1024 * 1024, 'x');
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"no section", "Hello\r\nWorld\r\n"},
        {"NUL bytes", QByteArray("MAINMENU\n\0File\n", 15)},
        {"random bytes", random},
        {"over 16 MB", big},
    };
    LanguageTable t;
    ASSERT_TRUE(t.loadBytes("MAINMENU\nFile\n"));
    for (const Case& c : cases) {
        QString error;
        // Each rejected load reports an error and leaves the previously loaded table as it was.
        EXPECT_FALSE(t.loadBytes(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_EQ(t.GetLanguageString(1), "File") << c.what;  // unchanged
    }
    // A 1 MB line and a section twice load; the first section counts.
    LanguageTable odd;
    ASSERT_TRUE(
        odd.loadBytes("MAINMENU\r\n" + QByteArray(1 << 20, 'a') + "\nFile\rX\r\nmainmenu\n"));
    EXPECT_EQ(odd.sectionLine("MAINMENU"), 0);
    EXPECT_EQ(odd.duplicateSections(), QStringList{"MAINMENU"});
    EXPECT_EQ(odd.GetLanguageString(2), "File\rX");
    QTemporaryDir dir;
    // A folder named like a language file cannot be loaded and gives an error.
    QDir(dir.path()).mkdir("German.txt");
    QString error;
    EXPECT_FALSE(odd.loadFile(dir.filePath("German.txt"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Language, EncodingsByByteOrderMark) {
    // Without a BOM, and with bytes that are not valid UTF-8, the file is read as Windows-1252.
    EXPECT_EQ(tableOf("MAINMENU\r\nGr\xf6\xdf"
                      "e\r\n")
                  .GetLanguageString(1),
              QString::fromUtf8("Größe"));
    EXPECT_EQ(tableOf("\xEF\xBB\xBFMAINMENU\nGr\xc3\xb6\xc3\x9f"
                      "e\n")
                  .GetLanguageString(1),
              QString::fromUtf8("Größe"));
    const QString s = QString::fromUtf8("MAINMENU\r\nGröße\r\nµm\r\n");
    QByteArray utf16("\xFF\xFE", 2);
    // Appends the UTF-16 code units of `s`, two bytes each, after the little-endian byte-order
    // mark.
    utf16.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    LanguageTable t = tableOf(utf16);
    EXPECT_EQ(t.GetLanguageString(2), QString::fromUtf8("µm"));
    EXPECT_EQ(t.lines().size(), 3);
}

// A failed `LoadLanguage` returns the message and keeps the lines that were loaded before.
TEST(Language, MissingFileGivesTheMessageAndKeepsTheTable) {
    ASSERT_TRUE(LoadLanguage("English"));
    const int lines = langStrings().lines().size();
    QString error;
    EXPECT_FALSE(LoadLanguage("Nonexistent", &error));
    EXPECT_TRUE(error.startsWith("The language file "));
    EXPECT_TRUE(error.contains("Nonexistent.txt was not found"));
    // A name with a relative path also fails, and the table keeps its size.
    EXPECT_FALSE(LoadLanguage("../LANGUAGE/English", &error));
    EXPECT_EQ(langStrings().lines().size(), lines);
    EXPECT_TRUE(AvailableLanguages().contains("English"));
}

// The shipped English file holds every section with the designed captions.
TEST(Language, EnglishFileHoldsTheDefaults) {
    // Loads the English file from disk, not the built-in texts, so these captions check the file
    // itself.
    ASSERT_TRUE(LoadLanguage("English"));
    struct Text {
        const char* section;
        int k;
        const char* text;
    } texts[] = {
        {"MAINMENU", 1, "&File"},
        {"MAINMENU", 2, "Settings"},
        {"MAINMENU", 3, "Exit"},
        {"MAINMENU", 4, "&Device"},
        {"MAINMENU", 5, "&Calibrate"},
        {"MAINMENU", 6, "&Help"},
        {"MAINMENU", 7, "&Info"},
        {"MAINMENU", 8, "&Manual"},
        {"MAINMENU", 9, "Load Image"},
        {"MAINMENU", 10, "Save Image"},
        {"MAINMENU", 11, "Connect"},
        {"MAINMENU", 12, "Full Screen"},
        {"MAINMENU", 13, "Capture"},
        {"MAINMENU", 14, "Verify"},
        {"MAINPANEL", 1, "PDF-REPORT"},
        {"MAINPANEL", 2, "Washboarding"},
        {"MAINPANEL", 3, "Single Face"},
        {"MAINPANEL", 4, "Creasing"},
        {"MAINPANEL", 5, "Corrugated Roll"},
        {"MAINPANEL", 6, "smooth"},
        {"MATERIAL", 1, "Brown Corrugated"},
        {"MATERIAL", 2, "Coated Liner"},
        {"MATERIAL", 3, "Uncoated Liner"},
        {"MEASRESULT", 1, "Material Thickness:"},
        {"ROLLREF", 1, "Corrugating Rolls"},
        {"ROLLREF", 2, "Corrugating Roll Type"},
        {"ROLLREF", 3, "Type ID"},
        {"ROLLREF", 4, "Roll width"},
        {"ROLLREF", 5, "Roll D"},
        {"ROLLREF", 6, "Surface treatment"},
        {"ROLLREF", 7, "Flute"},
        {"ROLLREF", 8, "Flute Height"},
        {"ROLLREF", 9, "Flute Pitch"},
        {"ROLLREF", 10, "Comment:"},
        {"ROLLREF", 11, "Number of Measurements"},
        {"ROLLREF", 12, "Measurement Positions:"},
        {"MESSAGES", 3, "Enter your comment:"},
        {"FRMREF", 1, "Reference"},
        {"FRMSETTINGS", 2, "Language"},
        {"FRMSETTINGS", 3, "Additional"},
        {"FRMSETTINGS", 8, "Export Data Format "},
        {"FRMSETTINGS", 9, "Decimal Separator"},
        {"FRMSETTINGS", 10, "Output Header"},
        {"FRMSETTINGS", 12, "Rotate Image"},
        {"FRMSETTINGS", 13, "File name with Job name"},
        {"FRMSETTINGS", 14, "Output Filename"},
        {"FRMSETTINGS", 15, "Washboarding by wave evaluation"},
        {"VERIFYFRM", 1, "height:"},
        {"VERIFYFRM", 2, "width:"},
        {"VERIFYFRM", 3, "depth:"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(LanguageText(t.section, t.k), t.text) << t.section << t.k;

    // Every text the program asks for exists, and no text shadows a section name.
    struct Extent {
        const char* section;
        int count;
    } extents[] = {{"MAINMENU", 14},   {"MAINHINTS", 29},   {"MAINPANEL", 6}, {"MATERIAL", 3},
                   {"MEASRESULT", 19}, {"DATABASE", 25},    {"ROLLREF", 12},  {"MESSAGES", 5},
                   {"FRMREF", 12},     {"FRMSETTINGS", 15}, {"VERIFYFRM", 4}};
    QStringList sections;
    for (const auto& e : extents)
        sections << e.section;
    const QStringList& lines = langStrings().lines();
    for (const auto& e : extents) {
        const int i = IndexOf(e.section);
        ASSERT_GE(i, 0) << e.section;
        for (int k = 1; k <= e.count; ++k) {
            ASSERT_LT(i + k, lines.size()) << e.section << k;
            // `IndexOf` ignores case and the first match counts, so a text equal to a section name
            // could be found in place of that section.
            EXPECT_FALSE(sections.contains(lines[i + k], Qt::CaseInsensitive)) << e.section << k;
        }
    }
    // Message 1 holds exactly one '#', which becomes one line break.
    EXPECT_EQ(GetMessageString(1).count('\n'), 1);
}

}  // namespace
}  // namespace qp
