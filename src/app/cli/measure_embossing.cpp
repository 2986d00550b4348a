// The values `qualiprof-cli measure --drag` prints for a stored embossing image. Without a drag
// an embossing image is only shown, so nothing is measured.

#include <QJsonArray>

#include "app/cli/measure_output.h"
#include "app/session.h"
#include "core/profile.h"

namespace qp::cli {
namespace {

void fillEmbossing(const MeasurementSession& s, const MeasureOptions& o, MeasureRecord& r) {
    if (!o.drag) return;
    const TRilloxMess& rec = *s.CapActCR;
    r.set("height_px", rec.h);
    r.set("height", s.unitFormat().ValUnits(GetHeight(s.ImgCalibration, rec.h + 0.5)));
    r.set("height_text", s.EmbossingLabelText(rec));
    r.set("spunkt", rec.spunkt);
    r.set("lpos", rec.lpos);
    r.set("rpos", rec.rpos);
    QJsonArray line;
    for (std::int32_t v : rec.aLine)
        line.append(v);
    r.set("profile", line);
}

MeasureFieldsRegistrar reg({{CR_EMBOSSING},
                            {{"height_px", "height_px"},
                             {"height", "height"},
                             {"height_text", "height_text"},
                             {"spunkt", "spunkt"}},
                            fillEmbossing});

}  // namespace
}  // namespace qp::cli
