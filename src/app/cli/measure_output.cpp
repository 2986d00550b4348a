/*
 * Builds measure records, writes them as JSON lines or CSV cells, and keeps the registry of
 * per-mode field sets. MeasureRecord holds its keys in an ordered list. toJsonLine writes them by
 * hand through appendJson, which controls key order and number format, while csvCell renders one
 * scalar per column. Mode files register their MeasureFields during static initialisation into a
 * function-local vector. measureFields returns that vector sorted by first marker, and
 * measureFieldsFor and allCsvColumns both read it in that order.
 */
#include "app/cli/measure_output.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace qp::cli {

// A linear search keeps each key unique. Setting an existing key overwrites its value in place, so
// the key keeps its first position in the output.
void MeasureRecord::set(const QString& key, const QJsonValue& value) {
    for (auto& f : fields_)
        if (f.first == key) {
            f.second = value;
            return;
        }
    fields_.append({key, value});
}

// A missing key gives Undefined, which appendJson writes as null and csvCell as an empty cell.
QJsonValue MeasureRecord::value(const QString& key) const {
    for (const auto& f : fields_)
        if (f.first == key) return f.second;
    return QJsonValue(QJsonValue::Undefined);
}

bool MeasureRecord::contains(const QString& key) const {
    return std::any_of(fields_.begin(), fields_.end(),
                       [&](const auto& f) { return f.first == key; });
}

namespace {

// Gives the shortest text that reads back to the same double: 0.1 prints as "0.1". NaN and
// infinity, which JSON cannot hold, become null.
QByteArray jsonNumber(double d) {
    if (!std::isfinite(d)) return "null";
    return QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
}

QByteArray jsonString(const QString& s) {
    // The JSON writer quotes and escapes; strip the array around the one element.
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    // For example, the compact array ["a\"b"] loses its brackets and leaves the quoted, escaped
    // string "a\"b".
    return a.mid(1, a.size() - 2);
}

// Arrays are written element by element so that their numbers also get the shortest form. Objects
// go through QJsonDocument and keep Qt's own number format. Null and Undefined are written as
// null.
void appendJson(QByteArray& out, const QJsonValue& v) {
    switch (v.type()) {
        case QJsonValue::Double:
            out += jsonNumber(v.toDouble());
            break;
        case QJsonValue::String:
            out += jsonString(v.toString());
            break;
        case QJsonValue::Bool:
            out += v.toBool() ? "true" : "false";
            break;
        case QJsonValue::Array: {
            out += '[';
            const QJsonArray a = v.toArray();
            for (qsizetype i = 0; i < a.size(); ++i) {
                if (i) out += ',';
                appendJson(out, a.at(i));
            }
            out += ']';
            break;
        }
        case QJsonValue::Object:
            out += QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
            break;
        default:
            out += "null";
    }
}

// A function-local static, so that registrars in other files, running during static initialisation
// in any order, find the vector already constructed.
std::vector<MeasureFields>& registry() {
    static std::vector<MeasureFields> r;
    return r;
}

}  // namespace

QByteArray MeasureRecord::toJsonLine() const {
    QByteArray out = "{";
    bool first = true;
    for (const auto& [key, v] : fields_) {
        if (!first) out += ',';
        first = false;
        out += jsonString(key);
        out += ':';
        appendJson(out, v);
    }
    out += '}';
    return out;
}

void registerMeasureFields(MeasureFields fields) {
    registry().push_back(std::move(fields));
}

std::vector<const MeasureFields*> measureFields() {
    std::vector<const MeasureFields*> r;
    for (const auto& f : registry())
        r.push_back(&f);
    // stable_sort keeps registration order among sets with the same first marker. A set with no
    // markers sorts as 256, after every marker below that.
    std::stable_sort(r.begin(), r.end(), [](const MeasureFields* a, const MeasureFields* b) {
        const int ma = a->markers.empty() ? 256 : a->markers.front();
        const int mb = b->markers.empty() ? 256 : b->markers.front();
        return ma < mb;
    });
    return r;
}

// If two sets claim the same marker, the first in the sorted order wins.
const MeasureFields* measureFieldsFor(int marker) {
    for (const MeasureFields* f : measureFields())
        if (std::find(f->markers.begin(), f->markers.end(), marker) != f->markers.end()) return f;
    return nullptr;
}

QList<CsvColumn> commonCsvColumns() {
    return {{"file", "file"},   {"marker", "marker"}, {"mode", "mode"},    {"unit", "unit"},
            {"error", "error"}, {"found", "found"},   {"reason", "reason"}};
}

// A column whose name is already present is skipped. Modes that share a name, such as "height_px",
// therefore give one column, defined by the first set in sorted order.
QList<CsvColumn> allCsvColumns() {
    QList<CsvColumn> cols = commonCsvColumns();
    for (const MeasureFields* f : measureFields())
        for (const CsvColumn& c : f->csvColumns)
            if (std::none_of(cols.begin(), cols.end(),
                             [&](const CsvColumn& o) { return o.name == c.name; }))
                cols.append(c);
    return cols;
}

QJsonArray lineEntries(std::span<const std::int32_t> line, std::int32_t n) {
    QJsonArray a;
    // n is clamped to between 0 and the array size: n = 1280 on a 1000-entry line gives 1000
    // entries, and a negative n gives an empty array.
    n = std::clamp<std::int32_t>(n, 0, std::int32_t(line.size()));
    for (std::int32_t x = 0; x < n; ++x)
        a.append(line[size_t(x)]);
    return a;
}

QString csvCell(const MeasureRecord& record, const CsvColumn& column) {
    QJsonValue v = record.value(column.key);
    // With an index, a non-array value or an out-of-range element ends up as an empty cell. Arrays
    // and objects shown whole (index -1) also give an empty cell.
    if (column.index >= 0) v = v.isArray() ? v.toArray().at(column.index) : QJsonValue();
    switch (v.type()) {
        case QJsonValue::Double:
            return std::isfinite(v.toDouble()) ? QString::fromLatin1(jsonNumber(v.toDouble()))
                                               : QString();
        case QJsonValue::String:
            return v.toString();
        case QJsonValue::Bool:
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        default:
            return QString();
    }
}

}  // namespace qp::cli
