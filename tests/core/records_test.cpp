/*
 * Checks that a new MeasurementSession starts with both active-record pointers on the positive
 * record and all three records cleared, that ClearRilloxMess empties a filled record, and that the
 * helpers for half-to-even rounding, blue-high colour packing and ANSI text round-trip as
 * expected.
 */
#include <gtest/gtest.h>

#include "app/session.h"
#include "core/numbers.h"
#include "core/records.h"
#include "core/textfile.h"

namespace qp {
namespace {

// Compares every array element and every scalar and point field against zero or a default TPoint.
// The cleared flag is left out here because the tests check it on its own.
bool allZero(const TRilloxMess& m) {
    for (int i = 0; i < kFeatureLineSize; ++i)
        if (m.aLine[i] != 0 || m.mLine[i] != 0) return false;
    return m.maxpos == 0 && m.lpos == 0 && m.rpos == 0 && m.spunkt == 0 && m.h == 0 && m.w == 0 &&
           m.w50 == 0 && m.F == 0 && m.bm == 0 && m.bc == 0 && m.ba == 0 && m.ptl == TPoint{} &&
           m.ptr == TPoint{} && m.ptm == TPoint{} && m.lot == TPoint{} && m.sr == 0;
}

TEST(Records, StartUpStateDesignatesThePositiveRecordAndAllAreCleared) {
    MeasurementSession s;
    EXPECT_EQ(s.ActCR, &s.GCRMessPos);
    EXPECT_EQ(s.CapActCR, &s.GCRMessPos);
    for (const TRilloxMess* m : {&s.GCRMessPos, &s.GCRMessNeg, &s.OldCrease}) {
        EXPECT_TRUE(m->cleared);
        EXPECT_TRUE(allZero(*m));
    }
    EXPECT_EQ(s.creasetype, CR_BEAD);
    EXPECT_EQ(s.sina, 0);
    EXPECT_EQ(s.cosa, 1);
}

TEST(Records, ClearRilloxMessZeroesAFilledRecord) {
    TRilloxMess m;
    m.cleared = false;
    m.aLine.fill(77);
    // Only one element of mLine is set, so clearing must also reach arrays that are not filled
    // throughout.
    m.mLine[1280] = 5;
    m.ptl = {3, 4};
    m.lot = {-1, 9};
    m.h = 1.5;
    m.bc = 2.5L;
    ClearRilloxMess(m);
    EXPECT_TRUE(m.cleared);
    EXPECT_TRUE(allZero(m));
}

// Exact halves go to the even neighbour: 2.5 and 12.5 drop to 2 and 12, while 3313.5 rises to
// 3314. Other values round to the nearest integer, so 2.4999 gives 2 and -2.6 gives -3.
TEST(Numbers, RoundIsHalfToEven) {
    struct Case {
        long double x;
        long long want;
    } cases[] = {{0.5L, 0},       {1.5L, 2},       {2.5L, 2},   {-0.5L, 0},   {-1.5L, -2},
                 {3312.5L, 3312}, {3313.5L, 3314}, {12.5L, 12}, {2.4999L, 2}, {-2.6L, -3}};
    for (const auto& c : cases)
        EXPECT_EQ(roundEven(c.x), c.want) << double(c.x);
}

// Red sits in the low byte and blue in the high byte. So 0x0000FF is pure red, and 0xC0C000
// carries 0xC0 in green and blue.
TEST(Numbers, ColoursAreBlueHighByte) {
    EXPECT_EQ(colorFromBGR(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(colorFromBGR(0xC0C000), QColor(0, 0xC0, 0xC0));
    EXPECT_EQ(bgrFromColor(QColor(0, 255, 255)), 0xFFFF00u);
}

// Umlauts, the euro sign, the dash and µ must survive encodeAnsi followed by decodeAnsi. A
// character the code page cannot hold becomes a single '?'. decodeText strips a leading UTF-8 byte
// order mark.
TEST(TextFile, AnsiRoundTripAndUnmappable) {
    const QString s = QString::fromUtf8("Größe € – µm");
    EXPECT_EQ(decodeAnsi(encodeAnsi(s)), s);
    EXPECT_EQ(encodeAnsi(QString::fromUtf8("\u4e2d")), QByteArray("?"));
    EXPECT_EQ(decodeText(QByteArray("\xEF\xBB\xBF") + "abc"), "abc");
}

}  // namespace
}  // namespace qp
