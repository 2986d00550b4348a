/*
 * Tests the whole-name mask matcher Like and the folder walker FindAllFiles. The fixture creates
 * empty files and folders, including a folder named like a text file and a STATISTICS folder. The
 * walks are checked for the order and form of names, for folder marks and for skipped folders.
 */
#include "core/findfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qp {
namespace {

// A star may match nothing, so .txt fits *.txt, but a trailing .bak breaks the whole-name match;
// the last case must come back false for a long name against many stars.
TEST(FindFiles, LikeMatchesWholeNames) {
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {
        {"german.txt", "*.txt", true},
        {"german.txt.bak", "*.txt", false},
        {".txt", "*.txt", true},
        {"a", "?", true},
        {"", "?", false},
        {"", "*", true},
        {"ab", "a*b*", true},
        {"abc", "a?c", true},
        {"abbc", "a?c", false},
        {"x_qualiprof.ini", "*_qualiprof.ini", true},
        {"qualiprof.ini", "*_qualiprof.ini", false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Like(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

class FindAllFilesTest : public ::testing::Test {
  protected:
    // Every parent folder is created first, so files such as sub/Deep.txt can be opened for
    // writing.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir d(dir.path());
        for (const char* f : {"German.txt", "ENGLISH.TXT", "readme.md", "sub/Deep.txt",
                              "STATISTICS/hidden.txt", "Sub2.txt/inner.md"}) {
            const QString path = d.filePath(f);
            d.mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    QTemporaryDir dir;
};

TEST_F(FindAllFilesTest, LanguageListKeepsCaseAndDropsExtension) {
    QStringList list;
    // The upper-case mask still finds German.txt, so matching ignores case here while the listed
    // names keep theirs and lose the extension.
    FindAllFiles(list, dir.path(), "*.TXT", false, false, false, false, true);
    EXPECT_EQ(list, (QStringList{"ENGLISH", "German"}));
}

TEST_F(FindAllFilesTest, RecursionSkipsStatisticsAndMarksFolders) {
    QStringList list;
    QList<bool> marks;
    // The folder is given with a trailing slash here and without one below; nothing from
    // STATISTICS appears.
    FindAllFiles(list, dir.path() + "/", "*.txt", true, true, false, false, false, &marks);
    // Sub2.txt is a folder matching the mask; "sub" is listed through but not added.
    EXPECT_EQ(list, (QStringList{"ENGLISH.TXT", "German.txt", "Deep.txt", "Sub2.txt"}));
    // One mark per listed name, true only for Sub2.txt, which is a folder.
    EXPECT_EQ(marks, (QList<bool>{false, false, false, true}));

    list.clear();
    FindAllFiles(list, dir.path(), "*.md", true, true, true, true, false);
    const QString root = dir.path() + "/";
    // Full paths: the folders sub and Sub2.txt are listed, each followed by matches found inside
    // them.
    EXPECT_EQ(list, (QStringList{root + "readme.md", root + "sub", root + "Sub2.txt",
                                 root + "Sub2.txt/inner.md"}));
}

TEST_F(FindAllFilesTest, MissingFolderGivesNothing) {
    QStringList list{"kept"};
    FindAllFiles(list, dir.filePath("nowhere"), "*", true, true, true, true, false);
    // The list is appended to, not cleared, and a folder that does not exist adds nothing.
    EXPECT_EQ(list, QStringList{"kept"});
}

}  // namespace
}  // namespace qp
