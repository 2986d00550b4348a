#pragma once
// Private-profile INI files, with the semantics of the Windows profile API the settings were
// designed for: section and key names match without regard to case, every read sees the file as
// it is now and every write changes it at once, and a write leaves every other line of the file
// as it was. A file is parsed once and the parse reused while the file is unchanged on disk, so
// reading many keys costs one parse.
//
// File format: Windows-1252 text (UTF-8 or UTF-16 when the file starts with its byte-order mark,
// kept so on write),
// lines end with CR LF when we write. "[name]" opens a section, "key=value" gives a key; blanks
// around names and values are ignored, a value enclosed in matching quotes loses them, lines
// starting with ";" are comments. When a section or key occurs more than once, the first key in
// file order wins (later duplicate sections are searched too), and writes change that one.
// A line longer than kIniMaxLineBytes is garbage: never read, kept as it is on write.

#include <QList>
#include <QString>
#include <cstdint>

namespace qp {

inline constexpr qsizetype kIniMaxLineBytes = 64 * 1024;

// The read-integer rule on a value text: empty gives the default; otherwise an optional leading
// minus sign and the decimal digits after it are taken (beyond the 32-bit range the value
// saturates), and a text that does not begin with a number gives 0.
std::int32_t parseIniInteger(const QString& value, std::int32_t def);

// Drops every parse this process holds, as a new process starts (benchmarks).
void forgetParsedIniFiles();

struct IniEntry {
    QString section;
    QString key;
    QString value;
};

class IniFile {
  public:
    explicit IniFile(QString path) : path_(std::move(path)) {}
    const QString& path() const { return path_; }

    bool exists() const;

    // A missing key or an empty value gives `def`; see parseIniInteger for the rest.
    std::int32_t readInteger(const QString& section, const QString& key, std::int32_t def) const;

    // A missing key (or a key line without "=") gives `def`; the result, value or default, is cut
    // to size - 1 characters.
    QString readText(const QString& section, const QString& key, const QString& def,
                     int size) const;

    // Creates the file, the section and the key as needed and replaces an existing value; every
    // other line stays byte for byte. The file is read again under its lock for the write (see
    // updateFileLocked), so keys another process wrote meanwhile are kept. The file is replaced
    // whole through a temporary file, so a failed write leaves the old file intact; the failure is
    // returned (with a reason in `error`) for the caller to report. Line breaks inside the value
    // are written as blanks, so a value can never add lines or keys of its own. A write that
    // changes nothing does not touch the file.
    bool writeText(const QString& section, const QString& key, const QString& value,
                   QString* error = nullptr) const;
    // Several writes in this order as one replacement of the file: a save of many keys either
    // lands whole or not at all.
    bool writeEntries(const QList<IniEntry>& entries, QString* error = nullptr) const;
    // Decimal text without grouping.
    bool writeInteger(const QString& section, const QString& key, long long value,
                      QString* error = nullptr) const;

  private:
    QString path_;
};

}  // namespace qp
