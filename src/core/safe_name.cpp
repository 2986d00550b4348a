/*
 * Turns any text into a single file-name part by percent-escaping the characters and positions
 * that file systems refuse or alter, turns such parts back into text, and builds length-checked
 * paths from them. forbidden, trimmedByWindows and isDeviceName decide what escapeNamePart
 * escapes, and hex spells each escape. unescapeNamePart undoes the escaping, and safeFilePath
 * joins an escaped part and a suffix to a folder after checking the name against
 * kMaxFileNameBytes.
 */
#include "core/safe_name.h"

#include <QDir>
#include <QRegularExpression>

namespace qp {

namespace {

// The set includes "%" itself, so every "%" in an escaped part starts an escape, and that keeps
// the escaping reversible.
bool forbidden(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F) return true;
    switch (u) {
        case '%':
        case '<':
        case '>':
        case ':':
        case '"':
        case '/':
        case '\\':
        case '|':
        case '?':
        case '*':
            return true;
        default:
            return false;
    }
}

// The same set without "%", for plainNamePart, whose names are never read back.
bool refusedByFileSystems(QChar c) {
    return c != QLatin1Char('%') && forbidden(c);
}

bool trimmedByWindows(QChar c) {
    return c == QLatin1Char('.') || c == QLatin1Char(' ');
}

// The pattern must match the whole text, without regard to case and with any extension: "con",
// "Com1" and "lpt9.log" match, but "console" does not.
bool isDeviceName(const QString& text) {
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return device.match(text).hasMatch();
}

// Gives "%" and two upper-case hex digits: ':' (0x3A) becomes "%3A" and a tab (0x09) becomes
// "%09".
QString hex(QChar c) {
    return QStringLiteral("%%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QString escapeNamePart(const QString& text) {
    return escapeNamePart(text, QChar(), -1);
}

QString escapeNamePart(const QString& text, QChar alsoEscape, qsizetype keepAt) {
    const qsizetype n = text.size();
    // The leading and trailing runs are found first. A text made only of dots and blanks ends with
    // lead == n, so every character is escaped ("." becomes "%2E").
    qsizetype lead = 0;
    while (lead < n && trimmedByWindows(text.at(lead)))
        ++lead;
    qsizetype trail = n;
    while (trail > lead && trimmedByWindows(text.at(trail - 1)))
        --trail;
    // Only the first character of a device name is escaped ("CON.txt" becomes "%43ON.txt"), which
    // is enough to break the match.
    const bool device = isDeviceName(text);
    QString out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // A null alsoEscape, as the one-argument form passes, escapes nothing extra, and a keepAt
        // of -1 keeps no position.
        const bool escape = forbidden(c) || i < lead || i >= trail || (device && i == 0) ||
                            (c == alsoEscape && !alsoEscape.isNull() && i != keepAt);
        // Characters outside the BMP pass whole; only ASCII is ever escaped.
        out += escape ? hex(c) : QString(c);
    }
    return out;
}

QString plainNamePart(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (refusedByFileSystems(c)) c = QLatin1Char('_');
    return out;
}

QString unescapeNamePart(const QString& part) {
    auto hexDigit = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
               (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    };
    QString out;
    out.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        // Two characters must follow the "%", so a trailing "%" or "%4" is copied as it stands.
        if (part.at(i) == QLatin1Char('%') && i + 2 < part.size() && hexDigit(part.at(i + 1)) &&
            hexDigit(part.at(i + 2))) {
            out += QChar(part.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
            continue;
        }
        out += part.at(i);
    }
    return out;
}

QString safeFilePath(const QString& folder, const QString& text, const QString& suffix,
                     QString* error) {
    const QString name = escapeNamePart(text) + suffix;
    // The limit applies to the escaped name plus its suffix in UTF-8 bytes, so each escape counts
    // as three bytes and each letter beyond ASCII at its real size.
    if (name.toUtf8().size() > kMaxFileNameBytes) {
        if (error)
            *error = QStringLiteral("The name \"%1\" is too long for a file name.").arg(text);
        return QString();
    }
    return QDir(folder).filePath(name);
}

}  // namespace qp
