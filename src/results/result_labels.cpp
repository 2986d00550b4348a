#include "results/result_labels.h"

#include "core/language.h"

namespace qp {

QString LangText(const char* section, int k, const char* designed) {
    if (langStrings().lines().isEmpty()) return QString::fromUtf8(designed);
    return GetLanguageString(IndexOf(QString::fromLatin1(section)) + k);
}

QString MeasResultText(int k) {
    static const char* designed[] = {"",
                                     "Material Thickness:",
                                     "Flute",
                                     "Flute Height",
                                     "Flute Pitch",
                                     "Flutes",
                                     "Mean",
                                     "Maximum",
                                     "Minimum",
                                     "Std. Deviation",
                                     "Flute Height",
                                     "Flute Pitch",
                                     "Flutes",
                                     "Height",
                                     "Bead Width",
                                     "Symmetry",
                                     "Cavity",
                                     "Caliper Reference:",
                                     "Caliper",
                                     "Take-up Factor"};
    return LangText("MEASRESULT", k, (k >= 1 && k <= 19) ? designed[k] : "");
}

}  // namespace qp
