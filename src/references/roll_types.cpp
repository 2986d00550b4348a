/*
 * Holds up to kMaxRollTypes roll types read from a tab-separated 8-bit text file, one roll per
 * line, turning integer thousandths in the file into doubles and back. LoadMTypeList fills
 * MTypeList in file order and keeps the lines past the limit unchanged in linesNotRead, so that
 * SaveMTypeList writes them back after the rolls. Dialogs go through text records: SetMParameters
 * turns a roll into text fields, and GetMParameters reads them back into a slot. ActMType marks
 * the selected roll; FindMType and addEntry set it, and deleteEntry clears it. The picture helpers
 * scale positions onto a 396-pixel roll body that starts at x = 2 and draw the markers above it.
 */
#include "references/roll_types.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

#include "core/inifile.h"
#include "core/numbers.h"
#include "core/numeric.h"
#include "core/textfile.h"

namespace qp {

namespace {

const QChar kTab(QLatin1Char('\t'));

TRoll emptyRoll() {
    return TRoll{};
}

// Thousandths of the file to the value held (FH, FR in mm; YTol, RTol in thousandths of a mm).
double fromThousandths(std::int32_t v) {
    // One file unit is a thousandth of the held value: 2100 in the file gives 2.1.
    return v * 0.001;
}
std::int32_t toThousandths(double v) {
    // Multiplies in long double before rounding through roundEvenSat32. For example, 2.1 gives
    // 2100, the inverse of fromThousandths.
    return roundEvenSat32(static_cast<long double>(v) * 1000);
}

QString fixed3(double v) {
    return QString::number(v, 'f', 3);
}

// Splits file text into lines at CR LF, LF or a lone CR; a final line end adds no empty line.
QStringList splitLines(const QString& text) {
    // A CR directly followed by LF ends only one line. For example, "a\r\n\r\nb" gives "a", "" and
    // "b": blank lines inside the text are kept.
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
            start = i + 1;
        }
    }
    // Text after the last line end forms a final line. Text that ends with a line end adds nothing
    // more.
    if (start < n) lines.append(text.mid(start));
    return lines;
}

}  // namespace

// Returns the field up to the next tab and removes it, tab included, from s. With no tab left, the
// rest is the field and s becomes empty, so every later call gives an empty string.
QString GetNext(QString& s) {
    const qsizetype p = s.indexOf(kTab);
    if (p < 0) {
        QString all = s;
        s.clear();
        return all;
    }
    QString head = s.left(p);
    s.remove(0, p + 1);
    return head;
}

// An empty field gives 0. A number that fits in 64 bits is clamped to the int32 range, so
// "3000000000" gives 2147483647.
std::int32_t GetNextInt(QString& s) {
    const QString t = GetNext(s).trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (ok)
        return std::int32_t(std::clamp<qlonglong>(v, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max()));
    // Digits beyond 64 bits: saturate by the sign; anything else is no number.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    // Digit strings too long for 64 bits saturate by their sign. Any other text, such as "12a",
    // gives 0.
    if (digits.match(t).hasMatch())
        return t.startsWith(QLatin1Char('-')) ? std::numeric_limits<std::int32_t>::min()
                                              : std::numeric_limits<std::int32_t>::max();
    return 0;
}

