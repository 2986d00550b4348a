/*
 * Computes the height z(x) and the line brightness of each sample kind for the virtual bench.
 * sampleHeights builds one HeightVisitor per call, which for a roll also solves the flank geometry
 * through rollGeometry. It then dispatches each position to the operator for the shape the variant
 * holds and adds the tilt about pivotMm. Profiles are built from smoothRamp, a Gaussian-blurred
 * max(u, 0), so trapezoids and steps keep their straight parts and only round their corners.
 * Washboard texture comes from a seeded, interpolated lattice of normal values, so the same seed
 * and x give the same height. sampleBrightness turns heights from sampleHeights into per-position
 * brightness factors.
 */
#include "device/bench_sample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qp::bench {

namespace {

constexpr double kPi = std::numbers::pi;

// Standard normal distribution function via erfc; it works with normalPdf in the blurred ramp.
double normalCdf(double t) {
    return 0.5 * std::erfc(-t / std::numbers::sqrt2);
}
double normalPdf(double t) {
    return std::exp(-0.5 * t * t) / std::sqrt(2 * kPi);
}

// max(u, 0) blurred by a Gaussian of width sigma: rounds the corners of piecewise-linear shapes
// the way a board bends, without changing their straight parts.
double smoothRamp(double u, double sigma) {
    // A zero or negative width gives the exact ramp, which also avoids the division by sigma
    // below.
    if (sigma <= 0) return std::max(u, 0.0);
    const double t = u / sigma;
    // Beyond eight widths the Gaussian terms are negligible, so the exact ramp is returned: u
    // above, 0 below.
    if (t > 8) return u;
    if (t < -8) return 0;
    // Closed form of the ramp convolved with a Gaussian; at u = 0 it gives sigma * 0.399, the lift
    // of the rounded corner.
    return u * normalCdf(t) + sigma * normalPdf(t);
}

// A trapezoid of height 1: 1 within |u| <= inner, 0 beyond |u| >= outer, straight between.
double trapezoid(double u, double inner, double outer, double sigma) {
    // Four ramps with slopes +1, -1, -1, +1 rise over [-outer, -inner] and fall over [inner,
    // outer], and dividing by outer - inner scales the top to 1. Example with sigma 0, inner 0.2
    // and outer 1.4: at u = 0 the result is (1.4 - 0.2) / 1.2 = 1, and at u = 0.8 it is (2.2 - 1.0
    // - 0.6) / 1.2 = 0.5. The width at half height is therefore 1.6. The division needs outer >
    // inner.
    return (smoothRamp(u + outer, sigma) - smoothRamp(u + inner, sigma) -
            smoothRamp(u - inner, sigma) + smoothRamp(u - outer, sigma)) /
           (outer - inner);
}

quint64 splitmix64(quint64 x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// A reproducible standard normal value for a lattice point.
double latticeNormal(quint64 seed, long long k) {
    // Mixes the seed and the lattice index into one hash; hashing that again gives an independent
    // second uniform.
    const quint64 h1 = splitmix64(seed * 0x632BE59BD9B4E019ULL + quint64(k));
    const quint64 h2 = splitmix64(h1);
    // The added 0.5 keeps u1 above zero, so log(u1) in the Box-Muller step stays finite.
    const double u1 = (double(h1 >> 11) + 0.5) / 9007199254740992.0;
    const double u2 = double(h2 >> 11) / 9007199254740992.0;
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * kPi * u2);
}

// Smooth random texture of spread amp: normal values on a lattice every 0.15 mm, interpolated from
// the four nearest points. Negative x works because floor rounds down, e.g. x = -0.1 gives g =
// -0.667, k = -1, t = 0.333.
double roughness(quint64 seed, double xMm, double amp) {
    constexpr double grain = 0.15;
    const double g = xMm / grain;
    const long long k = static_cast<long long>(std::floor(g));
    const double t = g - double(k);
    const double p0 = latticeNormal(seed, k - 1), p1 = latticeNormal(seed, k);
    const double p2 = latticeNormal(seed, k + 1), p3 = latticeNormal(seed, k + 2);
    // Catmull-Rom: smooth and passes through the lattice values.
    const double v = 0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                            (-p0 + 3 * p1 - 3 * p2 + p3) * t * t * t);
    return amp * v;
}

