/*
 * Each test builds a TMeasurementReport of one kind and passes it to LayoutMeasurementReport. It
 * then reads the flat element list of the resulting TReportDoc, where every element carries its
 * page index, x, y, size, text, colour or picture name. The cases cover how long series continue
 * onto further pages, the roll list blocks and the roll type picture, wrapping of wide table
 * headers, colouring of out-of-tolerance cells, head text with extreme lengths and the footer. Two
 * standalone helpers are also checked: WrapLines and the image padding of CopyTopLeft.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "core/numbers.h"
#include "reports/measurement_report.h"
#include "test_support.h"

namespace qp {
namespace {

// Returns the first text element whose text matches exactly, on any page when page is negative, or
// null when none matches. The pointer points into d.elements, so it is only valid while that
// document is alive and unchanged.
const TReportElement* findText(const TReportDoc& d, const QString& text, int page = -1) {
    for (const auto& e : d.elements)
        if (e.type == TElementType::Text && e.text == text && (page < 0 || e.page == page))
            return &e;
    return nullptr;
}

// Fills only the head, so every kind shares one title, comment, date text and file name. The
// comment is what the tests later find at y 800, and the file name is what appears as the footer.
TMeasurementReport reportOf(TReportKind kind) {
    TMeasurementReport r;
    r.kind = kind;
    r.head.title = "QUALIPROF TEST";
    r.head.comment = "the comment";
    r.head.dateText = "05.03.2024-07:08:09";
    r.head.fileName = "/x/QUALIPROF_20240305_070809.pdf";
    return r;
}

// Crease records always start on the second page (index 1), with 168 per page. So 0 records still
// gives 2 pages, 200 gives 168 + 32 over pages 1 and 2, which makes 3 pages, and 1000 needs six
// record pages, which makes 7 pages.
TEST(ReportLayout, CreaseSeriesContinuesOnFurtherPages) {
    struct Case {
        int records;
        int pages;
        int onPage2;
    };
    for (const Case c : {Case{0, 2, 0}, Case{200, 3, 168}, Case{1000, 7, 168}}) {
        TMeasurementReport r = reportOf(TReportKind::Crease);
        r.crease.grid = GridTable(2, 6, 1, 1);
        for (int j = 1; j <= 5; ++j)
            r.crease.grid.setText(0, j, QString("row%1").arg(j));
        for (int i = 0; i < c.records; ++i)
            r.crease.records.push_back({{QString("h%1").arg(i), "w", "w2", "s", "c"}});
        const TReportDoc d = LayoutMeasurementReport(r, "Arial");
        EXPECT_EQ(d.pageCount, c.pages) << c.records;
        // Only the record texts begin with 'h'; the grid captions begin with "row", so they are
        // not counted.
        int heights = 0;
        for (const auto& e : d.elements)
            if (e.page == 1 && e.text.startsWith('h')) ++heights;
        EXPECT_EQ(heights, c.onPage2) << c.records;
        const TReportElement* comment = findText(d, "the comment");
        ASSERT_NE(comment, nullptr);
        EXPECT_EQ(comment->page, c.pages - 1);
        EXPECT_EQ(comment->y, 800);
        // Every continuation page carries the title; nothing of the list lies below 790.
        for (int p = 1; p < c.pages; ++p)
            EXPECT_NE(findText(d, "QUALIPROF TEST", p), nullptr) << p;
        // The bottom edge of a text is taken as y plus its font size, and no list or caption text
        // may reach past kListBottom.
        for (const auto& e : d.elements)
            if (e.text.startsWith('h') || e.text.startsWith("row")) {
                EXPECT_LE(e.y + e.size, kListBottom);
            }
    }
}

// Thirteen heights and pitches do not fit one block, so the list continues in a second block with
// its own labels. In that block H12 sits at x 160 on the label line and its pitch 9 below it.
TEST(ReportLayout, RollSecondBlockHasItsOwnLabels22Below) {
    TMeasurementReport r = reportOf(TReportKind::Roll);
    r.roll.grid = GridTable(2, 4, 1, 1);
    r.roll.grid.setText(0, 1, "Height");
    r.roll.grid.setText(0, 2, "Pitch");
    for (int i = 0; i < 13; ++i) {
        r.roll.heights << QString("H%1").arg(i);
        r.roll.pitches << QString("P%1").arg(i);
    }
    const TReportDoc d = LayoutMeasurementReport(r, "Arial");
    // The grid block prints the same caption at 372; the list's labels start at 420.
    std::vector<double> labelY;
    for (const auto& e : d.elements)
        if (e.text == "Height" && e.y >= 420) labelY.push_back(e.y);
    ASSERT_EQ(labelY.size(), 2u);
    EXPECT_DOUBLE_EQ(labelY[1] - labelY[0], 22);
    const TReportElement* h12 = findText(d, "H12");
    ASSERT_NE(h12, nullptr);
    EXPECT_EQ(h12->x, 160);
    EXPECT_EQ(h12->y, labelY[1]);
    EXPECT_EQ(findText(d, "P12")->y, labelY[1] + 9);
    // Without a roll type the list starts at 420.
    EXPECT_EQ(labelY[0], 420);
}

// The 400×133 picture is scaled to 200 wide, which makes it 66.5 high, and it is placed at y 444.
// The list below it still starts at 444 + 100 + 12 = 556, so the space reserved for the picture
// does not follow its real height.
TEST(ReportLayout, RollTypeBlockAndItsPicture) {
    TMeasurementReport r = reportOf(TReportKind::Roll);
    r.roll.grid = GridTable(2, 4, 1, 1);
    r.roll.grid.setText(0, 1, "Height");
    r.roll.heights << "1.0";
    r.roll.pitches << "2.0";
    TRollReport::Type t;
    t.type = "R7";
    t.picture = QImage(400, 133, QImage::Format_BGR888);
    r.roll.type = t;
    TReportDoc d = LayoutMeasurementReport(r, "Arial");
    const auto pic = std::find_if(d.elements.begin(), d.elements.end(), [](const auto& e) {
        return e.pictureName == "roll type picture";
    });
    ASSERT_NE(pic, d.elements.end());
    EXPECT_EQ(pic->y, 444);
    EXPECT_DOUBLE_EQ(pic->h, 133 * 200.0 / 400);
    auto listLabel = [](const TReportDoc& d) {
        for (const auto& e : d.elements)
            if (e.text == "Height" && e.y >= 420) return e.y;
        return -1.0;
    };
    EXPECT_EQ(listLabel(d), 444 + 100 + 12);

    // An empty picture: no picture, the list moves on as for a picture 100 high.
    r.roll.type->picture = QImage();
    // The same report is laid out again; only the picture is now null.
    d = LayoutMeasurementReport(r, "Arial");
    EXPECT_EQ(listLabel(d), 444 + 100 + 12);
    for (const auto& e : d.elements)
        EXPECT_NE(e.pictureName, "roll type picture");
}

// 700 washboard values overflow onto page 1, and the list picks up again at x 24, y 110. The
// comment follows the last page. For the flute case each pitch is drawn 9 below its height, so y +
// 9 is checked against kListBottom.
TEST(ReportLayout, LongListsContinueOnPage2) {
    TMeasurementReport w = reportOf(TReportKind::Washboard);
    w.washboard.stat = GridTable(4, 2);
    for (int i = 0; i < 700; ++i)
        w.washboard.list << QString("v%1").arg(i);
    TReportDoc d = LayoutMeasurementReport(w, "Arial");
    EXPECT_EQ(d.pageCount, 2);
    EXPECT_EQ(findText(d, "v699")->page, 1);
    EXPECT_EQ(findText(d, "the comment")->page, 1);
    // The list goes on from y 110 in its layout: 16 values a row.
    const TReportElement* first2 = nullptr;
    for (const auto& e : d.elements)
        if (e.page == 1 && e.text.startsWith('v') && !first2) first2 = &e;
    ASSERT_NE(first2, nullptr);
    EXPECT_EQ(first2->y, 110);
    EXPECT_EQ(first2->x, 24);

    TMeasurementReport f = reportOf(TReportKind::Flute);
    f.flute.grid = GridTable(2, 4, 1, 1);
    for (int i = 0; i < 300; ++i) {
        f.flute.heights << QString("h%1").arg(i);
        f.flute.pitches << QString("p%1").arg(i);
    }
    d = LayoutMeasurementReport(f, "Arial");
    EXPECT_EQ(d.pageCount, 2);
    EXPECT_EQ(findText(d, "p299")->page, 1);
    for (const auto& e : d.elements)
        if (e.text.startsWith('h') || e.text.startsWith('p')) {
            EXPECT_LE(e.y + 9, kListBottom);
        }
}

TEST(ReportLayout, WideHeaderWrapsAndPushesTheValueRow) {
    TMeasurementReport w = reportOf(TReportKind::Washboard);
    w.washboard.stat = GridTable(4, 2);
    w.washboard.stat.setText(0, 0, "Mean");
    w.washboard.stat.setText(1, 0, "Standard deviation");  // wider than 60 pt at 9 pt
    w.washboard.stat.setText(0, 1, "1.00");
    w.washboard.stat.setText(1, 1, "0.10");
    w.washboard.list << "x";
    const TReportDoc d = LayoutMeasurementReport(w, "Arial");
    const TReportElement* first = findText(d, "Standard ");
    const TReportElement* second = findText(d, "deviation");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->y, 350);
    EXPECT_EQ(second->y, 362);
    EXPECT_EQ(first->x, 180);
    EXPECT_EQ(findText(d, "Mean")->y, 350);
    EXPECT_EQ(findText(d, "1.00")->y, 362 + 16);
    EXPECT_EQ(findText(d, "0.10")->y, 362 + 16);
    // The list starts 16 below the table's end.
    EXPECT_EQ(findText(d, "x")->y, 378 + 16 + 16);
}

// A break falls after a blank or after '-', '/', ',', ';' or ':', and the separator stays at the
// end of its line. A word longer than col is left whole. In the last case col 4 gives "a,b;"
// because adding 'c' would make 5 characters.
TEST(ReportLayout, WrapRule) {
    struct Case {
        QString text;
        int col;
        QStringList lines;
    };
    const Case cases[] = {
        {"Standard deviation", 12, {"Standard ", "deviation"}},
        {"max.value-of/set", 12, {"max.value-", "of/set"}},
        {"Unbreakablelongword here", 12, {"Unbreakablelongword ", "here"}},
        {"Unbreakablelongword", 12, {"Unbreakablelongword"}},
        {"short", 12, {"short"}},
        {"a,b;c:d e,f;g:h i", 4, {"a,b;", "c:d ", "e,f;", "g:h ", "i"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapLines(c.text, c.col), c.lines) << c.text.toStdString();
}

// Index j of cellTol and statTol matches column j. A red mark turns the value cell (grid row 1)
// and the mean row of stat red. Column 0 stays black even when marked, and the max row is never
// coloured.
TEST(ReportLayout, CreaseCellsInTheirToleranceColours) {
    TMeasurementReport r = reportOf(TReportKind::Crease);
    r.crease.grid = GridTable(2, 6, 1, 1);
    r.crease.stat = GridTable(4, 6);
    for (int j = 0; j < 6; ++j) {
        r.crease.grid.setText(1, j, QString("val%1").arg(j));
        r.crease.stat.setText(0, j, QString("mean%1").arg(j));
        r.crease.stat.setText(1, j, QString("max%1").arg(j));
    }
    r.crease.cellTol[0] = kTolRed;  // the caption row is never coloured
    r.crease.cellTol[2] = kTolRed;
    r.crease.statTol[4] = kTolRed;
    const TReportDoc d = LayoutMeasurementReport(r, "Arial");
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(findText(d, QString("val%1").arg(j))->colour,
                  j == 2 ? QColor(Qt::red) : QColor(Qt::black))
            << j;
        EXPECT_EQ(findText(d, QString("mean%1").arg(j))->colour,
                  j == 4 ? QColor(Qt::red) : QColor(Qt::black))
            << j;
        EXPECT_EQ(findText(d, QString("max%1").arg(j))->colour, QColor(Qt::black));
    }
}

// 5000 head lines and a 100000-character comment starting with a NUL and a tab still give one
// page, with nothing at or below kPageHeight. The control characters in the comment come out as
// blanks. The footer with the file name sits at y 810 in size 6 and disappears when OutputFilename
// is false.
TEST(ReportLayout, HeadFooterAndHostileText) {
    TMeasurementReport r = reportOf(TReportKind::Washboard);
    r.head.text = QStringList(5000, "line");
    r.head.comment = QString::fromLatin1("a\0b\tc", 5) + QString(100000, 'x');
    TReportDoc d = LayoutMeasurementReport(r, "Arial");
    EXPECT_EQ(d.pageCount, 1);
    const TReportElement* footer = findText(d, r.head.fileName);
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->y, 810);
    EXPECT_EQ(footer->size, 6);
    for (const auto& e : d.elements) {
        EXPECT_LT(e.y, kPageHeight);
        if (e.y == 800) {
            EXPECT_TRUE(e.text.startsWith("a b c")) << e.text.left(10).toStdString();
        }
    }
    r.head.OutputFilename = false;
    d = LayoutMeasurementReport(r, "Arial");
    EXPECT_EQ(findText(d, r.head.fileName), nullptr);
}

// Pixels outside the source are filled black up to the requested size, and a null image gives an
// all-black result.
TEST(ReportLayout, CopyTopLeftFillsWhatIsMissingWithBlack) {
    QImage small(10, 5, QImage::Format_BGR888);
    small.fill(Qt::white);
    const QImage out = CopyTopLeft(small, 1280, 640);
    EXPECT_EQ(out.size(), QSize(1280, 640));
    EXPECT_EQ(out.pixelColor(9, 4), QColor(Qt::white));
    EXPECT_EQ(out.pixelColor(10, 4), QColor(Qt::black));
    EXPECT_EQ(out.pixelColor(9, 5), QColor(Qt::black));
    EXPECT_EQ(CopyTopLeft(QImage(), 1280, 1024).pixelColor(0, 0), QColor(Qt::black));
}

}  // namespace
}  // namespace qp
