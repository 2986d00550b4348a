#include "core/inifile.h"

#include <sys/stat.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <limits>
#include <memory>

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

QString lookupName(const QString& section, const QString& key) {
    return section.toCaseFolded() + u'\n' + key.toCaseFolded();
}

QString stripQuotes(const QString& v) {
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// The file as raw lines, so a write can keep every line it does not change byte for byte; each
// line is parsed once, and reads look keys up in an index.
struct IniDoc {
    // The file's encoding, kept on write: Windows-1252, or by its byte-order mark UTF-8 or
    // UTF-16 (held as UTF-8 lines here).
    enum class Encoding { Ansi, Utf8, Utf16LE, Utf16BE };
    Encoding encoding = Encoding::Ansi;
    QList<QByteArray> raw;
    QList<ParsedLine> lines;
    QHash<QString, qsizetype> firstKey;  // section/key -> its first key line in file order

    bool unicode() const { return encoding != Encoding::Ansi; }
    QString decode(const QByteArray& b) const {
        return unicode() ? QString::fromUtf8(b) : decodeAnsi(b);
    }
    QByteArray encode(const QString& s) const { return unicode() ? s.toUtf8() : encodeAnsi(s); }

    void append(QByteArray line) {
        // A line this long is no setting anybody wrote: kept on write, never read.
        lines.append(line.size() > kIniMaxLineBytes ? ParsedLine{} : parseLine(decode(line)));
        raw.append(std::move(line));
    }
    void set(qsizetype i, const QString& text) {
        raw[i] = encode(text);
        lines[i] = parseLine(text);
    }
    void insert(qsizetype i, const QString& text) {
        raw.insert(i, encode(text));
        lines.insert(i, parseLine(text));
    }

    void buildIndex() {
        firstKey.clear();
        QString section;
        bool inSection = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const ParsedLine& p = lines[i];
            if (p.kind == LineKind::Section) {
                section = p.name;
                inSection = true;
            } else if (p.kind == LineKind::Key && inSection) {
                const QString name = lookupName(section, p.name);
                if (!firstKey.contains(name)) firstKey.insert(name, i);
            }
        }
    }

    const ParsedLine* find(const QString& section, const QString& key) const {
        const auto it = firstKey.constFind(lookupName(section, key));
        return it == firstKey.constEnd() ? nullptr : &lines[*it];
    }

    QByteArray join() const {
        QByteArray out;
        for (const QByteArray& l : raw) {
            out += l;
            out += "\r\n";
        }
        switch (encoding) {
            case Encoding::Ansi:
                return out;
            case Encoding::Utf8:
                return kUtf8Bom + out;
            case Encoding::Utf16LE:
            case Encoding::Utf16BE: {
                const QString text = QString::fromUtf8(out);
                const bool le = encoding == Encoding::Utf16LE;
                QByteArray u(le ? "\xFF\xFE" : "\xFE\xFF", 2);
                for (const QChar c : text) {
                    const char16_t v = c.unicode();
                    const char lo = char(v & 0xFF), hi = char(v >> 8);
                    u += le ? lo : hi;
                    u += le ? hi : lo;
                }
                return u;
            }
        }
        return out;
    }
};

IniDoc parseDoc(const QByteArray& fileBytes) {
    IniDoc f;
    qsizetype pos = 0;
    QByteArray bytes = fileBytes;
    if (bytes.startsWith(kUtf8Bom)) {
        f.encoding = IniDoc::Encoding::Utf8;
        pos = kUtf8Bom.size();
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // A UTF-16 file (the profile functions read these too): its text as UTF-8 lines.
        const bool le = bytes.startsWith("\xFF\xFE");
        f.encoding = le ? IniDoc::Encoding::Utf16LE : IniDoc::Encoding::Utf16BE;
        QString text;
        text.reserve((bytes.size() - 2) / 2);
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = uchar(bytes[i]), b = uchar(bytes[i + 1]);
            text += QChar(char16_t(le ? (b << 8 | a) : (a << 8 | b)));
        }
        bytes = text.toUtf8();
    }
    const qsizetype n = bytes.size();
    const char* d = bytes.constData();
    qsizetype start = pos;
    while (pos < n) {
        const char c = d[pos];
        if (c == '\r' || c == '\n') {
            f.append(bytes.mid(start, pos - start));
            if (c == '\r' && pos + 1 < n && d[pos + 1] == '\n') ++pos;
            start = ++pos;
        } else {
            ++pos;
        }
    }
    if (start < n) f.append(bytes.mid(start));
    f.buildIndex();
    return f;
}

// Where a write puts a key: the first matching key line in any section of that name, else the
// end of the first section of that name (before its trailing blank lines).
struct Location {
    qsizetype keyLine = -1;
    qsizetype sectionInsert = -1;
};

Location locate(const IniDoc& f, const QString& section, const QString& key) {
    Location loc;
    bool inSection = false;
    bool inFirstSection = false;
    for (qsizetype i = 0; i < f.lines.size(); ++i) {
        const ParsedLine& p = f.lines[i];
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
            return loc;
        }
    }
    return loc;
}

QString singleLine(QString s) {
    s.replace(u'\r', u' ');
    s.replace(u'\n', u' ');
    return s;
}