// The roll flute over one period, u in [-pitch/2, pitch/2] from the top.
double rollHeight(const RollShape& r, const RollGeometry& g, double u) {
    // The profile is symmetric about the top, so only |u| matters: the tip circle up to
    // tipTangentMm, the valley circle from valleyTangentMm, and a straight flank between.
    const double a = std::abs(u);
    const double half = r.pitchMm / 2;
    if (a <= g.tipTangentMm) {
        // The max keeps sqrt defined should a lie a hair beyond the radius; the valley and the
        // tangent heights use the same guard.
        const double d = std::max(0.0, r.tipRadiusMm * r.tipRadiusMm - a * a);
        return r.heightMm - r.tipRadiusMm + std::sqrt(d);
    }
    if (a >= g.valleyTangentMm) {
        // Distance from the valley bottom at u = ±pitch/2; the valley circle's centre sits rv
        // above z = 0, so the valley bottom lies at z = 0.
        const double v = half - a;
        const double d = std::max(0.0, r.valleyRadiusMm * r.valleyRadiusMm - v * v);
        return r.valleyRadiusMm - std::sqrt(d);
    }
    // Heights of the two tangent points; the flank is the straight line joining them, with f
    // running from 0 to 1 across it.
    const double tipZ =
        r.heightMm - r.tipRadiusMm +
        std::sqrt(std::max(0.0, r.tipRadiusMm * r.tipRadiusMm - g.tipTangentMm * g.tipTangentMm));
    const double v = half - g.valleyTangentMm;
    const double valleyZ =
        r.valleyRadiusMm - std::sqrt(std::max(0.0, r.valleyRadiusMm * r.valleyRadiusMm - v * v));
    const double f = (a - g.tipTangentMm) / (g.valleyTangentMm - g.tipTangentMm);
    return tipZ + f * (valleyZ - tipZ);
}

double wrapPeriod(double u, double period) {
    // fmod keeps the sign of u, so both corrections are needed to land in [-period/2, period/2].
    // Example with period 3.5: u = 3 gives -0.5, and u = -5 gives -1.5.
    u = std::fmod(u, period);
    if (u > period / 2) u -= period;
    if (u < -period / 2) u += period;
    return u;
}

// Holds the sample by reference, for its seed, and the roll geometry that visitorFor fills; it
// must not outlive the Sample.
struct HeightVisitor {
    const Sample& s;
    RollGeometry roll{};

    double operator()(const WashboardShape& w, double x) const {
        double z = 0;
        // Each wave adds half its peak-to-peak depth as amplitude, with its phase measured from
        // startMm.
        for (const Wave& wave : w.waves)
            z += wave.depthMm / 2 *
                 std::cos(2 * kPi * (x - w.startMm) / wave.periodMm + wave.phaseDeg * kPi / 180);
        if (w.roughnessMm > 0) z += roughness(s.seed, x, w.roughnessMm);
        return z;
    }
    double operator()(const FluteShape& f, double x) const {
        // A raised cosine from 0 in the valleys to the flute height less the material at crestMm.
        const double amp = f.heightMm - f.materialMm;
        return amp * 0.5 * (1 + std::cos(2 * kPi * (x - f.crestMm) / f.pitchMm));
    }
    double operator()(const CreaseShape& c, double x) const {
        // inner is half the flat bottom, and outer makes the width at half depth equal widthMm;
        // the corners blur over half the caliper. With the defaults, inner = 0.2 and outer = 1.4.
        const double inner = c.bottomMm / 2;
        const double outer = c.widthMm - inner;
        return -c.depthMm * trapezoid(x - c.centreMm, inner, outer, c.caliperMm / 2);
    }
    double operator()(const EmbossingShape& e, double x) const {
        // The flank, edgeMm wide, is blurred over a quarter of its width.
        const double sigma = e.edgeMm / 4;
        if (!e.plateau) {
            const double u = x - e.centreMm;
            // A single step: 0 before centre - edge/2, heightMm after centre + edge/2, linear
            // between.
            return e.heightMm *
                   (smoothRamp(u + e.edgeMm / 2, sigma) - smoothRamp(u - e.edgeMm / 2, sigma)) /
                   e.edgeMm;
        }
        // A plateau widthMm wide at half height, with each flank edgeMm wide.
        return e.heightMm * trapezoid(x - e.centreMm, (e.widthMm - e.edgeMm) / 2,
                                      (e.widthMm + e.edgeMm) / 2, sigma);
    }
    double operator()(const RollShape& r, double x) const {
        // The roll repeats with its pitch, so x is folded into the period centred on the flute top
        // at topMm.
        return rollHeight(r, roll, wrapPeriod(x - r.topMm, r.pitchMm));
    }
    double operator()(const TargetShape& t, double x) const {
        // The same trapezoid as the plateau, with corners rounded over a quarter of the flank; a
        // negative heightMm gives a groove.
        return t.heightMm * trapezoid(x - t.centreMm, (t.widthMm - t.flankMm) / 2,
                                      (t.widthMm + t.flankMm) / 2, t.flankMm / 4);
    }
};

