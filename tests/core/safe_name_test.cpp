/*
 * Tests that escapeNamePart percent-encodes characters and names that file systems treat
 * specially, and that unescapeNamePart undoes it exactly. It also checks that safeFilePath keeps
 * every hostile name inside its target folder and refuses names that are too long.
 */
#include "core/safe_name.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace qp {
namespace {

// Escapes use % and two uppercase hex digits. Reserved device names (CON, con.txt, COM1) get only
// their first letter escaped, while CONSOLE, which is not reserved, is kept. All-dot names, edge
// spaces, wildcards, quotes and tabs are escaped. '%' itself becomes %25, so unescaping is never
// ambiguous.
TEST(SafeName, EscapesWhatFileSystemsTreatSpeciallyAndReverses) {
    struct Case {
        const char* text;
        const char* part;
    } cases[] = {
        {"R7-12", "R7-12"},
        {"../x", "%2E%2E%2Fx"},
        {"a/b", "a%2Fb"},
        {"C:\\x", "C%3A%5Cx"},
        {"CON", "%43ON"},
        {"con.txt", "%63on.txt"},
        {"COM1", "%43OM1"},
        {"CONSOLE", "CONSOLE"},
        {"..", "%2E%2E"},
        {".", "%2E"},
        {" 7 ", "%207%20"},
        {"a b.c", "a b.c"},
        {"x*?", "x%2A%3F"},
        {"<>|", "%3C%3E%7C"},
        {"50%", "50%25"},
        {"\"q\"", "%22q%22"},
        {"tab\there", "tab%09here"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(escapeNamePart(text), QString::fromUtf8(c.part)) << c.text;
        EXPECT_EQ(unescapeNamePart(escapeNamePart(text)), text) << c.text;
    }
    const QString umlauts = QString::fromUtf8("Ünï");
    // Letters outside ASCII pass through unescaped.
    EXPECT_EQ(escapeNamePart(umlauts), umlauts);
    EXPECT_EQ(unescapeNamePart("100%"), "100%");  // a stray % stays
    // "%zz" has no hex digits and "%4" lacks its second digit, so both are left as literal text.
    EXPECT_EQ(unescapeNamePart("%zz%4"), "%zz%4");
}

// Each hostile name must give a non-empty path whose parent is the temporary folder itself and
// which can be opened for writing. Five separate files afterwards show that no two names mapped to
// the same file.
TEST(SafeName, PathsLieInTheirFolderAndLongNamesAreRefused) {
    QTemporaryDir dir;
    for (const char* text : {"../../etc/passwd", "..", "/abs", "C:\\Windows", "a\nb"}) {
        const QString p = safeFilePath(dir.path(), QString::fromUtf8(text), ".txt");
        ASSERT_FALSE(p.isEmpty()) << text;
        EXPECT_EQ(QFileInfo(p).absolutePath(), QFileInfo(dir.path()).absoluteFilePath()) << text;
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << text;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);
    QString error;
    // A 300-character name yields an empty path and fills the error text.
    EXPECT_TRUE(safeFilePath(dir.path(), QString(300, 'x'), ".txt", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace qp
