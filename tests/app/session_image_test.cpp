#include <gtest/gtest.h>

#include "app/session.h"
#include "core/profile.h"

namespace qp {
namespace {

// A grey analysed image in the given mode; the mark inverts it to (255 - 90) = 165.
class SessionImage : public ::testing::Test {
  protected:
    void enter(TCREASETYPE mode) {
        s.creasetype = mode;
        s.dbmp.fill(QColor(90, 90, 90));
        s.showAnalysisImage();
        clean = s.AnalyseImg.copy();
    }
    bool marked(int x, int y) const { return s.AnalyseImg.pixelColor(x, y).red() == 165; }
    void move(int x, int y, Qt::MouseButtons b = Qt::NoButton) { s.AnalyseImgMouseMove({x, y}, b); }

    MeasurementSession s;
    QImage clean;
};

TEST_F(SessionImage, MoveShowsTheCoordinatesAndInServiceModeTheColour) {
    enter(CR_WASHBOARD);
    move(12, 34);
    EXPECT_EQ(s.view.status[0], "X:12");
    EXPECT_EQ(s.view.status[1], "Y:34");
    EXPECT_TRUE(s.view.status[2].isEmpty());
    s.DebugOn = true;
    move(12, 34);
    EXPECT_EQ(s.view.status[2], "RGB:90,90,90");
    // No measuring mark in the washboard mode, even while dragging.
    s.AnalyseImgMouseDown({10, 10}, Qt::LeftButton, Qt::LeftButton);
    move(50, 60, Qt::LeftButton);
    EXPECT_EQ(s.AnalyseImg, clean);
}

TEST_F(SessionImage, EmbossingMarkFollowsTheCursorAndDrawingItTwiceRestoresThePicture) {
    enter(CR_EMBOSSING);
    move(100, 200);
    EXPECT_TRUE(marked(0, 200) && marked(700, 200));
    move(100, 300);  // the old line is erased, the new one drawn
    EXPECT_FALSE(marked(700, 200));
    EXPECT_TRUE(marked(700, 300));
    s.DrawMark(s.marks.OldMark);
    EXPECT_EQ(s.AnalyseImg, clean);
    s.DrawMark({0, 300});  // never at a zero coordinate
    EXPECT_EQ(s.AnalyseImg, clean);
}

TEST_F(SessionImage, EmbossingDragDrawsThePolylineAndTheHeight) {
    enter(CR_EMBOSSING);
    s.ImgCalibration.PixelPerInch = 254;
    s.ImgCalibration.ZFaktor = 1;
    s.ImgCalibration.ZSlope = 1;
    s.AnalyseImgMouseDown({400, 300}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(s.marks.MyPointCount, 1);
    move(600, 250, Qt::LeftButton);
    // From the left edge at the first point's height, to the cursor, on to the right edge.
    EXPECT_TRUE(marked(10, 300));
    EXPECT_TRUE(marked(400, 300));
    EXPECT_TRUE(marked(1000, 250));
    EXPECT_FALSE(marked(1000, 300));
    EXPECT_EQ(s.view.status[2], s.unitFormat().StrUnitsMM(GetHeight(s.ImgCalibration, 50.5)));
    // Left of the first point the line comes from the right edge.
    move(200, 250, Qt::LeftButton);
    EXPECT_TRUE(marked(1000, 300));
    EXPECT_TRUE(marked(10, 250));
    EXPECT_FALSE(marked(10, 300));

    s.AnalyseImgMouseUp({200, 250}, Qt::LeftButton, Qt::NoButton);
    // The guide lines are gone; the release measured the height between press and release.
    EXPECT_FALSE(marked(1000, 300));
    EXPECT_FALSE(marked(10, 250));
    EXPECT_EQ(s.CapActCR, s.ActCR);
    EXPECT_EQ(s.CapActCR->h, 50);
    EXPECT_EQ(s.CapActCR->spunkt, 300);
    EXPECT_EQ(s.dbmp, clean);
    EXPECT_EQ(s.marks.MyPointCount, 0);
    EXPECT_EQ(s.marks.Startpos, (TPoint{-1, -1}));
    EXPECT_EQ(s.marks.OldMark, (TPoint{-1, -1}));
}

TEST_F(SessionImage, LeavingRemovesTheCreaseLineAndComingBackShowsIt) {
    enter(CR_CREASE);
    s.AnalyseImgMouseDown({100, 100}, Qt::LeftButton, Qt::LeftButton);
    move(200, 100, Qt::LeftButton);
    EXPECT_TRUE(marked(150, 100));
    const QImage withLine = s.AnalyseImg.copy();
    s.AnalyseImgMouseLeave();
    EXPECT_EQ(s.AnalyseImg, clean);
    s.AnalyseImgMouseEnter();
    EXPECT_EQ(s.AnalyseImg, withLine);
}

TEST_F(SessionImage, SpaceWhileDraggingContinuesTheLineFromTheCursor) {
    enter(CR_CREASE);
    EXPECT_FALSE(s.FormKeyDown(Qt::Key_Space));  // no button held: not used
    s.AnalyseImgMouseDown({100, 100}, Qt::LeftButton, Qt::LeftButton);
    move(200, 100, Qt::LeftButton);
    EXPECT_TRUE(s.FormKeyDown(Qt::Key_Space));
    EXPECT_EQ(s.marks.Startpos, (TPoint{200, 100}));
    EXPECT_EQ(s.marks.EndPos, (TPoint{100, 100}));
    EXPECT_EQ(s.marks.TPos, (TPoint{-1, -1}));
    EXPECT_FALSE(s.FormKeyDown(Qt::Key_A));
    move(200, 150, Qt::LeftButton);
    // The first segment stays, the new one starts at the Space point.
    EXPECT_TRUE(marked(150, 100));
    EXPECT_TRUE(marked(200, 125));
    s.AnalyseImgMouseUp({200, 150}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(s.FormKeyDown(Qt::Key_Space));
}

TEST_F(SessionImage, AStrayClickLeavesAMeasuredResultAsItIs) {
    const struct {
        TCREASETYPE mode;
        TPoint press, release;
        bool measures;
    } cases[] = {
        {CR_CREASE, {400, 300}, {400, 300}, false},     // a click
        {CR_CREASE, {400, 300}, {402, 298}, false},     // a click with a shaking hand
        {CR_EMBOSSING, {400, 300}, {401, 300}, false},  // a click
        {CR_FLUTE, {400, 300}, {400, 300}, false},      // a click
        {CR_FLUTE, {400, 300}, {600, 250}, false},      // no measuring line in this mode
        {CR_CREASE, {400, 300}, {600, 250}, true},      // a drag along the line measures
        {CR_EMBOSSING, {400, 300}, {600, 250}, true},
    };
    s.ImgCalibration.PixelPerInch = 254;
    s.ImgCalibration.ZFaktor = 1;
    s.ImgCalibration.ZSlope = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.release.X << "," << c.release.Y);
        enter(c.mode);
        s.ActCR = s.CapActCR = c.mode == CR_FLUTE ? &s.GCRMessPos : &s.GCRMessNeg;
        s.capcreasetype = c.mode;
        TRilloxMess& rec = *s.ActCR;
        rec.cleared = false;
        rec.h = 77;
        rec.maxpos = 640;
        rec.aLine.fill(1234);
        s.AnalyseImgMouseDown(c.press, Qt::LeftButton, Qt::LeftButton);
        s.AnalyseImgMouseUp(c.release, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(rec.h != 77, c.measures);
        EXPECT_EQ(rec.aLine[100] != 1234, c.measures);
        EXPECT_EQ(s.CapActCR, &rec);
    }
}

TEST_F(SessionImage, EveryPressKeepsTheCapturedRecordAsThePreviousOne) {
    enter(CR_CREASE);
    s.CapActCR->cleared = false;
    s.CapActCR->maxpos = 321;
    s.AnalyseImgMouseDown({5, 5}, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(s.OldCrease.maxpos, 321);
    EXPECT_EQ(s.marks.MyPointCount, 0);  // only the left button starts a line
}

}  // namespace
}  // namespace qp
