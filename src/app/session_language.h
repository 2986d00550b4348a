#pragma once
// The session's part of a language change.

namespace qp {

class MeasurementSession;

// The captions of the result and statistics grids in the loaded language; values, marks and
// series stay. Runs at every languageChanged, before the windows relabel.
void RelabelGrids(MeasurementSession& s);

}  // namespace qp
