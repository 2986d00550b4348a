/*
 * Checks the file helpers of textfile: single and grouped atomic writes, new-file naming and
 * bounded reads of regular files. A lowered file size limit makes writes fail with the system's
 * EFBIG, standing in for a full disk. Each test works in a fresh temporary folder, and entries()
 * proves that no temporary or half-written file is left beside the targets.
 */
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>

#include "core/textfile.h"
#include "test_support.h"

namespace qp {
namespace {

using test::readAll;
using test::writeAll;

// A file size limit stands in for a full disk: writes beyond it fail the way a full disk does,
// with the system's reason.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        // With SIGXFSZ ignored, a write past the limit returns EFBIG instead of ending the test
        // process.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        // The old limits are kept for the destructor; only the soft limit is lowered, so the hard
        // limit still allows raising it back.
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit l = old_;
        l.rlim_cur = bytes;
        // ok_ stays false when setrlimit refuses, and the tests assert on it before relying on the
        // limit.
        ok_ = setrlimit(RLIMIT_FSIZE, &l) == 0;
    }
    // Restores the limit before the handler, so no write between the two can raise a signal that
    // kills the process; tests close the limit's scope before writing anything else.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool ok() const { return ok_; }

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

class AtomicWrite : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Sorted by name without . and .., so a leftover temporary shows up as an extra entry.
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }
    QTemporaryDir dir;
};

TEST_F(AtomicWrite, AFullDiskSaysWhyAndLeavesTheOldFile) {
    writeAll(path("a.ini"), "old");
    QString error;
    {
        FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.ok());
        // 5000 bytes against a 1000-byte limit: the write must fail partway through its temporary.
        EXPECT_FALSE(writeFileAtomic(path("a.ini"), QByteArray(5000, 'x'), &error));
    }
    EXPECT_EQ(error, qt_error_string(EFBIG));
    // Guards against a message that names no real reason.
    EXPECT_NE(error, "Unknown error");
    EXPECT_EQ(readAll(path("a.ini")), "old");
    EXPECT_EQ(entries(), QStringList({"a.ini"}));
}

TEST_F(AtomicWrite, ASetIsWrittenWholeOrNotAtAll) {
    writeAll(path("a.png"), "old image");
    writeAll(path("a.json"), "old truth");
    const struct {
        const char* name;
        QList<FileContent> files;
        rlim_t limit;
        // The error must name this file, so the caller learns which one of the set failed.
        const char* failing;  // nullptr: the set lands
    } cases[] = {
        {"the second file is too big",
         {{path("a.png"), "new"}, {path("a.json"), QByteArray(5000, 'j')}},
         1000,
         "a.json"},
        {"the first file is too big",
         {{path("a.png"), QByteArray(5000, 'i')}, {path("a.json"), "new"}},
         1000,
         "a.png"},
        {"the second folder is missing",
         {{path("a.png"), "new"}, {path("no/a.json"), "new"}},
         RLIM_INFINITY,
         "a.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        bool written = false;
        {
            // RLIM_INFINITY leaves the size unbounded, so in the third case only the missing
            // folder can fail.
            FileSizeLimit limit(c.limit);
            written = writeFilesAtomic(c.files, &error);
        }
        EXPECT_FALSE(written);
        EXPECT_TRUE(error.contains(c.failing)) << error.toStdString();
        EXPECT_EQ(readAll(path("a.png")), "old image");
        EXPECT_EQ(readAll(path("a.json")), "old truth");
        // Neither old file may be replaced, even when the first file of the set was already
        // written before the second failed.
        EXPECT_EQ(entries(), QStringList({"a.json", "a.png"}));
    }
    // A successful set replaces a.png and creates b.json, while a.json, not in the set, stays.
    ASSERT_TRUE(writeFilesAtomic({{path("a.png"), "new image"}, {path("b.json"), "new truth"}}));
    EXPECT_EQ(readAll(path("a.png")), "new image");
    EXPECT_EQ(readAll(path("b.json")), "new truth");
    EXPECT_EQ(entries(), QStringList({"a.json", "a.png", "b.json"}));
}

TEST_F(AtomicWrite, AReplacementKeepsThePermissionsOfTheFile) {
    writeAll(path("a.ini"), "old");
    const auto perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path("a.ini"), perms));
    ASSERT_TRUE(writeFileAtomic(path("a.ini"), "new"));
    EXPECT_EQ(readAll(path("a.ini")), "new");
    // The mask 0xF0FF compares the owner, group and other bits and skips the 0x0F00 user bits,
    // which depend on who runs the test.
    EXPECT_EQ(QFile::permissions(path("a.ini")) & 0xF0FF, perms & 0xF0FF);
}

