// The scan as the session runs it: a capture stitches the camera's five frames, a stored scan is
// extracted on load, with the settings of the main window and the configuration in force.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <numbers>

#include "app/session.h"
#include "core/image_fixtures.h"
#include "core/inifile.h"
#include "core/sample_image.h"
#include "fake_camera.h"

namespace qp {
namespace {

using namespace qp::testing;

// A stored washboard scan: waves of 3 pixels over 5680 columns around row 400.
QImage storedWashboard(int L = 5680) {
    QImage img = lineImage(
        L, 830, [](int x) { return 400 + 3 * std::sin(2 * std::numbers::pi * x / 400.0); });
    WriteModeMarker(img, CR_WASHBOARD);
    WriteScanLength(img, L);
    return img;
}

bool tealAt(const QImage& img, int x, int row) {
    for (int y = row - 2; y <= row + 2; ++y) {
        const QColor c = img.pixelColor(x, y);
        if (c.blue() > 100 && c.blue() == c.green() && c.red() < 60) return true;
    }
    return false;
}

class SessionScan : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        s.cf_inifile = home.filePath("QUALIPROF.INI");
        s.ImgCalibration.PixelPerInch = 3600;
        s.ImgCalibration.ZNFaktor = 0.6L;
        auto cam = std::make_unique<FakeCamera>();
        camera = cam.get();
        s.setCamera(std::move(cam));
        s.setPrompts(&prompts);
    }
    QTemporaryDir home;
    MeasurementSession s;
    FakeCamera* camera = nullptr;
    SilentPrompts prompts;
};

TEST_F(SessionScan, StoredWashboardScanIsExtractedOnLoad) {
    for (bool rotate : {false, true}) {
        SCOPED_TRACE(rotate);
        s.ImgRotate = rotate;
        const QString file = home.filePath("wb.QPI");
        ASSERT_TRUE(SaveBmpAsPNG(storedWashboard(), file));
        ASSERT_EQ(s.loadSampleImage(file), LoadResult::Loaded);
        EXPECT_EQ(s.creasetype, CR_WASHBOARD);
        EXPECT_EQ(s.scan.L, 5680);
        EXPECT_NEAR(double(s.scan.c), 4000, 2);
        EXPECT_NEAR(double(s.scan.m), 0, 1e-3);
        for (int x : {100, 1000, 2850, 5500})
            EXPECT_NEAR(s.LongLine[x], 4000 + 30 * std::sin(2 * std::numbers::pi * x / 400.0), 3)
                << x;
        EXPECT_EQ(s.LongLine[5680], 0);
        EXPECT_NEAR(double(s.sina), 0, 1e-4);
        EXPECT_NEAR(double(s.cosa), 1, 1e-6);
        // The analysis image is the stretched scan with the profile drawn in.
        ASSERT_EQ(s.dbmp.size(), QSize(1280, 830));
        EXPECT_TRUE(tealAt(s.AnalyseImg, 640, 400));
        EXPECT_GT(s.WBEValue, 0);
        EXPECT_EQ(s.view.progress, 100);
    }
}

TEST_F(SessionScan, CaptureStitchesTheFramesOfTheCamera) {
    const int shift[5] = {0, 4, -6, 2, 9};
    for (int i = 0; i < 5; ++i) {
        QImage f = lineImage(1280, 1300, [&](int) { return 380 + shift[i]; });
        camera->scan.push_back(f);
    }
    camera->cap = camera->scan[0];
    s.WashboardbtnClick();
    s.Capture();
    EXPECT_EQ(s.scan.L, 5680);
    ASSERT_EQ(s.ibmp.size(), QSize(5680, 830));
    EXPECT_EQ(ReadScanLength(s.ibmp), 5680);
    for (int x = 0; x < 5680; x += 7)
        ASSERT_EQ(s.LongLine[x], 3800) << x;
    EXPECT_TRUE(tealAt(s.AnalyseImg, 640, 380));
    EXPECT_FALSE(s.MaxPrev);

    // The stitched scan saved and loaded again gives the same profile.
    const LongLineArray captured = s.LongLine;
    const QString file = home.filePath("again.QPI");
    ASSERT_TRUE(s.saveSampleImage(file));
    s.MaxPrev = true;
    ASSERT_EQ(s.loadSampleImage(file), LoadResult::Loaded);
    EXPECT_EQ(s.LongLine, captured);
    EXPECT_FALSE(s.MaxPrev);  // the loaded result is shown, not the live view of its mode
}

TEST_F(SessionScan, ConfigurationGivesTiltOffsetsAndFilterGain) {
    IniFile ini(s.cf_inifile);
    ASSERT_TRUE(ini.writeInteger("QUALIPROFCAL", "ANGLE", 150));
    ASSERT_TRUE(ini.writeInteger("QUALIPROFSCAN", "OFFSETX5", 1000));
    for (int i = 0; i < 5; ++i)
        camera->scan.push_back(lineImage(1280, 1024, [](int) { return 400; }));
    camera->cap = camera->scan[0];
    s.WashboardbtnClick();
    s.Capture();
    EXPECT_DOUBLE_EQ(s.ImgCalibration.angle, 1.5);  // each stitching re-reads "ANGLE"
    EXPECT_EQ(s.scan.L, 5580);
    EXPECT_EQ(s.ScanOffsets()[4], 1000);

    // With the washboard filter on, "WBFilerM" scales the deviations; a flat line stays flat.
    s.WBEFilter = 3;
    ASSERT_TRUE(ini.writeText("QUALIPROFCAL", "WBFilerM", "1,2"));
    s.Capture();
    EXPECT_EQ(s.LongLine[2000], 4000);
}

}  // namespace
}  // namespace qp
