/*
 * Converts between bytes and text for Windows-1252 files and resolves file names in a folder
 * without regard to case. decodeAnsi turns each byte into one UTF-16 unit, using the table for
 * bytes 0x80..0x9F; encodeAnsi reverses this by searching the same table. decodeText chooses UTF-8
 * or UTF-16 from a leading byte-order mark and falls back to decodeAnsi. ansiLines uses encodeAnsi
 * to build CR LF terminated output.
 */
#include "core/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace qp {

namespace {
// Windows-1252 bytes 0x80..0x9F; the five unassigned ones map to their C1 code points.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

QString decodeAnsi(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F)
            out.append(QChar(kCp1252High[b - 0x80]));
        else
            out.append(QChar(char16_t(b)));
    }
    return out;
}

QByteArray encodeAnsi(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        char16_t u = c.unicode();
        // These code points equal their byte. The range 0x80..0x9F is left out here because those
        // bytes stand for table entries. A C1 code point such as U+0081 is found in the table at
        // index 1, so it comes back out as byte 0x81.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        // Anything not in the table becomes '?', so the conversion loses text. A character outside
        // the BMP arrives as two surrogate units and gives two '?'.
        char mapped = '?';
        for (int i = 0; i < 32; ++i) {
            if (kCp1252High[i] == u) {
                mapped = char(0x80 + i);
                break;
            }
        }
        out.append(mapped);
    }
    return out;
}

QString decodeText(const QByteArray& bytes) {
    // The three-byte mark is cut off, so it does not become a character of the text.
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // Qt's UTF-16 decoder takes the byte order from the mark itself, so one decoder serves
        // both orders.
        QStringDecoder dec(QStringDecoder::Utf16);
        return dec.decode(bytes);
    }
    return decodeAnsi(bytes);
}

QByteArray ansiLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) {
        out += encodeAnsi(l);
        out += "\r\n";
    }
    return out;
}

QString findCaseInsensitive(const QString& dir, const QString& name) {
    QDir d(dir);
    // An exact match is tried first, which avoids listing the folder.
    if (d.exists(name)) return d.filePath(name);
    // Hidden is included so that names starting with a dot can match as well.
    const QStringList entries = d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return d.filePath(e);
    // With no match, the path is built from the name as given, so a caller can create the file
    // under that name.
    return d.filePath(name);
}

}  // namespace qp
