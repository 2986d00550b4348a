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

// {"series":{"mode","count","stored", per quantity {"mean","max","min","std","text":{...}}}}:
// the values in calibrated pixels, the texts as the statistics grid shows them.
QByteArray seriesLine(const TStatistics& st, TCREASETYPE series);

}  // namespace qp::cli
