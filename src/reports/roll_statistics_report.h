#pragma once
// The roll statistics report (kind 4): the roll statistics window's roll, flute and charts.
// The charts are drawn by the same code as the window's, from the series the window charts.

#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

#include "reports/measurement_report.h"
#include "results/roll_statistics.h"

namespace qp {

struct TRollStatisticsReport {
    TReportHead head;
    QString rollLine;  // the roll list label + " " + the roll number entry (or the roll list)
    QString fluteName, fluteHeight, flutePitch;  // label + " " + value, as the window shows
    QImage typePicture;                          // the window's roll type picture
    TRollChartData data;
    // Series switched off in the legend are not drawn (one flag per height / pitch series).
    std::vector<bool> heightVisible, pitchVisible;
    QString heightTitle, pitchTitle;
};

// A chart as the window draws it (results/roll_chart.h), as a picture of `size` pixels.
QImage RollChartPicture(const std::vector<TRollSeries>& lines, const std::vector<bool>& visible,
                        const std::vector<TRollSeries>& reference, const QString& title,
                        QSize size);

TReportDoc LayoutRollStatisticsReport(const TRollStatisticsReport& r, const QString& fontName);

}  // namespace qp
