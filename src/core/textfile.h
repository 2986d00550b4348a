#pragma once
// Text and file conventions: Windows-1252 ("ANSI") text, CR LF line ends, whole-file writes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace qp {

// The bytes a write adds to a target's name for its temporary file (".new" + 8 hex digits);
// names we build leave room for it.
inline constexpr int kTempSuffixBytes = 12;

QString decodeAnsi(const QByteArray& bytes);
QByteArray encodeAnsi(const QString& text);

// Decodes a text file: UTF-8 or UTF-16 when it starts with a byte-order mark, else Windows-1252.
QString decodeText(const QByteArray& bytes);

// Reads a regular file whole, at most `maxBytes` (counted as they are read, so a file that grows
// or lies about its size cannot run past it). A FIFO, device or folder is refused without
// waiting on it; false with a message naming the file then, or when it is larger or unreadable.
bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray& bytes,
                     QString* error = nullptr, bool* tooLarge = nullptr);
// Empty when `path` names a regular file (or a link to one), else why not: "does not exist",
// "is a folder", "is not a regular file".
QString regularFileProblem(const QString& path);

// Writes the bytes to a temporary file in the target's folder and renames it over the target,
// so a crash or a full disk never leaves half a file. Returns false (and the system's reason,
// e.g. "No space left on device") on failure; the old file is then untouched and no temporary
// file is left. An existing file that is not writable is refused.
bool writeFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// `path` when no file has that name, else the first free of "<name>_2<ext>", "_3", ...
QString freeFileName(const QString& path);

// A new file that never replaces another: `path` when that name is free, else the first free of
// "<name>_2<ext>", "_3", ... (writers of one name take turns, so two of them in the same second
// get two files). The name written is returned in `written`.
bool writeNewFileAtomic(const QString& path, const QByteArray& bytes, QString* written,
                        QString* error = nullptr);

// The same for a file another library writes by name: `write` fills the temporary it is given
// and returns an empty text, or the reason it failed (the temporary is then removed and the
// target keeps its old content).
bool writeFileAtomicBy(const QString& path, const std::function<QString(const QString&)>& write,
                       QString* error = nullptr);

struct FileContent {
    QString path;
    QByteArray bytes;
};
// Several files that belong together (an image and its description): all are written to
// temporary files first, then renamed over their targets; when any step fails, every target
// keeps its old content (or stays missing). The error names the file.
bool writeFilesAtomic(const QList<FileContent>& files, QString* error = nullptr);

// Exclusive use of a file across processes and instruments sharing a folder, for the whole of a
// read-modify-write: a POSIX record lock (which network folders honour) on "<file>.lock" beside
// it, made on first use and removed by the last holder. Every write above takes it, so a write
// never interleaves with another's read-modify-write, and temporaries of the file left by a
// killed write are removed while it is held. Held until destroyed.
class FileLock {
  public:
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Waits for the lock; false with the system's reason when it cannot be made (a folder that
    // is not writable).
    bool acquire(QString* error = nullptr);

  private:
    QByteArray lockPath_;
    int fd_ = -1;
};

// A read-modify-write of one file under its lock: `change` gets the file as it is now (`exists`
// false when it is missing) and fills `out`; it returns an empty text to write `out`, or the
// reason to write nothing (then returned in `error`). A file that exists but cannot be read is
// never replaced.
bool updateFileLocked(
    const QString& path,
    const std::function<QString(const QByteArray& old, bool exists, QByteArray& out)>& change,
    QString* error = nullptr);

// Joins lines with CR LF (and a final CR LF) and encodes them as Windows-1252.
QByteArray ansiLines(const QStringList& lines);

// Finds an existing entry of the folder whose name matches without regard to case; returns the
// path as given when none does.
QString findCaseInsensitive(const QString& dir, const QString& name);

}  // namespace qp
