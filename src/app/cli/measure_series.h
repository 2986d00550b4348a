#pragma once
// `qualiprof-cli measure --series`: the series a run of stored images builds, and its line.

#include <QByteArray>
#include <QString>

#include "core/records.h"
#include "results/statistics.h"

namespace qp::cli {

// The series a stored image of this marker joins: CR_WASHBOARD, CR_FLUTE, CR_CREASE or CR_ROLL
// (every roll mode); CR_BEAD when its mode keeps no series.
TCREASETYPE seriesOfMarker(int marker);
QString seriesName(TCREASETYPE series);

// How many measurements the series counts and how many it holds (crease: at most 1000 stored;
// washboard: the values in its list).
struct SeriesCounts {
    std::int32_t count = 0;
    std::int32_t stored = 0;
};
SeriesCounts seriesCounts(const TStatistics& st, TCREASETYPE series);

// {"series":{"mode","count","stored", per quantity {"mean","max","min","std","text":{...}}}}:
// the values in calibrated pixels, the texts as the statistics grid shows them.
QByteArray seriesLine(const TStatistics& st, TCREASETYPE series);

}  // namespace qp::cli
