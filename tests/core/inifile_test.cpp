#include "core/inifile.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <limits>
#include <random>
#include "test_support.h"

namespace qp {
namespace {

// A missing file reads as a marker, so "missing" and "empty" differ in the expectations.
QByteArray readAll(const QString& path) {
    return test::readAll(path, "<missing>");
}
using test::writeAll;

// A file with the things hand-edited and damaged files hold: a comment, a key before any
// section, spaces, quotes, garbage, a line without "=", duplicates and a second section of the
// same name further down.
const QByteArray kFixture =
    "; service settings\r\n"
    "stray=before any section\r\n"
    "[QUALIPROF]\r\n"
    "UNITS_mm=7\r\n"
    "DIGITS=\r\n"
    "Lead=12abc\r\n"
    "Neg=-7\r\n"
    "Word=abc\r\n"
    "Minus=-\r\n"
    "Plus=+5\r\n"
    "  Spaced =  42  \r\n"
    "Outputfilename=0\r\n"
    "Quoted=\"C:\\Reports\"\r\n"
    "Long=abcdefghijklmnopqrstuvwxyz\r\n"
    "Accent=Caf\xe9\r\n"
    "NoEquals\r\n"
    "Dup=1\r\n"
    "Dup=2\r\n"
    "Big=99999999999\r\n"
    "Small=-99999999999\r\n"
    "garbage \x01\x02\xff line\r\n"
    "[qualiprofscan]\n"  // a line with a bare LF
    "OFFSETX1=1000\r\n"
    "[QUALIPROF]\r\n"
    "Dup=3\r\n"
    "Only2=5\r\n";

class IniRead : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("QUALIPROF.INI");
        writeAll(path, kFixture);
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(IniRead, IntegerRule) {
    struct Case {
        const char* section;
        const char* key;
        int def;
        int expected;
    } cases[] = {
        {"QUALIPROF", "MISSING", 11, 11},           // missing key
        {"NOSECTION", "UNITS_mm", 11, 11},          // missing section
        {"QUALIPROF", "UNITS_mm", 0, 7},            // plain value
        {"QUALIPROF", "DIGITS", 1, 1},              // empty value gives the default
        {"QUALIPROF", "Lead", 1, 12},               // leading digits
        {"QUALIPROF", "Neg", 1, -7},                // minus sign
        {"QUALIPROF", "Word", 1, 0},                // no number at all
        {"QUALIPROF", "Minus", 1, 0},               // a sign without digits
        {"QUALIPROF", "Plus", 1, 0},                // only a minus sign may lead
        {"QUALIPROF", "Spaced", 1, 42},             // blanks around name and value
        {"qualiprof", "OUTPUTFILENAME", 1, 0},      // names without regard to case
        {"QualiProfScan", "offsetx1", 1100, 1000},  // section after a bare-LF line
        {"QUALIPROF", "NoEquals", 9, 9},            // a line without "=" is no value
        {"QUALIPROF", "Dup", 0, 1},                 // the first of duplicate keys
        {"QUALIPROF", "Only2", 0, 5},               // a duplicate section is searched too
        {"QUALIPROF", "stray", 4, 4},               // keys before any section belong to none
        {"QUALIPROF", "Big", 0, std::numeric_limits<std::int32_t>::max()},
        {"QUALIPROF", "Small", 0, std::numeric_limits<std::int32_t>::min()},
    };
    const IniFile ini(path);
    for (const Case& c : cases)
        EXPECT_EQ(ini.readInteger(c.section, c.key, c.def), c.expected)
            << c.section << "/" << c.key;
    EXPECT_EQ(IniFile(dir.filePath("none.ini")).readInteger("QUALIPROF", "UNITS_mm", 3), 3);
}

TEST_F(IniRead, TextRule) {
    struct Case {
        const char* key;
        QString def;
        int size;
        QString expected;
    } cases[] = {
        {"MISSING", "English", 15, "English"},     // missing key
        {"MISSING", "English", 4, "Eng"},          // the default is cut too
        {"DIGITS", "x", 15, ""},                   // an empty value is a value
        {"Long", "", 5, "abcd"},                   // size - 1 characters
        {"Long", "", 0, ""},                       // no room at all
        {"Quoted", "", 255, "C:\\Reports"},        // matching quotes are dropped
        {"Accent", "", 30, QString("Caf\u00e9")},  // Windows-1252
        {"Spaced", "", 30, "42"},
        {"NoEquals", "def", 30, "def"},
    };
    const IniFile ini(path);
    for (const Case& c : cases)
        EXPECT_EQ(ini.readText("QUALIPROF", c.key, c.def, c.size), c.expected) << c.key;
}

TEST_F(IniRead, ReadsSeeTheFileAsItIsNow) {
    const IniFile ini(path);
    EXPECT_EQ(ini.readInteger("QUALIPROF", "UNITS_mm", 0), 7);
    // A second handle (another window) changes the file; the first sees it at once.
    ASSERT_TRUE(IniFile(path).writeText("QUALIPROF", "UNITS_mm", "2"));
    EXPECT_EQ(ini.readInteger("QUALIPROF", "UNITS_mm", 0), 2);
    writeAll(path, "[QUALIPROF]\r\nUNITS_mm=1\r\n");
    EXPECT_EQ(ini.readInteger("QUALIPROF", "UNITS_mm", 0), 1);
}

TEST(IniWrite, CreatesAndReplacesKeepingEveryOtherLine) {
    struct Case {
        const char* name;
        QByteArray before;  // "<none>" = no file
        QString section, key, value;
        QByteArray after;
    } cases[] = {
        {"creates the file", "<none>", "QUALIPROF", "KOMMA", "1", "[QUALIPROF]\r\nKOMMA=1\r\n"},
        {"replaces a value, keeps the key's spelling and the rest",
         "; c\r\n[A]\r\nx=1\r\nOutputFilename = 1\r\n\r\n[B]\r\nz=3\r\n", "a", "Outputfilename",
         "0", "; c\r\n[A]\r\nx=1\r\nOutputFilename=0\r\n\r\n[B]\r\nz=3\r\n"},
        {"adds a key at the end of its section, before the blank line",
         "[A]\r\nx=1\r\n\r\n[B]\r\nz=3\r\n", "A", "w", "9",
         "[A]\r\nx=1\r\nw=9\r\n\r\n[B]\r\nz=3\r\n"},
        {"adds a key to an empty last section", "[A]\r\nx=1\r\n[B]", "B", "k", "v",
         "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
        {"appends a missing section", "[A]\r\nx=1", "C", "k", "v",
         "[A]\r\nx=1\r\n\r\n[C]\r\nk=v\r\n"},
        {"keeps garbage, binary bytes and lines without '=', ends lines with CR LF",
         "junk\x01\xff\n[A]\nnoequals\n;x=0\nx=1\n", "A", "x", "2",
         "junk\x01\xff\r\n[A]\r\nnoequals\r\n;x=0\r\nx=2\r\n"},
        {"gives a key line without '=' its value", "[A]\r\nflag\r\n", "A", "FLAG", "1",
         "[A]\r\nflag=1\r\n"},
        {"changes the key where a read finds it, in a duplicate section",
         "[A]\r\nx=1\r\n[B]\r\n[A]\r\ny=2\r\n", "A", "y", "5",
         "[A]\r\nx=1\r\n[B]\r\n[A]\r\ny=5\r\n"},
        {"adds a new key to the first of duplicate sections", "[A]\r\nx=1\r\n[A]\r\ny=2\r\n", "A",
         "z", "3", "[A]\r\nx=1\r\nz=3\r\n[A]\r\ny=2\r\n"},
        {"a value cannot add lines", "[A]\r\n", "A", "x", "1\r\n[B]\nz=0",
         "[A]\r\nx=1  [B] z=0\r\n"},
        {"writes Windows-1252", "", "A", "x", QString("Caf\u00e9 \u20ac"),
         "[A]\r\nx=Caf\xe9 \x80\r\n"},
        {"keeps a UTF-8 byte-order mark and writes UTF-8 after it", "\xEF\xBB\xBF[A]\r\nx=1\r\n",
         "a", "x", QString("\u00e9"), "\xEF\xBB\xBF[A]\r\nx=\xC3\xA9\r\n"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.ini");
        if (c.before != "<none>") writeAll(path, c.before);
        QString error;
        EXPECT_TRUE(IniFile(path).writeText(c.section, c.key, c.value, &error)) << c.name;
        EXPECT_EQ(readAll(path), c.after) << c.name;
        if (!c.value.contains(u'\n')) {
            EXPECT_EQ(IniFile(path).readText(c.section, c.key, "?", 255), c.value) << c.name;
        }
    }
}

TEST(IniWrite, LongLinesSurviveAWrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.ini");
    const QByteArray longLine = "blob=" + QByteArray(70000, 'x');
    writeAll(path, "[A]\r\n" + longLine + "\r\nx=1\r\n");
    ASSERT_TRUE(IniFile(path).writeInteger("A", "x", -12));
    EXPECT_EQ(readAll(path), "[A]\r\n" + longLine + "\r\nx=-12\r\n");
    // Longer than any setting: garbage, never read.
    EXPECT_EQ(IniFile(path).readText("A", "blob", "none", 100000), "none");
}

// Lines up to the limit are read; a longer one (one huge line of a damaged file) is skipped,
// whatever it holds, and the keys around it read as usual.
TEST(IniReadLimits, LinesLongerThanTheLimitAreSkipped) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.ini");
    const QByteArray atLimit = "a=" + QByteArray(kIniMaxLineBytes - 2, '7');
    const QByteArray overLimit = "b=" + QByteArray(kIniMaxLineBytes - 1, '7');
    const QByteArray hidesASection = "[B]" + QByteArray(4 << 20, ' ');
    writeAll(path,
             "[A]\r\n" + atLimit + "\r\n" + overLimit + "\r\n" + hidesASection + "\r\nc=3\r\n");
    const IniFile ini(path);
    EXPECT_EQ(ini.readText("A", "a", "", kIniMaxLineBytes).size(), kIniMaxLineBytes - 2);
    EXPECT_EQ(ini.readText("A", "b", "none", kIniMaxLineBytes * 2), "none");
    EXPECT_EQ(ini.readInteger("A", "c", 0), 3);
    EXPECT_EQ(ini.readInteger("B", "c", 0), 0);
}

// The parse is reused only while the file is unchanged: a rewrite of the same size within the
// same clock tick (file times advance by ticks) is seen too.
TEST(IniReadLimits, SameSizeRewritesAreSeenAtOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.ini");
    const IniFile ini(path);
    for (int i = 0; i < 200; ++i) {
        writeAll(path, "[A]\r\nx=" + QByteArray::number(i % 10) + "\r\n");
        ASSERT_EQ(ini.readInteger("A", "x", -1), i % 10);
    }
}

TEST(IniWrite, AFailedWriteIsReportedAndLeavesTheFileWhole) {
    QTemporaryDir dir;
    // The folder does not exist.
    QString error;
    EXPECT_FALSE(IniFile(dir.filePath("missing/t.ini")).writeText("A", "x", "1", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/t.ini")));

    // The path names a folder: it cannot be read, so it must not be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("QUALIPROF.INI"));
    error.clear();
    EXPECT_FALSE(IniFile(dir.filePath("QUALIPROF.INI")).writeText("A", "x", "1", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath("QUALIPROF.INI")).isDir());
}

TEST(IniWrite, ReadOnlyFileIsRefusedAndUnchanged) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.ini");
    writeAll(path, "[A]\r\nx=1\r\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
    if (QFileInfo(path).isWritable()) GTEST_SKIP() << "permissions are not enforced for this user";
    QString error;
    EXPECT_FALSE(IniFile(path).writeText("A", "x", "2", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), "[A]\r\nx=1\r\n");
    // Writing the value it already holds is no change and no failure.
    EXPECT_TRUE(IniFile(path).writeText("A", "x", "1"));
}

}  // namespace
}  // namespace qp

namespace qp {
namespace {

TEST(IniWrite, Utf16FilesAreReadAndStayUtf16) {
    QTemporaryDir dir;
    const QString path = dir.filePath("u.ini");
    auto utf16 = [](const QString& text) {
        QByteArray b("\xFF\xFE", 2);
        for (const QChar c : text) {
            b += char(c.unicode() & 0xFF);
            b += char(c.unicode() >> 8);
        }
        return b;
    };
    writeAll(path, utf16(QString::fromUtf8("[QUALIPROF]\r\nName=Café\r\nDIGITS=2\r\n")));
    const IniFile ini(path);
    EXPECT_EQ(ini.readText("QUALIPROF", "Name", "", 100), QString::fromUtf8("Café"));
    EXPECT_EQ(ini.readInteger("QUALIPROF", "DIGITS", 0), 2);
    ASSERT_TRUE(ini.writeInteger("QUALIPROF", "UNITS_mm", 1));
    EXPECT_EQ(readAll(path),
              utf16(QString::fromUtf8("[QUALIPROF]\r\nName=Café\r\nDIGITS=2\r\nUNITS_mm=1\r\n")));
}

// Writers of different keys in processes of their own, all at once: every key lands.
TEST(IniWrite, ConcurrentWritersKeepEachOthersKeys) {
    QTemporaryDir dir;
    const QString path = dir.filePath("QUALIPROF.INI");
    writeAll(path, "[QUALIPROF]\r\nLanguage=English\r\n");
    constexpr int kWriters = 20;
    constexpr int kKeysEach = 5;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kWriters; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(go[1]);
            char c;
            while (::read(go[0], &c, 1) < 0 && errno == EINTR) {
            }
            bool ok = true;
            for (int k = i * kKeysEach; k < (i + 1) * kKeysEach; ++k)
                ok = IniFile(path).writeInteger("QUALIPROF", QStringLiteral("K%1").arg(k), k) && ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const IniFile ini(path);
    int missing = 0;
    for (int k = 0; k < kWriters * kKeysEach; ++k)
        if (ini.readInteger("QUALIPROF", QStringLiteral("K%1").arg(k), -1) != k) ++missing;
    EXPECT_EQ(missing, 0) << readAll(path).constData();
    EXPECT_EQ(ini.readText("QUALIPROF", "Language", "", 100), "English");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"QUALIPROF.INI"});
}

TEST(IniWrite, SeveralEntriesLandInOneReplacement) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.ini");
    writeAll(path, "[B]\r\nz=3\r\n");
    ASSERT_TRUE(IniFile(path).writeEntries(
        {{"A", "x", "1"}, {"B", "z", "4"}, {"A", "y", "2"}, {"a", "X", "5"}}));
    EXPECT_EQ(readAll(path), "[B]\r\nz=4\r\n\r\n[A]\r\nx=5\r\ny=2\r\n");

    // Nothing of a failed batch reaches the disk.
    EXPECT_FALSE(IniFile(dir.filePath("no/t.ini")).writeEntries({{"A", "x", "1"}}));
}

}  // namespace
}  // namespace qp

