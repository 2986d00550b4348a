/*
 * Lays out the four measurement report kinds on the page model of a TReportBuilder.
 * LayoutMeasurementReport puts the common head on the first page, hands the kind's record to one
 * layout routine, adds the comment and takes the finished document. The routines place texts and
 * pictures at fixed point coordinates and read grid cells as text(column, row). Long lists go
 * through BlockCursor, which starts a continuation page when a block would pass kListBottom.
 * Because of that, "the current page" at the end can be a later page than the first.
 */
#include "reports/measurement_report.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/numbers.h"

namespace qp {

namespace {

// This is the same y at which the first page's pictures start below the head.
constexpr double kListTop = 110;  // where lists continue on a further page

// Row 0 and rows outside the colour table never count as coloured. Only entries that differ from
// kTolWhite do.
bool printedInColour(const TCreaseRowColours& tol, int r) {
    return r >= 1 && r < int(tol.size()) && tol[size_t(r)] != kTolWhite;
}

// Rows that are not coloured print black, so a white tolerance entry never yields white text on
// white paper.
QColor rowColour(const TCreaseRowColours& tol, int r) {
    return printedInColour(tol, r) ? colorFromBGR(std::uint32_t(tol[size_t(r)]))
                                   : QColor(Qt::black);
}

// Places blocks of `lines` rows `pitch` apart from `firstY`; a block that would reach below
// the list bottom goes to a further page and the blocks continue there from the list top.
class BlockCursor {
  public:
    // Every block is placed whole. A block that would cross kListBottom moves as a unit to the top
    // of a new page.
    BlockCursor(TReportBuilder& b, const TReportHead& head, double firstY, double pitch,
                double blockHeight)
        : b_(b), head_(head), y_(firstY), pitch_(pitch), height_(blockHeight) {}
    // The y of the next block.
    double next() {
        // The first block sits at firstY itself; only later blocks advance by the pitch.
        if (started_) y_ += pitch_;
        started_ = true;
        // The test uses the block's full height, not just its y. After a break, y_ is set straight
        // to kListTop, so the pitch is not added a second time.
        if (y_ + height_ > kListBottom) {
            LayoutContinuationPage(b_, head_);
            y_ = kListTop;
        }
        return y_;
    }

