#pragma once
// Text and file conventions: Windows-1252 ("ANSI") text, CR LF line ends, whole-file writes.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace qp {

QString decodeAnsi(const QByteArray& bytes);
QByteArray encodeAnsi(const QString& text);

// Decodes a text file: UTF-8 or UTF-16 when it starts with a byte-order mark, else Windows-1252.
QString decodeText(const QByteArray& bytes);

// Writes the bytes to a temporary file in the target's folder and renames it over the target,
// so a crash or a full disk never leaves half a file. Returns false (and the system's reason,
// e.g. "No space left on device") on failure; the old file is then untouched and no temporary
// file is left. An existing file that is not writable is refused.
bool writeFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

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

// Joins lines with CR LF (and a final CR LF) and encodes them as Windows-1252.
QByteArray ansiLines(const QStringList& lines);

// Finds an existing entry of the folder whose name matches without regard to case; returns the
// path as given when none does.
QString findCaseInsensitive(const QString& dir, const QString& name);

}  // namespace qp
