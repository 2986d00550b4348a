#include "modes/profile_overlay.h"

#include <algorithm>

#include "core/image_ops.h"
#include "core/numbers.h"

namespace qp {

void DrawProfileOverlay(QImage& canvas, const FeatureLine& aLine, double zoom) {
    if (canvas.isNull() || !(zoom > 0)) return;
    auto at = [&](long long i) {
        const long long k = roundEven(i / static_cast<long double>(zoom));
        return aLine[size_t(std::clamp<long long>(k, 0, kFeatureLineSize - 1))];
    };
    const long long last = roundEven(static_cast<long double>(zoom) * 1270);
    for (int offset = 0; offset < 2; ++offset)
        for (long long i = 0; i <= last; ++i) {
            const std::int32_t a = at(i), b = at(i + 1);
            if (a <= 0 || b <= 0) continue;
            DrawAntialisedLine(canvas, double(i), zoom * a / 10 + offset, double(i + 1),
                               zoom * b / 10 + offset, kProfileColour);
        }
}

}  // namespace qp
