/*
 * Checks that GridTable drops writes outside its columns and rows and reads them back empty, and
 * that changing the row count keeps the rows that remain.
 */
#include "results/grid_table.h"

#include <gtest/gtest.h>

namespace qp {

TEST(GridTable, CellsOutsideTheGridReadEmptyAndIgnoreWrites) {
    // Two columns and four rows; setText and text take the column first, then the row.
    GridTable g(2, 4, 1, 1);
    g.setText(1, 3, "4.70");
    g.setMark(1, 3, Qt::red);
    g.setText(2, 0, "x");
    g.setText(-1, 0, "x");
    g.setText(0, 4, "x");
    EXPECT_EQ(g.text(1, 3), "4.70");
    EXPECT_EQ(g.mark(1, 3), QColor(Qt::red));
    EXPECT_TRUE(g.text(2, 0).isEmpty());
    EXPECT_TRUE(g.text(0, 4).isEmpty());
    EXPECT_FALSE(g.mark(0, 0).isValid());
}

TEST(GridTable, GrowingAndShrinkingKeepsTheRowsAbove) {
    GridTable g(1, 8);
    for (int r = 0; r < 8; ++r)
        g.setText(0, r, QString::number(r));
    // Growing to nine rows leaves rows 0 to 7 as they were.
    g.setRowCount(9);
    g.setText(0, 8, "8");
    ASSERT_EQ(g.rowCount(), 9);
    g.setRowCount(3);
    EXPECT_EQ(g.texts(), (std::vector<std::vector<QString>>{{"0"}, {"1"}, {"2"}}));
    g.clearColumn(0, 1);
    EXPECT_EQ(g.text(0, 0), "0");
    EXPECT_TRUE(g.text(0, 1).isEmpty());
}

}  // namespace qp
