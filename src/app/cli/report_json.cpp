/*
 * Builds the JSON line of the report commands from the session's last report. The printed tables
 * become arrays of rows of cell texts, and the crease tolerance colours become hex strings. With
 * `layout`, every element of the page model is added. reportLine chooses the tables and the count
 * by report kind. Kinds with no case there (roll statistics, verification, scale verification,
 * certificate) get count 0 and an empty grids object. The count comes from the `printed`
 * statistics, while the tables come from s.reports.lastContent.
 */
#include "app/cli/report_json.h"

#include <QFileInfo>

namespace qp::cli {

namespace {

// The empty name is returned only for a value outside the listed kinds.
const char* reportName(TReportKind kind) {
    switch (kind) {
        case TReportKind::Washboard:
            return "washboard";
        case TReportKind::Flute:
            return "flute";
        case TReportKind::Crease:
            return "crease";
        case TReportKind::Roll:
            return "roll";
        case TReportKind::RollStatistics:
            return "roll-statistics";
        case TReportKind::Verification:
            return "verification";
        case TReportKind::ScaleVerification:
            return "scale-verification";
        case TReportKind::Certificate:
            return "certificate";
    }
    return "";
}

// Each colour becomes "$" plus six upper-case hex digits, padded with zeros; for example, 0xFF00
// gives "$00FF00".
QJsonArray coloursJson(const TCreaseRowColours& c) {
    QJsonArray a;
    for (const auto v : c)
        a.append(QStringLiteral("$%1").arg(uint(v), 6, 16, QLatin1Char('0')).toUpper());
    return a;
}

}  // namespace

// The grid is written row by row: one inner array per row of texts(), its cells in column order.
QJsonArray gridJson(const GridTable& g) {
    QJsonArray rows;
    for (const auto& row : g.texts()) {
        QJsonArray cells;
        for (const QString& t : row)
            cells.append(t);
        rows.append(cells);
    }
    return rows;
}

// Pages are written 1-based (page 0 becomes 1). Any element that is neither text nor picture is
// written as "rect", carrying only its colour besides the box.
QJsonArray elementsJson(const TReportDoc& doc) {
    QJsonArray out;
    for (const TReportElement& e : doc.elements) {
        QJsonObject o;
        o.insert("page", e.page + 1);
        o.insert("type", e.type == TElementType::Text      ? "text"
                         : e.type == TElementType::Picture ? "picture"
                                                           : "rect");
        o.insert("x", e.x);
        o.insert("y", e.y);
        o.insert("w", e.w);
        o.insert("h", e.h);
        if (e.type == TElementType::Text) {
            o.insert("size", e.size);
            o.insert("bold", e.bold);
            o.insert("colour", e.colour.name());
            o.insert("text", e.text);
        } else if (e.type == TElementType::Picture) {
            o.insert("picture", e.pictureName);
            o.insert("width", e.picture.width());
            o.insert("height", e.picture.height());
        } else {
            o.insert("colour", e.colour.name());
        }
        out.append(o);
    }
    return out;
}

QJsonObject reportLine(const MeasurementSession& s, const TStatistics& printed, TReportKind kind,
                       const QString& file, const QString& stamp, bool layout) {
    const TMeasurementReport& c = s.reports.lastContent;
    QJsonObject line;
    line.insert("file", QFileInfo(file).absoluteFilePath());
    line.insert("report", reportName(kind));
    // A certificate has a null kind; every other report writes the enum's integer value.
    line.insert("kind", kind == TReportKind::Certificate ? QJsonValue() : QJsonValue(int(kind)));
    int count = 0;
    QJsonObject grids;
    switch (kind) {
        case TReportKind::Washboard: {
            count = printed.WBEStatCount;
            grids.insert("WBEStatResGrid", gridJson(c.washboard.stat));
            QJsonArray list;
            for (const QString& t : c.washboard.list)
                list.append(QJsonArray{t});
            grids.insert("WBEStatGrid", list);
            break;
        }
        case TReportKind::Flute:
            count = printed.SFStatCount;
            grids.insert("SFGrid", gridJson(c.flute.grid));
            grids.insert("SFStat", gridJson(c.flute.stat));
            break;
        case TReportKind::Crease: {
            // The crease report counts the values held (StatDataCount), not StatCount, which
            // seriesCounts reports as the crease count.
            count = printed.StatDataCount;
            grids.insert("SetupGrid", gridJson(c.crease.grid));
            grids.insert("SetupStat", gridJson(c.crease.stat));
            QJsonObject colours;
            colours.insert("SetupCellTol", coloursJson(c.crease.cellTol));
            colours.insert("SetupStatTol", coloursJson(c.crease.statTol));
            // Tolerance colours exist only for crease reports and sit at the top level of the
            // line, beside "grids".
            line.insert("colours", colours);
            break;
        }
        case TReportKind::Roll:
            count = printed.RollStatCount;
            grids.insert("RollGrid", gridJson(c.roll.grid));
            grids.insert("RollStat", gridJson(c.roll.stat));
            break;
        default:
            break;
    }
    line.insert("count", count);
    line.insert("pages", s.reports.lastDoc.pageCount);
    line.insert("stamp", stamp);
    line.insert("date_text", s.reports.sdr);
    line.insert("title", c.head.title);
    line.insert("comment", c.head.comment);
    line.insert("grids", grids);
    if (layout) line.insert("elements", elementsJson(s.reports.lastDoc));
    return line;
}

}  // namespace qp::cli
