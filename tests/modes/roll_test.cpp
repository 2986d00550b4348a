// The roll analysis on small synthetic images and profiles: the edge search, the conditioning,
// the feature search's gates and the cases where nothing is found.

#include "modes/roll.h"
#include "core/language.h"
#include "core/language_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/profile.h"

namespace qp {
namespace {

// A roll view: columns dark above `edgeRow`, bright (value 200) from it on.
QImage stepImage(int width, int height, int edgeRow, int bright = 200) {
    QImage img(width, height, QImage::Format_BGR888);
    img.fill(Qt::black);
    for (int y = edgeRow; y < height; ++y) {
        uchar* l = img.scanLine(y);
        for (int x = 0; x < width; ++x)
            l[3 * x] = uchar(bright);
    }
    return img;
}

void fillColumns(QImage& img, int x0, int x1, int rowFrom, int rowTo, int value) {
    for (int y = rowFrom; y < rowTo; ++y)
        for (int x = x0; x <= x1; ++x)
            img.scanLine(y)[3 * x] = uchar(value);
}

TEST(RollEdgeSearch, EdgeRowsTiesAndColumnsWithoutEdge) {
    // The largest step between two ten-row bands lies six rows above the edge.
    QImage img = stepImage(1280, 1300, 500);
    FeatureLine m{};
    ASSERT_TRUE(RollEdgeSearch(img, 10, 0, m));
    EXPECT_EQ(m[0], 4940);
    EXPECT_EQ(m[640], 4940);
    EXPECT_EQ(m[1279], 4940);
    EXPECT_EQ(m[1280], 0);

    // Two equal steps: the upper one is kept.
    QImage two = stepImage(1280, 1300, 300);
    fillColumns(two, 0, 1279, 450, 600, 0);
    ASSERT_TRUE(RollEdgeSearch(two, 10, 0, m));
    EXPECT_EQ(m[640], 2940);

    // Columns 600..604 bright from top to bottom: column 602's window sees no step at all.
    fillColumns(img, 600, 604, 0, 1300, 200);
    ASSERT_TRUE(RollEdgeSearch(img, 10, 0, m));
    EXPECT_EQ(m[602], -1);
    EXPECT_EQ(m[601], 4940);
    TRilloxMess r;
    r.mLine = m;
    RollConditionProfile(r, 0.006);
    EXPECT_EQ(r.mLine[602], 4940);  // interpolated from its neighbours
}

TEST(RollEdgeSearch, ImageSizesNeverReadOutside) {
    FeatureLine m{};
    // Too few rows for the search: no edge at all.
    EXPECT_FALSE(RollEdgeSearch(stepImage(10, 10, 5), 10, 0, m));
    EXPECT_FALSE(RollEdgeSearch(stepImage(1280, 830, 500), 10, 0, m));
    EXPECT_TRUE(std::all_of(m.begin(), m.end(), [](int v) { return v == 0; }));
    // Wider than the profile: columns from 1280 on are not searched.
    ASSERT_TRUE(RollEdgeSearch(stepImage(2000, 1300, 500), 10, 0, m));
    EXPECT_EQ(m[1279], 4940);
    EXPECT_EQ(m[1280], 0);
    // Narrower: the columns beyond the image stay 0.
    ASSERT_TRUE(RollEdgeSearch(stepImage(300, 1021, 500), 10, 0, m));
    EXPECT_EQ(m[299], 4940);
    EXPECT_EQ(m[300], 0);
}

TEST(RollConditioning, LevelProfileIsStretchedByTheLevelFactor) {
    struct Case {
        double GLF;
        std::int32_t at640;
    } cases[] = {{rollGLF(CR_ROLL), 5090}, {rollGLF(CR_ROLLP), 5090}, {rollGLF(CR_ROLLBS), 5060}};
    for (const Case& c : cases) {
        TRilloxMess r;
        r.mLine.fill(5000);
        r.mLine[1280] = 0;
        RollConditionProfile(r, c.GLF);
        EXPECT_EQ(r.aLine[640], c.at640) << c.GLF;
        for (int x : {0, 10, 29, 1251, 1279})
            EXPECT_EQ(r.aLine[size_t(x)], 5000) << c.GLF << " column " << x;
    }
}

// A flute profile v(x) = base + amp (1 - cos(2 pi (x - top) / period)) / 2 in tenths: the tops
// are minima (higher in the image).
FeatureLine cosineProfile(double top, double period, double base = 5000, double amp = 1000) {
    FeatureLine a{};
    for (int x = 0; x < 1280; ++x)
        a[size_t(x)] = std::int32_t(
            std::lround(base + amp * (1 - std::cos(2 * M_PI * (x - top) / period)) / 2));
    a[1280] = 0;
    return a;
}

TEST(RollFeatures, GatesAndLimits) {
    struct Case {
        const char* what;
        double top, period;
        bool topRefined;
    } cases[] = {{"top at the centre", 640, 500, true},
                 {"top at column 300", 300, 1200, false},
                 {"top at column 960", 960, 1200, false}};
    for (const Case& c : cases) {
        TRilloxMess r;
        r.aLine = cosineProfile(c.top, c.period);
        TRollSteps st;
        QString why;
        ASSERT_TRUE(RollFeatures(r, TRollRect{}, 0.006, 1.0, 1.0, &why, &st)) << c.what;
        EXPECT_EQ(st.topRefined, c.topRefined) << c.what;
        EXPECT_NEAR(r.maxpos, c.top, 3) << c.what;
        EXPECT_GE(r.lpos, 10) << c.what;
        EXPECT_LE(r.rpos, 1270) << c.what;
        EXPECT_FALSE(r.cleared);
    }
}

// A valley at column 640: the top's extent would be that one column and the height and pitch
// would be read from the flanks beside it. The roll is to be centred instead.
TEST(RollFeatures, CentreNotAboveTheLevelFindsNothing) {
    TRilloxMess r;
    r.aLine = cosineProfile(640 - 300, 600);
    TRollSteps st;
    QString why;
    EXPECT_FALSE(RollFeatures(r, TRollRect{}, 0.006, 1.0, 1.0, &why, &st));
    EXPECT_EQ(st.C2, r.aLine[640]);
    EXPECT_EQ(why, LanguageText(txt::RollTopOffCentre));
}

TEST(RollFeatures, HeightIsThePlainDistanceTimesSlopeAndTool) {
    const FeatureLine line = cosineProfile(640, 500, 5000, 1000);
    TRilloxMess plain, scaled;
    plain.aLine = scaled.aLine = line;
    ASSERT_TRUE(RollFeatures(plain, TRollRect{}, 0.006, 1.0, 1.0, nullptr));
    ASSERT_TRUE(RollFeatures(scaled, TRollRect{}, 0.006, 1.1, 1.25, nullptr));
    // The plain distance of ptm from the valley line: 100 rows top to valley, less what the
    // circles' tips miss of a cosine.
    const double level = (plain.ptl.Y + plain.ptr.Y) / 2.0;
    EXPECT_NEAR(plain.h, level - plain.ptm.Y, 0.5);
    EXPECT_NEAR(plain.h, 100, 3);
    EXPECT_NEAR(plain.w, 500, 3);
    EXPECT_NEAR(scaled.h, plain.h * 1.1 * 1.25, 1e-9);
}

TEST(RollFeatures, ProfilesWithoutALevelFindNothing) {
    TRilloxMess r;
    r.aLine.fill(9000);  // every column beyond the usable heights
    QString why;
    EXPECT_FALSE(RollFeatures(r, TRollRect{}, 0.006, 1, 1, &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST(GetRoll, ImagesWithoutARollFindNothing) {
    std::mt19937 rng(7);
    QImage noise(1280, 1300, QImage::Format_BGR888);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.bytesPerLine(); ++x)
            noise.scanLine(y)[x] = uchar(rng() % 8);  // dark noise of a closed lens
    QImage white(1280, 1300, QImage::Format_BGR888);
    white.fill(Qt::white);
    QImage black(1280, 1300, QImage::Format_BGR888);
    black.fill(Qt::black);
    struct Case {
        const char* what;
        QImage img;
    } cases[] = {{"black", black},
                 {"white", white},
                 {"dark noise", noise},
                 {"10 x 10", stepImage(10, 10, 5)},
                 {"1280 x 830", stepImage(1280, 830, 400)}};
    for (const Case& c : cases) {
        TRilloxMess r;
        ClearRilloxMess(r);
        const TRollResult res =
            GetRoll(c.img, TRollRect{20, 10, c.img.width() - 21}, 0, 0.006, 1, 1, r);
        EXPECT_FALSE(res.found) << c.what;
        EXPECT_FALSE(res.reason.isEmpty()) << c.what;
        EXPECT_TRUE(r.cleared) << c.what;
        EXPECT_EQ(r.h, 0) << c.what;
    }
}

TEST(GetRoll, RollsAtTheImageSidesStayInside) {
    // Tops 25 columns from either side and a 2000-wide image: every index stays in the profile.
    for (double top : {25.0, 1255.0}) {
        QImage img(2000, 1300, QImage::Format_BGR888);
        img.fill(Qt::black);
        const FeatureLine rows = cosineProfile(top, 700, 4000, 2000);
        for (int x = 0; x < 2000; ++x) {
            const int edge = (x < 1280 ? rows[size_t(x)] : rows[1279]) / 10;
            fillColumns(img, x, x, edge, 1300, 180);
        }
        TRilloxMess r;
        ClearRilloxMess(r);
        const TRollResult res =
            GetRoll(img, TRollRect{20, 10, img.width() - 21}, 0, 0.006, 1, 1, r);
        ASSERT_TRUE(res.found) << top;
        EXPECT_GE(r.lpos, 10);
        EXPECT_LE(r.rpos, 1270);
        QImage canvas = img.copy(0, 0, 1280, 1300);
        DrawRollAnalyseResult(canvas, r, 1);
    }
}

}  // namespace
}  // namespace qp
