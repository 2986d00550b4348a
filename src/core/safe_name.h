#pragma once
// File names made from user text (roll numbers, type IDs, comments, serials): one reversible
// escape that makes any text a safe single name part, and its inverse for lists that show the
// text as typed.
//
// "%" followed by two hex digits stands for "%", path separators, control characters, the
// characters Windows does not allow in names (< > : " / \ | ? *), dots and blanks at either end
// (so "." and ".." and names Windows would trim never occur) and the first character of a device
// name (CON, PRN, AUX, NUL, COM0-9, LPT0-9, also before an extension). Everything else, letters
// beyond ASCII included, stays as it is, so plain text keeps its name.

#include <QString>

#include "core/textfile.h"

namespace qp {

QString escapeNamePart(const QString& text);
// The same, with every `alsoEscape` escaped too except the one at index `keepAt` of the text: a
// separator that the parts it joins can then never hold.
QString escapeNamePart(const QString& text, QChar alsoEscape, qsizetype keepAt);
// The text an escaped part stands for; a "%" not followed by two hex digits stays as it is.
QString unescapeNamePart(const QString& part);

// A one-way name part for names nobody reads back (report files named after a comment): each
// character a file system refuses in a name (control characters, < > : " / \ | ? *) becomes
// "_"; letters, digits, blanks, "%" and everything else stay as typed. Only the middle of a name
// is made with it (a fixed prefix and suffix surround it), so a device name or a trailing dot
// cannot arise.
QString plainNamePart(const QString& text);

// The longest name (in UTF-8 bytes) the file systems here take.
constexpr int kFileSystemNameBytes = 255;
// The longest name we build: its temporary and a counter that keeps a taken name from being
// replaced ("_" + up to 4 digits) must fit too.
constexpr int kCounterBytes = 5;
constexpr int kMaxFileNameBytes = kFileSystemNameBytes - kTempSuffixBytes - kCounterBytes;

// folder + "/" + escapeNamePart(text) + suffix, or an empty text with a message in `error` when
// the name would be too long. The path always lies directly in the folder.
QString safeFilePath(const QString& folder, const QString& text, const QString& suffix,
                     QString* error = nullptr);

}  // namespace qp
