#include "results/roll_statistics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "core/language.h"
#include "core/language_texts.h"
#include "core/safe_name.h"
#include "core/textfile.h"

namespace qp {

namespace {

QStringList fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = decodeAnsi(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Titles of equal positions are told apart by their order.
std::vector<QString> positionTitles(const TRoll& type, const QString& prefix) {
    std::vector<QString> titles;
    const std::vector<double> pos = rollPositions(type);
    for (size_t i = 0; i < pos.size(); ++i) {
        const QString base = prefix + QString::number(std::int64_t(pos[i])) + QStringLiteral("mm");
        int same = 1;
        for (size_t k = 0; k < i; ++k)
            if (pos[k] == pos[i]) ++same;
        titles.push_back(same > 1 ? base + QStringLiteral(" (%1)").arg(same) : base);
    }
    return titles;
}

}  // namespace

QString rollRepDir(const QString& reportsDir) {
    return QDir(reportsDir).filePath(QStringLiteral("ROLLRep"));
}

QString rollStatisticReportDir(const QString& reportsDir) {
    return QDir(reportsDir).filePath(QStringLiteral("ROLLSTATISTIC"));
}

QString rollPart(const QString& id, const QString& rollNo) {
    return id + QLatin1Char('-') + rollNo;
}

QString rollStatFilePath(const QString& reportsDir, const QString& part, QString* error) {
    return safeFilePath(rollRepDir(reportsDir), part, QStringLiteral(".txt"), error);
}

bool isRollStamp(const QString& s) {
    static const QRegularExpression stamp(QStringLiteral("^[0-9]{8}_[0-9]{6}$"));
    return stamp.match(s).hasMatch();
}

QString rollStatLine(const QString& stamp, int positions, std::span<const TFlute> data, int count,
                     const TUnitFormat& fmt) {
    QString line = stamp + QLatin1Char('\t');
    positions = std::max(positions, 0);
    auto value = [&](int j, bool height) {
        if (j >= count || j >= int(data.size())) return 0.0;
        return height ? data[size_t(j)].height : data[size_t(j)].pitch;
    };
    for (int j = 0; j < positions; ++j)
        line += fmt.StrUnits(value(j, true)) + QLatin1Char('\t');
    for (int j = 0; j < positions; ++j)
        line += fmt.StrUnits(value(j, false)) + QLatin1Char('\t');
    return line;
}

QString AddRollStatToFile(const QString& reportsDir, const QString& part, const QString& line,
                          QString* error) {
    const QString dir = rollRepDir(reportsDir);
    if (!QDir().mkpath(dir)) {
        if (error) *error = LanguageText(txt::RollStatFolder).arg(QDir::toNativeSeparators(dir));
        return QString();
    }
    const QString path = rollStatFilePath(reportsDir, part, error);
    if (path.isEmpty()) return QString();
    QByteArray bytes;
    if (QFileInfo::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            if (error)
                *error = LanguageText(txt::RollStatNotRead).arg(QDir::toNativeSeparators(path));
            return QString();
        }
        bytes = f.readAll();
        // A file that ends without a line break still gets the new line on a line of its own.
        if (!bytes.isEmpty() && !bytes.endsWith('\n')) bytes += "\r\n";
    }
    bytes += encodeAnsi(line) + "\r\n";
    QString why;
    if (!writeFileAtomic(path, bytes, &why)) {
        if (error)
            *error = LanguageText(txt::RollStatNotWritten).arg(QDir::toNativeSeparators(path), why);
        return QString();
    }
    return path;
}

std::vector<TRollNumberEntry> listRollNumbers(const QString& reportsDir, const QString& id,
                                              const QStringList& knownIDs) {
    std::vector<TRollNumberEntry> out;
    const QDir dir(rollRepDir(reportsDir));
    if (!dir.exists()) return out;
    const QString prefix = escapeNamePart(id + QLatin1Char('-'));
    QStringList longer;
    for (const QString& k : knownIDs)
        if (k != id && k.startsWith(id)) longer.append(escapeNamePart(k + QLatin1Char('-')));
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : files) {
        if (!name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) continue;
        if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
        if (std::any_of(longer.begin(), longer.end(),
                        [&](const QString& l) { return name.startsWith(l, Qt::CaseInsensitive); }))
            continue;
        out.push_back({unescapeNamePart(name.left(name.size() - 4)), dir.filePath(name)});
    }
    std::sort(out.begin(), out.end(), [](const TRollNumberEntry& a, const TRollNumberEntry& b) {
        return a.shown.compare(b.shown, Qt::CaseInsensitive) < 0;
    });
    return out;
}

double mmToDisplay(double mm, const TUnitFormat& fmt) {
    return mm / kMmPerInch * fmt.Units;
}

TRollChartData rollChartSeries(const TRoll& type) {
    TRollChartData d;
    for (const QString& t : positionTitles(type, QStringLiteral("H_")))
        d.height.push_back({t, {}, {}});
    for (const QString& t : positionTitles(type, QStringLiteral("P_")))
        d.pitch.push_back({t, {}, {}});
    d.reference.resize(3);
    return d;
}

TRollChartData readRollStatFile(const QString& path, const TRoll& type, const TUnitFormat& fmt) {
    TRollChartData d = rollChartSeries(type);
    const double refs[3] = {mmToDisplay(type.FH, fmt), mmToDisplay(type.FH - type.YTol / 1000, fmt),
                            mmToDisplay(type.FH - type.RTol / 1000, fmt)};
    for (QString line : fileLines(path)) {
        const QString label = GetNext(line);
        for (int k = 0; k < 3; ++k) {
            d.reference[size_t(k)].labels.append(label);
            d.reference[size_t(k)].values.push_back(refs[k]);
        }
        for (TRollSeries& s : d.height) {
            s.labels.append(label);
            s.values.push_back(GetNextReal(line));
        }
        for (TRollSeries& s : d.pitch) {
            s.labels.append(label);
            s.values.push_back(GetNextReal(line));
        }
    }
    return d;
}

QString rollReportPath(const QString& reportsDir, const QString& part, const QString& stamp) {
    if (!isRollStamp(stamp)) return QString();
    return safeFilePath(rollRepDir(reportsDir),
                        QStringLiteral("QUALIPROF_") + part + QLatin1Char('_') + stamp,
                        QStringLiteral(".pdf"));
}

}  // namespace qp
