#pragma once
// What the main window shows of the single-face flute mode besides the pictures: the flute
// lists and the chosen flute's reference fields, the "AUTO" box, the result grid SFGrid, and the
// washboard page's flute list with its WBE reference. The session fills it; widgets show it.

#include <QString>
#include <QStringList>

#include "results/grid_table.h"

namespace qp {

struct TFlutePanel {
    // FluteNamesBx: the flute names of the table in force followed by "none"; -1: no choice.
    QStringList FluteNamesBx;
    int FluteNamesIndex = -1;
    QString FluteNamesText;
    // "AUTO": the flute nearest the measured height is chosen after each measurement.
    bool FindFlute = false;
    // The chosen flute's nominal values in the display unit (empty without a flute).
    QString FHEdit, FHTolEdit, FPEdit, FPTolEdit, MTHEdit, FPMEdit;

    // The washboard page's flute list (no "none") and the reference WBE with its tolerance.
    QStringList WBEFlutelist;
    int WBEFlutelistIndex = -1;
    QString WBEFlutelistText;
    QString WBERefEdit, WBETolEdit;

    // Result grid: column 0 and row 0 are captions; column 1 rows 1..3 height, pitch, flutes
    // per length. Height and pitch cells out of the chosen flute's tolerance are marked red.
    GridTable SFGrid{2, 4, 1, 1};
    // Says that the shown height includes the chosen flute's material thickness ("incl. material
    // 0.100 mm"); empty when none was added.
    QString MaterialNote;
};

}  // namespace qp