TEST_F(AtomicWrite, TemporariesOfAKilledWriteGoWithTheNextWrite) {
    writeAll(path("a.ini"), "old");
    writeAll(path("a.ini.new0123abcd"), "half");
    writeAll(path("a.ini.old89abcdef"), "old");
    writeAll(path("a.ini.newer"), "not ours");
    writeAll(path("b.ini.new0123abcd"), "another file's");
    ASSERT_TRUE(writeFileAtomic(path("a.ini"), "new"));
    EXPECT_EQ(entries(), QStringList({"a.ini", "a.ini.newer", "b.ini.new0123abcd"}));
}

// A link inside the home folder is written through while it leads into the home folder (or
// below its own folder); one that leads elsewhere is refused and what it leads to is untouched.
TEST_F(AtomicWrite, LinksLeadingOutsideTheHomeAreNotWrittenThrough) {
    QTemporaryDir outside;
    const QString away = outside.filePath("passwd");
    writeAll(away, "theirs");
    QDir().mkpath(path("home/shared"));
    writeAll(path("home/shared/settings.ini"), "old");
    ASSERT_TRUE(QFile::link(away, path("home/a.ini")));
    ASSERT_TRUE(QFile::link(path("home/shared/settings.ini"), path("home/b.ini")));
    const QString before = QDir::currentPath();
    // Both writes run with home as the current folder; it is restored before the checks so later
    // tests are not affected.
    QDir::setCurrent(path("home"));
    QString error;
    EXPECT_FALSE(writeFileAtomic(path("home/a.ini"), "mine", &error));
    EXPECT_TRUE(error.contains("outside the home folder")) << error.toStdString();
    EXPECT_TRUE(writeFileAtomic(path("home/b.ini"), "new", &error)) << error.toStdString();
    QDir::setCurrent(before);
    EXPECT_EQ(readAll(away), "theirs");
    // A refused write and an accepted one both leave the link itself in place; only the target of
    // b.ini changes.
    EXPECT_TRUE(QFileInfo(path("home/a.ini")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("home/b.ini")).isSymLink());
    EXPECT_EQ(readAll(path("home/shared/settings.ini")), "new");
}

TEST_F(AtomicWrite, ANewFileNeverReplacesAnother) {
    QString written;
    for (const char* expected : {"r.pdf", "r_2.pdf", "r_3.pdf"}) {
        // Each call must pick the first free name, r.pdf, then r_2.pdf, then r_3.pdf, and report
        // it through written.
        ASSERT_TRUE(writeNewFileAtomic(path("r.pdf"), expected, &written));
        EXPECT_EQ(written, path(expected));
    }
    // Each file holds its own name, so none of the three was overwritten by a later write.
    for (const char* name : {"r.pdf", "r_2.pdf", "r_3.pdf"})
        EXPECT_EQ(readAll(path(name)), name);
    // A name that does not exist yet is returned unchanged.
    EXPECT_EQ(freeFileName(path("x")), path("x"));
}

TEST_F(AtomicWrite, ReadsTakeRegularFilesOnlyAndStopAtTheirLimit) {
    writeAll(path("small"), "12345");
    QByteArray bytes;
    QString error;
    bool tooLarge = false;
    EXPECT_TRUE(readRegularFile(path("small"), 5, bytes, &error));
    EXPECT_EQ(bytes, "12345");
    // The limit is the largest size allowed: 5 bytes pass at 5 and fail at 4, which sets tooLarge
    // and leaves bytes empty.
    EXPECT_FALSE(readRegularFile(path("small"), 4, bytes, &error, &tooLarge));
    EXPECT_TRUE(tooLarge);
    EXPECT_TRUE(bytes.isEmpty());
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    // A FIFO would block a reader and /dev/zero never ends, so both must be refused by kind before
    // any reading.
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero")));
    const struct {
        QString file;
        const char* why;
    } refused[] = {{path("fifo"), "is not a regular file"},
                   {path("zero"), "is not a regular file"},
                   {dir.path(), "is a folder"},
                   {path("missing"), "does not exist"}};
    for (const auto& r : refused) {
        EXPECT_FALSE(readRegularFile(r.file, 1 << 20, bytes, &error)) << r.why;
        EXPECT_TRUE(error.endsWith(r.why)) << error.toStdString();
        // regularFileProblem gives the reason alone; readRegularFile's error ends with it, and a
        // regular file gives an empty string.
        EXPECT_EQ(regularFileProblem(r.file), r.why);
    }
    EXPECT_EQ(regularFileProblem(path("small")), QString());
}

}  // namespace
}  // namespace qp
