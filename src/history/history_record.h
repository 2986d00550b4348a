#pragma once
// One entry of the measurement history: what was measured, on which sample, by whom, with which
// instrument and calibration, and every value with its judgement. A record is written once and
// never changed; a correction is a new record naming the one it replaces.

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <cmath>
#include <limits>

namespace qp::history {

enum class Judgement { NotJudged, In, Out };

// "in", "out" or "" (not judged).
QString judgementName(Judgement j);
Judgement judgementFromName(const QString& name);

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
inline bool hasValue(double v) {
    return std::isfinite(v);
}

// One measured quantity. `value` is unit-independent: millimetres, square millimetres (cavity)
// or a count per metre; NaN when the quantity could not be measured. The reference in force and
// its limits are in the same unit (NaN where there is none).
struct HistoryValue {
    QString quantity;  // the name `measure` prints: "wbe", "height", "pitch", ...
    QString unit;      // "mm", "mm2" or "1/m"
    double value = kNoValue;
    double pixels = kNoValue;
    Judgement judged = Judgement::NotJudged;
    double nominal = kNoValue;
    double lower = kNoValue;
    double upper = kNoValue;
    bool operator==(const HistoryValue& o) const;
};

struct HistoryRecord {
    QString id;         // unique over every instrument (a UUID without braces)
    QDateTime timeUtc;  // milliseconds
    int utcOffsetSeconds = 0;
    QString instrument;  // serial of the instrument
    QString version;     // program version
    QString operatorName;
    QString sample;
    QString order;
    QString mode;  // the mode name `measure` prints ("washboard", "flute", "crease", ...)
    bool found = true;
    QString reason;    // why nothing was found
    QString source;    // "capture" or the file name that was loaded
    QString material;  // material, sample colour and filter as chosen
    QString colour;
    QString filter;
    QString reference;  // the chosen flute, crease standard or roll type and number
    QList<HistoryValue> values;
    QString calibrationDate;
    QString calibrationSerial;
    bool calibrationSimulated = false;
    bool simulated = false;  // the image came from the simulated instrument
    QString replaces;        // id of the record this one corrects
    // The sample image, kept beside the database under the record's id; empty when not kept.
    QString image;
    QString imageSha256;

    const HistoryValue* valueOf(const QString& quantity) const;
    bool operator==(const HistoryRecord& o) const;
};

// A new record: a fresh id, the current time, the utc offset of this place.
HistoryRecord newHistoryRecord();

// The whole record as a JSON object (what the plant database stores), and back; a missing
// key reads as its default. fromJson returns false when the object is not a record.
QJsonObject recordToJson(const HistoryRecord& r);
bool recordFromJson(const QJsonObject& o, HistoryRecord& r);

// The quantities of these records in the order they first appear.
QStringList quantitiesOf(const QList<HistoryRecord>& records);
// A flat table of records for CSV and workbook exports: fixed columns, then per quantity its
// value and judgement. The captions of the fixed columns and of a judgement column ("%1" the
// quantity); by default the machine names the command line's CSV keeps, the window passes
// captions in the operator's language.
struct TableCaptions {
    QStringList fixed;
    QString judged;
};
const TableCaptions& machineCaptions();
QStringList tableHeader(const QStringList& quantities,
                        const TableCaptions& captions = machineCaptions());
QStringList tableRow(const HistoryRecord& r, const QStringList& quantities);
// Local time of a record as "yyyy-MM-dd HH:mm:ss" at its own utc offset.
QString localTimeText(const HistoryRecord& r);

// Why a text typed by the operator (sample ID, order, operator) cannot be stored, or empty.
// Any character is kept as typed except control characters; at most kMaxFieldLength characters.
constexpr int kMaxFieldLength = 200;
QString fieldProblem(const QString& what, const QString& text);

}  // namespace qp::history
