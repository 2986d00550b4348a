#pragma once
// Output of `qualiprof-cli measure`: one record of named values per file, written as a JSON
// line (keys in the order they were added) or as a CSV row of its scalar values. Each mode adds
// its own values through a registered field set, so a new mode adds keys without touching the
// command.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/csv.h"

namespace qp {
class MeasurementSession;
}

namespace qp::cli {

class MeasureRecord {
  public:
    // Replaces the value of an existing key, else appends the key.
    void set(const QString& key, const QJsonValue& value);
    QJsonValue value(const QString& key) const;
    bool contains(const QString& key) const;
    const QList<std::pair<QString, QJsonValue>>& fields() const { return fields_; }

    // One line of compact JSON; numbers in their shortest exact form, not-finite ones as null.
    QByteArray toJsonLine() const;

  private:
    QList<std::pair<QString, QJsonValue>> fields_;
};

// A CSV column: the record key, and for an array value the element it shows (-1: the value).
struct CsvColumn {
    QString name;
    QString key;
    int index = -1;
};

struct MeasureOptions {
    bool profile = false;    // add the long profile arrays
    QString flute;           // a flute of the table in force chosen before measuring
    bool autoFlute = false;  // "AUTO": the flute nearest each measured height is chosen
    QString standard;        // crease standard to judge against (--standard), empty: none
    // A drag on embossing images from (X1, Y1) to (X2, Y2), as the image view's left button.
    std::optional<std::array<int, 4>> drag;
};

// The values one or more stored modes add to the record after the file has been measured.
struct MeasureFields {
    std::vector<int> markers;     // the mode markers of the files these values describe
    QList<CsvColumn> csvColumns;  // the scalar values, in column order
    std::function<void(const MeasurementSession&, const MeasureOptions&, MeasureRecord&)> fill;
};

void registerMeasureFields(MeasureFields fields);
// Sorted by their first marker, so the CSV header does not depend on the link order.
std::vector<const MeasureFields*> measureFields();
// The field set of a marker, or null.
const MeasureFields* measureFieldsFor(int marker);

struct MeasureFieldsRegistrar {
    explicit MeasureFieldsRegistrar(MeasureFields fields) {
        registerMeasureFields(std::move(fields));
    }
};

// The columns every file has, then those of each registered mode.
QList<CsvColumn> commonCsvColumns();
QList<CsvColumn> allCsvColumns();

// The first n entries of a profile (n cut to the array) as a JSON array.
QJsonArray lineEntries(std::span<const std::int32_t> line, std::int32_t n);

// One CSV cell of a value: numbers as in JSON, texts as they are, null and absent empty.
QString csvCell(const MeasureRecord& record, const CsvColumn& column);

}  // namespace qp::cli
