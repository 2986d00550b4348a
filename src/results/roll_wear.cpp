/*
 * Judges flute heights of a corrugating roll against its type's yellow and red limits and turns
 * the result into a mark colour. RollWearOfPixels converts a calibrated pixel height to the
 * display unit and its shown decimals, then calls RollWearOf. The two list functions give one
 * colour per type position: one from a live series, the other from the newest line of a statistics
 * file.
 */
#include "results/roll_wear.h"

#include <algorithm>

#include "core/limits.h"
#include "results/roll_statistics.h"

namespace qp {

RollWear RollWearOf(const TRoll& type, double shownHeight, int decimals, const TUnitFormat& f) {
    // The limit is FH minus a tolerance in thousandths of a millimetre, compared at the shown
    // decimals. With FH 4, YTol 200 and RTol 400, a shown 3.70 is yellow (at or below 3.8, above
    // 3.6). A tolerance of 0 or less never triggers.
    auto reached = [&](double tolThousandths) {
        return tolThousandths > 0 &&
               AtOrBelowLimit(shownHeight, mmToDisplay(type.FH - tolThousandths / 1000, f),
                              decimals);
    };
    // Red is checked first, so a height below both limits is red.
    if (reached(type.RTol)) return RollWear::Red;
    if (reached(type.YTol)) return RollWear::Yellow;
    return RollWear::Good;
}

RollWear RollWearOfPixels(const TRoll& type, double heightPx, const TUnitFormat& f) {
    // The negated test also catches NaN. No height or no calibration gives Good, so no mark.
    if (!(heightPx > 0) || f.PixelPerInch == 0) return RollWear::Good;
    return RollWearOf(type, f.ValUnits(heightPx), f.digitsOfStrUnits(), f);
}

QColor RollWearColour(RollWear w) {
    switch (w) {
        case RollWear::Red:
            return QColor(Qt::red);
        case RollWear::Yellow:
            return QColor(Qt::yellow);
        default:
            return QColor();
    }
}

std::vector<QColor> RollSeriesWearColours(const TRoll& type, std::span<const TFlute> data,
                                          int count, const TUnitFormat& f) {
    // A negative position count gives no colours. Default QColor values are invalid, which the
    // callers read as no mark.
    std::vector<QColor> c(size_t(std::max(type.MPosCount, 0)));
    for (int i = 0; i < int(c.size()) && i < count && i < int(data.size()); ++i)
        c[size_t(i)] = RollWearColour(RollWearOfPixels(type, data[size_t(i)].height, f));
    return c;
}

std::vector<QColor> RollChartWearColours(const TRoll& type, const TRollChartData& d,
                                         const TUnitFormat& f) {
    std::vector<QColor> c(size_t(std::max(type.MPosCount, 0)));
    for (size_t i = 0; i < c.size() && i < d.height.size(); ++i) {
        const std::vector<double>& v = d.height[i].values;
        // Only the newest file line is judged; a 0 there means the position was not measured and
        // stays unmarked.
        if (!v.empty() && v.back() > 0)
            c[i] = RollWearColour(RollWearOf(type, v.back(), f.digitsOfStrUnits(), f));
    }
    return c;
}

}  // namespace qp
