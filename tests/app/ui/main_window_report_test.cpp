/*
 * Drives the washboard page's PDF report button through the shared main window fixture. A
 * generated scan is loaded through the scripted open dialog, its value is added to the series with
 * "+", and the report is made with a scripted comment. The test expects the result pages to switch
 * to the PDF viewer and the file to be named from the comment under WBERep. A report that cannot
 * be written must clear the viewer and name the folder in a message.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "../fake_camera.h"
#include "../washboard_scan.h"
#include "app/ui/main_window.h"
#include "core/sample_image.h"
#include "main_window_fixture.h"
#include "reports/ui/report_viewer.h"
#include "test_support.h"

namespace qp {
namespace {

class MainWindowReport : public testing::MainWindowFixture {};

TEST_F(MainWindowReport, WashboardReportButtonShowsTheReportOnItsPage) {
    const QString file = home.filePath("wb.QPI");
    ASSERT_TRUE(SaveBmpAsPNG(testing::washboardScan(5680, 8), file));
    // The scripted open dialog answers the Load button with this file.
    prompts.openNames = {file};
    QTest::mouseClick(w->Loadbtn, Qt::LeftButton);
    ASSERT_TRUE(w->Washboardbtn->isChecked());

    QPushButton* report = w->statRows[size_t(ResultPage::Washboarding)].pdf;
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isEnabled());
    const TFrmMain::StatRow& row = w->statRows[size_t(ResultPage::Washboarding)];
    QTest::mouseClick(row.add, Qt::LeftButton);
    ASSERT_EQ(w->session().stats.WBEStatCount, 1);
    // The scripted comment answer becomes part of the report's file name, as checked below.
    prompts.commentAnswer = "Line 3";
    QTest::mouseClick(report, Qt::LeftButton);
    // The report released "+"; its page says so until "+" is pressed again.
    EXPECT_FALSE(row.add->isChecked());
    EXPECT_FALSE(row.note->isHidden());
    EXPECT_TRUE(row.note->text().contains("+"));

    EXPECT_EQ(prompts.comments.size(), 1);
    EXPECT_EQ(w->ResultPages->currentWidget(), w->PDF);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w->PDFViewer->pageCount() == 1; }, test::kOuterLimitMs));
    const QString shown = w->PDFViewer->file();
    EXPECT_TRUE(shown.startsWith(home.filePath("WBERep/QUALIPROF_WBE_Line 3__")))
        << shown.toStdString();
    // The viewer holds the report in memory: the file can be replaced at once.
    EXPECT_TRUE(QFile::remove(shown));

    // A report that cannot be written leaves the viewer cleared.
    QDir(home.filePath("WBERep")).removeRecursively();
    // A plain file named WBERep stands where the report folder must go, so the report cannot be
    // written there.
    test::writeAll(home.filePath("WBERep"), "in the way");
    w->ResultPages->setCurrentWidget(w->Washboarding);
    QTest::mouseClick(report, Qt::LeftButton);
    EXPECT_TRUE(w->PDFViewer->file().isEmpty());
    EXPECT_EQ(w->PDFViewer->pageCount(), 0);
    ASSERT_FALSE(prompts.messages.isEmpty());
    EXPECT_TRUE(prompts.messages.last().contains("WBERep"));
    // Pressing "+" again hides the note that the report raised.
    QTest::mouseClick(row.add, Qt::LeftButton);
    EXPECT_TRUE(row.note->isHidden());
}

}  // namespace
}  // namespace qp
