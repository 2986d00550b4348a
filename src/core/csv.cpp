/*
 * Builds one line cell by cell with a comma before each cell but the first; for example 5,2
 * becomes "5,2" and a"b becomes "a""b", and an empty list gives an empty array.
 */
#include "core/csv.h"

namespace qp {

QByteArray csvLine(const QStringList& cells) {
    QByteArray out;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i) out += ',';
        QString c = cells[i];
        if (c.contains(QLatin1Char(',')) || c.contains(QLatin1Char('"')) ||
            c.contains(QLatin1Char('\n')) || c.contains(QLatin1Char('\r'))) {
            c.replace(QLatin1String("\""), QLatin1String("\"\""));
            c = QLatin1Char('"') + c + QLatin1Char('"');
        }
        out += c.toUtf8();
    }
    return out;
}

}  // namespace qp
