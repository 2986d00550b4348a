// Whole-file replacement through temporary files in the target's folder, with the system's
// reason when a step fails (a full disk reads "No space left on device").

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <functional>

#include "core/textfile.h"

namespace qp {

namespace {

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

QString reason(int err) {
    return qt_error_string(err);
}

// A free name beside the target, for a temporary or a backup.
QString siblingName(const QString& target, const char* tag) {
    return target + QStringLiteral(".%1%2")
                        .arg(QLatin1String(tag))
                        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// The file a write replaces: a link is followed, so the link stays a link.
QString resolvedTarget(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.isSymLink()) return path;
    return fi.symLinkTarget();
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

// Writes a temporary file beside `target` through `fill` (given the open descriptor and the
// temporary's name); on failure returns the errno, or -1 when `fill` gave its own reason.
int stage(const QString& target, const std::function<int(int fd, const QString& temp)>& fill,
          QString* temp) {
    struct stat old {};
    const bool exists = ::stat(nativePath(target).constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return EISDIR;
    if (exists && ::access(nativePath(target).constData(), W_OK) != 0) return errno;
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

}  // namespace

bool writeFilesAtomic(const QList<FileContent>& files, QString* error) {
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

bool writeFileAtomic(const QString& path, const QByteArray& bytes, QString* error) {
    return writeFilesAtomic({{path, bytes}}, error);
}

bool writeFileAtomicBy(const QString& path, const std::function<QString(const QString&)>& write,
                       QString* error) {
    const QString target = resolvedTarget(path);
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
