#pragma once
// A roll statistics chart on screen (results/roll_chart.h draws it, as in the report). A click
// on a legend entry switches that position on or off; a click on a point reports it; hovering a
// point shows its stamp and value.

#include <QWidget>

#include "results/roll_chart.h"

namespace qp {

class TRollChartView : public QWidget {
    Q_OBJECT
  public:
    explicit TRollChartView(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return chart_.title; }
    // New series: every position switched on.
    void setSeries(std::vector<TRollSeries> lines, std::vector<TRollSeries> reference = {});
    const TRollChart& chart() const { return chart_; }
    // One flag per line series.
    std::vector<bool> visibleSeries() const;
    void setSeriesVisible(int series, bool on);
    // Where things are drawn at the current size.
    TRollChartLayout layout() const;

  signals:
    void pointClicked(int series, int index);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

  private:
    TRollChart chart_;
};

}  // namespace qp
