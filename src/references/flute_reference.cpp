// The flute table in force, its ".QPR" files and the reference grid.

#include "references/flute_reference.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/numeric.h"
#include "core/settings_keys.h"
#include "core/textfile.h"

namespace qp {

// Assigns a value-initialized table, which empties the name and every flute's name, values and
// description.
void ClearStandard(TStandard& t) {
    t = TStandard{};
}

int FluteCount(const TStandard& t) {
    // Counts up to the first empty name, capped at kMaxFlutes. Named flutes after a gap are not
    // counted: the names "B", "", "E" give 1.
    int n = 0;
    while (n < kMaxFlutes && !t.Ref[size_t(n)].name.isEmpty())
        ++n;
    return n;
}

QStringList FluteNames(const TStandard& t) {
    QStringList names;
    for (int i = 0; i < FluteCount(t); ++i)
        names.append(t.Ref[size_t(i)].name);
    return names;
}

void FillBuiltInTable(TStandard& t, const TFLUTEDEFS& defs, const QString& name) {
    // Only six flutes and eight values of each are copied. Flutes 7..100 and values 8 and 9 keep
    // the 0 and empty text left by the clearing.
    ClearStandard(t);
    t.Name = name;
    for (size_t i = 0; i < defs.names.size(); ++i) {
        t.Ref[i].name = QString::fromLatin1(defs.names[i]);
        for (size_t v = 0; v < defs.values[i].size(); ++v)
            t.Ref[i].values[v] = defs.values[i][v];
    }
}

// ---- ".QPR" files -----------------------------------------------------------------------------

QString QprNumber(double v) {
    // NaN and infinities are written as 0.
    if (!std::isfinite(v)) v = 0;
    // Mantissa with 14 decimals, exponent with sign and four digits, a blank for the plus sign.
    QString s = QString::number(std::fabs(v), 'E', 14);  // "2.10000000000000E+00"
    // Formats the magnitude, then puts the sign back as '-' or a blank and pads the exponent to
    // four digits. For example, 2.1 gives "2.10000000000000E+00", which becomes "
    // 2.10000000000000E+0000".
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    const QString mant = s.left(e);
    const QChar sign = s.at(e + 1);
    const int exp = s.mid(e + 2).toInt();
    return QString(v < 0 ? QLatin1Char('-') : QLatin1Char(' ')) + mant + QLatin1Char('E') + sign +
           QStringLiteral("%1").arg(exp, 4, 10, QLatin1Char('0'));
}

namespace {

// The file's lines as a text reader sees them: a final line end does not start another line.
QStringList fileLines(const QByteArray& bytes) {
    // The alternatives are tried in order, so CR LF ends one line and not two.
    QStringList lines = decodeAnsi(bytes).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")),
                                                Qt::KeepEmptyParts);
    // Only the piece after a final line end is dropped. Blank lines inside the file stay, so line
    // numbers match the file.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool parseNumber(const QString& line, double& v) {
    bool ok = false;
    // The C locale reads '.' as the decimal point whatever the system locale is. Trimming removes
    // the blank that QprNumber writes in place of '+'.
    v = QLocale::c().toDouble(line.trimmed(), &ok);
    return ok && std::isfinite(v);
}

class LineReader {
  public:
    explicit LineReader(QStringList lines) : lines_(std::move(lines)) {}
    bool eof() const { return next_ >= lines_.size(); }
    // Past the end this gives an empty string instead of failing, so missing trailing lines read
    // as empty.
    QString line() { return eof() ? QString() : lines_[next_++]; }
    int lineNumber() const { return int(next_); }  // 1-based number of the line just read

  private:
    QStringList lines_;
    qsizetype next_ = 0;
};

// The reading itself into t, which starts empty.
QprReadResult readQprInto(const QString& path, TStandard& t) {
    QprReadResult res;
    QFile file(path);
    // A path that is empty, names no file or does not open returns the default status Missing, and
    // t is untouched.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return res;
    // The size is checked before readAll, so an oversized file is never read into memory.
    if (file.size() > kMaxFluteFileBytes) {
        res.status = QprReadStatus::TooLarge;
        return res;
    }
    const QStringList lines = fileLines(file.readAll());
    LineReader in(lines);
    res.status = QprReadStatus::Loaded;
    // At the end of the file a value keeps its 0 and counts as read, so a truncated file still
    // loads. A bad line records its number and stops the whole read.
    auto number = [&](double& v) {
        if (in.eof()) return true;
        if (parseNumber(in.line(), v)) return true;
        res.status = QprReadStatus::BadNumber;
        res.line = in.lineNumber();
        return false;
    };

    const QString first = in.line();
    // In the current layout the header is followed by the table name, then, for each flute, a
    // name, ten number lines and a description line.
    if (first.startsWith(QLatin1String(kFluteFileHeader))) {
        t.Name = in.line();
        for (int i = 0; !in.eof(); ++i) {
            if (i >= kMaxFlutes) {
                // ReadQpr then discards everything read, because this status does not count as a
                // change.
                res.status = QprReadStatus::TooManyFlutes;
                break;
            }
            TFLUTE& f = t.Ref[size_t(i)];
            f.name = in.line();
            for (double& v : f.values)
                if (!number(v)) return res;
            if (!in.eof()) f.Description = in.line();
        }
    } else {
        // The legacy layout starts with the first flute's name.
        in = LineReader(lines);
        // Legacy files carry no table name, so the table takes the file's name.
        t.Name = QFileInfo(path).fileName();
        // Always fills six flutes with height, pitch and flutes per metre only.
        for (int i = 0; i < 6; ++i) {
            TFLUTE& f = t.Ref[size_t(i)];
            if (!in.eof()) f.name = in.line();
            for (TFLUTEENUM k : {F_HEIGHT, F_PITCH, F_FPM})
                if (!number(f.values[k])) return res;
        }
    }
    return res;
}

}  // namespace

