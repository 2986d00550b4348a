/*
 * Loads a stored washboard scan through the main window and checks that the window agrees with the
 * command-line tool on the same file and home folder. The fixture's prompts hand the file name to
 * the load button. The window must switch to washboard mode and show exactly the WBE text that the
 * tool's measure reports. It must also scroll the image box to where the tool's base line lies.
 * Both read the same QUALIPROF.INI, so the unit setting written in prepareHome reaches both.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "../fake_camera.h"
#include "../washboard_scan.h"
#include "app/ui/main_window.h"
#include "core/inifile.h"
#include "core/numbers.h"
#include "core/sample_image.h"
#include "main_window_fixture.h"
#include "test_paths.h"
#include "test_support.h"

namespace qp {
namespace {

// Parses the tool's trimmed standard output as one JSON object; output that is not JSON gives an
// empty object, so the mode check below fails instead of reading garbage.
QJsonObject measureWithCli(const QString& home, const QString& file) {
    return QJsonDocument::fromJson(
               test::runQualiprofCli({"measure", "--home", home, file}).out.trimmed())
        .object();
}

class MainWindowWashboard : public testing::MainWindowFixture {
  protected:
    void prepareHome() override {
        // mil with one decimal, so the label shows more than the default.
        IniFile ini(home.filePath("QUALIPROF.INI"));
        ASSERT_TRUE(ini.writeText("QUALIPROF", "UNITS_mm", "2"));
    }
};

TEST_F(MainWindowWashboard, StoredScanShowsTheSameWBETextAsTheCommandLine) {
    const QString file = home.filePath("wb.QPI");
    // 5680 columns with 8 cosine periods; the scan carries the washboard marker, which is why
    // loading must check the washboard button.
    ASSERT_TRUE(SaveBmpAsPNG(testing::washboardScan(5680, 8), file));
    prompts.openNames = {file};
    QTest::mouseClick(w->Loadbtn, Qt::LeftButton);
    ASSERT_TRUE(w->Washboardbtn->isChecked());

    const QJsonObject cli = measureWithCli(home.path(), file);
    ASSERT_EQ(cli["mode"].toString(), "washboard");
    EXPECT_GT(cli["wbe_px"].toDouble(), 0);
    EXPECT_EQ(w->WBELabel->text(), cli["wbe_text"].toString());
    EXPECT_TRUE(w->WBELabel->text().endsWith(" mil"));

    // The view puts the base line at column 640 150 rows below its top (as far as it scrolls).
    const int row =
        int(roundEven((640 * cli["base_m"].toDouble() + cli["base_c"].toDouble()) / 10 - 150));
    QScrollBar* bar = w->ImageBox->verticalScrollBar();
    // The scroll bar cannot pass its range, so the expected value is clamped the same way.
    EXPECT_EQ(bar->value(), std::clamp(row, bar->minimum(), bar->maximum()));
}

}  // namespace
}  // namespace qp