namespace qp {
namespace {

// Random bytes shaped like INI lines: whatever a damaged file holds, reads do not fail and a
// write changes or adds exactly one line.
TEST(IniWrite, RandomFilesKeepEveryOtherLine) {
    std::mt19937 rng(7);
    const char alphabet[] = "[]=; \t\"'abkAB01-\x01\xff\xe9";
    QTemporaryDir dir;
    const QString path = dir.filePath("t.ini");
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes;
        const int lines = int(rng() % 12);
        for (int l = 0; l < lines; ++l) {
            const int len = int(rng() % 10);
            for (int i = 0; i < len; ++i)
                bytes += alphabet[rng() % (sizeof alphabet - 1)];
            bytes += "\r\n";
        }
        writeAll(path, bytes);
        const IniFile ini(path);
        (void)ini.readInteger("a", "b", 3);
        (void)ini.readText("A", "k", "d", 5);
        ASSERT_TRUE(ini.writeText("a", "b", "v"));
        EXPECT_EQ(ini.readText("a", "b", "", 10), "v") << bytes.toHex().constData();
        const QList<QByteArray> before = bytes.split('\n');
        const QList<QByteArray> after = readAll(path).split('\n');
        int kept = 0;
        for (const QByteArray& line : before)
            if (!line.isEmpty() && after.contains(line)) ++kept;
        EXPECT_GE(kept, lines - 1) << bytes.toHex().constData();
        EXPECT_LE(after.size() - before.size(), 3);  // at most a blank, a section and a key
    }
}

}  // namespace
}  // namespace qp