QprReadResult ReadQpr(const QString& path, TStandard& t) {
    // Reads into a fresh table, so t is replaced whole on Loaded or BadNumber and left as it was
    // on any other status.
    TStandard read;
    const QprReadResult res = readQprInto(path, read);
    if (res.changed()) t = read;
    return res;
}

QByteArray QprBytes(const TStandard& t) {
    QStringList lines{QLatin1String(kFluteFileHeader), t.Name};
    for (const TFLUTE& f : t.Ref) {
        // Unnamed flutes are skipped, so a flute after a gap moves up when the file is read again.
        if (f.name.isEmpty()) continue;
        lines.append(f.name);
        for (double v : f.values)
            lines.append(QprNumber(v));
        lines.append(f.Description);
    }
    return ansiLines(lines);
}

// ---- the reference grid -----------------------------------------------------------------------

namespace {

// Columns 1..10 and the flute value each shows.
constexpr std::array<TFLUTEENUM, 10> kGridValue{F_HEIGHT,  F_HTOL, F_PITCH,  F_PTOL, F_M,
                                                F_CALIPER, F_FPM,  F_TAKEUP, F_WBE,  F_WBE_TOL};
constexpr int kDescriptionCol = 11;

QString valueText(const TUnitFormat& f, TFLUTEENUM k, double v) {
    // Values that are zero, negative or NaN give an empty cell. Flutes per length are shown per
    // display length, take-up with two decimals, and lengths in the display unit.
    if (!(v > 0)) return QString();
    switch (k) {
        case F_FPM:
            return f.StrPerMeter(v);
        case F_TAKEUP:
            return QString::number(v, 'f', 2);
        default:
            return f.StrRefmm2Units(v).trimmed();
    }
}

double valueOf(const TUnitFormat& f, TFLUTEENUM k, const QString& text) {
    switch (k) {
        case F_FPM:
            return f.GetPerMeter(text);
        case F_TAKEUP:
            return GetVal(text);
        default:
            return f.GetPermmUnits(text);
    }
}

}  // namespace

void FluteRefGridHeaders(GridTable& g, const TUnitFormat& f) {
    const QString perLength = PerLengthSuffix(f.Units);
    const QString headers[kFluteRefCols] = {
        LanguageText(sec::MEASRESULT, 2),
        LanguageText(sec::MEASRESULT, 3),
        QStringLiteral("\u00b1"),
        LanguageText(sec::MEASRESULT, 4),
        QStringLiteral("\u00b1"),
        QStringLiteral("M"),
        LanguageText(sec::MEASRESULT, 18),
        LanguageText(sec::MEASRESULT, 5) + perLength,
        LanguageText(sec::MEASRESULT, 19),
        LanguageText(txt::WBEName),
        QStringLiteral("+"),
        LanguageText(sec::FRMREF, 4),
    };
    // Column 0 holds the name, columns 1..10 the values in kGridValue order, and column 11 the
    // description. The "±" and "+" headers label the tolerance columns beside their values.
    for (int c = 0; c < kFluteRefCols; ++c)
        g.setText(c, 0, headers[c]);
}

void FillFluteRefGrid(GridTable& g, const TStandard& t, const TUnitFormat& f) {
    // All 100 rows are written, empty flutes included, so no row of an earlier table survives.
    for (int i = 0; i < kFluteRefShownFlutes; ++i) {
        const TFLUTE& fl = t.Ref[size_t(i)];
        const int row = i + 1;
        g.setText(0, row, fl.name);
        for (int c = 1; c <= 10; ++c) {
            const TFLUTEENUM k = kGridValue[size_t(c - 1)];
            g.setText(c, row, valueText(f, k, fl.values[k]));
        }
        g.setText(kDescriptionCol, row, fl.Description);
    }
}

