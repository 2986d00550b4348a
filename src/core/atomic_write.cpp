// Whole-file replacement through temporary files in the target's folder, with the system's
// reason when a step fails (a full disk reads "No space left on device").

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <vector>

#include "core/textfile.h"

namespace qp {

namespace {

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

// A free name beside the target, for a temporary or a backup.
QString siblingName(const QString& target, const char* tag) {
    return target + QStringLiteral(".%1%2")
                        .arg(QLatin1String(tag))
                        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// A write refused because its file is a link that leads outside (see resolvedTarget).
constexpr int kLinkLeadsOutside = -2;

QString reason(int err) {
    if (err == kLinkLeadsOutside)
        return QStringLiteral(
            "the file is a link to a place outside the home folder and is not written through");
    return qt_error_string(err);
}

// The file a write replaces: a link is followed, so the link stays a link, when it leads into
// the home folder (the working folder) or below its own folder. A link that leads anywhere else
// is not written through: the path is returned as it is, and stage() refuses it.
QString resolvedTarget(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.isSymLink()) return path;
    QString target = fi.canonicalFilePath();
    if (target.isEmpty()) target = fi.symLinkTarget();  // a link to a file still to be made
    const QString targetDir = QFileInfo(QFileInfo(target).absolutePath()).canonicalFilePath();
    const auto within = [&](const QString& folder) {
        const QString f = QFileInfo(folder).canonicalFilePath();
        return !f.isEmpty() && !targetDir.isEmpty() &&
               (targetDir == f || targetDir.startsWith(f.endsWith(u'/') ? f : f + u'/'));
    };
    return within(QDir::currentPath()) || within(fi.absolutePath()) ? target : path;
}

bool writeAllTo(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// A sibling of `target` made by siblingName: the tag and exactly 8 hex digits.
bool isSiblingOf(const QByteArray& name, const QByteArray& base) {
    if (name.size() != base.size() + 4 + 8 || !name.startsWith(base)) return false;
    const QByteArray tag = name.mid(base.size(), 4);
    if (tag != ".new" && tag != ".old") return false;
    return std::all_of(name.begin() + base.size() + 4, name.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Temporaries and backups of `target` left by a killed write. Only called with the target's
// lock held, when no live write of it can have any.
void removeStaleSiblings(const QString& target) {
    const QFileInfo fi(target);
    const QByteArray dir = nativePath(fi.absolutePath());
    const QByteArray base = nativePath(fi.fileName());
    DIR* d = ::opendir(dir.constData());
    if (!d) return;
    QList<QByteArray> stale;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (isSiblingOf(name, base)) stale.append(dir + '/' + name);
    }
    ::closedir(d);
    for (const QByteArray& p : stale)
        ::unlink(p.constData());
}

// Writes a temporary file beside `target` through `fill` (given the open descriptor and the
// temporary's name); on failure returns the errno, or -1 when `fill` gave its own reason.
int stage(const QString& target, const std::function<int(int fd, const QString& temp)>& fill,
          QString* temp) {
    struct stat old {};
    if (::lstat(nativePath(target).constData(), &old) == 0 && S_ISLNK(old.st_mode))
        return kLinkLeadsOutside;
    const bool exists = ::stat(nativePath(target).constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return EISDIR;
    if (exists && ::access(nativePath(target).constData(), W_OK) != 0) return errno;
    removeStaleSiblings(target);
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        *temp = siblingName(target, "new");
        fd = ::open(nativePath(*temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    int err = 0;
    // The replacement keeps the permissions of the file it replaces.
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) err = errno;
    if (!err) err = fill(fd, *temp);
    if (!err && ::fsync(fd) != 0 && errno != EINVAL) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (err) ::unlink(nativePath(*temp).constData());
    return err;
}

// The writes below with the targets' locks held.
bool writeFilesHeld(const QList<FileContent>& files, QString* error) {
    struct Step {
        QString target;
        QString temp;
        QString backup;  // a second name of the old file while the set is committed
        bool existed = false;
        bool committed = false;
    };
    QList<Step> steps;
    const auto cleanUp = [&steps] {
        for (const Step& s : steps) {
            if (!s.committed && !s.temp.isEmpty()) ::unlink(nativePath(s.temp).constData());
            if (!s.backup.isEmpty()) ::unlink(nativePath(s.backup).constData());
        }
    };
    const auto failWith = [&](const QString& file, int err) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), reason(err));
        return false;
    };

    for (const FileContent& f : files) {
        Step s;
        s.target = resolvedTarget(f.path);
        s.existed = QFileInfo::exists(s.target);
        const int err = stage(
            s.target, [&f](int fd, const QString&) { return writeAllTo(fd, f.bytes) ? 0 : errno; },
            &s.temp);
        if (err) {
            cleanUp();
            if (files.size() == 1) {
                if (error) *error = reason(err);
                return false;
            }
            return failWith(f.path, err);
        }
        steps.append(s);
    }
    if (steps.size() > 1) {
        for (Step& s : steps) {
            if (!s.existed) continue;
            const QString backup = siblingName(s.target, "old");
            if (::link(nativePath(s.target).constData(), nativePath(backup).constData()) == 0)
                s.backup = backup;
        }
    }
    for (qsizetype i = 0; i < steps.size(); ++i) {
        Step& s = steps[i];
        if (::rename(nativePath(s.temp).constData(), nativePath(s.target).constData()) == 0) {
            s.committed = true;
            continue;
        }
        const int err = errno;
        // Put back what the set has replaced so far.
        for (qsizetype j = 0; j < i; ++j) {
            Step& done = steps[j];
            if (!done.backup.isEmpty()) {
                if (::rename(nativePath(done.backup).constData(),
                             nativePath(done.target).constData()) == 0)
                    done.backup.clear();
            } else if (!done.existed) {
                ::unlink(nativePath(done.target).constData());
            }
        }
        cleanUp();
        if (steps.size() == 1) {
            if (error) *error = reason(err);
            return false;
        }
        return failWith(files[i].path, err);
    }
    cleanUp();
    return true;
}

}  // namespace

FileLock::FileLock(const QString& path) : lockPath_(nativePath(resolvedTarget(path)) + ".lock") {}

FileLock::~FileLock() {
    if (fd_ < 0) return;
    // Removed while still held: a waiter that opened this file finds it gone and takes the
    // one in its place.
    ::unlink(lockPath_.constData());
    ::close(fd_);
}

bool FileLock::acquire(QString* error) {
    if (fd_ >= 0) return true;
    for (;;) {
        const int fd = ::open(lockPath_.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (error) *error = reason(errno);
            return false;
        }
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        // Open-file-description locks also exclude another lock of this process; a system
        // without them gets the classic record lock.
        int r;
        do {
            r = ::fcntl(fd, F_OFD_SETLKW, &fl);
        } while (r < 0 && errno == EINTR);
        if (r < 0 && errno == EINVAL) {
            do {
                r = ::fcntl(fd, F_SETLKW, &fl);
            } while (r < 0 && errno == EINTR);
        }
        if (r < 0) {
            const int err = errno;
            ::close(fd);
            if (error) *error = reason(err);
            return false;
        }
        struct stat held {
        }, now{};
        if (::fstat(fd, &held) == 0 && ::stat(lockPath_.constData(), &now) == 0 &&
            held.st_dev == now.st_dev && held.st_ino == now.st_ino) {
            fd_ = fd;
            return true;
        }
        ::close(fd);
    }
}

namespace {

// Locks the targets in one order, so two writers of overlapping sets never wait on each other.
bool lockAll(const QList<FileContent>& files, std::vector<std::unique_ptr<FileLock>>& locks,
             QString* error) {
    QStringList targets;
    for (const FileContent& f : files)
        targets.append(resolvedTarget(f.path));
    targets.sort();
    targets.removeDuplicates();
    for (const QString& t : targets) {
        locks.push_back(std::make_unique<FileLock>(t));
        QString why;
        if (!locks.back()->acquire(&why)) {
            if (error)
                *error = files.size() == 1
                             ? why
                             : QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(t), why);
            return false;
        }
    }
    return true;
}

}  // namespace

bool writeFilesAtomic(const QList<FileContent>& files, QString* error) {
    std::vector<std::unique_ptr<FileLock>> locks;
    if (!lockAll(files, locks, error)) return false;
    return writeFilesHeld(files, error);
}

bool writeFileAtomic(const QString& path, const QByteArray& bytes, QString* error) {
    return writeFilesAtomic({{path, bytes}}, error);
}

QString freeFileName(const QString& path) {
    const QFileInfo fi(path);
    const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    const QString stem = path.left(path.size() - suffix.size());
    QString target = path;
    struct stat st {};
    for (int n = 2; n <= 9999 && ::lstat(nativePath(target).constData(), &st) == 0; ++n)
        target = stem + QStringLiteral("_%1").arg(n) + suffix;
    return target;
}

QString regularFileProblem(const QString& path) {
    struct stat st {};
    if (::stat(nativePath(path).constData(), &st) != 0)
        return errno == ENOENT ? QStringLiteral("does not exist") : reason(errno);
    if (S_ISDIR(st.st_mode)) return QStringLiteral("is a folder");
    if (!S_ISREG(st.st_mode)) return QStringLiteral("is not a regular file");
    return QString();
}

bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* error,
                     bool* tooLarge) {
    bytes.clear();
    if (tooLarge) *tooLarge = false;
    const QString shown = QDir::toNativeSeparators(path);
    auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("%1 %2").arg(shown, why);
        bytes.clear();
        return false;
    };
    // A file compiled into the program (":/...") is Qt's own and always regular.
    if (path.startsWith(QLatin1Char(':'))) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return fail(QStringLiteral("does not exist"));
        bytes = f.read(maxBytes + 1);
        if (bytes.size() > maxBytes) {
            if (tooLarge) *tooLarge = true;
            return fail(QStringLiteral("is larger than %1 bytes").arg(maxBytes));
        }
        return true;
    }
    // Non-blocking, so a FIFO is refused at once instead of waiting for a writer.
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        return fail(err == ENOENT ? QStringLiteral("does not exist")
                                  : QStringLiteral("cannot be read: %1").arg(reason(err)));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(st.st_mode) ? QStringLiteral("is a folder")
                                        : QStringLiteral("is not a regular file"));
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            return fail(QStringLiteral("cannot be read: %1").arg(reason(err)));
        }
        if (n == 0) break;
        if (bytes.size() + n > maxBytes) {
            ::close(fd);
            if (tooLarge) *tooLarge = true;
            return fail(QStringLiteral("is larger than %1 bytes").arg(maxBytes));
        }
        bytes.append(buf, n);
    }
    ::close(fd);
    return true;
}

