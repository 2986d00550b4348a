#include "core/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <limits>

#include "core/textfile.h"

namespace qp {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

enum class LineKind { Blank, Section, Key, Other };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    QString name;   // section or key name, trimmed
    QString value;  // key value, trimmed (quotes still on)
    bool hasEquals = false;
};

// The file as raw lines, so a write can keep every line it does not change byte for byte.
struct IniLines {
    bool utf8 = false;  // started with a UTF-8 byte-order mark (kept on write)
    QList<QByteArray> raw;

    QString decode(const QByteArray& b) const {
        return utf8 ? QString::fromUtf8(b) : decodeAnsi(b);
    }
    QByteArray encode(const QString& s) const { return utf8 ? s.toUtf8() : encodeAnsi(s); }

    QByteArray join() const {
        QByteArray out;
        if (utf8) out += kUtf8Bom;
        for (const QByteArray& l : raw) {
            out += l;
            out += "\r\n";
        }
        return out;
    }
};

IniLines splitLines(const QByteArray& bytes) {
    IniLines f;
    qsizetype pos = 0;
    if (bytes.startsWith(kUtf8Bom)) {
        f.utf8 = true;
        pos = kUtf8Bom.size();
    }
    const qsizetype n = bytes.size();
    qsizetype start = pos;
    while (pos < n) {
        const char c = bytes[pos];
        if (c == '\r' || c == '\n') {
            f.raw.append(bytes.mid(start, pos - start));
            if (c == '\r' && pos + 1 < n && bytes[pos + 1] == '\n') ++pos;
            start = ++pos;
        } else {
            ++pos;
        }
    }
    if (start < n) f.raw.append(bytes.mid(start));
    return f;
}

ParsedLine parseLine(const QString& line) {
    ParsedLine p;
    const QString t = line.trimmed();
    if (t.isEmpty()) {
        p.kind = LineKind::Blank;
        return p;
    }
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close > 0) {
            p.kind = LineKind::Section;
            p.name = t.mid(1, close - 1).trimmed();
            return p;
        }
    }
    if (t.startsWith(u';')) return p;  // comment
    p.kind = LineKind::Key;
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0) {
        p.name = t;
        return p;
    }
    p.hasEquals = true;
    p.name = t.left(eq).trimmed();
    p.value = t.mid(eq + 1).trimmed();
    return p;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString stripQuotes(const QString& v) {
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// Where a key lives in the file: the first matching key line in any section of that name, else
// the end of the first section of that name (before its trailing blank lines).
struct Location {
    qsizetype keyLine = -1;
    qsizetype sectionInsert = -1;
    ParsedLine key;
};

Location locate(const IniLines& f, const QString& section, const QString& key) {
    Location loc;
    bool inSection = false;
    bool inFirstSection = false;
    for (qsizetype i = 0; i < f.raw.size(); ++i) {
        const ParsedLine p = parseLine(f.decode(f.raw[i]));
        if (p.kind == LineKind::Section) {
            inSection = sameName(p.name, section);
            inFirstSection = inSection && loc.sectionInsert < 0;
            if (inFirstSection) loc.sectionInsert = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (inFirstSection && p.kind != LineKind::Blank) loc.sectionInsert = i + 1;
        if (p.kind == LineKind::Key && sameName(p.name, key)) {
            loc.keyLine = i;
            loc.key = p;
            return loc;
        }
    }
    return loc;
}

bool loadFile(const QString& path, QByteArray& bytes, bool& exists, QString* error) {
    QFile file(path);
    exists = file.exists();
    if (!exists) return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

QString singleLine(QString s) {
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

void setValue(IniLines& f, const IniEntry& e) {
    const QString sec = singleLine(e.section).trimmed();
    const QString k = singleLine(e.key).trimmed();
    const QString v = singleLine(e.value);
    const Location loc = locate(f, sec, k);
    if (loc.keyLine >= 0) {
        // Keep the key's own spelling: the file stays as the user or the instrument wrote it.
        f.raw[loc.keyLine] = f.encode(loc.key.name + u'=' + v);
    } else if (loc.sectionInsert >= 0) {
        f.raw.insert(loc.sectionInsert, f.encode(k + u'=' + v));
    } else {
        if (!f.raw.isEmpty() && !f.raw.back().trimmed().isEmpty()) f.raw.append(QByteArray());
        f.raw.append(f.encode(u'[' + sec + u']'));
        f.raw.append(f.encode(k + u'=' + v));
    }
}

}  // namespace

std::int32_t parseIniInteger(const QString& value, std::int32_t def) {
    if (value.isEmpty()) return def;
    qsizetype i = 0;
    const bool negative = value.front() == u'-';
    if (negative) ++i;
    long long v = 0;
    bool any = false;
    constexpr long long kLimit = 1LL << 32;  // beyond the 32-bit range either way
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) {
        any = true;
        if (v < kLimit) v = v * 10 + (value[i].unicode() - u'0');
    }
    if (!any) return 0;
    if (negative) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

bool IniFile::exists() const {
    return QFileInfo(path_).isFile();
}

QString IniFile::readText(const QString& section, const QString& key, const QString& def,
                          int size) const {
    QString result = def;
    QByteArray bytes;
    bool exists = false;
    if (loadFile(path_, bytes, exists, nullptr) && exists) {
        const IniLines f = splitLines(bytes);
        const Location loc = locate(f, section, key);
        if (loc.keyLine >= 0 && loc.key.hasEquals) result = stripQuotes(loc.key.value);
    }
    const qsizetype keep = size > 1 ? size - 1 : 0;
    if (result.size() > keep) result.truncate(keep);
    return result;
}

std::int32_t IniFile::readInteger(const QString& section, const QString& key,
                                  std::int32_t def) const {
    return parseIniInteger(readText(section, key, QString(), 4096), def);
}

bool IniFile::writeText(const QString& section, const QString& key, const QString& value,
                        QString* error) const {
    return writeEntries({{section, key, value}}, error);
}

bool IniFile::writeEntries(const QList<IniEntry>& entries, QString* error) const {
    QByteArray old;
    bool exists = false;
    // A file we cannot read must not be replaced by one holding only the new keys.
    if (!loadFile(path_, old, exists, error)) return false;
    IniLines f = splitLines(old);
    for (const IniEntry& e : entries)
        setValue(f, e);
    const QByteArray bytes = f.join();
    if (exists && bytes == old) return true;
    return writeFileAtomic(path_, bytes, error);
}

bool IniFile::writeInteger(const QString& section, const QString& key, long long value,
                           QString* error) const {
    return writeText(section, key, QString::number(value), error);
}

}  // namespace qp
