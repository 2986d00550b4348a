/*
 * Checks the statistics rows of the main window's result pages through the shared fixture, plus
 * the table widget those rows display in. The load helper writes generated washboard scans and
 * opens them through the scripted dialog. The wbe helper returns the washboarding page's row of
 * buttons and labels, so each test drives "+", delete, clear, save and report as an operator
 * would. The widgets are then compared with the session's statistics tables. The last test feeds
 * raw mouse events to the analysis image to follow the crease mark during a drag.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <QMouseEvent>

#include "../fake_camera.h"
#include "../washboard_scan.h"
#include "app/ui/image_view.h"
#include "app/ui/main_window.h"
#include "core/sample_image.h"
#include "main_window_fixture.h"
#include "results/ui/grid_table_widget.h"
#include "test_paths.h"
#include "test_support.h"

namespace qp {
namespace {

// Needs no main window: the widget is built alone with one column and eight rows and is filled
// from a GridTable whose cells are addressed as column, row, while the widget's items are row,
// column.
TEST(GridTableWidget, ShowsTextsMarksAndRowsOfItsTable) {
    GridTableWidget w(nullptr, "g", 1, 8);
    GridTable t(1, 8);
    t.setText(0, 0, "0.76");
    t.setMark(0, 0, Qt::red);
    t.setText(0, 1, "0.75");
    w.showTable(t);
    EXPECT_EQ(w.item(0, 0)->text(), "0.76");
    // A cell's mark is read back from the role after Qt::UserRole; an unmarked cell holds no valid
    // colour there.
    EXPECT_EQ(w.item(0, 0)->data(Qt::UserRole + 1).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(w.item(1, 0)->data(Qt::UserRole + 1).value<QColor>().isValid());

    // Growing to nine rows and clearing the mark with an invalid colour must both reach the widget
    // on the next showTable.
    t.setRowCount(9);
    t.setText(0, 8, "1.00");
    t.setMark(0, 0, QColor());
    QSignalSpy selected(&w, &GridTableWidget::rowSelected);
    w.showTable(t);
    // Selecting row 8 from code must not emit rowSelected, whereas setCurrentCell below, standing
    // in for the operator, emits it once with row 3.
    w.selectRowQuietly(8);
    EXPECT_EQ(w.rowCount(), 9);
    EXPECT_EQ(w.item(8, 0)->text(), "1.00");
    EXPECT_FALSE(w.item(0, 0)->data(Qt::UserRole + 1).value<QColor>().isValid());
    EXPECT_EQ(selected.count(), 0);  // the program's own selection is not the operator's
    w.setCurrentCell(3, 0);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 3);
}

class MainWindowStatistics : public testing::MainWindowFixture {
  protected:
    // Writes a washboard scan with the given number of periods to a file named after that number
    // and loads it through the Load button.
    void load(double periods) {
        const QString file = home.filePath(QStringLiteral("wb%1.QPI").arg(periods));
        ASSERT_TRUE(SaveBmpAsPNG(testing::washboardScan(5680, periods), file));
        prompts.openNames = {file};
        QTest::mouseClick(w->Loadbtn, Qt::LeftButton);
    }
    // A reference into statRows indexed by the ResultPage enum, so each call reads the buttons'
    // current state.
    const TFrmMain::StatRow& wbe() const { return w->statRows[size_t(ResultPage::Washboarding)]; }
};

TEST_F(MainWindowStatistics, WashboardButtonsBuildTheListAndTheStatisticsRow) {
    const TStatistics& st = w->session().stats;
    // Three scans with 6, 8 and 11 periods give three values, so row 2 of the list holds the last
    // one added and stays current.
    for (double periods : {6.0, 8.0, 11.0}) {
        load(periods);
        // Loading enters the washboard mode, which ends the series input; "+" adds the value.
        EXPECT_FALSE(wbe().add->isChecked());
        QTest::mouseClick(wbe().add, Qt::LeftButton);
        EXPECT_TRUE(wbe().add->isChecked());
    }
    EXPECT_EQ(wbe().count->text(), "3");
    EXPECT_EQ(w->WBEStatGrid->item(2, 0)->text(), st.WBEStatGrid.text(0, 2));
    EXPECT_EQ(w->WBEStatGrid->currentRow(), 2);
    EXPECT_EQ(w->WBEStatResGrid->item(1, 0)->text(), st.WBEStatResGrid.text(0, 1));
    EXPECT_FALSE(w->WBEStatResGrid->item(1, 0)->text().isEmpty());
    EXPECT_EQ(w->WBEStatResGrid->item(0, 0)->text(), "Mean");

    // The operator selects the first value and deletes it.
    const QString second = st.WBEStatGrid.text(0, 1);
    // Makes row 0 current so delete removes the first value; the former second value then moves up
    // to row 0.
    w->WBEStatGrid->setCurrentCell(0, 0);
    QTest::mouseClick(wbe().del, Qt::LeftButton);
    EXPECT_EQ(wbe().count->text(), "2");
    EXPECT_EQ(w->WBEStatGrid->item(0, 0)->text(), second);

    // Clear asks first: the values were neither reported nor exported.
    QTest::mouseClick(wbe().fresh, Qt::LeftButton);
    // Until answerYes is set, the scripted question answers No, so the first Clear is counted but
    // removes nothing.
    ASSERT_EQ(prompts.questions.size(), 1);
    EXPECT_EQ(wbe().count->text(), "2");  // No keeps them
    prompts.answerYes = true;
    QTest::mouseClick(wbe().fresh, Qt::LeftButton);
    EXPECT_EQ(prompts.questions.size(), 2);
    EXPECT_EQ(wbe().count->text(), "---");
    // No 0.00 that would read as a measurement.
    EXPECT_TRUE(w->WBEStatResGrid->item(1, 0)->text().isEmpty());
    EXPECT_FALSE(wbe().add->isChecked());
    EXPECT_TRUE(w->WBEStatGrid->item(0, 0)->text().isEmpty());
    EXPECT_FALSE(wbe().del->isEnabled());
}

TEST_F(MainWindowStatistics, SaveButtonsExportTheirPagesSeries) {
    for (double periods : {6.0, 8.0}) {
        load(periods);
        QTest::mouseClick(wbe().add, Qt::LeftButton);
    }
    const GridTable& list = w->session().stats.WBEStatGrid;
    // The scripted save dialog returns a name without extension; the export adds .txt and writes
    // one value per line with CRLF endings.
    prompts.saveNames = {home.filePath("list")};
    QTest::mouseClick(w->findChild<QPushButton*>("SaveWBEbtn"), Qt::LeftButton);
    // The save dialog must start in the page's report folder, WBERep.
    EXPECT_EQ(QDir(prompts.lastSave.startDir).dirName(), "WBERep");
    EXPECT_TRUE(test::readAll(home.filePath("list.txt"))
                    .startsWith((list.text(0, 0) + "\r\n" + list.text(0, 1) + "\r\n").toLatin1()));
    EXPECT_TRUE(prompts.messages.isEmpty()) << prompts.messages.join("; ").toStdString();

    // The single-face and crease pages have no values in this test, so their enabled save buttons
    // must still refuse to export.
    const struct {
        const char* button;
        const char* folder;
    } others[] = {{"SaveSingleFaced", "SingleFaceRep"}, {"SaveCreaseData", "CreaseRep"}};
    for (const auto& o : others) {
        auto* b = w->findChild<QPushButton*>(o.button);
        ASSERT_NE(b, nullptr) << o.button;
        EXPECT_TRUE(b->isEnabled()) << o.button;
        // An empty series: said so, no dialog, no file.
        prompts.messages.clear();
        // Resetting lastSave makes an empty startDir afterwards prove that no save dialog was
        // opened.
        prompts.lastSave = {};
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_TRUE(prompts.lastSave.startDir.isEmpty()) << o.folder;
        ASSERT_EQ(prompts.messages.size(), 1) << o.button;
        EXPECT_TRUE(prompts.messages[0].contains("nothing to export"));
    }
    // The roll series is written with the roll report, not exported.
    EXPECT_EQ(w->statRows[size_t(ResultPage::CorrugatedRoll)].save, nullptr);
}

TEST_F(MainWindowStatistics, RollTypeBoxReportButtonWritesTheRollReport) {
    // The "Report" beside the roll type was always disabled; it makes the roll report as the
    // page's PDF report button does.
    MeasurementSession& s = w->session();
    s.ReportsDirname = home.path();
    // A stored roll image from the source tree; the ASSERT prints the session's reason if no roll
    // was found in it.
    prompts.openNames = {sourcePath("/data/home/Images/roll.QPI")};
    QTest::mouseClick(w->Loadbtn, Qt::LeftButton);
    ASSERT_TRUE(s.roll.found) << s.roll.reason.toStdString();
    ASSERT_TRUE(w->CreateRollPDFReportbtn->isEnabled());
    QTest::mouseClick(w->CreateRollPDFReportbtn, Qt::LeftButton);
    // Exactly one PDF is expected under ROLLRep in the home folder, because ReportsDirname was
    // pointed there above.
    EXPECT_EQ(QDir(home.filePath("ROLLRep")).entryList({"*.pdf"}, QDir::Files).size(), 1);
}

TEST_F(MainWindowStatistics, FlutePageSwitchFollowsTheSeriesFlag) {
    const TFrmMain::StatRow& sf = w->statRows[size_t(ResultPage::SingleFace)];
    // In flute mode "+" starts the series input while delete stays disabled, the series being
    // empty; switching to washboard must turn both the flag and the button off.
    QTest::mouseClick(w->Flutebtn, Qt::LeftButton);
    QTest::mouseClick(sf.add, Qt::LeftButton);
    EXPECT_TRUE(w->session().stats.SFStatActive);
    EXPECT_TRUE(sf.add->isChecked());
    EXPECT_FALSE(sf.del->isEnabled());
    // Another page ends every series input.
    QTest::mouseClick(w->Washboardbtn, Qt::LeftButton);
    EXPECT_FALSE(w->session().stats.SFStatActive);
    EXPECT_FALSE(sf.add->isChecked());
}

// Sends synchronously, so the view has handled the event before the next expectation; the buttons
// argument lets a move report the left button as held.
void sendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST_F(MainWindowStatistics, DragInTheImageMovesTheMarkAndLeavingRemovesIt) {
    MeasurementSession& s = w->session();
    QTest::mouseClick(w->Creasebtn, Qt::LeftButton);
    s.dbmp.fill(QColor(90, 90, 90));
    s.showAnalysisImage();
    ImageView* view = w->AnalyseImg;
    const QImage clean = view->picture().copy();
    // The gray fill has a red channel of 90, so a red value of 165 can only come from the drawn
    // mark.
    const auto marked = [&](int x, int y) { return view->picture().pixelColor(x, y).red() == 165; };

    // A press at (100,100) and a move to (300,100) with the left button held draw a mark through
    // (200,100); the first status panel shows the cursor's x.
    sendMouse(view, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, {300, 100}, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(marked(200, 100));
    EXPECT_EQ(w->StatusPanels[0]->text(), "X:300");
    // At (300,200) the mark is redrawn through (200,150), the midpoint from the press point, and
    // the old pixel is clear again.
    sendMouse(view, QEvent::MouseMove, {300, 200}, Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(marked(200, 100));
    EXPECT_TRUE(marked(200, 150));
    // Out of the picture while dragging: the line goes; back in, it returns.
    sendMouse(view, QEvent::MouseMove, {-20, 200}, Qt::NoButton, Qt::LeftButton);
    // Leaving the picture must restore it to the copy taken before the drag, pixel for pixel.
    EXPECT_EQ(view->picture(), clean);
    sendMouse(view, QEvent::MouseMove, {300, 200}, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(marked(200, 150));
    // Space continues the line from the cursor.
    QTest::keyClick(view, Qt::Key_Space);
    // Space sets the session's start position to the cursor, here (300,200).
    EXPECT_EQ(s.marks.Startpos, (TPoint{300, 200}));
    sendMouse(view, QEvent::MouseButtonRelease, {300, 200}, Qt::LeftButton, Qt::NoButton);
    // The marks go; the drag from the press point measured its height and is drawn instead.
    EXPECT_FALSE(marked(200, 150));
    EXPECT_FALSE(marked(300, 180));
    EXPECT_EQ(s.CapActCR->h, 100);
    EXPECT_EQ(s.CapActCR->spunkt, 200);
    EXPECT_NE(view->picture(), clean);
}

}  // namespace
}  // namespace qp
