#pragma once
// Caption texts of the result grids: the loaded language's text, or the designed English caption
// while no language file is loaded.

#include <QString>

namespace qp {

// Text k after the language section `section`, or `designed` while no language is loaded.
QString LangText(const char* section, int k, const char* designed);
// Text k after the section "MEASRESULT" (1..19: the captions of the result grids and pages).
QString MeasResultText(int k);

}  // namespace qp
