/*
 * Tests the virtual bench. A mode name and string parameters make a BenchSetup of sample, camera,
 * exposure defaults and scan, or an error naming the bad parameter, and FrameRenderer draws the
 * laser line of that setup in one frame, optionally reporting the true line row of each column.
 * Capture helpers build each mode's exposure series, cut the mode's capture buffer, stitch scans,
 * fuse exposures and describe the ground truth as JSON. Most tests render with a fixed seed and
 * compare the rows that centroidRows or edgeRows extract from the image against the reported
 * truth. Others check exposure, noise, orientation, scan offsets with jitter, validation, defaults
 * taken from a calibration and the trapezoid correction.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <cmath>

#include "core/image_ops.h"
#include "device/bench_test_util.h"
#include "device/virtual_bench.h"

namespace qp::bench {
namespace {

using testing::centroidRows;
using testing::edgeRows;
using testing::px;
using testing::setupFor;

// Columns per mm at 3600 ppi: about 141.73.
constexpr double kColsPerMm = 3600 / 25.4;
// Rows per mm also divide by the depth factor 0.6, about 236.22, so a 0.6 mm rise spans about
// 141.7 rows.
constexpr double kRowsPerMm = 3600 / 25.4 / 0.6;

// Renders one frame at the exposure of the setup's mode and brightness with a fixed default seed.
// A view whose firstColumnMm is 0 takes the setup's value, so the caller cannot ask for 0 mm
// explicitly when the setup differs.
QImage renderOne(const BenchSetup& s, FrameView v = {}, std::vector<double>* truth = nullptr,
                 quint64 seed = 7) {
    FrameRenderer r;
    v.firstColumnMm = v.firstColumnMm == 0 ? s.firstColumnMm : v.firstColumnMm;
    const Exposure e = modeExposure(s.mode, s.camera, s.sample.colour, s.brightness, s.calibration);
    return r.render(s.sample, s.camera, e, v, seed, truth);
}

// Error of measured minus true rows: signed mean, root mean square and largest magnitude.
struct Deviation {
    double mean = 0, rms = 0, worst = 0;
};

// Where the surface is level within a column, the extraction's centre row must sit on the
// rendered line, up to speckle and noise; on steep flanks the line spreads over many rows.
Deviation levelDeviation(const std::vector<double>& truth, const std::vector<double>& measured,
                         double steep = 0.2) {
    // Leaves out the first and last column, which have no neighbour on both sides for the slope
    // test.
    Deviation d;
    int n = 0;
    for (size_t c = 1; c + 1 < truth.size(); ++c) {
        // A column counts as level when its neighbours' true rows differ by at most `steep` rows,
        // 0.2 by default; 1e9 admits every column.
        if (std::abs(truth[c + 1] - truth[c - 1]) > steep) continue;
        const double e = measured[c] - truth[c];
        d.mean += e, d.rms += e * e, d.worst = std::max(d.worst, std::abs(e)), ++n;
    }
    d.mean /= n;
    d.rms = std::sqrt(d.rms / n);
    return d;
}

struct GeometryCase {
    const char* mode;
    QMap<QString, QString> values;
    double centreRowsFromBase;  // expected line row at column 640 minus the base row
};

TEST(BenchGeometry, LineRowsFollowHeightsAtTheDepthFactorOfTheDefaultCalibration) {
    // Expected offsets are heights times rows per mm, negative above the base: the 0.6 mm bead
    // sits about -141.7 rows and groove 3, 1.8 mm deep, about +425.2. The last case uses depth
    // factor 0.5, 283.46 rows per mm, so 0.5 mm again gives about -141.7 rows.
    const GeometryCase cases[] = {
        {"calib-flat", {}, 0},
        {"calib-bead", {}, -0.6 * kRowsPerMm},
        {"calib-groove", {{"groove", "3"}}, 1.8 * kRowsPerMm},
        {"calib-groove", {{"groove", "1"}}, 0.05 * kRowsPerMm},
        {"verify-step", {{"step", "4"}}, -0.4 * kRowsPerMm},
        {"verify-groove", {}, 0.53 * kRowsPerMm},
        {"embossing", {{"shape", "plateau"}, {"height", "0.3"}}, -0.3 * kRowsPerMm},
        {"calib-bead", {{"znfaktor", "0.5"}, {"height", "0.5"}}, -0.5 * 3600 / 25.4 / 0.5},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " +
                     QStringList(c.values.values()).join(",").toStdString());
        const BenchSetup s = setupFor(c.mode, c.values);
        std::vector<double> truth;
        const QImage img = renderOne(s, {}, &truth);
        ASSERT_EQ(img.size(), QSize(kFrameWidth, kFrameHeight));
        ASSERT_EQ(img.format(), QImage::Format_BGR888);
        // Column 640 is the frame centre, where each sample's feature lies in these setups.
        EXPECT_NEAR(truth[640] - s.sample.baseRow, c.centreRowsFromBase, 0.01);
        // The centroid of the rendered line must match the truth on level columns to within 0.02
        // rows on average and 0.7 rows at worst.
        const Deviation d = levelDeviation(truth, centroidRows(img));
        EXPECT_LT(std::abs(d.mean), 0.02);
        EXPECT_LT(d.rms, 0.2);
        EXPECT_LT(d.worst, 0.7);
    }
}

TEST(BenchGeometry, ColumnsFollowThePixelScale) {
    // A bead of 5.5 mm between its feet (flank 0.05 mm) placed 1 mm right of the centre: its
    // half-height crossings lie 5.45 * PPI / 25.4 columns apart, centred 1 mm * PPI / 25.4
    // right of column 640.
    for (const char* ppi : {"3600", "2400"}) {
        SCOPED_TRACE(ppi);
        const BenchSetup s = setupFor("calib-bead", {{"offset", "1"}, {"ppi", ppi}});
        // Columns per mm at this ppi; the rows per mm are this divided by 0.6.
        const double cols = QString(ppi).toDouble() / 25.4;
        const std::vector<double> rows = centroidRows(renderOne(s));
        // Row of half the 0.6 mm bead height: 0.3 mm times cols / 0.6 rows per mm above the base.
        const double half = s.sample.baseRow - 0.3 / 0.6 * cols;
        double left = -1, right = -1;
        for (int c = 1; c < kFrameWidth; ++c) {
            // The left foot crosses where rows fall below the half row (the line rises), the right
            // where they climb back. The crossing column is interpolated linearly between
            // neighbours.
            if (rows[c - 1] > half && rows[c] <= half)
                left = c - 1 + (rows[c - 1] - half) / (rows[c - 1] - rows[c]);
            if (rows[c - 1] <= half && rows[c] > half)
                right = c - 1 + (half - rows[c - 1]) / (rows[c] - rows[c - 1]);
        }
        EXPECT_NEAR(right - left, 5.45 * cols, 1.5);
        EXPECT_NEAR((left + right) / 2, 640 + 1 * cols, 1.0);
    }
}

TEST(BenchGeometry, SignsFollowTheAnalyses) {
    // The crease bead lies beyond the base line (larger rows), the flute crest and the roll top
    // are the smallest rows, the target bead lies above its base and a groove below.
    auto centreRow = [](const BenchSetup& s, double xMm) {
        // Rows grow downwards, so a higher surface gives a smaller row.
        return s.sample.baseRow - sampleHeight(s.sample, xMm) * s.camera.rowsPerMm();
    };
    const BenchSetup crease = setupFor("crease");
    const auto& cs = std::get<CreaseShape>(crease.sample.shape);
    // The crease centre lies more than 50 rows beyond a point 5 mm aside.
    EXPECT_GT(centreRow(crease, cs.centreMm), centreRow(crease, cs.centreMm + 5) + 50);

    const BenchSetup flute = setupFor("flute");
    const auto& fs = std::get<FluteShape>(flute.sample.shape);
    // Half a pitch from the crest the flute is lower by height minus material, 1.16 - 0.1 = 1.06
    // mm, about 250.4 rows at the default flute.
    EXPECT_NEAR(centreRow(flute, fs.crestMm + fs.pitchMm / 2) - centreRow(flute, fs.crestMm),
                (1.16 - 0.1) * kRowsPerMm, 0.01);

    // A tilted sample rises to the right: its line climbs by the height change.
    const BenchSetup tilted = setupFor("calib-flat", {{"tilt", "1"}});
    const std::vector<double> rows = FrameRenderer::lineRows(tilted.sample, tilted.camera, {});
    // A 1 degree tilt over 1279 columns (9.02 mm) raises the surface by 0.1575 mm, about 37.2 rows
    // up, hence the negative sign.
    EXPECT_NEAR(rows[1279] - rows[0], -std::tan(M_PI / 180) * 1279 / kColsPerMm * kRowsPerMm, 1e-6);
    // The tilt pivots about the centre column, which stays on the base row.
    EXPECT_NEAR(rows[640], tilted.sample.baseRow, 1e-6);

    const BenchSetup roll = setupFor("roll");
    const auto& rs = std::get<RollShape>(roll.sample.shape);
    EXPECT_NEAR(centreRow(roll, rs.topMm + rs.pitchMm / 2) - centreRow(roll, rs.topMm),
                1.2 * kRowsPerMm, 0.01);
    // The roll's top is placed at the centre column: topMm times columns per mm is 640.
    EXPECT_NEAR(rs.topMm * kColsPerMm, 640, 1e-9);
}

TEST(BenchGeometry, RollFaceIsBrightBelowItsEdge) {
    BenchSetup s = setupFor("rollp");
    // Without noise or speckle the edge extraction sees only the rendered edge, so the tighter
    // edge tolerances below can hold.
    s.camera.noise = 0;
    s.camera.speckle = 0;
    std::vector<double> truth;
    const QImage img = renderOne(s, {}, &truth);
    const Deviation d = levelDeviation(truth, edgeRows(img), 1e9);
    EXPECT_LT(std::abs(d.mean), 0.1);
    EXPECT_LT(d.rms, 0.4);
    for (int c : {100, 640, 1000}) {
        // 20 rows above the edge the face is dark (below 20), 20 rows below it bright (above 100).
        EXPECT_LT(px(img, c, int(truth[c]) - 20), 20);
        EXPECT_GT(px(img, c, int(truth[c]) + 20), 100);
    }
}

TEST(BenchGeometry, RollProfileIsMadeOfTangentCirclesAndFlanks) {
    RollShape r;
    RollGeometry g;
    // rollGeometry accepts a null reason pointer when it succeeds with the default shape.
    ASSERT_TRUE(rollGeometry(r, &g, nullptr));
    EXPECT_GT(g.tipTangentMm, 0);
    EXPECT_LT(g.tipTangentMm, g.valleyTangentMm);
    // The tip circle ends before the valley circle begins, and both lie within half a pitch,
    // leaving a straight flank between them.
    EXPECT_LT(g.valleyTangentMm, r.pitchMm / 2);
    Sample s;
    s.shape = r;
    // Continuous at the joints, the top at the full height, the valley at zero.
    for (double u : {g.tipTangentMm, g.valleyTangentMm})
        EXPECT_NEAR(sampleHeight(s, u - 1e-7), sampleHeight(s, u + 1e-7), 1e-5);
    EXPECT_NEAR(sampleHeight(s, 0), r.heightMm, 1e-12);
    EXPECT_NEAR(sampleHeight(s, r.pitchMm / 2), 0, 1e-12);
    EXPECT_NEAR(sampleHeight(s, r.pitchMm), r.heightMm, 1e-12);
    // The flank's slope matches the angle reported.
    const double u1 = g.tipTangentMm + 0.01, u2 = g.valleyTangentMm - 0.01;
    const double slope = (sampleHeight(s, u1) - sampleHeight(s, u2)) / (u2 - u1);
    EXPECT_NEAR(std::atan(slope) * 180 / M_PI, g.flankAngleDeg, 1e-6);

    r.tipRadiusMm = 2;
    QString why;
    // A 2 mm tip radius cannot fit; the geometry is refused with a reason, and a null output
    // pointer is accepted.
    EXPECT_FALSE(rollGeometry(r, nullptr, &why));
    EXPECT_FALSE(why.isEmpty());
}

// Integrated light of the line over a band of columns, background removed.
double lineSignal(const QImage& img) {
    // Samples every 10th column from 200 to 990 over all rows and keeps only brightness above 20,
    // well above the 9 of the background measured in BenchNoise.
    double sum = 0;
    for (int c = 200; c < 1000; c += 10)
        for (int y = 0; y < img.height(); ++y)
            sum += std::max(0, px(img, c, y) - 20);
    return sum;
}

TEST(BenchExposure, CalibrationBrightnessReadsItsReferenceAtTheDefaultCalibration) {
    // The brightness search of the calibration: mean of 640 x 40 pixels around the line row.
    const BenchSetup s = setupFor("calib-flat");
    const QImage img = renderOne(s);
    const int row = int(std::lround(s.sample.baseRow));
    long long sum = 0;
    for (int y = row - 20; y < row + 20; ++y)
        for (int x = 320; x < 960; ++x)
            sum += px(img, x, y);
    // sum / (640 * 40) is integer division, so the mean is truncated before the comparison with
    // 150 +/- 14.
    EXPECT_NEAR(double(sum / (640 * 40)), 150, 14);
}

TEST(BenchExposure, FollowsShutterGainAndColourAndClipsAt255) {
    BenchSetup s = setupFor("calib-flat");
    FrameRenderer r;
    // The colour set here stays in `s` for later shots; the fixed seed 3 leaves exposure and
    // colour as the only differences.
    auto shot = [&](int shutter, int gain, SampleColour colour) {
        s.sample.colour = colour;
        Exposure e;
        e.shutter = shutter;
        e.gain = gain;
        return r.render(s.sample, s.camera, e, {}, 3);
    };
    // Shorter exposures (higher index) give less light, more gain more.
    double last = 1e18;
    for (int shutter : {2, 4, 6, 8, 10}) {
        // Each later shutter index must give strictly less line light at the same gain.
        const double v = lineSignal(shot(shutter, 32, SampleColour::White));
        EXPECT_LT(v, last) << shutter;
        last = v;
    }
    EXPECT_GT(lineSignal(shot(8, 120, SampleColour::White)),
              lineSignal(shot(8, 32, SampleColour::White)));
    last = 1e18;
    for (SampleColour c :
         {SampleColour::White, SampleColour::Gray, SampleColour::DarkGray, SampleColour::Black}) {
        const double v = lineSignal(shot(2, 32, c));
        EXPECT_LT(v, last);
        last = v;
    }
    // The longest exposure saturates the line; nothing exceeds 255 (bytes) and the three
    // channels stay equal (gray).
    const QImage bright = shot(0, 220, SampleColour::White);
    const int row = int(std::lround(s.sample.baseRow));
    // Checks every 97th column: the line row is saturated at 255 exactly.
    for (int c = 0; c < kFrameWidth; c += 97) {
        EXPECT_EQ(px(bright, c, row), 255);
        // BGR888 has 3 bytes per pixel; 30 rows below the line all three channels must still be
        // equal.
        const uchar* p = bright.constScanLine(row + 30) + c * 3;
        EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
    }
}

TEST(BenchNoise, IsReproducibleForASeedAndHasTheModelledSpread) {
    const BenchSetup s = setupFor("calib-flat");
    const QImage a = renderOne(s, {}, nullptr, 11);
    // The same seed must give an identical frame, and another seed a different one.
    EXPECT_EQ(a, renderOne(s, {}, nullptr, 11));
    EXPECT_NE(a, renderOne(s, {}, nullptr, 12));
    // Background far from the line: black level plus room light, with the read noise.
    double sum = 0, sq = 0;
    int n = 0;
    // Rows 700 to 999 are far from the line; every third row and column is sampled.
    for (int y = 700; y < 1000; y += 3)
        for (int x = 0; x < kFrameWidth; x += 3) {
            const double v = px(a, x, y);
            sum += v, sq += v * v, ++n;
        }
    // Spread from the mean of squares less the squared mean.
    const double mean = sum / n, sd = std::sqrt(sq / n - mean * mean);
    EXPECT_NEAR(mean, 3 + 6, 0.3);
    EXPECT_NEAR(sd, 1.5, 0.3);
}

TEST(BenchOrientation, MirrorAndFlipTurnTheFrame) {
    // The 1 mm offset makes the frame asymmetric, so a mirror or flip is visible in the
    // comparison.
    const BenchSetup s = setupFor("calib-bead", {{"offset", "1"}});
    FrameRenderer r;
    Exposure e;
    const QImage upright = r.render(s.sample, s.camera, e, {}, 5);
    e.mirror = true;
    // Mirror turns left and right; adding flip also turns the frame upside down.
    EXPECT_EQ(r.render(s.sample, s.camera, e, {}, 5), upright.mirrored(true, false));
    e.flip = true;
    EXPECT_EQ(r.render(s.sample, s.camera, e, {}, 5), upright.mirrored(true, true));
    // A camera mounted mirrored delivers upright frames with its mirror setting on.
    CameraModel mounted = s.camera;
    mounted.mirror = true;
    e.flip = false;
    // The camera's own mirror and the mirror setting cancel, so the frame comes out upright.
    EXPECT_EQ(r.render(s.sample, mounted, e, {}, 5), upright);
}

TEST(BenchScan, FramesShowTheSampleMovedByTheOffsetsWithIntegerJitter) {
    BenchSetup s = setupFor("washboard", {{"offsets", "1100,1000,1100,1200,900"}, {"jitter", "4"}});
    // Length counts offsets 2 to 5 plus one frame width: 1000 + 1100 + 1200 + 900 + 1280 = 5480;
    // the first offset does not add to it.
    EXPECT_EQ(scanLength(s.scan), 1000 + 1100 + 1200 + 900 + 1280);
    FrameRenderer r;
    const Exposure e = modeExposure(s.mode, s.camera, s.sample.colour, s.brightness);
    const std::vector<RenderedFrame> frames = renderScan(r, s.sample, s.camera, e, s.scan, 21);
    ASSERT_EQ(frames.size(), 5u);
    bool moved = false;
    for (int i = 1; i < 5; ++i) {
        // Jitter is whole rows within the requested 4.
        EXPECT_LE(std::abs(frames[i].jitterRows), 4);
        moved |= frames[i].jitterRows != frames[0].jitterRows;
        const int ddx = s.scan.offsets[i];
        // Frame i starts offsets[i] columns, converted to mm, after frame i - 1.
        EXPECT_NEAR((frames[i].firstColumnMm - frames[i - 1].firstColumnMm) * kColsPerMm, ddx,
                    1e-9);
        // Column c of frame i shows what column c + ddx of frame i - 1 showed.
        const std::vector<double> prev = centroidRows(frames[i - 1].image);
        const std::vector<double> cur = centroidRows(frames[i].image);
        const double dj = frames[i].jitterRows - frames[i - 1].jitterRows;
        double sum = 0;
        int n = 0;
        // Stays 10 columns inside both frames so that column c + ddx exists in the previous frame.
        for (int c = 10; c + ddx < kFrameWidth - 10; ++c, ++n) {
            // True rows agree exactly up to the jitter difference; the extracted rows agree on
            // average to within 0.05 rows.
            EXPECT_NEAR(frames[i].rows[c] - frames[i - 1].rows[c + ddx], dj, 1e-9);
            sum += cur[c] - prev[c + ddx];
        }
        EXPECT_NEAR(sum / n, dj, 0.05);
    }
    EXPECT_TRUE(moved);
}

TEST(BenchCapture, ExposureSeriesFollowTheCaptureOfEachMode) {
    struct Case {
        const char* mode;
        QMap<QString, QString> values;
        std::vector<int> shutters;
        int gain;
        std::vector<double> weights;
    };
    // Each case lists the expected shutter of each frame in order and the gain shared by all
    // frames; weights are checked only where listed, and exactly.
    const Case cases[] = {
        {"washboard", {}, {4, 4, 4, 4, 4}, 37, {}},
        {"washboard", {{"colour", "black"}}, {0, 0, 0, 0, 0}, 37, {}},
        {"flute", {{"colour", "white"}}, {3, 2, 1}, 37, {}},
        {"flute", {{"colour", "white"}, {"flute-imgs", "5"}}, {3, 2, 1, 0, 0}, 37, {}},
        {"flute", {}, {0, 0, 0}, 37, {}},  // gray: one shutter step below 4 - 3, held at 0
        {"roll", {}, {3, 2, 1, 0}, 42, {15, 7.5, 4, 2}},
        {"roll", {{"colour", "white"}, {"brightness", "20"}}, {4, 3, 2, 1}, 72, {20, 15, 7.5, 4}},
        {"rollbs", {}, {8, 7, 6, 5, 4, 3, 2, 1, 0}, 42, {}},
        {"rollp", {}, {1}, 37, {}},
        {"embossing", {}, {4}, 37, {}},
        {"calib-groove", {{"brightness", "30"}}, {4}, 32, {}},
    };
    FrameRenderer r;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const BenchSetup s = setupFor(c.mode, c.values);
        const BenchCapture cap = renderCapture(s, r);
        ASSERT_EQ(cap.frames.size(), c.shutters.size());
        for (size_t i = 0; i < c.shutters.size(); ++i) {
            EXPECT_EQ(cap.frames[i].exposure.shutter, c.shutters[i]) << i;
            EXPECT_EQ(cap.frames[i].exposure.gain, c.gain) << i;
            if (!c.weights.empty()) {
                EXPECT_EQ(cap.frames[i].weight, c.weights[i]) << i;
            }
        }
    }
}

TEST(BenchCapture, BuffersKeepTheRowsOfTheMode) {
    QImage frame(kFrameWidth, kFrameHeight, QImage::Format_BGR888);
    // Every byte of row y is y % 251, so a buffer pixel tells which frame row it came from.
    for (int y = 0; y < kFrameHeight; ++y)
        std::memset(frame.scanLine(y), y % 251, kFrameWidth * 3);
    // 292 matches the row origin that BenchTruth reports for the default flute.
    const int corrTop = 292;
    const QImage flute = captureBuffer(frame, CR_FLUTE, corrTop, false);
    const QImage wash = captureBuffer(frame, CR_WASHBOARD, corrTop, false);
    const QImage calib = captureBuffer(frame, CR_BEAD, corrTop, true);
    for (const QImage* b : {&flute, &wash, &calib})
        EXPECT_EQ(b->size(), QSize(kFrameWidth, kCaptureHeight));
    // The flute buffer starts at corrTop: buffer row 0 is frame row 292, and buffer row 731 is
    // frame row 1023, the last; rows past the frame are zero.
    EXPECT_EQ(px(flute, 5, 0), corrTop % 251);
    EXPECT_EQ(px(flute, 5, 731), 1023 % 251);
    EXPECT_EQ(px(flute, 5, 732), 0);
    // The washboard buffer keeps frame rows 0 to 731 and zero after them.
    EXPECT_EQ(px(wash, 5, 731), 731 % 251);
    EXPECT_EQ(px(wash, 5, 732), 0);
    // With the last flag set the calibration buffer takes all 1024 frame rows, and the rows past
    // them are zero.
    EXPECT_EQ(px(calib, 5, 1023), 1023 % 251);
    EXPECT_EQ(px(calib, 5, 1024), 0);
}

TEST(BenchSetup, RejectsUnknownOrInconsistentParameters) {
    struct Case {
        const char* mode;
        QMap<QString, QString> values;
        const char* mentions;
    };
    // Each case must fail, and the error must name the offending parameter or condition; an
    // unknown option is echoed as written, e.g. "--hieght".
    const Case cases[] = {
        {"sandwich", {}, "unknown mode"},
        {"washboard", {{"hieght", "1"}}, "--hieght"},
        {"washboard", {{"depth", "abc"}}, "--depth"},
        {"washboard", {{"depth", "0.1,0.2"}, {"period", "8"}}, "--period"},
        {"washboard", {{"depth", "0.1,0.2"}, {"period", "8,3"}, {"phase", "0,0,0"}}, "--phase"},
        {"washboard", {{"ppi", "99"}}, "--ppi"},
        {"washboard", {{"offsets", "1100,1100"}}, "--offsets"},
        {"washboard", {{"offsets", "1100,1100,1100,1100,1100.5"}}, "--offsets"},
        {"flute", {{"flute", "B"}}, "DEFAULT"},
        {"flute", {{"flute", "custom"}, {"height", "2"}}, "custom"},
        {"flute", {{"height", "0.1"}, {"material", "0.2"}}, "--material"},
        {"crease", {{"bottom", "2"}}, "--bottom"},
        {"roll", {{"tip-radius", "2"}}, "radii"},
        {"calib-groove", {{"groove", "4"}}, "--groove"},
        {"embossing", {{"colour", "purple"}}, "--colour"},
    };
    for (const Case& c : cases) {
        BenchSetup s;
        QString error;
        EXPECT_FALSE(makeBenchSetup(c.mode, c.values, &s, &error)) << c.mentions;
        EXPECT_TRUE(error.contains(c.mentions)) << error.toStdString();
    }
}

TEST(BenchSetup, FlutePresetsComeFromTheBuiltInTables) {
    const struct {
        QMap<QString, QString> values;
        double height, pitch, material;
    } cases[] = {
        {{}, 1.16, 3.5, 0.1},
        {{{"flute", "F"}}, 0.75, 2.4, 0.07},
        {{{"flute", "B"}, {"table", "DIN55468_1"}}, 2.6, 6.0, 0.15},
        {{{"flute", "E"}, {"table", "DIN55468_1"}, {"pitch", "3.4"}}, 1.4, 3.4, 0.1},
        {{{"flute", "custom"}, {"height", "1"}, {"pitch", "3"}, {"material", "0.2"}}, 1, 3, 0.2},
    };
    // A pitch given with a preset replaces only the pitch, so flute E keeps the table's 1.4 height
    // and 0.1 material; no case may warn.
    for (const auto& c : cases) {
        const BenchSetup s = setupFor("flute", c.values);
        const auto& f = std::get<FluteShape>(s.sample.shape);
        EXPECT_DOUBLE_EQ(f.heightMm, c.height);
        EXPECT_DOUBLE_EQ(f.pitchMm, c.pitch);
        EXPECT_DOUBLE_EQ(f.materialMm, c.material);
        EXPECT_TRUE(s.warnings.isEmpty()) << s.warnings.join("; ").toStdString();
    }
}

TEST(BenchSetup, TakesItsDefaultsFromAnInstrumentsCalibration) {
    TImgCalibration cal;
    cal.PixelPerInch = 2400;
    cal.ZNFaktor = 0.55L;
    cal.top = 150;
    cal.Shutter = 6;
    cal.Gain = 40;
    cal.SHGRAY = 2;
    cal.SHDKGRAY = 5;
    cal.SHBLACK = 7;
    // The scan defaults come from five offsets and the trapezoid from 1415.
    const QMap<QString, QString> defaults =
        benchDefaults(cal, {1000, 1050, 1100, 1150, 1200}, 1415);
    BenchSetup s;
    QString error;
    ASSERT_TRUE(makeBenchSetup("washboard", {{"gain", "50"}}, &s, &error, defaults));
    EXPECT_EQ(s.camera.pixelPerInch, 2400);
    EXPECT_DOUBLE_EQ(s.camera.znFaktor, 0.55);
    EXPECT_EQ(s.camera.top, 150);
    // For top 150, corrTop comes out 250 and the base row 330.
    EXPECT_EQ(s.camera.corrTop(), 250);
    EXPECT_EQ(s.camera.shutter, 6);
    EXPECT_EQ(s.camera.gain, 50);  // given values win
    EXPECT_EQ(s.camera.shGray, 2);
    EXPECT_EQ(s.camera.shDkGray, 5);
    EXPECT_EQ(s.camera.shBlack, 7);
    EXPECT_EQ(s.camera.trapez, 1415);
    // As in BenchScan, the first offset does not add to the scan length.
    EXPECT_EQ(scanLength(s.scan), 1050 + 1100 + 1150 + 1200 + 1280);
    EXPECT_EQ(s.sample.baseRow, 150 + 180);
    // Exposure follows the instrument's shutter reductions.
    EXPECT_EQ(modeExposure(CR_WASHBOARD, s.camera, SampleColour::DarkGray, 5).shutter, 1);
}

TEST(BenchSetup, WarnsWhenTheSampleLeavesTheRowsTheModeMeasures) {
    // A 3 mm washboard depth leaves the measured rows, so the setup warns but is still built.
    EXPECT_FALSE(setupFor("washboard", {{"depth", "3"}}).warnings.isEmpty());
    EXPECT_FALSE(
        setupFor("flute",
                 {{"flute", "custom"}, {"height", "4"}, {"pitch", "7"}, {"material", "0.2"}})
            .warnings.isEmpty());
    EXPECT_FALSE(setupFor("roll", {{"pitch", "12"}, {"height", "1"}}).warnings.isEmpty());
    // At 1200 ppi a mm spans only about 78.7 rows instead of 236.2, so the same roll fits without
    // a warning.
    EXPECT_TRUE(
        setupFor("roll", {{"pitch", "12"}, {"height", "1"}, {"ppi", "1200"}}).warnings.isEmpty());
}

TEST(BenchTruth, DescribesTheOutputImage) {
    FrameRenderer r;
    {
        const BenchSetup s = setupFor("washboard", {{"depth", "0.2"}, {"period", "8"}});
        const BenchCapture c = renderCapture(s, r);
        const QJsonObject t = benchTruth(s, c);
        const QJsonArray rows = t["lineRows"].toArray();
        // The stitched output spans 5680 columns, the scan length of this setup.
        ASSERT_EQ(rows.size(), 5680);
        // Stitched rows follow the first frame: its line rows, shifted by nothing.
        for (int col : {0, 500, 1279})
            EXPECT_NEAR(rows[col].toDouble(), c.frames[0].rows[col], 0.006);
        // Further frames line up once their jitter is taken out.
        EXPECT_NEAR(rows[3300 + 100].toDouble(),
                    c.frames[3].rows[100] - c.frames[3].jitterRows + c.frames[0].jitterRows, 0.006);
        const QJsonObject wave = t["features"].toObject()["waves"].toArray()[0].toObject();
        // 5680 columns over an 8 mm period of about 1133.9 columns give about 5.01 periods.
        EXPECT_NEAR(wave["periodsOverScan"].toDouble(), 5680 / (8 * kColsPerMm), 0.01);
        EXPECT_EQ(t["frames"].toArray().size(), 5);
    }
    {
        const BenchSetup s = setupFor("flute");
        const QJsonObject t = benchTruth(s, renderCapture(s, r));
        const QJsonObject f = t["features"].toObject();
        EXPECT_NEAR(f["crest"].toObject()["column"].toDouble(), 640, 0.01);
        EXPECT_NEAR(f["rightValley"].toObject()["column"].toDouble() -
                        f["leftValley"].toObject()["column"].toDouble(),
                    3.5 * kColsPerMm, 0.02);
        // Rows count from the band's first camera row.
        EXPECT_NEAR(
            f["leftValley"].toObject()["row"].toDouble() - f["crest"].toObject()["row"].toDouble(),
            1.06 * kRowsPerMm, 0.02);
        // Flute rows count from corrTop 292, and the flute output is a single frame 1280 columns
        // wide.
        EXPECT_NEAR(t["image"].toObject()["rowOrigin"].toDouble(), 292, 0);
        EXPECT_EQ(t["lineRows"].toArray().size(), 1280);
    }
}

}  // namespace
}  // namespace qp::bench

namespace qp::bench {
namespace {

TEST(BenchRollView, TrapezoidCorrectionUndoesTheRenderedDistortion) {
    // Wider at the bottom (the instrument's case): every column the camera sees comes back
    // exactly; columns outside its view at the bottom corners are the correction's edge copies.
    for (const char* trapez : {"1420", "1300"}) {
        SCOPED_TRACE(trapez);
        const BenchSetup s = setupFor("rollp", {{"trapez", trapez}});
        FrameRenderer r;
        const Exposure e = modeExposure(s.mode, s.camera, s.sample.colour, s.brightness);
        // The rollp view turns the trapezoid on; rendering with and without it then differs only
        // by the distortion.
        FrameView v = benchView(s);
        ASSERT_TRUE(v.trapezoid);
        const QImage distorted = r.render(s.sample, s.camera, e, v, 9);
        v.trapezoid = false;
        const QImage straight = r.render(s.sample, s.camera, e, v, 9);
        const int corrTop = s.camera.corrTop();
        const QImage seen = captureBuffer(distorted, s.mode, corrTop, false);
        const QImage expected = captureBuffer(straight, s.mode, corrTop, false);
        EXPECT_NE(seen, expected);
        QImage corrected = seen.copy();
        // Corrects the distorted buffer into a copy, so `seen` stays the uncorrected input.
        TrapezLin(seen, corrected, 1280, s.camera.trapez);
        // Columns shifted per row: for trapez 1420, (1280 - 1420) / (kCaptureHeight - 1), negative
        // since the bottom is wider.
        const double factor = (1280.0 - s.camera.trapez) / (kCaptureHeight - 1);
        int differing = 0, compared = 0;
        for (int y = 0; y < kFrameHeight - corrTop; ++y)
            for (int x = 0; x < kFrameWidth - 2; ++x) {
                // Column of the distorted buffer that maps to x in row y; where it falls outside
                // 0.5 to 1276.5 the corrected pixel is an edge copy and is not compared.
                const double c = x + factor * y * (639 - x) / 1278;
                if (c < 0.5 || c > 1276.5) continue;
                differing += px(corrected, x, y) != px(expected, x, y);
                ++compared;
            }
        // At least 900000 pixels must be compared, and none of them may differ.
        EXPECT_GT(compared, 900000);
        EXPECT_EQ(differing, 0);
    }
}

TEST(BenchCaptureImage, CombinedImagesKeepTheRenderedProfile) {
    FrameRenderer r;
    for (const char* mode : {"flute", "embossing", "calib-groove", "crease"}) {
        SCOPED_TRACE(mode);
        const BenchSetup s = setupFor(mode);
        const BenchCapture c = renderCapture(s, r);
        const QImage img = captureImage(s, c);
        // A crease scan is stitched (its seams lie on the flat board, where the alignment on
        // whole rows is exact); the other captures fill the capture buffer.
        ASSERT_EQ(img.size(),
                  s.isScan() ? QSize(scanLength(s.scan), 830) : QSize(kFrameWidth, kCaptureHeight));
        const std::vector<double> truth = outputLineRows(s, c);
        const Deviation d = levelDeviation(truth, centroidRows(img));
        EXPECT_LT(std::abs(d.mean), 0.05);
        EXPECT_LT(d.rms, 0.25);
    }
    for (const char* mode : {"roll", "rollp", "rollbs"}) {
        SCOPED_TRACE(mode);
        const BenchSetup s = setupFor(mode);
        const BenchCapture c = renderCapture(s, r);
        const QImage img = captureImage(s, c);
        ASSERT_EQ(img.size(), QSize(kFrameWidth, kCaptureHeight));
        const std::vector<double> truth = outputLineRows(s, c);
        const std::vector<double> edges = edgeRows(img);
        // Away from the bottom corners the camera does not see, the corrected edge follows the
        // rendered profile. Fusing saturated exposures moves the half-brightness edge a little;
        // the band-wise combination squares the brightness, which moves it down a few rows.
        double sum = 0, sq = 0;
        int n = 0;
        // Leaves out 50 columns at each side, where the bottom corners lie outside the camera's
        // view.
        for (int x = 50; x < kFrameWidth - 50; ++x) {
            const double e = edges[x] - truth[x];
            sum += e, sq += e * e, ++n;
        }
        const double mean = sum / n, spread = std::sqrt(sq / n - mean * mean);
        // rollbs fuses nine exposures band by band, which moves its edge further, so it gets 3.5
        // rows against 1 for the other roll modes.
        EXPECT_LT(std::abs(mean), s.mode == CR_ROLLBS ? 3.5 : 1.0);
        EXPECT_LT(spread, 1.0);
    }
}

}  // namespace
}  // namespace qp::bench
