/*
 * Maps a brand number to its product name and description, and draws the product mark and report
 * logo with QPainter on plain images. BrandLogo centres BrandMark's image on white.
 */
#include "app/brands.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "app/report_logo.h"

namespace qp {

namespace {

struct BrandEntry {
    const char* name;
    const char* description;
};
// Indexed by the brand number 0..4; BrandOf swaps the name of entry 4 for the custom name.
constexpr BrandEntry kBrands[] = {
    {"QUALIPROF", "Board Profile Analyzer"}, {"PROFILINE", ""},
    {"QUALIPROF", "Board Profile Analyzer"}, {"QUALIPROF", "Board Profile Analyzer"},
    {"QUALIPROF", "Board Profile Analyzer"},
};

}  // namespace

TBrand BrandOf(int brand, const QString& customName) {
    // Out-of-range numbers fall back to entry 0; for example, brand 7 gives QUALIPROF.
    if (brand < 0 || brand > 4) brand = 0;
    const BrandEntry& b = kBrands[brand];
    return {brand == 4 ? customName : QString::fromLatin1(b.name),
            QString::fromLatin1(b.description)};
}

QImage BrandMark(const QString& product) {
    QFont f;
    f.setBold(true);
    f.setPixelSize(20);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    // Adds 32 pixels for the curve left of the text and a 4-pixel right margin; for example, text
    // 100 pixels wide gives a 136-pixel image.
    const int w = QFontMetrics(f).horizontalAdvance(product) + 36;
    QImage pm(w, 36, QImage::Format_ARGB32_Premultiplied);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The line of light over a profile, the instrument's principle.
    QPainterPath path;
    path.moveTo(2, 26);
    path.cubicTo(8, 26, 9, 10, 14, 10);
    path.cubicTo(19, 10, 20, 26, 26, 26);
    p.setPen(QPen(QColor(0, 170, 190), 3));
    p.drawPath(path);
    p.setFont(f);
    p.setPen(QColor(30, 60, 90));
    p.drawText(QRect(32, 0, w - 32, 36), Qt::AlignVCenter | Qt::AlignLeft, product);
    return pm;
}

QImage BrandLogo(const QString& product) {
    QImage img(kLogoWidth, kLogoHeight, QImage::Format_BGR888);
    img.fill(Qt::white);
    const QImage mark = BrandMark(product);
    QPainter p(&img);
    // A mark wider than the logo gets a negative offset and is clipped evenly on both sides.
    p.drawImage((kLogoWidth - mark.width()) / 2, (kLogoHeight - mark.height()) / 2, mark);
    return img;
}

}  // namespace qp