TStandard StandardFromGrid(const GridTable& g, const TUnitFormat& f, const QString& name,
                           const FluteRefValues* exact) {
    TStandard t;
    t.Name = name;
    // Row r holds flute r − 1. A row with an empty name leaves its flute empty.
    for (int row = 1; row <= kMaxFlutes && row < g.rowCount(); ++row) {
        const QString fluteName = g.text(0, row);
        if (fluteName.isEmpty()) continue;
        TFLUTE& fl = t.Ref[size_t(row - 1)];
        fl.name = fluteName;
        for (int c = 1; c <= 10; ++c) {
            const TFLUTEENUM k = kGridValue[size_t(c - 1)];
            const QString text = g.text(c, row);
            const double kept = exact ? (*exact)[size_t(row)][size_t(c - 1)] : 0;
            // A cell still showing exactly what the kept value displays as gives back the
            // unrounded kept value. A changed text is parsed, so rounding for display loses no
            // precision until the operator retypes the cell.
            fl.values[k] = exact && valueText(f, k, kept) == text ? kept : valueOf(f, k, text);
        }
        fl.Description = g.text(kDescriptionCol, row);
    }
    return t;
}

// ---- the flute reference ----------------------------------------------------------------------

FluteReference::FluteReference() {
    // The object starts with the built-in default table, so the grid and the label are filled from
    // construction on.
    SFDefaultbtnClick();
}

void FluteReference::SFDefaultbtnClick() {
    FillBuiltInTable(CFLUTES, DEFCFLUTES, QString::fromLatin1(kDefaultFluteTableName));
    InitSFGrid();
}

void FluteReference::DIN55468_1btnClick() {
    FillBuiltInTable(CFLUTES, DINFLUTES, QString::fromLatin1(kDinFluteTableName));
    InitSFGrid();
}

void FluteReference::setFormat(const TUnitFormat& f) {
    for (int row = 1; row < FluteRefGrid.rowCount(); ++row)
        for (int c = 1; c <= 10; ++c) {
            const QString text = FluteRefGrid.text(c, row);
            if (text.trimmed().isEmpty()) continue;
            const TFLUTEENUM k = kGridValue[size_t(c - 1)];
            double& v = exact_[size_t(row)][size_t(c - 1)];
            // First brings exact_ in line with the cell: a text that differs from the old unit's
            // display of the kept value was typed, so it is read back in the old unit. Then it is
            // shown in the new unit. format_ changes only after the loop, because both reads need
            // the old unit.
            if (valueText(format_, k, v) != text) v = valueOf(format_, k, text);
            FluteRefGrid.setText(c, row, valueText(f, k, v));
        }
    format_ = f;
    FluteRefGridHeaders(FluteRefGrid, format_);
}

void FluteReference::setCellText(int col, int row, const QString& text) {
    // Ignores the header row and cells outside the grid. Value columns also update exact_, so a
    // later change of unit and a save start from the typed value.
    if (!FluteRefGrid.contains(col, row) || row < 1) return;
    FluteRefGrid.setText(col, row, text);
    if (col >= 1 && col <= 10)
        exact_[size_t(row)][size_t(col - 1)] = valueOf(format_, kGridValue[size_t(col - 1)], text);
}

void FluteReference::InitSFGrid() {
    FluteRefGridHeaders(FluteRefGrid, format_);
    FillFluteRefGrid(FluteRefGrid, CFLUTES, format_);
    // Seeds rows 1..100 of exact_ with the values FillFluteRefGrid has just shown.
    for (int i = 0; i < kFluteRefShownFlutes; ++i)
        for (int c = 1; c <= 10; ++c)
            exact_[size_t(i + 1)][size_t(c - 1)] =
                CFLUTES.Ref[size_t(i)].values[kGridValue[size_t(c - 1)]];
    SFRefLabel = CFLUTES.Name;
}

QString FluteReference::LoadFluteRef(const QString& path, const QString& iniPath) {
    // The grid is not refilled here. A BadNumber result changes CFLUTES but returns its message
    // without recording the path.
    const QprReadResult r = ReadQpr(path, CFLUTES);
    const QString file = QFileInfo(path).fileName();
    switch (r.status) {
        case QprReadStatus::Missing:
            return QString();
        case QprReadStatus::TooLarge:
            return LanguageText(txt::RefTooLarge).arg(file).arg(kMaxFluteFileBytes);
        case QprReadStatus::BadNumber:
            return LanguageText(txt::RefBadNumber).arg(file).arg(r.line);
        case QprReadStatus::TooManyFlutes:
            return LanguageText(txt::RefTooManyFlutes).arg(file).arg(kMaxFlutes);
        case QprReadStatus::Loaded:
            break;
    }
    // Only a fully loaded file is recorded in the ini file.
    IniFile(iniPath).writeText(keys::FLUTEREF.section, keys::FLUTEREF.key, path);
    return QString();
}

QString FluteReference::SaveFluteRef(const QString& path, const QString& iniPath) {
    // The table takes the file's name, and exact_ keeps the unrounded values of cells the operator
    // did not change.
    const TStandard t =
        StandardFromGrid(FluteRefGrid, format_, QFileInfo(path).fileName(), &exact_);
    QString error;
    if (!writeFileAtomic(path, QprBytes(t), &error))
        return LanguageText(txt::RefNotSaved).arg(QFileInfo(path).fileName(), error);
    // CFLUTES and the ini entry change only after the file has been written.
    CFLUTES = t;
    IniFile(iniPath).writeText(keys::FLUTEREF.section, keys::FLUTEREF.key, path);
    return QString();
}

}  // namespace qp
