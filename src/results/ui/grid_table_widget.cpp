/*
 * Mirrors a GridTable into a QTableWidget. showTable creates each missing item once, giving fixed
 * caption cells the button background, enabled-only flags and left alignment, and value cells
 * right alignment; after that it writes only the texts and mark colours that changed. The mark
 * colour travels in a custom item role that MarkDelegate reads when painting. The quiet_ flag
 * keeps rowSelected silent while the widget changes its own current cell, and fitHeight sizes the
 * widget to its rows whenever the row count changes.
 */
#include "results/ui/grid_table_widget.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace qp {

namespace {

// Item role just past Qt::UserRole that holds the mark colour; an invalid QColor means the cell is
// unmarked.
constexpr int kMarkRole = Qt::UserRole + 1;

// A marked cell: white (or a light mark) inside a 2-pixel margin, its text in the mark colour 4
// pixels from the cell's top-left corner. Other cells are drawn the default way.
class MarkDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QColor mark = index.data(kMarkRole).value<QColor>();
        const QString text = index.data(Qt::DisplayRole).toString();
        // A marked cell with no text is drawn the default way.
        if (!mark.isValid() || text.isEmpty()) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        p->save();
        // A light mark (a worn roll's yellow) fills the cell: yellow text would not read.
        const bool light = qGray(mark.rgb()) > 160;
        p->fillRect(option.rect.adjusted(2, 2, -2, -2), light ? mark : QColor(Qt::white));
        p->setPen(light ? QColor(Qt::black) : mark);
        QFont f = option.font;
        f.setBold(true);
        p->setFont(f);
        // The text is inset 4 px from the left, top and right edges, with no bottom inset, and
        // aligned right and top.
        p->drawText(option.rect.adjusted(4, 4, -4, 0), Qt::AlignRight | Qt::AlignTop, text);
        p->restore();
    }
};

}  // namespace

GridTableWidget::GridTableWidget(QWidget* parent, const QString& name, int cols, int rows,
                                 int firstColWidth)
    : QTableWidget(rows, cols, parent) {
    setObjectName(name);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setDefaultSectionSize(78);
    if (firstColWidth > 0) {
        setColumnWidth(0, firstColWidth);
        horizontalHeader()->setStretchLastSection(true);
    } else {
        horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    }
    setItemDelegate(new MarkDelegate(this));
    // currentCellChanged also fires for changes made in code; quiet_ lets selectRowQuietly and
    // showTable move the current cell without emitting rowSelected.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        if (!quiet_) emit rowSelected(row);
    });
    fitHeight();
}

void GridTableWidget::setWrappedHeaderRow(int height) {
    setWordWrap(true);
    setRowHeight(0, height);
    fitHeight();
}

void GridTableWidget::selectRowQuietly(int row) {
    quiet_ = true;
    // A row out of range clears the current cell instead.
    if (row >= 0 && row < rowCount())
        setCurrentCell(row, 0);
    else
        setCurrentCell(-1, -1);
    quiet_ = false;
}

int GridTableWidget::selectedRow() const {
    return currentRow();
}

void GridTableWidget::showTable(const GridTable& t) {
    // The previous flag is restored rather than reset to false, so a call made inside another
    // quiet section stays quiet.
    const bool was = quiet_;
    quiet_ = true;
    const int oldRows = rowCount();
    if (columnCount() != t.colCount()) setColumnCount(t.colCount());
    if (rowCount() != t.rowCount()) setRowCount(t.rowCount());
    fixedCols_ = t.fixedCols();
    fixedRows_ = t.fixedRows();
    const QBrush fixedBrush = palette().button();
    for (int r = 0; r < t.rowCount(); ++r) {
        for (int c = 0; c < t.colCount(); ++c) {
            QTableWidgetItem* it = item(r, c);
            const bool fixed = r < fixedRows_ || c < fixedCols_;
            // Styling is chosen only when an item is created, so a later change of the fixed row
            // or column counts does not restyle items that already exist.
            if (!it) {
                it = new QTableWidgetItem();
                if (fixed) {
                    it->setBackground(fixedBrush);
                    it->setFlags(Qt::ItemIsEnabled);
                    it->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                } else {
                    it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                }
                setItem(r, c, it);
            }
            // GridTable::cell takes the column first, then the row.
            const GridCell& cell = t.cell(c, r);
            if (it->text() != cell.text) it->setText(cell.text);
            if (it->data(kMarkRole).value<QColor>() != cell.mark) it->setData(kMarkRole, cell.mark);
        }
    }
    if (rowCount() != oldRows) fitHeight();
    quiet_ = was;
}

void GridTableWidget::fitHeight() {
    int h = 2 * frameWidth();
    for (int r = 0; r < rowCount(); ++r)
        h += rowHeight(r);
    // Example: 10 rows of 22 px and a 1 px frame give h = 222. When growing, the minimum is 120
    // and there is no maximum. Otherwise the minimum is 200 and the maximum is 222.
    if (growing_) {
        setMinimumHeight(std::min(h, 120));
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        setMinimumHeight(std::min(h, 200));
        setMaximumHeight(h);
    }
}

}  // namespace qp
