#pragma once
// Shows a GridTable: its texts, its fixed caption cells and its marks (a marked cell is drawn on
// white with its text in the mark colour). The widget holds no values of its own; the engine
// table is the one the reports and exports read.

#include <QTableWidget>

#include "results/grid_table.h"

namespace qp {

class GridTableWidget : public QTableWidget {
    Q_OBJECT
  public:
    // firstColWidth > 0: column 0 has that width and the last column takes the rest;
    // otherwise every column shares the width.
    GridTableWidget(QWidget* parent, const QString& name, int cols, int rows,
                    int firstColWidth = 0);

    // Takes the texts, marks and size of `table`.
    void showTable(const GridTable& table);
    // Row 0 drawn with word wrap in a row of this height (headers that do not fit one line).
    void setWrappedHeaderRow(int height);
    // Grows with its rows instead of keeping the height of its first rows.
    void setGrowing(bool growing) {
        growing_ = growing;
        fitHeight();
    }
    // Selects a row without telling rowSelected.
    void selectRowQuietly(int row);
    // The current row (-1 when none).
    int selectedRow() const;

  signals:
    void rowSelected(int row);

  private:
    void fitHeight();
    int fixedCols_ = 0;
    int fixedRows_ = 0;
    bool growing_ = false;
    bool quiet_ = false;
};

}  // namespace qp