bool writeNewFileAtomic(const QString& path, const QByteArray& bytes, QString* written,
                        QString* error) {
    FileLock lock(path);
    if (!lock.acquire(error)) return false;
    const QString target = freeFileName(path);
    struct stat st {};
    if (::lstat(nativePath(target).constData(), &st) == 0) {
        if (error) *error = reason(EEXIST);
        return false;
    }
    if (!writeFilesHeld({{target, bytes}}, error)) return false;
    if (written) *written = target;
    return true;
}

bool updateFileLocked(
    const QString& path,
    const std::function<QString(const QByteArray& old, bool exists, QByteArray& out)>& change,
    QString* error) {
    FileLock lock(path);
    if (!lock.acquire(error)) return false;
    QByteArray old;
    struct stat st {};
    const bool exists = ::stat(nativePath(path).constData(), &st) == 0;
    // Files changed this way are text files of kilobytes to megabytes.
    constexpr qint64 kMaxUpdatedFileBytes = 256 << 20;
    if (exists && !readRegularFile(path, kMaxUpdatedFileBytes, old, error)) return false;
    QByteArray out;
    const QString why = change(old, exists, out);
    if (!why.isEmpty()) {
        if (error) *error = why;
        return false;
    }
    // A write that changes nothing leaves the file (and its time) alone.
    if (exists && out == old) return true;
    return writeFilesHeld({{path, out}}, error);
}

bool writeFileAtomicBy(const QString& path, const std::function<QString(const QString&)>& write,
                       QString* error) {
    const QString target = resolvedTarget(path);
    FileLock lock(target);
    if (!lock.acquire(error)) return false;
    QString temp, why;
    int err = stage(
        target,
        [&](int, const QString& name) {
            why = write(name);
            return why.isEmpty() ? 0 : -1;
        },
        &temp);
    if (!err && ::rename(nativePath(temp).constData(), nativePath(target).constData()) != 0) {
        err = errno;
        ::unlink(nativePath(temp).constData());
    }
    if (err && error) *error = err == -1 ? why : reason(err);
    return err == 0;
}

}  // namespace qp
