/*
 * Runs the language command on the shipped English and German files and on copies of the English
 * file damaged line by line, then checks the JSON it prints. The first line sums a file up: its
 * encoding, whether it is complete, duplicate section names, and problems tied to a section, a
 * text number k and a zero-based line. It also gives, per section, how many texts came from the
 * file. With --dump, one more line per text follows. Exit 0 means complete, 1 means readable with
 * problems, and 2 means unreadable or a bad command line.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include "test_support.h"

namespace qp {
namespace {

using test::runQualiprofCli;

QByteArray englishFile() {
    return test::readAll(binaryPath("/LANGUAGE/English.txt"));
}

// Builds one entry of the problems array; contains() compares whole objects, so every key and
// value must match exactly.
QJsonObject problem(const char* section, int k, int line, const char* kind) {
    return QJsonObject{{"section", section}, {"k", k}, {"line", line}, {"kind", kind}};
}

TEST(CliLanguage, ShippedLanguagesAreComplete) {
    for (const char* name : {"English", "German"}) {
        const auto r = runQualiprofCli({"language", name}, QDir::tempPath());
        ASSERT_EQ(r.lines.size(), 1) << name;
        const QJsonObject o = r.json(0);
        EXPECT_EQ(r.exitCode, 0) << name << r.lines[0].toStdString();
        EXPECT_TRUE(o["complete"].toBool()) << name;
        EXPECT_TRUE(o["problems"].toArray().isEmpty()) << name;
        EXPECT_TRUE(o["duplicates"].toArray().isEmpty()) << name;
        const QJsonObject menu = o["sections"].toObject()["MAINMENU"].toObject();
        EXPECT_EQ(menu["texts"].toInt(), 14);
        EXPECT_EQ(menu["from_file"].toInt(), 14);
        EXPECT_GE(menu["line"].toInt(), 0);
    }
    EXPECT_EQ(runQualiprofCli({"language", "German"}, QDir::tempPath()).json(0)["encoding"],
              "utf-8-bom");
}

// Each kind of fault is named with its section, text and line; those texts fall back.
TEST(CliLanguage, NamesEveryTextThatFallsBack) {
    QTemporaryDir dir;
    // The file ends its lines with CRLF, so each element keeps a trailing '\r' and joining with
    // '\n' rebuilds the original bytes.
    QList<QByteArray> lines = englishFile().split('\n');
    const auto at = [&](const char* section, int k) {
        // A section's k-th text sits k lines below its header, so k counts from 1; a header at
        // index 40 puts MAINMENU text 2 at index 42, the zero-based value the output's line field
        // uses.
        return int(lines.indexOf(QByteArray(section) + "\r")) + k;
    };
    const int empty = at("MAINMENU", 2), control = at("MAINMENU", 3), shadow = at("MAINMENU", 4);
    const int placeholder = at("QPMESSAGES", 1);
    lines[empty] = "\r";
    // A control character inside the text; the dump below expects this text to fall back to the
    // English wording.
    lines[control] = "Ex\x01it\r";
    // A section name standing where a text belongs is reported as shadows, and MATERIAL is then
    // taken to start here, so it appears twice.
    lines[shadow] = "MATERIAL\r";
    lines[placeholder] = "Keine Sprache.\r";
    // MATERIAL now stands at the shadowing line: its texts are the menu's next lines.
    lines.append("MAINHINTS\r\n");
    const QString path = dir.filePath("Broken.txt");
    test::writeAll(path, lines.join('\n'));

    const auto r = runQualiprofCli({"language", "--dump", path}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    const QJsonObject o = r.json(0);
    EXPECT_FALSE(o["complete"].toBool());
    EXPECT_EQ(o["encoding"], "windows-1252");
    EXPECT_EQ(o["duplicates"].toArray(), (QJsonArray{"MATERIAL", "MAINHINTS"}));
    const QJsonArray problems = o["problems"].toArray();
    EXPECT_TRUE(problems.contains(problem("MAINMENU", 2, empty, "empty")));
    EXPECT_TRUE(problems.contains(problem("MAINMENU", 3, control, "control")));
    EXPECT_TRUE(problems.contains(problem("MAINMENU", 4, shadow, "shadows")));
    EXPECT_TRUE(problems.contains(problem("QPMESSAGES", 1, placeholder, "placeholders")));
    EXPECT_EQ(o["sections"].toObject()["MATERIAL"].toObject()["line"].toInt(), shadow);

    // The dump: one line per text, the fallen-back ones in English.
    int texts = 0;
    for (const auto& s : o["sections"].toObject())
        texts += s.toObject()["texts"].toInt();
    // The dump adds one line per text of every section, fallen-back texts included, so the count
    // is 1 plus the sum of texts.
    ASSERT_EQ(r.lines.size(), 1 + texts);
    bool sawExit = false;
    for (int i = 1; i < r.lines.size(); ++i) {
        const QJsonObject t = r.json(i);
        if (t["section"] == "MAINMENU" && t["k"] == 3) {
            EXPECT_EQ(t["text"], "Exit");
            EXPECT_EQ(t["from"], "english");
            sawExit = true;
        }
        if (t["section"] == "MAINMENU" && t["k"] == 1) {
            EXPECT_EQ(t["from"], "file");
        }
    }
    EXPECT_TRUE(sawExit);
}

// A line too many shifts every text after it: each still reads as a text, so only the count of
// the section's lines tells.
TEST(CliLanguage, AnExtraLineInASectionIsNamed) {
    QTemporaryDir dir;
    QList<QByteArray> lines = englishFile().split('\n');
    const int menu = int(lines.indexOf(QByteArray("MAINMENU\r")));
    ASSERT_GE(menu, 0);
    // The inserted line gives MAINMENU 15 lines against 14 texts, the numbers the count problem
    // must carry, reported at the header's line.
    lines.insert(menu + 1, "Datei\r");
    const QString path = dir.filePath("Shifted.txt");
    test::writeAll(path, lines.join('\n'));
    const auto r = runQualiprofCli({"language", path}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    const QJsonObject o = r.json(0);
    EXPECT_FALSE(o["complete"].toBool());
    EXPECT_TRUE(o["problems"].toArray().contains(QJsonObject{
        {"section", "MAINMENU"}, {"line", menu}, {"kind", "count"}, {"lines", 15}, {"texts", 14}}))
        << r.lines.value(0).toStdString();
}

TEST(CliLanguage, MissingSectionsAndUnreadableFiles) {
    QTemporaryDir dir;
    // Only the menu: every other section is missing.
    test::writeAll(dir.filePath("Menu.txt"), "MAINMENU\r\nDatei\r\n");
    // A file with one text of one section is still read (exit 1): absent sections get line -1 and
    // from_file 0, and missing texts are named with line -1.
    auto r = runQualiprofCli({"language", dir.filePath("Menu.txt")}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    const QJsonObject sections = r.json(0)["sections"].toObject();
    EXPECT_EQ(sections["MAINHINTS"].toObject()["line"].toInt(), -1);
    EXPECT_EQ(sections["MAINHINTS"].toObject()["from_file"].toInt(), 0);
    EXPECT_EQ(sections["MAINMENU"].toObject()["from_file"].toInt(), 1);
    EXPECT_TRUE(r.json(0)["problems"].toArray().contains(problem("MAINMENU", 2, -1, "missing")));

    // The explicit length of 11 keeps the NUL byte, which a plain C string would cut off.
    test::writeAll(dir.filePath("Nul.txt"), QByteArray("MAINMENU\n\0\n", 11));
    QDir(dir.path()).mkdir("Folder.txt");
    // Each entry fails in its own way: a NUL byte, a folder, a path that does not exist, and a
    // bare name matching no language; each gives exit 2 and one line with an error.
    for (const QString& bad : {dir.filePath("Nul.txt"), dir.filePath("Folder.txt"),
                               dir.filePath("None.txt"), QString("NoSuchLanguage")}) {
        r = runQualiprofCli({"language", bad}, dir.path());
        EXPECT_EQ(r.exitCode, 2) << bad.toStdString();
        ASSERT_EQ(r.lines.size(), 1);
        EXPECT_FALSE(r.json(0)["error"].toString().isEmpty()) << bad.toStdString();
    }
    EXPECT_EQ(runQualiprofCli({"language"}, dir.path()).exitCode, 2);
    EXPECT_EQ(runQualiprofCli({"language", "--bogus", "English"}, dir.path()).exitCode, 2);
}

}  // namespace
}  // namespace qp
