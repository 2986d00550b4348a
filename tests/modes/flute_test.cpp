// The flute analysis' parts that do not need a rendered image: the crest height of a record, the
// "AUTO" walk, the tolerance judgement, and images without a flute.

#include <gtest/gtest.h>

#include <cmath>

#include "core/numeric.h"
#include "modes/flute.h"

namespace qp {
namespace {

// A record with a valley line through (lpos, yl) and (rpos, yr) and the crest at maxpos, rows in
// tenths of a pixel.
TRilloxMess record(int lpos, int yl, int rpos, int yr, int maxpos, int ycrest) {
    TRilloxMess r;
    r.cleared = false;
    r.lpos = lpos;
    r.rpos = rpos;
    r.maxpos = r.spunkt = maxpos;
    r.aLine[size_t(lpos)] = yl;
    r.aLine[size_t(rpos)] = yr;
    r.aLine[size_t(maxpos)] = ycrest;
    GeradeDurch2Punkte(lpos, yl, rpos, yr, r.lm, r.lc);
    return r;
}

TEST(FluteHeight, LevelGivesTheLiteralDistanceExactly) {
    for (int crest : {3000, 3333, 2471, 3999}) {
        const TRilloxMess r = record(500, 4000, 780, 4000, 640, crest);
        const double literal = double(AbstandPunktGerade(640, crest, r.lm, r.lc) / 10);
        EXPECT_EQ(CrestHeight(r), literal) << crest;
    }
}

TEST(FluteHeight, TiltedFluteKeepsItsHeight) {
    // A crest 100 pixels above the valley line, the whole flute turned by 4 degrees about the
    // left valley: read in pixels both ways the height stays 100. (Tenths down and pixels across
    // would read it about a fifth too low.)
    const double a = 4 * M_PI / 180, span = 300, h = 100;
    auto turned = [&](double x, double y, double& X, double& Y) {
        X = 500 + x * std::cos(a) + y * std::sin(a);
        Y = 400 - x * std::sin(a) + y * std::cos(a);
    };
    double lx, ly, rx, ry, cx, cy;
    turned(0, 0, lx, ly);
    turned(span, 0, rx, ry);
    turned(span / 2, -h, cx, cy);
    // Integer columns: keep the exact geometry by solving the line through the rounded columns.
    TRilloxMess r =
        record(int(lx), int(std::lround(ly * 10)), int(std::lround(rx)), int(std::lround(ry * 10)),
               int(std::lround(cx)), int(std::lround(cy * 10)));
    EXPECT_NEAR(CrestHeight(r), h, 0.3);
    const double literal =
        double(AbstandPunktGerade(r.maxpos, r.aLine[size_t(r.maxpos)], r.lm, r.lc) / 10);
    EXPECT_LT(literal, 0.85 * h);
}

TEST(FluteAuto, WalkStopsAtTheNearerNeighbour) {
    TStandard def, din;
    FillBuiltInTable(def, DEFCFLUTES, "DEFAULT");
    FillBuiltInTable(din, DINFLUTES, "DIN55468_1");
    EXPECT_EQ(def.Ref[size_t(AutoFluteIndex(def, 1.0))].name, "E");
    EXPECT_EQ(din.Ref[size_t(AutoFluteIndex(din, 2.1))].name, "D");
    EXPECT_EQ(AutoFluteIndex(def, 5), 0);
    EXPECT_EQ(AutoFluteIndex(def, 0.1), 5);  // the end of the table
    TStandard empty;
    EXPECT_EQ(AutoFluteIndex(empty, 1), 0);
    // Only neighbours are compared: in an unordered table the walk can stop short.
    TStandard mixed;
    mixed.Ref[0] = {"A", {3.0}, ""};
    mixed.Ref[1] = {"B", {4.0}, ""};
    mixed.Ref[2] = {"C", {1.0}, ""};
    EXPECT_EQ(AutoFluteIndex(mixed, 1.0), 0);
}

TEST(FluteJudgement, OutOnlyBeyondTheTolerance) {
    EXPECT_FALSE(OutOfTolerance("2.500", "2.250", "0.250"));
    EXPECT_TRUE(OutOfTolerance("2.501", "2.250", "0.250"));
    EXPECT_TRUE(OutOfTolerance(" 1.999", "2.250", "0.250"));
    EXPECT_FALSE(OutOfTolerance("2,4", "2.250", "0.250"));
    EXPECT_FALSE(OutOfTolerance("", "2.250", "0.250"));
    EXPECT_FALSE(OutOfTolerance("0.700", "0.600", ""));  // no tolerance given: no limit
}

QImage image(int w = 1280, int h = 830) {
    QImage img(w, h, QImage::Format_BGR888);
    img.fill(Qt::black);
    return img;
}

void drawLine(QImage& img, const std::function<int(int)>& rowOf) {
    for (int x = 0; x < img.width(); ++x)
        for (int dy = -2; dy <= 2; ++dy) {
            const int y = rowOf(x) + dy;
            if (y < 0 || y >= img.height()) continue;
            uchar* p = img.scanLine(y) + 3 * x;
            p[0] = p[1] = p[2] = uchar(255 - 40 * std::abs(dy));
        }
}

TEST(FluteNotFound, BlackEmptyAndCrestlessImagesGiveAClearedRecord) {
    QImage black = image();
    QImage empty;
    // The middle columns lie below the mean: a deep trough there and high flanks outside.
    QImage trough = image();
    drawLine(trough, [](int x) { return (x > 480 && x < 800) ? 600 : 300; });
    for (const QImage* img : {&black, &empty, &trough}) {
        TRilloxMess r;
        ClearRilloxMess(r);
        EXPECT_FALSE(GetSingleFaced(*img, FluteRect(*img), 41, 160, 0, 0, r));
        EXPECT_TRUE(r.cleared);
        EXPECT_EQ(r.maxpos, 0);
        EXPECT_EQ(r.h, 0);
        EXPECT_EQ(r.aLine[640], 0);
    }
}

TEST(FluteFound, RunOfOneColumnTakesTheCrestEndsAsValleys) {
    // A level line with one column raised by a pixel: the crest run is that column, and the
    // valley windows (1.2 run widths) hold no column, so the run's ends are the valleys.
    QImage img = image();
    drawLine(img, [](int x) { return x == 640 ? 299 : 300; });
    TRilloxMess r;
    ClearRilloxMess(r);
    ASSERT_TRUE(GetSingleFaced(img, FluteRect(img), 41, 160, 0, 0, r));
    EXPECT_FALSE(r.cleared);
    EXPECT_GE(r.lpos, 0);
    EXPECT_LE(r.lpos, r.maxpos);
    EXPECT_GE(r.rpos, r.maxpos);
    EXPECT_GT(r.aLine[size_t(r.lpos)], 0);
    EXPECT_GT(r.aLine[size_t(r.rpos)], 0);
    EXPECT_LT(r.h, 1);
}

}  // namespace
}  // namespace qp