HeightVisitor visitorFor(const Sample& s) {
    HeightVisitor v{s};
    // Solved once per sampleHeights call. If the roll shape is impossible, rollGeometry still
    // fills its fallback geometry, so the profile stays defined.
    if (const auto* r = std::get_if<RollShape>(&s.shape)) rollGeometry(*r, &v.roll, nullptr);
    return v;
}

}  // namespace

// Finds where the straight flank touches the tip and valley circles, and the flank angle. On
// failure the reason goes to why, and g gets a fallback with both tangents at a quarter pitch and
// a 90 degree flank; either pointer may be null. With the defaults (height 1.2, pitch 3.5, radii
// 0.45 and 0.5), the tip tangent is about 0.29 mm, the valley tangent about 1.42 mm and the flank
// about 40.6 degrees.
bool rollGeometry(const RollShape& r, RollGeometry* g, QString* why) {
    auto fail = [&](const QString& text) {
        if (why) *why = text;
        if (g) *g = RollGeometry{r.pitchMm / 4, r.pitchMm / 4, 90};
        return false;
    };
    if (r.heightMm <= 0 || r.pitchMm <= 0 || r.tipRadiusMm <= 0 || r.valleyRadiusMm <= 0)
        return fail("roll height, pitch and radii must be positive");
    // The flank is the common tangent of the tip circle (centre (0, H - rt)) and the valley
    // circle (centre (P/2, rv)), touching them from opposite sides.
    const double a = r.pitchMm / 2;
    // Vertical distance between the circle centres: the tip centre lies at H - rt and the valley
    // centre at rv.
    const double b = r.heightMm - r.tipRadiusMm - r.valleyRadiusMm;
    const double dist = std::hypot(a, b);
    const double sumR = r.tipRadiusMm + r.valleyRadiusMm;
    // An inner common tangent exists only when the centres lie farther apart than the sum of the
    // radii.
    if (dist <= sumR)
        return fail("the tip and valley radii are too large for this height and pitch");
    // Angle of the flank's normal (nx, nz). With the defaults, a = 1.75, b = 0.25, dist is about
    // 1.768 and theta about 49.4 degrees.
    const double theta = std::acos(sumR / dist) - std::atan2(b, a);
    const double nx = std::cos(theta), nz = std::sin(theta);
    // A normal that does not point up and outward leaves no flank descending from the tip to the
    // valley.
    if (nz <= 0 || nx <= 0)
        return fail("the tip and valley radii are too large for this height and pitch");
    RollGeometry out;
    out.tipTangentMm = r.tipRadiusMm * nx;
    out.valleyTangentMm = a - r.valleyRadiusMm * nx;
    // The tip arc must end before the valley arc starts, or no straight flank is left between
    // them.
    if (out.valleyTangentMm <= out.tipTangentMm)
        return fail("the tip and valley radii are too large for this height and pitch");
    // The flank is perpendicular to the normal, so its angle from the horizontal is atan(nx / nz).
    out.flankAngleDeg = std::atan2(nx, nz) * 180 / kPi;
    if (g) *g = out;
    return true;
}

