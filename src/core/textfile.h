#pragma once
// Text and file conventions: Windows-1252 ("ANSI") text, CR LF line ends, whole-file writes.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qp {

QString decodeAnsi(const QByteArray& bytes);
QByteArray encodeAnsi(const QString& text);

// Decodes a text file: UTF-8 or UTF-16 when it starts with a byte-order mark, else Windows-1252.
QString decodeText(const QByteArray& bytes);

// Writes the bytes to a temporary file in the target's folder and renames it over the target,
// so a crash or a full disk never leaves half a file. Returns false (and an error text) on failure;
// the old file is then untouched.
bool writeFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Joins lines with CR LF (and a final CR LF) and encodes them as Windows-1252.
QByteArray ansiLines(const QStringList& lines);

// Finds an existing entry of the folder whose name matches without regard to case; returns the
// path as given when none does.
QString findCaseInsensitive(const QString& dir, const QString& name);

}  // namespace qp
