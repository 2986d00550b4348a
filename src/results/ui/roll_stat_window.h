#pragma once
// TRollStatFrm: the roll statistics window. Choose a roll type and one of its rolls; the flute
// height of every measuring position is charted report by report against the type's nominal
// height and its yellow and red limits, the pitch in a second chart. A click on a height point
// shows its stamp and opens the roll report of that line.

#include <QDialog>
#include <functional>
#include <vector>

#include "references/roll_types.h"
#include "reports/roll_statistics_report.h"
#include "results/roll_statistics.h"
#include "results/units.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace qp {

class TRollChartView;

class TRollStatFrm : public QDialog {
    Q_OBJECT
  public:
    TRollStatFrm(TRollTypes& types, QString homeDir, QWidget* parent = nullptr);

    // Where the files are and how numbers are shown: read at each use.
    std::function<QString()> reportsDir;
    std::function<TUnitFormat()> unitFormat;
    // Shows a report file modally (the help window's viewer).
    std::function<void(const QString&)> showReport;
    // Writes the roll statistics report of the selected roll type (ID) from the window's
    // contents; unset, the report button stays disabled.
    std::function<void(const TRollStatisticsReport&, const QString& id)> createReport;
    // The report's contents: roll, flute, picture and charts as the window shows them.
    TRollStatisticsReport reportContent() const;

    // The roll list: the entries of the main window's roll list ("NONE" included), sorted.
    void setRollList(const QStringList& entries);
    void SetLanguage();
    void RollListSelect();
    void RollNoListClick();
    // dn: a statistics file, or empty for none.
    void ShowGraph(const QString& dn);
    // A click on point `index` of height series `series` (a position series).
    void RollHChartClickSeries(int series, int index);
    void CreateReportbtnClick();

    // What the charts hold, for tests and the report.
    const TRollChartData& chartData() const { return data_; }
    QString selectedRollPart() const;

    QComboBox* RollList = nullptr;
    QLabel* RollListLabel = nullptr;
    QListWidget* RollNoList = nullptr;
    QLabel* RollNolabel = nullptr;
    QLabel* MTypeImg = nullptr;
    QLabel* FlutenameLabel = nullptr;
    QLabel* FluteHLabel = nullptr;
    QLabel* FlutePitchLabel = nullptr;
    QLabel* RollFlutename = nullptr;
    QLabel* RollFH = nullptr;
    QLabel* RollFP = nullptr;
    TRollChartView* RollHChart = nullptr;
    TRollChartView* RollPChart = nullptr;
    QLabel* HLabel = nullptr;
    QPushButton* CreateReportbtn = nullptr;
    QPushButton* exitbtn = nullptr;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void rebuildCharts();
    void blankPicture();

    TRollTypes& types_;
    QString homeDir_;
    QImage picture_;
    TRollChartData data_;
    std::vector<TRollNumberEntry> entries_;
};

}  // namespace qp