  private:
    TReportBuilder& b_;
    const TReportHead& head_;
    double y_;
    double pitch_;
    double height_;
    bool started_ = false;
};

// Flute, crease and roll share this placement. The main image is on the left and the result
// picture is to its right, both starting at y 110.
void layoutPictures(TReportBuilder& b, const TReportPictures& p) {
    b.picture(24, 110, 256, 205, p.main, QStringLiteral("main image"));
    b.picture(300, 110, 200, 133, p.result, QStringLiteral("result picture"));
}

// The comment goes at y 800 of whichever page is current when the layout ends.
void layoutComment(TReportBuilder& b, const TReportHead& head) {
    b.text(24, 800, 9, false, head.comment);
}

void layoutWashboard(TReportBuilder& b, const TReportHead& head, const TWashboardReport& w) {
    b.picture(97, 110, 400, 200, w.analysed, QStringLiteral("analysed picture"));
    b.text(24, 330, 11, true, QStringLiteral("WBE:"));
    b.text(100, 330, 11, true, w.WBE);
    b.text(24, 350, 9, false, QStringLiteral("WBE:"));
    double y = 350;
    for (int r = 0; r < w.stat.rowCount(); ++r) {
        double low = y;
        for (int c = 0; c < w.stat.colCount(); ++c)
            low = std::max(low, b.OutputWraped(w.stat.text(c, r), 120 + 60 * c, 12, 12, 60, y, 9));
        // The next row starts 16 below the lowest line any cell reached. For example, a cell
        // wrapped to three lines gives low = y + 24, so the next row is at y + 40.
        y = low + 16;
    }
    const double t = y;
    b.text(360, 350, 9, false, w.fluteLabel);
    b.text(360, 366, 9, false, w.fluteName);
    b.text(460, 350, 9, false, QStringLiteral("WBE:"));
    b.text(460, 366, 9, false, w.refWBE);
    b.text(500, 366, 9, false, QStringLiteral("+"));
    b.text(510, 366, 9, false, w.tol);
    // The list starts 16 below the last statistics row. Its rows are 10 apart and 10 high, each
    // holding 16 entries 34 points apart.
    BlockCursor cursor(b, head, t + 16, 10, 10);
    double rowY = 0;
    for (int r = 0; r < w.list.size(); ++r) {
        // Each 16th entry asks the cursor for a new row, which may be on a further page.
        if (r % 16 == 0) rowY = cursor.next();
        b.text(24 + 34 * (r % 16), rowY, 8, false, w.list[r]);
    }
}

// Two-row single values (height above pitch) in blocks of `perBlock`, labels at the start of
// each block.
void layoutPairs(TReportBuilder& b, const TReportHead& head, double firstY, int perBlock,
                 double firstX, const QString& hLabel, const QString& pLabel,
                 const QStringList& heights, const QStringList& pitches,
                 const std::vector<QColor>& heightFlags = {}) {
    BlockCursor cursor(b, head, firstY, 22, 19);
    double y = 0;
    for (int i = 0; i < heights.size(); ++i) {
        const int k = i % perBlock;
        if (k == 0) {
            y = cursor.next();
            b.text(24, y, 8, false, hLabel);
            b.text(24, y + 9, 8, false, pLabel);
        }
        // A flag list shorter than the heights leaves the rest unflagged, because an invalid
        // colour counts as no flag.
        const QColor flag = size_t(i) < heightFlags.size() ? heightFlags[size_t(i)] : QColor();
        // Blank heights never get a coloured box.
        if (flag.isValid() && !heights[i].trimmed().isEmpty()) {
            // A flagged value on its colour, readable on paper as on screen.
            b.rect(firstX + 32 * k - 1, y - 0.5, 31, 9.5, flag);
            b.text(firstX + 32 * k, y, 8, true, heights[i],
                   qGray(flag.rgb()) > 160 ? QColor(Qt::black) : QColor(Qt::white));
        } else {
            b.text(firstX + 32 * k, y, 8, false, heights[i]);
        }
        // A missing pitch gives an empty text, which the builder drops without adding an element.
        b.text(firstX + 32 * k, y + 9, 8, false, i < pitches.size() ? pitches[i] : QString());
    }
}

void layoutStatColumns(TReportBuilder& b, const GridTable& stat, int r, double y,
                       const TCreaseRowColours* statTol = nullptr) {
    for (int c = 0; c < stat.colCount(); ++c) {
        // Only column 0 takes the row's tolerance colour, and only when statTol is given.
        const QColor colour = (c == 0 && statTol) ? rowColour(*statTol, r) : QColor(Qt::black);
        b.text(220 + 60 * c, y, 9, false, stat.text(c, r), colour);
    }
}

void layoutFlute(TReportBuilder& b, const TReportHead& head, const TFluteReport& f) {
    layoutPictures(b, f.pictures);
    if (f.reference) {
        for (int i = 0; i < int(f.reference->size()); ++i) {
            b.text(300, 250 + 10 * i, 9, false, (*f.reference)[size_t(i)].first);
            b.text(400, 250 + 10 * i, 9, false, (*f.reference)[size_t(i)].second);
        }
    }
    // The four grid rows go 12 apart from y 360, with their statistics columns from x 220 on the
    // same lines.
    for (int r = 0; r < 4; ++r) {
        const double y = 360 + 12 * r;
        b.text(24, y, 9, false, f.grid.text(0, r));
        b.text(160, y, 9, false, f.grid.text(1, r));
        layoutStatColumns(b, f.stat, r, y);
    }
    if (!f.materialNote.isEmpty()) b.text(160, 407, 7, false, f.materialNote);
    // Pairs start at y 420, 14 per block from x 124. The labels are the grid's rows 1 and 2.
    layoutPairs(b, head, 420, 14, 124, f.grid.text(0, 1), f.grid.text(0, 2), f.heights, f.pitches);
}

void layoutCrease(TReportBuilder& b, const TReportHead& head, const TCreaseReport& c) {
    layoutPictures(b, c.pictures);
    for (int r = 0; r < 6; ++r) {
        const double y = 360 + 12 * r;
        b.text(24, y, 9, false, c.grid.text(0, r));
        // The value column is coloured per row from cellTol.
        b.text(160, y, 9, false, c.grid.text(1, r), rowColour(c.cellTol, r));
        layoutStatColumns(b, c.stat, r, y, &c.statTol);
    }
    if (c.standard) {
        for (int i = 0; i < 5; ++i) {
            b.text(24, 450 + 12 * i, 9, false, c.standard->fields[size_t(i)].first);
            b.text(250, 450 + 12 * i, 9, false, c.standard->fields[size_t(i)].second);
        }
        // Standard rows start at 518, just below the five fields (450 + 5 × 12 = 510). Columns
        // past the fourth are dropped.
        const double xs[] = {24, 250, 300, 350};
        double y = 518;
        for (const auto& row : c.standard->rows) {
            for (size_t col = 0; col < row.size() && col < 4; ++col)
                b.text(xs[col], y, 9, false, row[col]);
            y += 12;
        }
    }
    // Records always begin on a new page, even when there are none.
    LayoutContinuationPage(b, head);
    double y = 60;
    // Records go in blocks of 14 columns, 32 points apart from x 124, each record printed as five
    // 7-point lines. The block's labels are the grid's rows 1 to 5.
    for (size_t i = 0; i < c.records.size(); ++i) {
        const int k = int(i % 14);
        if (k == 0) {
            y += 50;
            // Blocks are 50 apart. Since y starts at 60, the first block lands at 110 and blocks
            // reach up to 660, which gives 12 blocks per page; a block that would reach 710 moves
            // to a new page.
            if (y > 660) {
                LayoutContinuationPage(b, head);
                y = kListTop;
            }
            for (int j = 0; j < 5; ++j)
                b.text(24, y + 9 * j, 7, false, c.grid.text(0, j + 1));
        }
        for (int j = 0; j < 5; ++j)
            b.text(124 + 32 * k, y + 9 * j, 7, false, c.records[i].values[size_t(j)]);
    }
}

void layoutRoll(TReportBuilder& b, const TReportHead& head, const TRollReport& r) {
    layoutPictures(b, r.pictures);
    for (int row = 0; row < 4; ++row) {
        const double y = 360 + 12 * row;
        b.text(24, y, 9, false, r.grid.text(0, row));
        layoutStatColumns(b, r.stat, row, y);
    }
    double y = 420;
    if (r.type) {
        const auto& t = *r.type;
        b.text(24, y, 9, false, t.listLabel);
        b.text(24, y + 11, 9, false, t.numberLabel);
        b.text(100, y, 9, false, t.type);
        b.text(100, y + 11, 9, false, t.number);
        y += 24;
        for (int i = 0; i < 3; ++i) {
            b.text(24, y + 11 * i, 9, false, t.flute[size_t(i)].first);
            b.text(100, y + 11 * i, 9, true, t.flute[size_t(i)].second);
        }
        // An empty picture has no height: its place stays empty and the list moves on as
        // for a picture 100 points high.
        double h = 0;
        if (!t.picture.isNull() && t.picture.width() > 0) {
            // The height is scaled as for a 200-wide picture while the picture is drawn 300 wide.
            // For a 400 × 133 picture, h = 66.5.
            h = double(t.picture.height()) * 200.0 / double(t.picture.width());
            b.picture(160, y, 300, h, t.picture, QStringLiteral("roll type picture"));
        }
        // The list always moves down at least 100 + 12. In the 66.5 example it moves 112.
        y += std::max<double>(100, double(roundEven(h))) + 12;
    }
    layoutPairs(b, head, y, 12, 160, r.grid.text(0, 1), r.grid.text(0, 2), r.heights, r.pitches,
                r.heightFlags);
}

}  // namespace

// The result is always w × h and black where the source does not reach. A larger source is
// cropped; a null or empty source gives all black.
QImage CopyTopLeft(const QImage& source, int w, int h) {
    QImage out(w, h, QImage::Format_BGR888);
    out.fill(Qt::black);
    if (!source.isNull() && source.width() > 0 && source.height() > 0) {
        QPainter p(&out);
        p.drawImage(QPoint(0, 0), source,
                    QRect(0, 0, std::min(w, source.width()), std::min(h, source.height())));
    }
    return out;
}

void LayoutReportHead(TReportBuilder& b, const TReportHead& head) {
    b.picture(370, 24, 200, 78, head.logo, QStringLiteral("logo"));
    // The title, text lines and date run down the left side, and the logo sits at the right.
    b.text(24, 24, 20, true, head.title);
    // Lines beyond the page would only run off it.
    for (int i = 0; i < head.text.size() && 48 + 9 * i < kPageHeight; ++i)
        b.text(24, 48 + 9 * i, 9, false, head.text[i]);
    b.text(24, 84, 9, false, head.dateText);
    // The footer puts the full file name in 6-point type at y 810 when OutputFilename is set.
    if (head.OutputFilename) b.text(24, 810, 6, false, head.fileName);
}

void LayoutContinuationPage(TReportBuilder& b, const TReportHead& head) {
    // A continuation page repeats only the title and the footer, with no logo, text or date.
    b.newPage();
    b.text(24, 24, 20, true, head.title);
    if (head.OutputFilename) b.text(24, 810, 6, false, head.fileName);
}

TReportDoc LayoutMeasurementReport(const TMeasurementReport& r, const QString& fontName) {
    TReportBuilder b(fontName);
    LayoutReportHead(b, r.head);
    switch (r.kind) {
        case TReportKind::Washboard:
            layoutWashboard(b, r.head, r.washboard);
            break;
        case TReportKind::Flute:
            layoutFlute(b, r.head, r.flute);
            break;
        case TReportKind::Crease:
            layoutCrease(b, r.head, r.crease);
            break;
        case TReportKind::Roll:
            layoutRoll(b, r.head, r.roll);
            break;
        // Other kinds get only the head and the comment.
        default:
            break;
    }
    layoutComment(b, r.head);
    return b.take();
}

}  // namespace qp
