// The two-point embossing measurement and its label.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "modes/embossing.h"

namespace qp {
namespace {

// Compares the profile, the ends, the line levels, the height and the centre: the fields that the
// two drag directions must agree on.
void expectSameRecord(const TRilloxMess& a, const TRilloxMess& b) {
    EXPECT_EQ(a.cleared, b.cleared);
    EXPECT_EQ(a.aLine, b.aLine);
    EXPECT_EQ(a.lpos, b.lpos);
    EXPECT_EQ(a.rpos, b.rpos);
    EXPECT_EQ(a.lc, b.lc);
    EXPECT_EQ(a.rc, b.rc);
    EXPECT_EQ(a.h, b.h);
    EXPECT_EQ(a.spunkt, b.spunkt);
    EXPECT_EQ(a.maxpos, b.maxpos);
}

TEST(Embossing, DragGivesHeightMiddleAndStraightProfile) {
    // Each case gives the two points in image pixels, then the expected ends, the height in
    // pixels, the middle column and sampled profile values in tenths. In the step case, rows 100
    // and 130 become 1000 and 1300 tenths, and column 15 reads 1000 + 300 x 5/11 = 1136.4, which
    // is stored as 1136.
    struct Case {
        TPoint press, release;
        std::int32_t lpos, rpos;
        double h;
        std::int32_t spunkt;
        std::vector<std::pair<int, std::int32_t>> line;  // column, aLine value
    } cases[] = {
        {{100, 400},
         {300, 380},
         100,
         300,
         20,
         200,
         {{0, 4000}, {100, 4000}, {200, 3900}, {250, 3850}, {300, 3800}, {1280, 3800}}},
        // A step down: the height is the distance either way.
        {{10, 100}, {21, 130}, 10, 21, 30, 15, {{0, 1000}, {15, 1136}, {21, 1300}, {1280, 1300}}},
        // A vertical drag: the release point counts as the left one.
        {{500, 300},
         {500, 350},
         500,
         500,
         50,
         500,
         {{0, 3500}, {499, 3500}, {500, 3000}, {1280, 3000}}},
        // A click without moving.
        {{640, 200}, {640, 200}, 640, 640, 0, 640, {{0, 2000}, {640, 2000}, {1280, 2000}}},
        // A drag that leaves the image measures to its edge columns.
        {{-40, 100}, {1500, 200}, 0, 1280, 100, 640, {{0, 1000}, {640, 1500}, {1280, 2000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.press.X << "," << c.press.Y << " -> " << c.release.X
                                        << "," << c.release.Y);
        TRilloxMess rec;
        rec.w = 7;  // every other field is zeroed
        // Filled with a nonzero value so the mLine[5] check below shows that SetEmbossing clears
        // it, as it does lm, rm and w.
        rec.mLine.fill(3);
        SetEmbossing(rec, c.press, c.release);
        EXPECT_FALSE(rec.cleared);
        EXPECT_EQ(rec.lpos, c.lpos);
        EXPECT_EQ(rec.rpos, c.rpos);
        EXPECT_EQ(rec.h, c.h);
        EXPECT_EQ(rec.spunkt, c.spunkt);
        EXPECT_EQ(rec.maxpos, c.spunkt);
        EXPECT_EQ(rec.lm, 0);
        EXPECT_EQ(rec.rm, 0);
        EXPECT_EQ(rec.w, 0);
        EXPECT_EQ(rec.mLine[5], 0);
        // The end levels are the profile at columns 0 and 1280, so the profile spans the whole
        // 1281-column width and is flat outside the dragged span.
        EXPECT_EQ(rec.lc, rec.aLine[0]);
        EXPECT_EQ(rec.rc, rec.aLine[1280]);
        for (const auto& [x, v] : c.line)
            EXPECT_EQ(rec.aLine[size_t(x)], v) << "column " << x;
        // The profile stays between the two levels.
        const std::int32_t lo = std::int32_t(std::min(rec.lc, rec.rc));
        const std::int32_t hi = std::int32_t(std::max(rec.lc, rec.rc));
        for (int x = 0; x <= 1280; ++x) {
            EXPECT_GE(rec.aLine[x], lo);
            EXPECT_LE(rec.aLine[x], hi);
        }
    }
}

TEST(Embossing, RightToLeftGivesTheSameRecordAsLeftToRight) {
    // The third pair is only one column apart and nearly vertical, so a single column decides
    // which point is the left one.
    for (auto [a, b] : {std::pair<TPoint, TPoint>{{100, 400}, {300, 380}},
                        {{7, 10}, {1273, 829}},
                        {{640, 500}, {641, 100}}}) {
        TRilloxMess ltr, rtl;
        SetEmbossing(ltr, a, b);
        SetEmbossing(rtl, b, a);
        expectSameRecord(ltr, rtl);
    }
}

TEST(Embossing, InterpolationRoundsHalvesToEven) {
    // Columns 0 .. 4 from row 0 to row 1: tenths 0, 2.5, 5, 7.5, 10 -> 0, 2, 5, 8, 10.
    TRilloxMess rec;
    SetEmbossing(rec, {0, 0}, {4, 1});
    EXPECT_EQ(rec.aLine[1], 2);
    EXPECT_EQ(rec.aLine[2], 5);
    EXPECT_EQ(rec.aLine[3], 8);
}

TEST(Embossing, LabelIsRedAndCentredBetweenThePoints) {
    QImage img(1280, 830, QImage::Format_BGR888);
    img.fill(Qt::black);
    TRilloxMess rec;
    SetEmbossing(rec, {400, 500}, {800, 300});  // middle column 600, middle row 400
    // At scale 1 the label must be centred within 4 pixels of column 600, start at or below row
    // 400, and be less than 40 rows tall.
    DrawEmbossingLabel(img, rec, 1, QStringLiteral("0.300 mm"));
    int minX = 9999, maxX = -1, minY = 9999, maxY = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c == Qt::black) continue;
            // Accepts red and its anti-aliased shades: some red must be present, with green and
            // blue equal.
            EXPECT_GT(c.red(), 0);
            EXPECT_EQ(c.green(), c.blue());
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    ASSERT_GE(maxX, 0) << "nothing drawn";
    EXPECT_NEAR((minX + maxX) / 2.0, 600, 4);
    EXPECT_GE(minY, 400);
    EXPECT_LT(maxY, 440);
    // Twice the size draws at twice the place.
    QImage big(2560, 1660, QImage::Format_BGR888);
    big.fill(Qt::black);
    // At scale 2 on the doubled image, the label's top row must fall between 800 and 830, twice
    // the range at scale 1. Only columns 1000 to 1400, around column 1200, are scanned, and the
    // break plus the outer loop condition stop at the first lit row.
    DrawEmbossingLabel(big, rec, 2, QStringLiteral("0.300 mm"));
    int bigMinY = 9999;
    for (int y = 0; y < big.height() && bigMinY == 9999; ++y)
        for (int x = 1000; x < 1400; ++x)
            if (big.pixelColor(x, y) != Qt::black) {
                bigMinY = y;
                break;
            }
    EXPECT_GE(bigMinY, 800);
    EXPECT_LT(bigMinY, 830);
}

}  // namespace
}  // namespace qp
