// Exposure for the sample: shutter and gain from the calibration, the sample colour, the
// brightness slider and the mode; the material choices.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/session.h"
#include "core/inifile.h"
#include "fake_camera.h"

namespace qp {
namespace {

using testing::FakeCamera;

// The session owns the camera after setCamera. The raw pointer stays valid only while s lives. The
// calibration gives shutter index 9, gain 100 and one shutter reduction for each darker sample
// colour.
struct Exposed {
    MeasurementSession s;
    FakeCamera* camera = nullptr;
    Exposed() {
        auto cam = std::make_unique<FakeCamera>();
        camera = cam.get();
        s.setCamera(std::move(cam));
        TImgCalibration& cal = s.ImgCalibration;
        cal.Shutter = 9;
        cal.Gain = 100;
        cal.SHGRAY = 1;
        cal.SHDKGRAY = 3;
        cal.SHBLACK = 6;
    }
};

TEST(SessionExposure, ShutterAndGainForColourSliderAndMode) {
    const int none = MeasurementSession::kSampleNone, white = MeasurementSession::kSampleWhite,
              gray = MeasurementSession::kSampleGray, dark = MeasurementSession::kSampleDarkGray,
              black = MeasurementSession::kSampleBlack;
    struct Case {
        int calibactive;
        TCREASETYPE mode;
        int colour, slider;
        int shutter, gain;
    } cases[] = {
        {0, CR_WASHBOARD, white, 5, 9, 105}, {0, CR_WASHBOARD, gray, 5, 8, 105},
        {0, CR_WASHBOARD, dark, 0, 6, 100},  {0, CR_WASHBOARD, black, 80, 3, 180},
        {0, CR_WASHBOARD, none, 5, 9, 105},  {0, CR_ROLL, gray, 5, 6, 105},
        {0, CR_ROLLP, gray, 5, 8, 105},      {0, CR_FLUTE, white, 130, 9, 220},
        {1, CR_FLUTE, black, 40, 9, 100},    {1, CR_WASHBOARD, black, 40, 3, 140},
        {2, CR_CREASE, gray, 5, 9, 100},
    };
    for (const Case& c : cases) {
        Exposed e;
        e.s.calibactive = c.calibactive;
        e.s.creasetype = c.mode;
        e.s.SampleColour = c.colour;
        e.s.BRScrollbar = c.slider;
        e.s.BRScrollbarChange();
        EXPECT_EQ(e.camera->lastShutter, c.shutter) << c.mode << " " << c.colour;
        EXPECT_EQ(e.camera->lastGain, c.gain) << c.mode << " " << c.colour;
    }
    // Large reductions stop at the longest shutter index.
    Exposed e;
    // The black reduction of 20 exceeds the calibrated index 9, and the expected index is 0.
    e.s.ImgCalibration.SHBLACK = 20;
    e.s.creasetype = CR_ROLL;
    e.s.SampleColour = black;
    e.s.BRScrollbarChange();
    EXPECT_EQ(e.camera->lastShutter, 0);
}

// Each material replaces the slider's 33 with 5 and sets the sample colour. It also sets a filter
// value that depends on the mode, except brown corrugated, which always gives 10. The choice is
// stored under QUALIPROF/MATERIAL.
TEST(SessionExposure, MaterialsSetColourSlidersAndTheStoredKey) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    struct Case {
        int material;
        TCREASETYPE mode;
        int colour, filter;
    } cases[] = {
        {MeasurementSession::kMaterialCoatedLiner, CR_WASHBOARD, MeasurementSession::kSampleWhite,
         5},
        {MeasurementSession::kMaterialCoatedLiner, CR_CREASE, MeasurementSession::kSampleWhite, 1},
        {MeasurementSession::kMaterialUncoatedLiner, CR_WASHBOARD, MeasurementSession::kSampleGray,
         5},
        {MeasurementSession::kMaterialUncoatedLiner, CR_FLUTE, MeasurementSession::kSampleGray, 1},
        {MeasurementSession::kMaterialBrownCorrugated, CR_WASHBOARD,
         MeasurementSession::kSampleGray, 10},
        {MeasurementSession::kMaterialBrownCorrugated, CR_CREASE, MeasurementSession::kSampleGray,
         10},
    };
    for (const Case& c : cases) {
        Exposed e;
        // The INI lies in an existing folder, so storing the material succeeds in every case.
        e.s.cf_inifile = home.filePath("QUALIPROF.INI");
        e.s.creasetype = c.mode;
        e.s.BRScrollbar = 33;
        e.s.SelectMaterial(c.material);
        EXPECT_EQ(e.s.Material, c.material);
        EXPECT_EQ(e.s.SampleColour, c.colour);
        EXPECT_EQ(e.s.BRScrollbar, 5);
        EXPECT_EQ(e.s.FilterTB, c.filter);
        EXPECT_TRUE(e.s.view.progressVisible);
        EXPECT_EQ(e.camera->lastGain, 105);  // the exposure is applied
        EXPECT_EQ(IniFile(e.s.cf_inifile).readInteger("QUALIPROF", "MATERIAL", 0), c.material);
    }
}

TEST(SessionExposure, AMaterialThatCannotBeStoredIsReported) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    Exposed e;
    SilentPrompts prompts;
    e.s.setPrompts(&prompts);
    // The folder does not exist, so writing the key fails. The material is still taken, and
    // exactly one message mentioning "material" is shown.
    e.s.cf_inifile = home.filePath("missing-folder/QUALIPROF.INI");
    e.s.SelectMaterial(MeasurementSession::kMaterialBrownCorrugated);
    EXPECT_EQ(e.s.Material, MeasurementSession::kMaterialBrownCorrugated);
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].contains("material"));
}

}  // namespace
}  // namespace qp