double GetNextReal(QString& s) {
    QString t = GetNext(s).trimmed();
    // Only the first comma becomes a decimal point, so "2,5" reads as 2.5. Text that does not
    // read, or reads as infinity or NaN, gives 0.
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0) t[comma] = QLatin1Char('.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// The fields come in a fixed order: ID, Surface, Comment, W, D, Flute, FH, FR, count,
// kRollPositions positions, YTol, RTol. A short line leaves its missing fields empty or 0. All
// kRollPositions positions are read whatever the count is, and the count is clamped to
// 0..kMaxRollPositions.
TRoll rollFromLine(QString line) {
    TRoll r;
    r.ID = GetNext(line);
    r.Surface = GetNext(line);
    r.Comment = GetNext(line);
    r.W = GetNextInt(line);
    r.D = GetNextInt(line);
    r.Flute = GetNext(line);
    r.FH = fromThousandths(GetNextInt(line));
    r.FR = fromThousandths(GetNextInt(line));
    r.MPosCount = std::clamp(GetNextInt(line), 0, kMaxRollPositions);
    for (int i = 0; i < kRollPositions; ++i)
        r.MPos[size_t(i)] = GetNextInt(line);
    r.YTol = fromThousandths(GetNextInt(line));
    r.RTol = fromThousandths(GetNextInt(line));
    return r;
}

// Writes the fields in the order rollFromLine reads them. Each field, the last included, is
// followed by a tab, so every line ends with a tab.
QString rollToLine(const TRoll& r) {
    QString s;
    auto text = [&](const QString& t) { s += t + kTab; };
    auto num = [&](std::int32_t v) { s += QString::number(v) + kTab; };
    text(r.ID);
    text(r.Surface);
    text(r.Comment);
    num(r.W);
    num(r.D);
    text(r.Flute);
    num(toThousandths(r.FH));
    num(toThousandths(r.FR));
    num(r.MPosCount);
    for (int i = 0; i < kRollPositions; ++i)
        num(r.MPos[size_t(i)]);
    num(toThousandths(r.YTol));
    num(toThousandths(r.RTol));
    return s;
}

// The list has one slot more than kMaxRollTypes, and deleteEntry keeps it at that size.
TRollTypes::TRollTypes() : MTypeList(size_t(kMaxRollTypes + 1)) {}

bool TRollTypes::LoadMTypeList(const QString& fname) {
    // The list, the count and the kept lines are cleared before the open, so a file that does not
    // open leaves an empty list.
    std::fill(MTypeList.begin(), MTypeList.end(), emptyRoll());
    MTypeCount = 0;
    linesNotRead.clear();
    QFile f(fname);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QStringList lines = splitLines(decodeAnsi(f.readAll()));
    // Every line, blank ones included, becomes a roll until the limit is reached.
    for (const QString& line : lines) {
        if (MTypeCount < kMaxRollTypes)
            MTypeList[size_t(MTypeCount++)] = rollFromLine(line);
        else
            linesNotRead.append(line);
    }
    return true;
}

bool TRollTypes::SaveMTypeList(const QString& fname, QString* error) const {
    QStringList lines;
    for (int i = 0; i < MTypeCount; ++i)
        lines.append(rollToLine(MTypeList[size_t(i)]));
    // The lines that were not read follow the rolls, so a load followed by a save keeps them.
    lines += linesNotRead;
    return writeFileAtomic(fname, ansiLines(lines), error);
}

// The first exact, case-sensitive match becomes selected. With no match, ActMType keeps its old
// value.
bool TRollTypes::FindMType(const QString& s) {
    for (int i = 0; i < MTypeCount; ++i)
        if (MTypeList[size_t(i)].ID == s) {
            ActMType = i;
            return true;
        }
    return false;
}

QStringList TRollTypes::sortedIDs() const {
    QStringList ids;
    for (int i = 0; i < MTypeCount; ++i)
        ids.append(MTypeList[size_t(i)].ID);
    // Positions in this sorted list do not match indexes in MTypeList.
    ids.sort(Qt::CaseInsensitive);
    return ids;
}

QStringList TRollTypes::rollListEntries() const {
    QStringList l = sortedIDs();
    // "NONE" is the first entry, so the roll IDs start at position 1 of the list.
    l.prepend(QStringLiteral("NONE"));
    return l;
}

const TRoll* TRollTypes::entry(int index) const {
    return validIndex(index) ? &MTypeList[size_t(index)] : nullptr;
}

const TRoll* TRollTypes::selected() const {
    return entry(ActMType);
}

// An invalid index gives an empty record. YTol and RTol are divided by 1000 before they are shown
// with three decimals. Positions past MPosCount are given as empty strings.
TRollRecordText TRollTypes::SetMParameters(int index) const {
    TRollRecordText b;
    const TRoll* r = entry(index);
    if (!r) return b;
    b.ID = r->ID;
    b.Surface = r->Surface;
    b.Comment = r->Comment;
    b.W = QString::number(r->W);
    b.D = QString::number(r->D);
    b.Flute = r->Flute;
    b.FH = fixed3(r->FH);
    b.FR = fixed3(r->FR);
    b.MPosCount = r->MPosCount;
    b.YTol = fixed3(r->YTol / 1000);
    b.RTol = fixed3(r->RTol / 1000);
    for (int i = 0; i < kRollPositions; ++i)
        b.positions.append(i < r->MPosCount ? QString::number(r->MPos[size_t(i)]) : QString());
    return b;
}

void TRollTypes::GetMParameters(int index, const TRollRecordText& b) {
    // Accepts indexes up to kMaxRollTypes, the extra slot. MTypeCount does not change, so a slot
    // at or past the count is written but is not part of the list.
    if (index < 0 || index > kMaxRollTypes) return;
    TRoll r;
    // Tabs and line ends in the text fields become blanks, so a saved line keeps its field layout.
    r.ID = rollBoxText(b.ID);
    r.Surface = rollBoxText(b.Surface);
    r.Comment = rollBoxText(b.Comment);
    r.Flute = rollBoxText(b.Flute);
    r.W = roundEvenSat32(GetVal(b.W));
    r.D = roundEvenSat32(GetVal(b.D));
    r.FH = GetVal(b.FH);
    r.FR = GetVal(b.FR);
    r.MPosCount = std::clamp(b.MPosCount, 0, kMaxRollPositions);
    // Stores the typed value times 1000, the inverse of the division in SetMParameters.
    r.YTol = roundEvenSat32(GetVal(b.YTol) * 1000);
    r.RTol = roundEvenSat32(GetVal(b.RTol) * 1000);
    for (int i = 0; i < r.MPosCount; ++i)
        r.MPos[size_t(i)] = roundEvenSat32(GetVal(b.positions.value(i)));
    // Only the first MPosCount positions are sorted ascending, so the markers run from left to
    // right.
    std::sort(r.MPos.begin(), r.MPos.begin() + r.MPosCount);
    MTypeList[size_t(index)] = r;
}

void TRollTypes::deleteEntry(int index) {
    if (!validIndex(index)) return;
    // Later rolls move up one index. Pushing an empty roll keeps the list at kMaxRollTypes + 1
    // slots. The selection is cleared because its index may now name another roll.
    MTypeList.erase(MTypeList.begin() + index);
    MTypeList.push_back(emptyRoll());
    --MTypeCount;
    ActMType = -1;
}

bool TRollTypes::addEntry() {
    // When the list is full, returns false and changes nothing. Otherwise the new empty roll goes
    // at the end and becomes selected.
    if (MTypeCount >= kMaxRollTypes) return false;
    MTypeList[size_t(MTypeCount)] = emptyRoll();
    ActMType = MTypeCount++;
    return true;
}

QString rollTypeListPath(const QString& homeDir) {
    return findCaseInsensitive(homeDir, QStringLiteral("ROLLTYPELIST.TXT"));
}

QString rollBoxText(const QString& s) {
    QString t = s;
    for (QChar& c : t)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return t;
}

bool fitsRollFile(const QString& s) {
    // True only when encoding to the file's 8-bit code page and decoding again gives the same
    // text, that is, when saving loses no character.
    return decodeAnsi(encodeAnsi(s)) == s;
}

QImage LoadRollPicture(const QString& homeDir) {
    QImage pic;
    const QString inHome = findCaseInsensitive(homeDir, QStringLiteral("ROLL.bmp"));
    const QString besideProgram = QCoreApplication::instance()
                                      ? findCaseInsensitive(QCoreApplication::applicationDirPath(),
                                                            QStringLiteral("ROLL.bmp"))
                                      : QString();
    // Tries the home folder first, then the program's folder (only when an application object
    // exists). The first picture that loads wins.
    for (const QString& p : {inHome, besideProgram})
        if (!p.isEmpty() && QFileInfo(p).isFile() && pic.load(p)) break;
    if (!pic.isNull() && pic.width() > 0 && pic.height() > 0) {
        // The loaded picture is drawn at the top left of a white image of the fixed picture size,
        // so a larger picture is cropped and a smaller one is padded.
        QImage out(kRollPictureWidth, kRollPictureHeight, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        p.drawImage(0, 0, pic);
        return out;
    }
    // No picture to hand: the roll's outline, so the markers still have a roll to sit on.
    QImage out(kRollPictureWidth, kRollPictureHeight, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    // The body spans x 2..398 and y 24..104, matching the 2-pixel offset and 396-pixel width that
    // rollMarkerColumn uses. Rows 0..24 stay free for the markers.
    const QRectF body(2, 24, 396, 80);
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0, QColor(0xD8, 0xD8, 0xD8));
    g.setColorAt(0.45, QColor(0xF8, 0xF8, 0xF8));
    g.setColorAt(1, QColor(0x90, 0x90, 0x90));
    p.fillRect(body, g);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(body);
    for (int x = 6; x < 398; x += 6)
        p.drawLine(QPointF(x, 24), QPointF(x, 104));
    p.fillRect(QRectF(0, 54, 2, 20), Qt::darkGray);
    p.fillRect(QRectF(398, 54, 2, 20), Qt::darkGray);
    return out;
}

int rollMarkerColumn(std::int32_t W, double v) {
    // Maps a position from 0..W onto pixels 2..398. For example, with W = 1980 and v = 990, the
    // scale is 0.2 and the column is 0.2 · 990 + 2 = 200. When W is 0, every column is 2.
    const double r = W != 0 ? 396.0 / W : 0.0;
    return roundEvenSat32(r * v + 2);
}

std::vector<double> rollPositions(const TRoll& r) {
    std::vector<double> v;
    // Copies only the first MPosCount positions, with the count clamped to 0..kMaxRollPositions.
    for (int i = 0; i < std::clamp(r.MPosCount, 0, kMaxRollPositions); ++i)
        v.push_back(r.MPos[size_t(i)]);
    return v;
}

QImage DrawRoll(const QImage& picture, std::int32_t W, const std::vector<double>& positions, int a,
                const std::vector<QColor>& flags) {
    QImage out = picture.convertToFormat(QImage::Format_RGB32);
    const double r = W != 0 ? 396.0 / W : 0.0;
    // Nothing is drawn when W is not positive.
    if (r > 0) {
        QPainter p(&out);
        for (int i = 0; i < int(positions.size()); ++i) {
            const int x = rollMarkerColumn(W, positions[size_t(i)]);
            const QColor flag = size_t(i) < flags.size() ? flags[size_t(i)] : QColor();
            // A position with a valid flag colour gets a filled box outlined in black; any other
            // position gets a thin green line. Both sit in rows 0..20.
            if (flag.isValid()) {
                p.fillRect(x - 2, 0, 5, 21, flag);
                p.setPen(QPen(Qt::black, 1));
                p.drawRect(x - 3, 0, 6, 21);
            } else {
                p.setPen(QPen(QColor(0, 128, 0), 1));
                p.drawLine(x, 0, x, 20);
            }
            // Position a also gets a red triangle below its marker; an a outside the positions
            // marks none.
            if (i == a) {
                p.setPen(QPen(Qt::red, 1));
                p.drawLine(x, 20, x - 5, 25);
                p.drawLine(x - 5, 25, x + 5, 25);
                p.drawLine(x + 5, 25, x, 20);
            }
        }
    }
    return out;
}

// The SHA-256 hex of a built-in text. It is used when the ini file has no SUPPORTPASSWORD.
QString supportPasswordHashDefault() {
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayLiteral("servicegrade"), QCryptographicHash::Sha256)
            .toHex());
}

bool checkSupportPassword(const QString& iniPath, const QString& typed) {
    // The stored hash is trimmed and lowercased, and toHex gives lowercase, so the ini value may
    // be written in either case.
    const QString want =
        IniFile(iniPath)
            .readText(QStringLiteral("QUALIPROF"), QStringLiteral("SUPPORTPASSWORD"),
                      supportPasswordHashDefault(), 256)
            .trimmed()
            .toLower();
    const QString got = QString::fromLatin1(
        QCryptographicHash::hash(typed.toUtf8(), QCryptographicHash::Sha256).toHex());
    // An empty stored value refuses every typed password.
    return !want.isEmpty() && got == want;
}

}  // namespace qp
