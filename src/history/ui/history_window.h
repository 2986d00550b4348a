#pragma once
// The History window: the records of the measurement history filtered by mode, time, sample,
// order, operator and instrument in a sortable table fetched in pages, and for one quantity its
// trend with the reference and tolerance lines, the individuals control chart with the points
// that break a run rule, a histogram and Cp / Cpk. Exports the records as CSV or workbook and
// the chart page as PDF; a record's kept image opens in the main window.

#include <QAbstractTableModel>
#include <QWidget>
#include <functional>
#include <memory>

#include "history/control_chart.h"
#include "history/history_store.h"

class QChartView;
class QComboBox;
class QDateTimeEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTabWidget;

namespace qp::history {

// The records of a filter, read from the store a page at a time as the view scrolls.
class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kPage = 200;
    explicit HistoryTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setStore(HistoryStore* store) { store_ = store; }
    void setFilter(const HistoryFilter& f);
    const HistoryFilter& filter() const { return filter_; }
    int total() const { return total_; }
    const HistoryRecord* recordAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    void sort(int column, Qt::SortOrder order) override;

  private:
    void reload();
    HistoryStore* store_ = nullptr;
    HistoryFilter filter_;
    HistorySort sort_ = HistorySort::Time;
    bool descending_ = true;
    int total_ = 0;
    QList<HistoryRecord> rows_;
};

class HistoryWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HistoryWindow(QWidget* parent = nullptr);
    ~HistoryWindow() override;

    // The history to show (opened for reading only); shows why when it cannot be opened.
    void setDatabase(const QString& path);
    // Reads the filter fields and shows the records and charts again.
    void refresh();
    // Captions, titles and messages in the loaded language.
    void SetLanguage();
    // Loads a stored sample image in the main window.
    std::function<void(const QString& path)> openImage;
    QString imageDir;

    bool exportCsv(const QString& path, QString* error = nullptr);
    bool exportWorkbook(const QString& path, QString* error = nullptr);
    bool exportChartPdf(const QString& path, QString* error = nullptr);
    // The records the exports write: the selected rows, or every record of the filter.
    QList<HistoryRecord> exportRecords();
    // The exports' column captions in the loaded language.
    TableCaptions exportCaptions() const;
    const ControlChart& chart() const { return chart_; }

    QComboBox* modeBox = nullptr;
    QCheckBox* sinceOn = nullptr;
    QDateTimeEdit* sinceEdit = nullptr;
    QCheckBox* untilOn = nullptr;
    QDateTimeEdit* untilEdit = nullptr;
    QLineEdit* sampleEdit = nullptr;
    QLineEdit* orderEdit = nullptr;
    QLineEdit* operatorEdit = nullptr;
    QLineEdit* instrumentEdit = nullptr;
    QTableView* table = nullptr;
    HistoryTableModel* model = nullptr;
    QComboBox* quantityBox = nullptr;
    QTabWidget* charts = nullptr;
    QChartView* trendView = nullptr;
    QChartView* controlView = nullptr;
    QChartView* histogramView = nullptr;
    QLabel* statsLabel = nullptr;
    QLabel* countLabel = nullptr;
    QPushButton* imageButton = nullptr;

  private:
    HistoryFilter readFilter() const;
    void fillModes();
    void showQuantity();
    void showCount();
    void openSelectedImage();
    void askExport(int kind);

    std::unique_ptr<HistoryStore> store_;
    QWidget* chartPage_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    QLabel* quantityLabel_ = nullptr;
    ControlChart chart_;
    QuantitySeries series_;
};

}  // namespace qp::history
