/*
 * Converts history records to JSON and back, and flattens them into table rows for export. Missing
 * numbers are NaN in memory and null in JSON, and the helpers in the anonymous namespace map
 * between the two. recordToJson is also the basis of record equality. quantitiesOf fixes the
 * column order, and tableHeader and tableRow must be given the same quantity list so that header
 * and rows line up. fieldProblem checks operator-typed text before a record is stored.
 */
#include "history/history_record.h"

#include <QJsonArray>
#include <QTimeZone>
#include <QUuid>

namespace qp::history {

// NotJudged and any other value give an empty name. judgementFromName reads every name other than
// "in" and "out" as NotJudged, so the empty name reads back as NotJudged.
QString judgementName(Judgement j) {
    switch (j) {
        case Judgement::In:
            return QStringLiteral("in");
        case Judgement::Out:
            return QStringLiteral("out");
        default:
            return QString();
    }
}

Judgement judgementFromName(const QString& name) {
    if (name == QLatin1String("in")) return Judgement::In;
    if (name == QLatin1String("out")) return Judgement::Out;
    return Judgement::NotJudged;
}

namespace {

// Two missing values compare equal here, which plain == would not do, because NaN never equals
// NaN.
bool sameNumber(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Any non-finite value, infinity as well as NaN, is written as null, because JSON has no NaN. On
// reading it comes back as kNoValue.
QJsonValue number(double v) {
    return hasValue(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
}

// null, a missing key, a string or any other non-number reads as kNoValue.
double numberOf(const QJsonValue& v) {
    return v.isDouble() ? v.toDouble() : kNoValue;
}

}  // namespace

bool HistoryValue::operator==(const HistoryValue& o) const {
    return quantity == o.quantity && unit == o.unit && sameNumber(value, o.value) &&
           sameNumber(pixels, o.pixels) && judged == o.judged && sameNumber(nominal, o.nominal) &&
           sameNumber(lower, o.lower) && sameNumber(upper, o.upper);
}

const HistoryValue* HistoryRecord::valueOf(const QString& quantity) const {
    for (const HistoryValue& v : values)
        if (v.quantity == quantity) return &v;
    return nullptr;
}

bool HistoryRecord::operator==(const HistoryRecord& o) const {
    // Compares through the stored JSON form, so two records are equal exactly when they would be
    // stored the same. The time is compared only to the millisecond, and every missing number is
    // equal to every other.
    return recordToJson(*this) == recordToJson(o);
}

HistoryRecord newHistoryRecord() {
    HistoryRecord r;
    r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The time is read once, so the UTC instant and the local offset describe the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    r.timeUtc = now.toUTC();
    r.utcOffsetSeconds = now.offsetFromUtc();
    return r;
}

QJsonObject recordToJson(const HistoryRecord& r) {
    QJsonArray values;
    for (const HistoryValue& v : r.values)
        values.append(QJsonObject{{"quantity", v.quantity},
                                  {"unit", v.unit},
                                  {"value", number(v.value)},
                                  {"px", number(v.pixels)},
                                  {"judged", judgementName(v.judged)},
                                  {"nominal", number(v.nominal)},
                                  {"lower", number(v.lower)},
                                  {"upper", number(v.upper)}});
    return QJsonObject{
        {"id", r.id},
        {"time", r.timeUtc.toUTC().toString(Qt::ISODateWithMs)},
        {"utc_offset", r.utcOffsetSeconds},
        {"instrument", r.instrument},
        {"version", r.version},
        {"operator", r.operatorName},
        {"sample", r.sample},
        {"order", r.order},
        {"mode", r.mode},
        {"found", r.found},
        {"reason", r.reason},
        {"source", r.source},
        {"material", r.material},
        {"colour", r.colour},
        {"filter", r.filter},
        {"reference", r.reference},
        {"values", values},
        {"calibration_date", r.calibrationDate},
        {"calibration_serial", r.calibrationSerial},
        {"calibration_simulated", r.calibrationSimulated},
        {"simulated", r.simulated},
        {"replaces", r.replaces},
        {"image", r.image},
        {"image_sha256", r.imageSha256},
    };
}

bool recordFromJson(const QJsonObject& o, HistoryRecord& r) {
    // Both keys must have the right type before r is touched, so on false the caller's record is
    // left as it was.
    if (!o.value("id").isString() || !o.value("values").isArray()) return false;
    // Resets r so that keys absent from the object take the struct defaults and nothing from an
    // earlier record stays behind.
    r = HistoryRecord{};
    r.id = o.value("id").toString();
    // A time that fails to parse gives an invalid QDateTime rather than a failure of the whole
    // record.
    r.timeUtc = QDateTime::fromString(o.value("time").toString(), Qt::ISODateWithMs).toUTC();
    r.utcOffsetSeconds = o.value("utc_offset").toInt();
    r.instrument = o.value("instrument").toString();
    r.version = o.value("version").toString();
    r.operatorName = o.value("operator").toString();
    r.sample = o.value("sample").toString();
    r.order = o.value("order").toString();
    r.mode = o.value("mode").toString();
    // The default of true matches the struct default, so records without the key read as found.
    r.found = o.value("found").toBool(true);
    r.reason = o.value("reason").toString();
    r.source = o.value("source").toString();
    r.material = o.value("material").toString();
    r.colour = o.value("colour").toString();
    r.filter = o.value("filter").toString();
    r.reference = o.value("reference").toString();
    for (const QJsonValue& e : o.value("values").toArray()) {
        // An entry that is not an object reads as an empty object, giving a value with an empty
        // quantity and all numbers missing.
        const QJsonObject v = e.toObject();
        HistoryValue hv;
        hv.quantity = v.value("quantity").toString();
        hv.unit = v.value("unit").toString();
        hv.value = numberOf(v.value("value"));
        hv.pixels = numberOf(v.value("px"));
        hv.judged = judgementFromName(v.value("judged").toString());
        hv.nominal = numberOf(v.value("nominal"));
        hv.lower = numberOf(v.value("lower"));
        hv.upper = numberOf(v.value("upper"));
        r.values.append(hv);
    }
    r.calibrationDate = o.value("calibration_date").toString();
    r.calibrationSerial = o.value("calibration_serial").toString();
    r.calibrationSimulated = o.value("calibration_simulated").toBool();
    r.simulated = o.value("simulated").toBool();
    r.replaces = o.value("replaces").toString();
    r.image = o.value("image").toString();
    r.imageSha256 = o.value("image_sha256").toString();
    return true;
}

// A linear contains per value, fine for the few quantities a mode has. A quantity repeated in
// later records keeps its first position.
QStringList quantitiesOf(const QList<HistoryRecord>& records) {
    QStringList q;
    for (const HistoryRecord& r : records)
        for (const HistoryValue& v : r.values)
            if (!q.contains(v.quantity)) q.append(v.quantity);
    return q;
}

const TableCaptions& machineCaptions() {
    // The 15 fixed captions stand one for one with the 15 fixed fields tableRow writes first.
    // Changing one list without the other shifts every later column.
    static const TableCaptions c{
        {"id", "time", "local time", "instrument", "operator", "sample", "order", "mode", "found",
         "reason", "material", "reference", "simulated", "calibration date", "replaces"},
        "%1 judged"};
    return c;
}

QStringList tableHeader(const QStringList& quantities, const TableCaptions& captions) {
    QStringList h = captions.fixed;
    for (const QString& q : quantities)
        h << q << captions.judged.arg(q);
    return h;
}

QString localTimeText(const HistoryRecord& r) {
    // A record at 10:00 UTC with an offset of 7200 seconds gives "... 12:00:00". The local time is
    // rebuilt from the stored offset, not from the reading machine's zone.
    return r.timeUtc.toOffsetFromUtc(r.utcOffsetSeconds).toString("yyyy-MM-dd HH:mm:ss");
}

QStringList tableRow(const HistoryRecord& r, const QStringList& quantities) {
    QStringList row{r.id,
                    r.timeUtc.toUTC().toString(Qt::ISODateWithMs),
                    localTimeText(r),
                    r.instrument,
                    r.operatorName,
                    r.sample,
                    r.order,
                    r.mode,
                    r.found ? "true" : "false",
                    r.reason,
                    r.material,
                    r.reference,
                    r.simulated ? "true" : "false",
                    r.calibrationDate,
                    r.replaces};
    for (const QString& q : quantities) {
        const HistoryValue* v = r.valueOf(q);
        // Values keep 10 significant digits, so 1.23456789012 becomes "1.23456789". A quantity the
        // record lacks, or a missing value, gives an empty cell. Not judged gives an empty
        // judgement.
        row << (v && hasValue(v->value) ? QString::number(v->value, 'g', 10) : QString())
            << (v ? judgementName(v->judged) : QString());
    }
    return row;
}

QString fieldProblem(const QString& what, const QString& text) {
    // Length counts UTF-16 code units, as QString::size does. A 201-unit text reports 201 against
    // the limit of 200, before any control character is looked for.
    if (text.size() > kMaxFieldLength)
        return QStringLiteral("the %1 is %2 characters long; at most %3 are kept")
            .arg(what)
            .arg(text.size())
            .arg(kMaxFieldLength);
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("the %1 holds a control character (code %2)")
                .arg(what)
                .arg(c.unicode());
    return QString();
}

}  // namespace qp::history
