// The stitching and extraction measured on scans of the virtual bench, against the line it
// rendered.

#include <gtest/gtest.h>

#include <cmath>

#include "core/sample_image.h"
#include "core/scanline.h"
#include "device/bench_test_util.h"
#include "device/virtual_bench.h"

namespace qp {
namespace {

// Mean and largest absolute difference, in image rows, between an extracted line and the rendered
// truth.
struct Fit {
    double meanAbs = 0, worst = 0;
};

Fit compare(const LongLineArray& line, const std::vector<double>& truth, int from, int to) {
    Fit f;
    for (int x = from; x < to; ++x) {
        // Line values are in tenths of a row, so they are divided by 10 before comparing with the
        // truth in rows.
        const double e = std::abs(line[size_t(x)] / 10.0 - truth[size_t(x)]);
        f.meanAbs += e;
        f.worst = std::max(f.worst, e);
    }
    // Callers must pass to greater than from, or this divides by zero.
    f.meanAbs /= (to - from);
    return f;
}

TEST(ScanLineOnTheBench, StitchedWashboardScanFollowsTheRenderedLine) {
    bench::FrameRenderer r;
    // Runs once without jitter and once with jitter 3, using the same renderer.
    for (const char* jitter : {"0", "3"}) {
        SCOPED_TRACE(jitter);
        const bench::BenchSetup s = bench::testing::setupFor("washboard", {{"jitter", jitter}});
        const bench::BenchCapture c = bench::renderCapture(s, r);
        const std::vector<QImage> frames = bench::captureBuffers(s, c);
        ASSERT_EQ(frames.size(), 5u);

        LongLineArray a{}, sl{};
        std::int32_t L = 0;
        long double m = 0, cc = 0, kx = 0, ky = 0, kr = 0;
        ScanLineSettings st;
        st.NewWBE = true;
        ScanDisplay d;
        // AnalyzeScan stitches the five frames using the setup's seam offsets and fills the long
        // line a.
        AnalyzeScan(frames, a, sl, L, m, cc, kx, ky, kr, s.scan.offsets, st, d);
        EXPECT_EQ(L, bench::scanLength(s.scan));
        // The scan length can also be read back from the stitched display image, and it must match
        // L.
        EXPECT_EQ(ReadScanLength(d.ibmp), L);
        const std::vector<double> truth = bench::outputLineRows(s, c);
        ASSERT_GE(int(truth.size()), L);
        // Twenty columns at each end are left out, and the rest must average under 0.08 rows of
        // error, with none over 0.4.
        const Fit f = compare(a, truth, 20, L - 20);
        EXPECT_LT(f.meanAbs, 0.08);
        EXPECT_LT(f.worst, 0.4);
    }
}

}  // namespace
}  // namespace qp
