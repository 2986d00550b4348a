// Embossing mode in the session: a stored or captured image is shown unmeasured; a drag measures
// it and draws the profile and the height. Rendered embossing steps are measured back.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>

#include "app/session.h"
#include "core/profile.h"
#include "core/sample_image.h"
#include "device/bench_test_util.h"
#include "device/virtual_bench.h"

namespace qp {
namespace {

class SessionEmbossing : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        s.cf_inifile = home.filePath("QUALIPROF.INI");
        s.calStore.LoadCal(s.cf_inifile);  // the default calibration of a new instrument
        s.setPrompts(&prompts);
    }
    // Saves img as a stored embossing image and loads it as the Load command does.
    void load(QImage img) {
        WriteModeMarker(img, CR_EMBOSSING);
        ASSERT_TRUE(SaveBmpAsPNG(img, home.filePath("e.QPI")));
        ASSERT_EQ(s.loadSampleImage(home.filePath("e.QPI")), LoadResult::Loaded);
    }

    QTemporaryDir home;
    SilentPrompts prompts;
    MeasurementSession s;
};

TEST_F(SessionEmbossing, StoredImageIsShownInEmbossingModeUntilADragMeasuresIt) {
    s.CreasebtnClick();
    QImage img(1280, 830, QImage::Format_BGR888);
    img.fill(QColor(30, 30, 30));
    load(img);
    EXPECT_EQ(s.creasetype, CR_EMBOSSING);
    EXPECT_EQ(s.ActCR, &s.GCRMessNeg);
    EXPECT_EQ(s.AnalyseImg, s.dbmp);  // shown, nothing drawn
    EXPECT_TRUE(prompts.messages.isEmpty());

    QSignalSpy image(&s, &MeasurementSession::imageChanged);
    s.EmbossingDrag({100, 400}, {300, 380});
    EXPECT_EQ(image.count(), 1);
    EXPECT_EQ(s.CapActCR, &s.GCRMessNeg);
    EXPECT_FALSE(s.GCRMessNeg.cleared);
    EXPECT_EQ(s.GCRMessNeg.h, 20);
    EXPECT_EQ(s.GCRMessNeg.spunkt, 200);
    EXPECT_TRUE(s.GCRMessPos.cleared);  // the flute and roll record is not touched
    // The profile in teal along the drag, the height in red between the points.
    int teal = 0;
    const QImage along = s.AnalyseImg.copy(100, 370, 201, 40);
    for (int y = 0; y < along.height(); ++y)
        for (int x = 0; x < along.width(); ++x) {
            const QColor c = along.pixelColor(x, y);
            teal += c.green() > 100 && c.green() == c.blue() && c.red() < 40;
        }
    EXPECT_GT(teal, 200);
    int red = 0;
    const QImage label = s.AnalyseImg.copy(140, 390, 120, 30);
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x) {
            const QColor c = label.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 100;
        }
    EXPECT_GT(red, 30);
    EXPECT_EQ(s.dbmp.pixelColor(200, 390), QColor(30, 30, 30));  // the clean image stays clean
}

TEST_F(SessionEmbossing, ClickWithoutMovingShowsHalfAPixel) {
    s.EmbossingbtnClick();
    s.EmbossingDrag({640, 300}, {640, 300});
    EXPECT_EQ(s.CapActCR->h, 0);
    EXPECT_EQ(s.EmbossingLabelText(*s.CapActCR),
              s.unitFormat().StrUnitsMM(GetHeight(s.ImgCalibration, 0.5)).trimmed());
    EXPECT_TRUE(s.EmbossingLabelText(*s.CapActCR).endsWith(" mm"));
}

TEST_F(SessionEmbossing, CaptureShowsTheImageWithoutMeasuring) {
    s.EmbossingbtnClick();
    s.GCRMessNeg.cleared = true;
    s.dbmp.fill(QColor(10, 20, 30));
    s.ShowEmbossingImage();
    EXPECT_EQ(s.AnalyseImg, s.dbmp);
    EXPECT_TRUE(s.GCRMessNeg.cleared);
}

// A drag across a rendered step, each point clicked on the pixel row nearest the line's centre
// in its column, measures the step height. The height factor is the one the height calibration
// finds on this bench (rows per pixel of scale = 1 / the bench's depth factor). Errors: each
// click lies within half a row of the line's centre (together 1 row), the label adds half a row
// by design, and the rendered line's centre scatters by up to 0.2 row per column under the
// bench's noise: 2 rows in all.
TEST_F(SessionEmbossing, RenderedStepsAreMeasuredBackByADrag) {
    for (double heightMm : {0.1, 0.3, 0.8, 1.5, -0.5}) {
        SCOPED_TRACE(heightMm);
        const bench::BenchSetup setup =
            bench::testing::setupFor("embossing", {{"height", QString::number(heightMm)}});
        bench::FrameRenderer r;
        const bench::BenchCapture capture = bench::renderCapture(setup, r);
        s.ImgCalibration.ZFaktor = 1.0 / setup.camera.znFaktor;
        load(bench::captureImage(setup, capture));
        const std::vector<double> rows = bench::testing::centroidRows(s.ibmp);
        // Well clear of the step in the centre.
        const int left = 300, right = 980;
        ASSERT_GT(rows[left], 0);
        ASSERT_GT(rows[right], 0);
        const TPoint press{left, int(std::lround(rows[left]))};
        const TPoint release{right, int(std::lround(rows[right]))};
        s.EmbossingDrag(press, release);

        const double measuredMm =
            s.unitFormat().Valmm(GetHeight(s.ImgCalibration, s.CapActCR->h + 0.5));
        const double tolMm = 2.0 / setup.camera.rowsPerMm();
        EXPECT_NEAR(measuredMm, std::abs(heightMm), tolMm);
        EXPECT_TRUE(s.EmbossingLabelText(*s.CapActCR).endsWith(" mm"));
    }
}

}  // namespace
}  // namespace qp
