// The one overlay every mode draws its measured profile with: the profile where its values are,
// scaled with the zoom; the embossing label only in the embossing mode; the debug lines only
// when asked for.

#include <gtest/gtest.h>

#include <QImage>

#include "modes/profile_overlay.h"

namespace qp {
namespace {

// The profile colour (0, 192, 192), blended in by the antialiasing.
bool isProfile(QColor c) {
    return c.red() < 60 && c.green() > 100 && c.blue() > 100;
}
bool isRed(QColor c) {
    return c.red() > 150 && c.green() < 60 && c.blue() < 60;
}
bool isBlue(QColor c) {
    return c.red() < 60 && c.green() < 60 && c.blue() > 150;
}

int count(const QImage& img, bool (*pred)(QColor), int x0 = 0) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = x0; x < img.width(); ++x)
            n += pred(img.pixelColor(x, y));
    return n;
}

TEST(ProfileOverlay, DrawsTheProfileAndOnlyTheModesExtras) {
    // A level profile at row 300 over columns 100 .. 900, nothing elsewhere.
    TRilloxMess r;
    for (int x = 100; x <= 900; ++x)
        r.aLine[size_t(x)] = 3000;
    r.lpos = 100, r.rpos = 900, r.maxpos = 520, r.spunkt = 500;
    r.lc = r.rc = 2000;  // the debug base lines at row 200, clear of the profile
    r.h = 40;
    TImgCalibration cal;
    cal.PixelPerInch = 3600;
    TUnitFormat units;
    units.PixelPerInch = 3600;

    struct Case {
        TCREASETYPE mode;
        bool all;
        double zoom;
        bool red, blue;
    } cases[] = {
        {CR_CREASE, false, 1, false, false},   {CR_FLUTE, false, 1, false, false},
        {CR_BEAD, false, 1, false, false},     {CR_EMBOSSING, false, 1, true, false},
        {CR_EMBOSSING, false, 2, true, false}, {CR_CREASE, true, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << int(c.mode) << " all " << c.all << " zoom " << c.zoom);
        QImage img(int(1300 * c.zoom), int(830 * c.zoom), QImage::Format_BGR888);
        img.fill(Qt::black);
        DrawCreaseAnalysisResult(img, &r, c.mode, c.all, false, false, c.zoom, cal, units);
        // Two pixels thick at the zoomed row, across the zoomed columns.
        for (int x : {150, 500, 850}) {
            const int zx = int(x * c.zoom), zy = int(300 * c.zoom);
            EXPECT_TRUE(isProfile(img.pixelColor(zx, zy))) << x;
            EXPECT_TRUE(isProfile(img.pixelColor(zx, zy + 1))) << x;
            EXPECT_FALSE(isProfile(img.pixelColor(zx, zy + 3))) << x;
        }
        // No line where the profile has no value.
        EXPECT_EQ(count(img, isProfile, int(905 * c.zoom)), 0);
        EXPECT_EQ(count(img, isRed) > 0, c.red);
        EXPECT_EQ(count(img, isBlue) > 0, c.blue);
    }

    // Nothing without a record.
    QImage img(1280, 830, QImage::Format_BGR888);
    img.fill(Qt::black);
    DrawCreaseAnalysisResult(img, nullptr, CR_CREASE, true, false, false, 1, cal, units);
    EXPECT_EQ(count(img, [](QColor c) { return c != Qt::black; }), 0);
}

}  // namespace
}  // namespace qp
