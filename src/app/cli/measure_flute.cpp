// The values `qualiprof-cli measure` prints for a stored single-face flute image.

#include <QJsonArray>
#include <QJsonObject>

#include "app/cli/measure_output.h"
#include "app/session.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/numeric.h"
#include "modes/flute.h"

namespace qp::cli {
namespace {

// An unusable value becomes JSON null rather than 0; csvCell turns null into an empty cell.
QJsonValue number(bool given, double v) {
    return given ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
}

void fillFlute(const MeasurementSession& s, const MeasureOptions& o, MeasureRecord& r) {
    const TRilloxMess& rec = *s.CapActCR;
    const TUnitFormat f = s.unitFormat();
    const bool found = !rec.cleared;
    // A pitch needs two distinct positions; when lpos equals rpos, the pitch fields are null even
    // though a flute was found.
    const bool pitch = found && rec.rpos != rec.lpos;
    const double h = s.GRillox.height, p = s.GRillox.beadwidth;
    // The file was read, but an analysis that found no flute must not read as a measurement.
    r.set("found", found);
    if (!found) r.set("reason", LanguageText(txt::NoFluteFound));
    r.set("height_px", number(found, h));
    r.set("pitch_px", number(pitch, p));
    const double pitchMm = f.Valmm(p);
    // Flutes per metre is 1000 divided by the pitch in mm; a pitch of 8 mm gives 125. A pitch of
    // zero or less gives null without dividing.
    r.set("flutes_per_m", number(pitch && pitchMm > 0, pitchMm > 0 ? 1000 / pitchMm : 0));
    r.set("height", number(found, f.ValUnits(h)));
    r.set("pitch", number(pitch, f.ValUnits(p)));
    // The flute name appears only when a reference flute is chosen (GFluteRef of 0 or more);
    // otherwise it is null.
    r.set("flute",
          s.GFluteRef >= 0 ? QJsonValue(s.flute.FluteNamesText) : QJsonValue(QJsonValue::Null));
    // The chosen flute's material thickness included in "height" (display unit).
    const bool material = found && !s.flute.MaterialNote.isEmpty();
    // The material thickness is read from MTHEdit only when a flute was found and a material note
    // exists; otherwise it is null.
    r.set("material", number(material, material ? GetVal(s.flute.MTHEdit) : 0));
    QJsonObject record{
        {"maxpos", rec.maxpos}, {"spunkt", rec.spunkt}, {"lpos", rec.lpos},
        {"rpos", rec.rpos},     {"h", rec.h},           {"lm", double(rec.lm)},
        {"lc", double(rec.lc)}, {"ba", double(rec.ba)}, {"lot", QJsonArray{rec.lot.X, rec.lot.Y}},
    };
    r.set("record", record);
    // Judgement is reported only when a flute was named or "AUTO" was chosen. Rows 1 (height) and
    // 2 (pitch) of the grid are read: a blank cell gives null, a valid mark gives "out", anything
    // else gives "in".
    if (!o.flute.isEmpty() || o.autoFlute) {
        const GridTable& g = s.flute.SFGrid;
        auto judged = [&](int row) {
            if (g.text(1, row).trimmed().isEmpty()) return QJsonValue(QJsonValue::Null);
            return QJsonValue(g.mark(1, row).isValid() ? "out" : "in");
        };
        r.set("judged", QJsonObject{{"height", judged(1)}, {"pitch", judged(2)}});
    }
    // The whole record profile is written, with no length limit.
    if (o.profile) {
        QJsonArray line;
        for (std::int32_t v : rec.aLine)
            line.append(v);
        r.set("profile", line);
    }
}

// Registered during static initialisation for CR_FLUTE; each CSV column reads the record key of
// the same name.
MeasureFieldsRegistrar reg({{CR_FLUTE},
                            {{"height_px", "height_px"},
                             {"pitch_px", "pitch_px"},
                             {"flutes_per_m", "flutes_per_m"},
                             {"height", "height"},
                             {"pitch", "pitch"},
                             {"flute", "flute"},
                             {"material", "material"}},
                            fillFlute});

}  // namespace
}  // namespace qp::cli
