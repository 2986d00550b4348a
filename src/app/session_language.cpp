/*
 * Recaptions the flute, roll and setup grids in the session's units, resets statistics headers,
 * then emits gridsChanged.
 */
#include "app/session_language.h"

#include "app/session.h"
#include "results/result_labels.h"

namespace qp {

void RelabelGrids(MeasurementSession& s) {
    FluteGridCaptions(s.flute.SFGrid, s.Units);
    FluteGridCaptions(s.roll.RollGrid, s.Units);
    SetupGridCaptions(s.crease.SetupGrid, s.Units);
    s.stats.InitStatHeaders();
    emit s.gridsChanged();
}

}  // namespace qp
