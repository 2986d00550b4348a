#pragma once
// State of the corrugating-roll modes held by the session: the roll type list the three roll
// windows share, the roll result grid, what the last analysis found and the roll page's inputs.

#include <QString>
#include <QStringList>

#include "core/records.h"
#include "references/roll_types.h"
#include "results/grid_table.h"

namespace qp {

struct TRollModeState {
    // MTypeList, MTypeCount, ActMType.
    TRollTypes types;
    // RollGrid: column 0 the captions, column 1 the current measurement (rows 1..3).
    GridTable RollGrid{2, 4, 1, 1};
    // The values the grid shows, in calibrated pixels (0: none), so that a unit change
    // re-expresses them rather than their texts.
    double shownHeightPx = 0, shownPitchPx = 0;
    // The last analysis: whether a roll profile was found, else why not.
    bool found = false;
    QString reason;
    // mLine right after the edge search of the last analysis.
    FeatureLine edge{};
    // The roll page: the roll list ("NONE" first, then the IDs sorted) with its selection and
    // the roll number typed (RollNoEdit).
    QStringList RollList{QStringLiteral("NONE")};
    int RollListIndex = 0;
    QString RollNo = QStringLiteral("0");
    // The debug box's thresholds of a band-wise series load.
    QString Edit1 = QStringLiteral("120");
    QString Edit2 = QStringLiteral("30");
};

}  // namespace qp
