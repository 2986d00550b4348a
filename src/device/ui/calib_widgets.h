#pragma once
// Small pieces the calibration and verification windows share: the status shape, a picture
// label, the chart of measured against reference values and the report viewer.

#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QList>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointF>
#include <QScatterSeries>
#include <QTableWidget>
#include <QValueAxis>

#include "device/calibration_procedure.h"
#include "reports/ui/report_viewer.h"

namespace qp {

// A status shape: white (not done), green (within tolerance), red (outside).
class ShapeLamp : public QWidget {
    Q_OBJECT
  public:
    explicit ShapeLamp(QWidget* parent = nullptr);
    void setState(TShapeState s);
    TShapeState state() const { return state_; }
    QSize sizeHint() const override { return {26, 26}; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    TShapeState state_ = TShapeState::White;
};

// A fixed-size picture.
class PictureLabel : public QLabel {
    Q_OBJECT
  public:
    PictureLabel(int w, int h, QWidget* parent = nullptr);
    void setImage(const QImage& img);
};

// A chart of two series against one value axis; the axes fit the points (their nominal ranges
// when empty), so no point lies outside.
class CheckChart : public QChartView {
    Q_OBJECT
  public:
    struct Range {
        double min, max, step;
    };
    // A measured value against its reference (line) and its difference from the reference
    // (marks), both against the reference on one x axis.
    CheckChart(const QString& first, const QColor& firstColour, const QString& second,
               const QColor& secondColour, Range x, Range y, QWidget* parent = nullptr);
    void setPoints(const QList<QPointF>& first, const QList<QPointF>& second);
    QLineSeries* firstSeries() const { return first_; }
    QScatterSeries* secondSeries() const { return second_; }

  private:
    QLineSeries* first_;
    QScatterSeries* second_;
    QValueAxis* x_;
    QValueAxis* y_;
    Range xr_, yr_;
};

// Shows the texts of a check grid (read only but for the rows the user may type in).
void fillTable(QTableWidget* t, int cols, int rows, const std::function<QString(int, int)>& cell);

// A framed, right-aligned label that shows a result.
QLabel* valueLabel(QWidget* parent, int minWidth = 70);
// A label's or an edit's text as the engine holds it; an edit the user is typing in keeps its
// text, and an unchanged text is not set again (no needless repaint).
void showText(QLabel* l, const QString& t);
void showEdit(QLineEdit* e, const QString& t);
// A check grid without headers, as high as its rows (no scrolling); read only unless
// `editable`.
QTableWidget* gridWidget(int cols, int rows, QWidget* parent, bool editable = false);

// Whether the windows take their compact layout (smaller pictures and chart): a screen whose
// free area is narrower than 1700 or lower than 900 pixels, such as 1366 x 768, or 1600 wide,
// where the simulated instrument's panel takes 320 pixels beside the calibration window.
// On a compact screen every layout of the window is drawn closer together, so the tallest
// window keeps its buttons on a 768-line screen.
void tightenLayouts(QWidget* window);
bool compactScreen(const QWidget* w);
// The least height of a chart for the screen of w: 300 pixels, 220 on a screen lower than 900.
int chartHeight(const QWidget* w);
// A picture's size in the layout for the screen of w: 3/4 of `full` on a compact screen.
QSize pictureSize(const QWidget* w, QSize full);

}  // namespace qp
