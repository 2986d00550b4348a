#pragma once
// What the crease page of the main window holds besides the measurement records: the result
// grid with its tolerance colours, the crease standards and the standard chosen in force, and
// the links to the crease statistics series.

#include <QString>
#include <QStringList>

#include "modes/crease_tolerance.h"
#include "references/crease_standards.h"
#include "results/grid_table.h"

namespace qp {

struct TCreasePage {
    // Result grid: column 0 captions, column 1 "Act" and the current measurement, rows 1..5.
    GridTable SetupGrid{2, 6, 1, 1};
    TCreaseRowColours SetupCellTol = WhiteCreaseRows();
    TCreaseRowColours SetupStatTol = WhiteCreaseRows();

    // The table "CREASING". The database is the home folder's (made from the one shipped
    // beside the program on first use) unless databasePath says otherwise; shippedDatabasePath
    // stands for the shipped one (tests, other installations).
    CreaseStandards standards;
    // Why the last crease analysis found nothing (empty when it found a crease).
    QString reason;
    QString databasePath;
    QString shippedDatabasePath;
    // The database failure last shown while judging (shown once until it changes).
    QString reportedError;

    // StandardIDCombo: "NONE", then every "Standard ID" in table order; the selected entry
    // (-1: none).
    QStringList StandardIDCombo{QStringLiteral("NONE")};
    int StandardIDIndex = 0;
    QString StandardIDText() const {
        return StandardIDIndex >= 0 && StandardIDIndex < StandardIDCombo.size()
                   ? StandardIDCombo[StandardIDIndex]
                   : QString();
    }
};

}  // namespace qp
