/*
 * Fills the fixed caption cells of the result grids from the language texts: the unit name at (0,
 * 0), the "Act" text at (1, 0) and numbered MEASRESULT texts down column 0. Value cells are never
 * written.
 */
#include "results/result_labels.h"

#include "core/language.h"
#include "core/language_texts.h"
#include "results/grid_table.h"
#include "results/units.h"

namespace qp {

QString MeasResultText(int k) {
    return LanguageText(sec::MEASRESULT, k);
}

void FluteGridCaptions(GridTable& g, double units) {
    g.setText(0, 0, UnitName(units));
    g.setText(1, 0, LanguageText(txt::GridAct));
    g.setText(0, 1, MeasResultText(10));
    g.setText(0, 2, MeasResultText(11));
    g.setText(0, 3, MeasResultText(12) + PerLengthSuffix(units));
}

void SetupGridCaptions(GridTable& g, double units) {
    g.setText(0, 0, UnitName(units));
    g.setText(1, 0, LanguageText(txt::GridAct));
    g.setText(0, 1, MeasResultText(13));
    g.setText(0, 2, MeasResultText(14));
    // This row reuses the previous row's caption text with " 2" appended, so the two rows differ
    // only by that suffix.
    g.setText(0, 3, MeasResultText(14) + QStringLiteral(" 2"));
    g.setText(0, 4, MeasResultText(15));
    g.setText(0, 5, MeasResultText(16));
}

}  // namespace qp
