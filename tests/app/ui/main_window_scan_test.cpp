// The main window's scan: a stored washboard scan opened shows its extracted profile; the
// exposure controls for the sample.

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <numbers>

#include "../fake_camera.h"
#include "app/ui/image_view.h"
#include "app/ui/main_window.h"
#include "core/image_fixtures.h"
#include "core/inifile.h"
#include "core/sample_image.h"
#include "main_window_fixture.h"
#include "test_support.h"

namespace qp {
namespace {

class MainWindowScan : public testing::MainWindowFixture {};

TEST_F(MainWindowScan, StoredWashboardScanShowsItsProfile) {
    QTest::mouseClick(w->Flutebtn, Qt::LeftButton);  // the load must switch the mode back

    // A scan of 4000 columns with a slow wave of 5 pixels around row 420.
    QImage img = testing::lineImage(
        4000, 830, [](int x) { return 420 + 5 * std::sin(2 * std::numbers::pi * x / 1000); });
    WriteModeMarker(img, CR_WASHBOARD);
    WriteScanLength(img, 4000);
    const QString file = home.filePath("washboard.QPI");
    ASSERT_TRUE(SaveBmpAsPNG(img, file));
    prompts.openNames = {file};
    QTest::mouseClick(w->Loadbtn, Qt::LeftButton);

    EXPECT_TRUE(w->Washboardbtn->isChecked());
    EXPECT_EQ(w->session().scan.L, 4000);
    const QImage& shown = w->AnalyseImg->picture();
    ASSERT_EQ(shown.size(), QSize(1280, 830));
    // The profile is drawn in teal along the line: column 320 of the view is scan column
    // 1000, where the wave is back at row 420; column 80 is scan column 250, its crest.
    for (auto [col, row] : {std::pair{320, 420}, std::pair{80, 425}}) {
        bool teal = false;
        for (int y = row - 2; y <= row + 2; ++y) {
            const QColor c = shown.pixelColor(col, y);
            teal |= c.blue() > 100 && c.blue() == c.green() && c.red() < 60;
        }
        EXPECT_TRUE(teal) << col;
    }
    EXPECT_FALSE(w->WBELabel->text().isEmpty());
}

TEST_F(MainWindowScan, SwatchesSlidersAndMaterials) {
    TImgCalibration& cal = w->session().ImgCalibration;
    cal.Shutter = 10;
    cal.Gain = 60;
    cal.SHDKGRAY = 4;

    // The dark gray swatch chooses dark gray and applies it.
    auto* swatch = w->findChild<QToolButton*>("SwatchDkGray");
    ASSERT_NE(swatch, nullptr);
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_TRUE(w->RDBDkGray->isChecked());
    EXPECT_EQ(w->session().SampleColour, MeasurementSession::kSampleDarkGray);
    EXPECT_EQ(camera->lastShutter, 6);

    w->BRScrollbar->setValue(30);
    EXPECT_EQ(w->BRLabel->text(), "30");
    EXPECT_EQ(camera->lastGain, 90);
    const int shutterBefore = camera->lastShutter;
    w->FilterTB->setValue(8);  // only the label follows; read at the next extraction
    EXPECT_EQ(w->FilterLabel->text(), "8");
    EXPECT_EQ(w->session().FilterTB, 8);
    EXPECT_EQ(camera->lastShutter, shutterBefore);

    QTest::mouseClick(w->Corrugated, Qt::LeftButton, {}, QPoint(6, w->Corrugated->height() / 2));
    EXPECT_TRUE(w->RDBGray->isChecked());
    EXPECT_EQ(w->BRScrollbar->value(), 5);
    EXPECT_EQ(w->BRLabel->text(), "5");
    EXPECT_EQ(w->FilterTB->value(), 10);
    EXPECT_EQ(w->FilterLabel->text(), "10");
    EXPECT_EQ(IniFile(w->session().cf_inifile).readInteger("QUALIPROF", "MATERIAL", -1), 2);
    // On the indicator: a radio button takes clicks on its indicator and text only.
    QTest::mouseClick(w->CorrCoated, Qt::LeftButton, {}, QPoint(6, w->CorrCoated->height() / 2));
    EXPECT_TRUE(w->RDBWhite->isChecked());
    EXPECT_EQ(w->FilterTB->value(), 5);  // washboard mode
}

}  // namespace
}  // namespace qp
