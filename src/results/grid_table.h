#pragma once
// A result or statistics grid as the engine holds it: the texts "as displayed" and the colour of
// each cell's mark. Widgets only show it; reports and exports read the same table, never a widget.
// Cells are addressed (column, row) like the grids on screen; column 0 and row 0 are the fixed
// caption cells where the grid has them.

#include <QColor>
#include <QString>
#include <vector>

namespace qp {

struct GridCell {
    QString text;
    // Text colour of a marked cell (drawn on white); invalid: unmarked, the default look.
    QColor mark;
};

class GridTable {
  public:
    GridTable() = default;
    GridTable(int cols, int rows, int fixedCols = 0, int fixedRows = 0)
        : cols_(cols),
          rows_(rows),
          fixedCols_(fixedCols),
          fixedRows_(fixedRows),
          cells_(std::size_t(cols) * std::size_t(rows)) {}

    int colCount() const { return cols_; }
    int rowCount() const { return rows_; }
    int fixedCols() const { return fixedCols_; }
    int fixedRows() const { return fixedRows_; }

    bool contains(int col, int row) const {
        return col >= 0 && row >= 0 && col < cols_ && row < rows_;
    }
    // Out-of-range reads give an empty cell, so a caller never reads past the grid.
    const GridCell& cell(int col, int row) const {
        static const GridCell empty;
        return contains(col, row) ? cells_[index(col, row)] : empty;
    }
    QString text(int col, int row) const { return cell(col, row).text; }
    QColor mark(int col, int row) const { return cell(col, row).mark; }

    // Writes outside the grid are ignored.
    void setText(int col, int row, const QString& text) {
        if (contains(col, row)) cells_[index(col, row)].text = text;
    }
    void setMark(int col, int row, const QColor& colour) {
        if (contains(col, row)) cells_[index(col, row)].mark = colour;
    }
    void clearColumn(int col, int fromRow = 0) {
        for (int r = fromRow; r < rows_; ++r)
            if (contains(col, r)) cells_[index(col, r)] = GridCell{};
    }
    void clearRow(int row, int fromCol = 0) {
        for (int c = fromCol; c < cols_; ++c)
            if (contains(c, row)) cells_[index(c, row)] = GridCell{};
    }
    // Rows are added at the bottom or taken away from it; the other cells keep their contents.
    void setRowCount(int rows) {
        if (rows < 0) rows = 0;
        cells_.resize(std::size_t(cols_) * std::size_t(rows));
        rows_ = rows;
    }
    // Every row's texts, top to bottom (what reports and the command line print).
    std::vector<std::vector<QString>> texts() const {
        std::vector<std::vector<QString>> out(static_cast<std::size_t>(rows_));
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < cols_; ++c)
                out[std::size_t(r)].push_back(text(c, r));
        return out;
    }

    bool operator==(const GridTable&) const = default;

  private:
    std::size_t index(int col, int row) const {
        return std::size_t(row) * std::size_t(cols_) + std::size_t(col);
    }
    int cols_ = 0, rows_ = 0, fixedCols_ = 0, fixedRows_ = 0;
    std::vector<GridCell> cells_;
};

}  // namespace qp
