#include "core/line_check.h"
#include "core/language.h"
#include "core/language_texts.h"

#include <algorithm>
#include <vector>

namespace qp {

namespace {

// The extraction counts a pixel as lit from this value of channel 0 on.
constexpr int kLit = 50;
// A line of light is a few rows thick; when most columns are lit over more than this share of
// the rows, the centroid of each column is that of the lit area, not of a line.
constexpr int kSaturatedShare = 4;

// The median number of lit rows over every 8th column of first .. last.
int medianLitRows(const QImage& image, std::int32_t first, std::int32_t last) {
    const QImage img = image.format() == QImage::Format_BGR888
                           ? image
                           : image.convertToFormat(QImage::Format_BGR888);
    std::vector<int> counts;
    for (std::int32_t x = first; x <= last && x < img.width(); x += 8) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            n += img.constScanLine(y)[3 * x] >= kLit;
        counts.push_back(n);
    }
    if (counts.empty()) return 0;
    std::nth_element(counts.begin(), counts.begin() + counts.size() / 2, counts.end());
    return counts[counts.size() / 2];
}

}  // namespace

QString ScanLineProblem(const QImage& image, std::span<const std::int32_t> line, std::int32_t first,
                        std::int32_t last) {
    last = std::min<std::int32_t>(last, std::int32_t(line.size()) - 1);
    if (first < 0 || last < first) return LanguageText(txt::ScanTooShort);
    std::int32_t withValue = 0;
    for (std::int32_t x = first; x <= last; ++x)
        withValue += line[size_t(x)] > 0;
    if (2 * withValue < last - first + 1) return LanguageText(txt::ScanNoLine);
    // Only the long image of this scan is judged (a caller may hold none of that size).
    if (image.width() > last &&
        kSaturatedShare * medianLitRows(image, first, last) > image.height())
        return LanguageText(txt::ScanOverexposed);
    return QString();
}

}  // namespace qp
