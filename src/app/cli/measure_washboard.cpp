// The values `qualiprof-cli measure` prints for a stored washboard scan.

#include <QJsonArray>

#include "app/cli/measure_output.h"
#include "app/session.h"

namespace qp::cli {
namespace {

// The WBE is written three ways: in calibrated pixels, converted through the session's unit
// format, and as the label text the view shows. The long and smoothed profile lines are added only
// when the profile option is set.
void fillWashboard(const MeasurementSession& s, const MeasureOptions& o, MeasureRecord& r) {
    const TScanValues& v = s.scan;
    r.set("scan_length", v.L);
    r.set("base_m", double(v.m));
    r.set("base_c", double(v.c));
    r.set("circle", QJsonArray{double(v.kx), double(v.ky), double(v.kr)});
    r.set("wbe_px", s.WBEValue);
    r.set("wbe", s.unitFormat().ValUnits(s.WBEValue));
    r.set("wbe_text", s.view.WBELabel);
    if (o.profile) {
        r.set("long_line", lineEntries(s.LongLine, v.L));
        r.set("smooth_line", lineEntries(s.SLongLine, v.L));
    }
}

// The filler applies to CR_WASHBOARD only. Each entry pairs a field name with a key that
// fillWashboard sets; the three circle entries add an index 0, 1 or 2 into the "circle" array.
MeasureFieldsRegistrar reg({{CR_WASHBOARD},
                            {{"scan_length", "scan_length"},
                             {"base_m", "base_m"},
                             {"base_c", "base_c"},
                             {"circle_kx", "circle", 0},
                             {"circle_ky", "circle", 1},
                             {"circle_kr", "circle", 2},
                             {"wbe_px", "wbe_px"},
                             {"wbe", "wbe"},
                             {"wbe_text", "wbe_text"}},
                            fillWashboard});

}  // namespace
}  // namespace qp::cli