void setValue(IniDoc& f, const IniEntry& e) {
    const QString sec = singleLine(e.section).trimmed();
    const QString k = singleLine(e.key).trimmed();
    const QString v = singleLine(e.value);
    const Location loc = locate(f, sec, k);
    if (loc.keyLine >= 0) {
        // Keep the key's own spelling: the file stays as the user or the instrument wrote it.
        f.set(loc.keyLine, f.lines[loc.keyLine].name + u'=' + v);
    } else if (loc.sectionInsert >= 0) {
        f.insert(loc.sectionInsert, k + u'=' + v);
    } else {
        if (!f.raw.isEmpty() && !f.raw.back().trimmed().isEmpty()) f.append(QByteArray());
        f.append(f.encode(u'[' + sec + u']'));
        f.append(f.encode(k + u'=' + v));
    }
}

// ---- The parsed files of this process ------------------------------------------------------
// A file is parsed once and reused while it is unchanged on disk, so start-up's hundred reads
// cost one parse. "Unchanged" is the file's identity, size and change times.

struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};

    bool operator==(const FileStamp& o) const {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
               mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
               ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

FileStamp stampOf(const QString& path) {
    FileStamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    s.ctime = st.st_ctim;
    return s;
}

// A stamp taken within a few clock ticks of the file's last change may be shared by a change
// still to come in the same tick (file times advance by ticks); such a file is compared byte for
// byte until it is older.
bool stampMayRepeat(const FileStamp& s) {
    const auto ms = [](const timespec& t) {
        return qint64(t.tv_sec) * 1000 + qint64(t.tv_nsec) / 1000000;
    };
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return now - ms(s.mtime) < 100 || now - ms(s.ctime) < 100;
}

struct CachedFile {
    FileStamp stamp;
    bool racy = true;
    QByteArray bytes;
    std::shared_ptr<const IniDoc> doc;
};

constexpr qsizetype kMaxCachedFiles = 32;

QMutex& cacheMutex() {
    static QMutex m;
    return m;
}
QHash<QString, CachedFile>& cache() {
    static QHash<QString, CachedFile> c;
    return c;
}

void remember(const QString& path, const FileStamp& stamp, QByteArray bytes,
              std::shared_ptr<const IniDoc> doc) {
    QMutexLocker lock(&cacheMutex());
    auto& c = cache();
    if (c.size() >= kMaxCachedFiles && !c.contains(path)) c.clear();
    c.insert(path, {stamp, stampMayRepeat(stamp), std::move(bytes), std::move(doc)});
}

// A configuration file is a regular file of some kilobytes: a device or FIFO in its place is
// never read (nor waited on).
constexpr qint64 kMaxIniFileBytes = 64 << 20;

bool readBytes(const QString& path, QByteArray& bytes, QString* error) {
    return readRegularFile(path, kMaxIniFileBytes, bytes, error);
}

// The parsed file as it is now; an empty document for a missing file. False (with the reason)
// when the file exists but cannot be read.
bool loadDoc(const QString& path, std::shared_ptr<const IniDoc>& doc, QByteArray* bytesOut,
             bool& exists, QString* error) {
    const FileStamp stamp = stampOf(path);
    exists = stamp.exists || QFileInfo::exists(path);
    if (!exists) {
        doc = std::make_shared<const IniDoc>();
        if (bytesOut) bytesOut->clear();
        return true;
    }
    CachedFile hit;
    {
        QMutexLocker lock(&cacheMutex());
        const auto it = cache().constFind(path);
        if (it != cache().constEnd() && it->stamp == stamp && stamp.exists) hit = *it;
    }
    if (hit.doc && !hit.racy) {
        doc = hit.doc;
        if (bytesOut) *bytesOut = hit.bytes;
        return true;
    }
    QByteArray bytes;
    if (!readBytes(path, bytes, error)) return false;
    if (hit.doc && bytes == hit.bytes) {
        doc = hit.doc;
    } else {
        doc = std::make_shared<const IniDoc>(parseDoc(bytes));
    }
    // A file that changed while it was read gets its new stamp at the next read.
    if (stampOf(path) == stamp) remember(path, stamp, bytes, doc);
    if (bytesOut) *bytesOut = std::move(bytes);
    return true;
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

void forgetParsedIniFiles() {
    QMutexLocker lock(&cacheMutex());
    cache().clear();
}

bool IniFile::exists() const {
    return QFileInfo(path_).isFile();
}

QString IniFile::readText(const QString& section, const QString& key, const QString& def,
                          int size) const {
    QString result = def;
    std::shared_ptr<const IniDoc> doc;
    bool exists = false;
    if (loadDoc(path_, doc, nullptr, exists, nullptr) && exists) {
        const ParsedLine* p = doc->find(section.trimmed(), key.trimmed());
        if (p && p->hasEquals) result = stripQuotes(p->value);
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
    // The file as it is now, under its lock, so a write of other keys by another process (the
    // window, a calibration) in the meantime is kept; a file we cannot read is never replaced
    // by one holding only the new keys.
    return updateFileLocked(
        path_,
        [&](const QByteArray& old, bool, QByteArray& out) {
            IniDoc f = parseDoc(old);
            for (const IniEntry& e : entries)
                setValue(f, e);
            out = f.join();
            return QString();
        },
        error);
}

bool IniFile::writeInteger(const QString& section, const QString& key, long long value,
                           QString* error) const {
    return writeText(section, key, QString::number(value), error);
}

}  // namespace qp
