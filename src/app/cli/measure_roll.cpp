// The values `qualiprof-cli measure` prints for a stored roll image (markers 5-7).

#include <QJsonArray>
#include <QJsonObject>

#include "app/cli/measure_output.h"
#include "app/session.h"
#include "core/sample_image.h"

namespace qp::cli {
namespace {

// This overload copies the whole line with no limit, unlike the span version in measure_output.
QJsonArray lineEntries(const FeatureLine& line) {
    QJsonArray a;
    for (std::int32_t v : line)
        a.append(v);
    return a;
}

QJsonArray point(const TPoint& p) {
    return QJsonArray{p.X, p.Y};
}

// "found" and "reason" here come from the roll state and replace those measureFile set from the
// view, keeping their positions.
void fillRoll(const MeasurementSession& s, const MeasureOptions& o, MeasureRecord& out) {
    const TRilloxMess& r = *s.CapActCR;
    const TRollModeState& st = s.roll;
    const TUnitFormat fmt = s.unitFormat();
    // The mode name comes from the session's capcreasetype, not from the file's marker.
    out.set("roll_mode", modeName(int(s.capcreasetype)));
    out.set("found", st.found);
    if (!st.found) out.set("reason", st.reason);
    // Pitch values need a found roll and a positive w. Otherwise they are written as a default
    // QJsonValue, which is null.
    const bool pitch = st.found && r.w > 0;
    out.set("height_px", st.found ? QJsonValue(s.GRillox.height) : QJsonValue());
    out.set("pitch_px", pitch ? QJsonValue(s.GRillox.beadwidth) : QJsonValue());
    // beadwidth2 is written as it is, with no unit conversion.
    out.set("flutes_per_m", pitch ? QJsonValue(s.GRillox.beadwidth2) : QJsonValue());
    out.set("height", st.found ? QJsonValue(fmt.ValUnits(s.GRillox.height)) : QJsonValue());
    out.set("pitch", pitch ? QJsonValue(fmt.ValUnits(s.GRillox.beadwidth)) : QJsonValue());
    // The grid texts are trimmed so padding does not reach the JSON or CSV output.
    out.set("height_text", st.RollGrid.text(1, 1).trimmed());
    out.set("pitch_text", st.RollGrid.text(1, 2).trimmed());
    out.set("flutes_text", st.RollGrid.text(1, 3).trimmed());

    QJsonObject rec;
    rec.insert("maxpos", r.maxpos);
    rec.insert("lpos", r.lpos);
    rec.insert("rpos", r.rpos);
    rec.insert("sx", r.sx);
    rec.insert("sy", r.sy);
    rec.insert("sr", r.sr);
    rec.insert("lx", r.lx);
    rec.insert("ly", r.ly);
    rec.insert("lr", r.lr);
    rec.insert("rx", r.rx);
    rec.insert("ry", r.ry);
    rec.insert("rr", r.rr);
    rec.insert("h", r.h);
    rec.insert("w", r.w);
    rec.insert("bc", double(r.bc));
    rec.insert("ptl", point(r.ptl));
    rec.insert("ptr", point(r.ptr));
    rec.insert("ptm", point(r.ptm));
    rec.insert("lm", double(r.lm));
    rec.insert("lc", double(r.lc));
    rec.insert("ba", double(r.ba));
    rec.insert("lot", point(r.lot));
    out.set("record", rec);
    // Only with --profile: the record profile and the edge line, both whole.
    if (o.profile) {
        out.set("profile", lineEntries(r.aLine));
        out.set("edge", lineEntries(st.edge));
    }
}

// One field set serves all three roll markers. "found" and "reason" repeat common columns, and
// allCsvColumns keeps only the first of each.
MeasureFieldsRegistrar reg({{CR_ROLL, CR_ROLLP, CR_ROLLBS},
                            {{"roll_mode", "roll_mode"},
                             {"found", "found"},
                             {"reason", "reason"},
                             {"height_px", "height_px"},
                             {"pitch_px", "pitch_px"},
                             {"flutes_per_m", "flutes_per_m"},
                             {"height", "height"},
                             {"pitch", "pitch"},
                             {"height_text", "height_text"},
                             {"pitch_text", "pitch_text"},
                             {"flutes_text", "flutes_text"}},
                            fillRoll});

}  // namespace
}  // namespace qp::cli
