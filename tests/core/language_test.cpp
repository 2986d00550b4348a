#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/language.h"

namespace qp {
namespace {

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
    EXPECT_EQ(t.GetMessageString(0), "0 not found");
}

TEST(Language, IndexBeyondTheFileAndMissingMessages) {
    QByteArray ten;
    for (int i = 0; i < 10; ++i)
        ten += "line " + QByteArray::number(i) + "\n";
    LanguageTable t = tableOf(ten);
    EXPECT_EQ(t.lines().size(), 10);
    EXPECT_EQ(t.GetLanguageString(9), "line 9");
    EXPECT_EQ(t.GetLanguageString(10), "10 not found");
    EXPECT_EQ(t.GetLanguageString(15), "15 not found");
    EXPECT_EQ(t.GetLanguageString(-1), "-1 not found");
    EXPECT_EQ(t.GetMessageString(1), "1 not found");
}

TEST(Language, EncodingsByByteOrderMark) {
    EXPECT_EQ(tableOf("Gr\xf6\xdf"
                      "e\r\n")
                  .GetLanguageString(0),
              QString::fromUtf8("Größe"));
    EXPECT_EQ(tableOf("\xEF\xBB\xBFGr\xc3\xb6\xc3\x9f"
                      "e\n")
                  .GetLanguageString(0),
              QString::fromUtf8("Größe"));
    const QString s = QString::fromUtf8("Größe\r\nµm\r\n");
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    LanguageTable t = tableOf(utf16);
    EXPECT_EQ(t.GetLanguageString(1), QString::fromUtf8("µm"));
    EXPECT_EQ(t.lines().size(), 2);
}

TEST(Language, MissingFileGivesTheMessageAndKeepsTheTable) {
    ASSERT_TRUE(LoadLanguage("English"));
    const int lines = langStrings().lines().size();
    QString error;
    EXPECT_FALSE(LoadLanguage("Nonexistent", &error));
    EXPECT_TRUE(error.startsWith("Language file "));
    EXPECT_TRUE(error.endsWith("Nonexistent.txt not found!"));
    EXPECT_FALSE(LoadLanguage("../LANGUAGE/English", &error));
    EXPECT_EQ(langStrings().lines().size(), lines);
    EXPECT_TRUE(AvailableLanguages().contains("English"));
}

// The shipped English file holds every section with the designed captions.
TEST(Language, EnglishFileHoldsTheDefaults) {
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
        {"ROLLREF", 6, "Surface Treatement"},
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
        {"FRMSETTINGS", 15, "WBE (1)"},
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
            EXPECT_FALSE(sections.contains(lines[i + k], Qt::CaseInsensitive)) << e.section << k;
        }
    }
    EXPECT_EQ(GetMessageString(1).count('\n'), 1);
}

}  // namespace
}  // namespace qp
