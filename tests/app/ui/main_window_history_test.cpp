// The main window keeps every shown result in the history with the sample, order and operator
// typed in its fields, and the History window shows them with their charts.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "../washboard_scan.h"
#include "app/session_history.h"
#include "history/history_store.h"
#include "history/ui/history_window.h"
#include "main_window_fixture.h"

namespace qp {
namespace {

class MainWindowHistoryTest : public testing::MainWindowFixture {
  protected:
    void prepareHome() override {
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(SaveBmpAsPNG(testing::washboardScan(5680, 8 + 2 * i),
                                     home.filePath(QString("wb%1.QPI").arg(i))));
    }
    QList<history::HistoryRecord> records() {
        history::HistoryStore s;
        if (s.open(history::historyDatabasePath(home.path()), true) !=
            history::HistoryStore::OpenStatus::Open)
            return {};
        return s.records({}, 0, -1, history::HistorySort::Time, false);
    }
};

TEST_F(MainWindowHistoryTest, EachShownResultIsRecordedWithTheTypedFields) {
    w->OperatorEdit->setText("Kim");
    // A barcode scanner types the code and Enter: the order field is next.
    w->SampleEdit->setFocus();
    QTest::keyClicks(w->SampleEdit, "SMP-0042");
    QTest::keyClick(w->SampleEdit, Qt::Key_Return);
    EXPECT_TRUE(w->OrderEdit->hasFocus());
    QTest::keyClicks(w->OrderEdit, "ORD-7");
    QTest::keyClick(w->OrderEdit, Qt::Key_Return);
    EXPECT_TRUE(w->SampleEdit->hasFocus());
    EXPECT_EQ(w->SampleEdit->selectedText(), "SMP-0042") << "the next scan replaces it";

    // Each load is one operator's command, recorded when it is done.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(w->session().loadSampleImage(home.filePath(QString("wb%1.QPI").arg(i))),
                  LoadResult::Loaded);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(test::spinUntil([&] { return records().size() == 3; }));
    w->historyRecorder()->waitForImages();
    const QList<history::HistoryRecord> r = records();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].sample, "SMP-0042");
    EXPECT_EQ(r[0].order, "ORD-7");
    EXPECT_EQ(r[0].operatorName, "Kim");
    EXPECT_EQ(r[0].mode, "washboard");
    EXPECT_TRUE(r[0].source.endsWith("wb0.QPI"));
    ASSERT_NE(r[0].valueOf("wbe"), nullptr);
    EXPECT_DOUBLE_EQ(r[2].valueOf("wbe")->pixels, w->session().WBEValue);

    // The History window on the File menu shows them, with the chart of the quantity.
    w->History1->trigger();
    history::HistoryWindow* h = w->FrmHistory;
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->isVisible());
    EXPECT_EQ(h->model->total(), 3);
    EXPECT_EQ(h->quantityBox->currentText(), "wbe");
    EXPECT_EQ(h->chart().n, 3);
    EXPECT_EQ(h->model->data(h->model->index(0, 2), Qt::DisplayRole).toString(), "SMP-0042");
    h->sampleEdit->setText("nothing like it");
    h->refresh();
    EXPECT_EQ(h->model->total(), 0);
    h->sampleEdit->clear();
    h->refresh();

    // A record's image opens in the main window without becoming a new record.
    h->table->setCurrentIndex(h->model->index(2, 0));  // the oldest, newest first
    QTest::mouseClick(h->imageButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->StatusPanels[kFilePanel]->text(),
              QDir::toNativeSeparators(
                  QDir(history::historyImageDir(home.path())).filePath(r[0].id + ".QPI")));
    EXPECT_EQ(records().size(), 3);

    // Exports of the records and the chart page.
    QString error;
    ASSERT_TRUE(h->exportCsv(home.filePath("h.csv"), &error)) << error.toStdString();
    EXPECT_TRUE(test::readAll(home.filePath("h.csv")).contains("SMP-0042"));
    ASSERT_TRUE(h->exportWorkbook(home.filePath("h.xlsx"), &error)) << error.toStdString();
    ASSERT_TRUE(h->exportChartPdf(home.filePath("h.pdf"), &error)) << error.toStdString();
    EXPECT_TRUE(test::readAll(home.filePath("h.pdf")).startsWith("%PDF"));
}

TEST_F(MainWindowHistoryTest, AResultThatCannotBeKeptIsSaidAndTheFileLeftAlone) {
    const QString db = history::historyDatabasePath(home.path());
    QDir().mkpath(QFileInfo(db).absolutePath());
    test::writeAll(db, QByteArray(4096, 'x'));
    ASSERT_EQ(w->session().loadSampleImage(home.filePath("wb0.QPI")), LoadResult::Loaded);
    ASSERT_TRUE(test::spinUntil([&] { return !prompts.messages.isEmpty(); }));
    EXPECT_TRUE(prompts.messages.last().contains("not kept in the measurement history"));
    EXPECT_EQ(test::readAll(db), QByteArray(4096, 'x'));
}

}  // namespace
}  // namespace qp
