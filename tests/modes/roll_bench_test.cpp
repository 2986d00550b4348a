// Roll measurement of rendered corrugating rolls: the capture of each roll mode goes through the
// combination and trapezoid correction the camera code applies, then through GetRoll with the
// default calibration, and the height and pitch are compared with the geometry rendered.
//
// Known bias (roll_bias.h): heights read (1 + GLF)^3 high from the conditioning's stretch and
// low by what the spike removal and the smoothing take off the rounded valley and tip. Measured
// against that expectation the heights agree within 2.5 % (the circle fits recover part of the
// loss, most for small radii); the pitch is the distance of two valley centres and agrees within
// 1 %.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "core/language.h"
#include "core/language_texts.h"
#include "core/profile.h"
#include "device/bench_test_util.h"
#include "device/calibration_store.h"
#include "device/virtual_bench.h"
#include "modes/roll.h"
#include "roll_bias.h"

namespace qp {
namespace {

using bench::testing::defaultCalibration;
using bench::testing::setupFor;

struct RollMeasured {
    TRollResult res;
    TRilloxMess rec;
    double heightPx = 0, pitchPx = 0;  // calibrated, as the grid shows them
    double truthHeightPx = 0, truthPitchPx = 0;
    double expectedFactor = 1;
};

RollMeasured measureRoll(const bench::BenchSetup& s) {
    static const TImgCalibration cal = defaultCalibration();
    bench::FrameRenderer r;
    const bench::BenchCapture capture = bench::renderCapture(s, r);
    const QImage img = bench::captureImage(s, capture);
    const QJsonObject truth = bench::benchTruth(s, capture);
    RollMeasured m;
    ClearRilloxMess(m.rec);
    m.res = GetRoll(img, TRollRect{20, 10, img.width() - 21}, 0, rollGLF(s.mode), cal.TOOLCAL, 1.0,
                    m.rec);
    m.heightPx = double(GetDepth(cal, true, m.rec.h));
    m.pitchPx = GetWidth(cal, m.rec.w);
    const QJsonObject f = truth["features"].toObject();
    m.truthHeightPx = f["heightPx"].toDouble();
    m.truthPitchPx = f["pitchPx"].toDouble();
    const QJsonObject cam = truth["camera"].toObject();
    m.expectedFactor = testing::expectedRollHeightFactor(
        rollGLF(s.mode), f["heightMm"].toDouble(), f["tipRadiusMm"].toDouble(),
        f["valleyRadiusMm"].toDouble(), cam["rowsPerMm"].toDouble(),
        cam["columnsPerMm"].toDouble());
    return m;
}

TEST(RollBench, HeightAndPitchOfRenderedRolls) {
    struct Case {
        const char* mode;
        QMap<QString, QString> values;
    } cases[] = {
        {"roll", {}},
        {"rollp", {}},
        {"rollbs", {}},
        {"roll",
         {{"height", "0.6"}, {"pitch", "2.5"}, {"tip-radius", "0.3"}, {"valley-radius", "0.35"}}},
        {"roll",
         {{"height", "2.5"}, {"pitch", "6"}, {"tip-radius", "1"}, {"valley-radius", "1.2"}}},
        {"rollbs", {{"tilt", "1.5"}, {"colour", "darkgray"}}},
        {"rollp", {{"offset", "0.4"}}},
    };
    for (const Case& c : cases) {
        const bench::BenchSetup s = setupFor(c.mode, c.values);
        const RollMeasured m = measureRoll(s);
        const std::string what = std::string(c.mode) + " " +
                                 QStringList(c.values.keys()).join(",").toStdString() + " " +
                                 QStringList(c.values.values()).join(",").toStdString();
        ASSERT_TRUE(m.res.found) << what << ": " << m.res.reason.toStdString();
        EXPECT_NEAR(m.heightPx / (m.truthHeightPx * m.expectedFactor), 1.0, 0.025)
            << what << " height " << m.heightPx << " truth " << m.truthHeightPx;
        EXPECT_NEAR(m.pitchPx / m.truthPitchPx, 1.0, 0.01)
            << what << " pitch " << m.pitchPx << " truth " << m.truthPitchPx;
    }
}

// A roll placed anywhere: the flute top nearest the centre is measured within the method's bias
// (as above), or the result is nothing found with its reason. With the centre column on a
// valley's side the top's extent was one column and the height read 0.3 to 1.0 mm for 1.2.
TEST(RollBench, RollsPlacedAnywhereMeasureRightOrFindNothing) {
    const QString offCentre = LanguageText(txt::RollTopOffCentre);
    for (const char* mode : {"roll", "rollp"})
        for (double offset = -3.0; offset <= 3.001; offset += 0.25) {
            const QString o = QString::number(offset, 'f', 2);
            const RollMeasured m = measureRoll(setupFor(mode, {{"offset", o}}));
            const std::string what = std::string(mode) + " offset " + o.toStdString();
            // The pitch is 3.5 mm: from 1.25 mm on either side the centre lies on a flank.
            const double fromTop = std::abs(std::remainder(offset, 3.5));
            if (fromTop <= 1.2) {
                EXPECT_TRUE(m.res.found) << what;
            }
            if (fromTop >= 1.3) {
                EXPECT_FALSE(m.res.found) << what;
            }
            if (!m.res.found) {
                EXPECT_EQ(m.res.reason, offCentre) << what;
                continue;
            }
            EXPECT_NEAR(m.heightPx / (m.truthHeightPx * m.expectedFactor), 1.0, 0.025) << what;
            EXPECT_NEAR(m.pitchPx / m.truthPitchPx, 1.0, 0.01) << what;
        }
}

TEST(RollBench, EmptyViewFindsNothingAndStaysBelowTheEdgeStrength) {
    for (const char* mode : {"roll", "rollp", "rollbs"}) {
        const bench::BenchSetup s = setupFor(mode, {{"empty", "1"}});
        const RollMeasured m = measureRoll(s);
        EXPECT_FALSE(m.res.found) << mode;
        EXPECT_TRUE(m.rec.cleared) << mode;
    }
}

TEST(RollBench, TheEdgeStrengthThresholdChangesNoColumnOfARenderedRoll) {
    for (const char* mode : {"roll", "rollp", "rollbs"})
        for (const char* colour : {"gray", "darkgray"}) {
            const bench::BenchSetup s = setupFor(mode, {{"colour", colour},
                                                        {"height", "2"},
                                                        {"pitch", "4"},
                                                        {"tip-radius", "0.3"},
                                                        {"valley-radius", "0.3"}});
            bench::FrameRenderer r;
            const QImage img = bench::captureImage(s, bench::renderCapture(s, r));
            FeatureLine with{}, without{};
            ASSERT_TRUE(RollEdgeSearch(img, 10, 0, with));
            ASSERT_TRUE(RollEdgeSearch(img, 10, 0, without, 1));
            EXPECT_EQ(with, without) << mode << " " << colour;
        }
}

}  // namespace
}  // namespace qp
