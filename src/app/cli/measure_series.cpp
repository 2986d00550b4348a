/*
 * Turns the statistics gathered for one measuring series into the single JSON line that `measure
 * --series` prints. seriesOfMarker folds a stored image's marker into one of four series: every
 * roll variant goes to CR_ROLL, and any other marker goes to CR_BEAD, meaning no series.
 * seriesCounts reads how many measurements a series counted and how many it holds. seriesLine
 * pairs each quantity of the series with its accumulator and its row in the statistics grid. It
 * writes the numbers beside the texts the grid shows.
 */
#include "app/cli/measure_series.h"

#include <QJsonObject>
#include <vector>

#include "app/cli/measure_output.h"
#include "core/sample_image.h"

namespace qp::cli {

// The default branch sends every marker outside the six listed ones to CR_BEAD, which seriesName
// and seriesLine treat as "no series".
TCREASETYPE seriesOfMarker(int marker) {
    switch (marker) {
        case CR_WASHBOARD:
        case CR_FLUTE:
        case CR_CREASE:
            return TCREASETYPE(marker);
        case CR_ROLL:
        case CR_ROLLP:
        case CR_ROLLBS:
            return CR_ROLL;
        default:
            return CR_BEAD;
    }
}

// Only the four series get a mode name; CR_BEAD and any other value give "none".
QString seriesName(TCREASETYPE series) {
    switch (series) {
        case CR_WASHBOARD:
        case CR_FLUTE:
        case CR_CREASE:
        case CR_ROLL:
            return modeName(series);
        default:
            return QStringLiteral("none");
    }
}

namespace {

struct Quantity {
    const char* name;
    const TStatAcc* acc;
    int row;  // of the statistics grid
};

// Grid columns 0..3 of the quantity's row are read in the order mean, max, min, std, so each text
// key matches its numeric key. For example, crease height reads cells (0,1)..(3,1). The standard
// deviation is computed from the series count n.
QJsonObject quantity(const Quantity& q, const GridTable& grid, std::int32_t n) {
    const char* keys[] = {"mean", "max", "min", "std"};
    const double values[] = {q.acc->AV, q.acc->Max, q.acc->Min, q.acc->deviation(n)};
    QJsonObject o, texts;
    for (int c = 0; c < 4; ++c) {
        o.insert(QLatin1String(keys[c]), values[c]);
        texts.insert(QLatin1String(keys[c]), grid.text(c, q.row).trimmed());
    }
    o.insert(QStringLiteral("text"), texts);
    return o;
}

}  // namespace

// The washboard count of stored values is not kept as a field: it is the number of rows whose
// column-0 text is non-empty. Crease is the only series whose count and stored may differ.
SeriesCounts seriesCounts(const TStatistics& st, TCREASETYPE series) {
    switch (series) {
        case CR_WASHBOARD: {
            std::int32_t stored = 0;
            for (int r = 0; r < st.WBEStatGrid.rowCount(); ++r)
                if (!st.WBEStatGrid.text(0, r).trimmed().isEmpty()) ++stored;
            return {st.WBEStatCount, stored};
        }
        case CR_FLUTE:
            return {st.SFStatCount, st.SFStatCount};
        case CR_CREASE:
            return {st.StatCount, st.StatDataCount};
        case CR_ROLL:
            return {st.RollStatCount, st.RollStatCount};
        default:
            return {};
    }
}

// For CR_BEAD the grid stays null and qs stays empty, so only mode, count and stored are written
// and the grid is never read.
QByteArray seriesLine(const TStatistics& st, TCREASETYPE series) {
    const GridTable* grid = nullptr;
    const auto [count, stored] = seriesCounts(st, series);
    std::vector<Quantity> qs;
    switch (series) {
        case CR_WASHBOARD:
            grid = &st.WBEStatResGrid;
            qs = {{"wbe", &st.WBEStat, 1}};
            break;
        case CR_FLUTE:
            grid = &st.SFStat;
            qs = {{"height", &st.SFHStat, 1}, {"pitch", &st.SFPStat, 2}};
            break;
        case CR_CREASE:
            grid = &st.SetupStat;
            qs = {{"height", &st.HStat, 1},
                  {"beadwidth", &st.WStat, 2},
                  {"beadwidth2", &st.W2Stat, 3},
                  {"symmetry", &st.SStat, 4},
                  {"cavity", &st.CStat, 5}};
            break;
        case CR_ROLL:
            grid = &st.RollStat;
            qs = {{"height", &st.RollHStat, 1}, {"pitch", &st.RollPStat, 2}};
            break;
        default:
            break;
    }
    MeasureRecord s;
    s.set("mode", seriesName(series));
    s.set("count", count);
    s.set("stored", stored);
    for (const Quantity& q : qs)
        s.set(QLatin1String(q.name), quantity(q, *grid, count));
    // In the flute and roll grids, column 0 of row 3 holds the flutes-per-length text.
    if (series == CR_FLUTE || series == CR_ROLL) s.set("flutes_text", grid->text(0, 3).trimmed());
    return "{\"series\":" + s.toJsonLine() + "}";
}

}  // namespace qp::cli