void sampleHeights(const Sample& s, double x0Mm, double dxMm, int n, double* zMm) {
    const HeightVisitor v = visitorFor(s);
    // The tilt adds (x - pivot) * tan(tilt); 1 degree gives about 0.0175 mm per mm from the pivot.
    const double tilt = std::tan(s.tiltDeg * kPi / 180);
    for (int i = 0; i < n; ++i) {
        const double x = x0Mm + i * dxMm;
        zMm[i] = std::visit([&](const auto& shape) { return v(shape, x); }, s.shape) +
                 (x - s.pivotMm) * tilt;
    }
}

double sampleHeight(const Sample& s, double xMm) {
    double z = 0;
    // A step of 0 with n = 1 evaluates the single position.
    sampleHeights(s, xMm, 0, 1, &z);
    return z;
}

// zMm must hold the heights sampleHeights gave for the same positions and the same sample.
void sampleBrightness(const Sample& s, double x0Mm, double dxMm, int n, const double* zMm,
                      double* factor) {
    const double tilt = std::tan(s.tiltDeg * kPi / 180);
    if (const auto* f = std::get_if<FluteShape>(&s.shape)) {
        // The valleys lie in the shadow of the neighbouring crests.
        const double amp = std::max(1e-9, f->heightMm - f->materialMm);
        for (int i = 0; i < n; ++i) {
            const double x = x0Mm + i * dxMm;
            // The tilt is removed first, so the shadow follows the flute and not the sample's
            // slope. rel is 0 in the valleys and 1 at the crest; valleyBrightness 0.5 with rel 0.5
            // gives 0.75.
            const double rel = std::clamp((zMm[i] - (x - s.pivotMm) * tilt) / amp, 0.0, 1.0);
            factor[i] = f->valleyBrightness + (1 - f->valleyBrightness) * rel;
        }
        return;
    }
    if (s.brightBelowEdge()) {
        // A machined roll face: steep flanks send less light back to the camera.
        for (int i = 0; i < n; ++i) {
            // Central difference, one-sided at both ends; with n = 1 or dx <= 0 the slope is taken
            // as 0.
            const int a = std::max(0, i - 1), b = std::min(n - 1, i + 1);
            const double slope = b > a && dxMm > 0 ? (zMm[b] - zMm[a]) / ((b - a) * dxMm) : 0;
            // 1 / sqrt(1 + slope^2) is the cosine of the surface angle, so a flat face gives 1 and
            // a 45 degree flank about 0.87.
            factor[i] = 0.55 + 0.45 / std::sqrt(1 + slope * slope);
        }
        return;
    }
    // Every other shape reflects fully at every position.
    std::fill(factor, factor + n, 1.0);
}

double colourReflectance(SampleColour c) {
    switch (c) {
        case SampleColour::White:
            return 1.0;
        case SampleColour::Gray:
            return 0.2;
        case SampleColour::DarkGray:
            return 0.12;
        case SampleColour::Black:
            return 0.07;
    }
    // Reached only for a value outside the four enumerators.
    return 1.0;
}

QString colourName(SampleColour c) {
    switch (c) {
        case SampleColour::White:
            return "white";
        case SampleColour::Gray:
            return "gray";
        case SampleColour::DarkGray:
            return "darkgray";
        case SampleColour::Black:
            return "black";
    }
    return "white";
}

bool colourFromName(const QString& name, SampleColour* c) {
    // Case, spaces and hyphens are ignored, and both spellings of gray are accepted, so
    // "Dark-Grey" selects DarkGray. An unknown name leaves *c unchanged and returns false.
    const QString n = name.toLower().remove(' ').remove('-');
    if (n == "white")
        *c = SampleColour::White;
    else if (n == "gray" || n == "grey")
        *c = SampleColour::Gray;
    else if (n == "darkgray" || n == "darkgrey")
        *c = SampleColour::DarkGray;
    else if (n == "black")
        *c = SampleColour::Black;
    else
        return false;
    return true;
}

}  // namespace qp::bench
