#pragma once
// Whether a scan shows a line of light that can be measured at all. A black image, a
// saturated one or a scan too short for the evaluation would otherwise give the neutral value
// of the measurement, which reads like a flat sample.

#include <QImage>
#include <QString>
#include <cstdint>
#include <span>

namespace qp {

// Why the profile `line` (tenths of a pixel, 0 = no value) of the long image `image` cannot be
// measured over the columns first .. last (inclusive), or an empty text when it can. `image`
// may be null: then only the profile is judged.
QString ScanLineProblem(const QImage& image, std::span<const std::int32_t> line, std::int32_t first,
                        std::int32_t last);

}  // namespace qp
