#include "modes/washboard.h"

#include <algorithm>
#include <cmath>

#include "core/image_ops.h"
#include "core/numbers.h"
#include "core/numeric.h"
#include "core/profile.h"

namespace qp {

namespace {

// Entry j of a line, 0 outside it (a column without value).
inline std::int32_t at(std::span<const std::int32_t> line, long long j) {
    return (j >= 0 && j < (long long)line.size()) ? line[size_t(j)] : 0;
}

constexpr int kFftOrder = 12;  // 2^12 = kWaveSamples
constexpr std::int32_t kMaxMarks = 100;

}  // namespace

TWashboardWave WashboardWave(std::span<const std::int32_t> aLine,
                             std::span<const std::int32_t> sLine, std::int32_t L) {
    TWashboardWave r;

    // The first columns of a scan may have no value yet; start where both lines have one.
    r.l = 100;
    for (std::int32_t x = 0; x < 100; ++x)
        if (at(aLine, x) > 0 && at(sLine, x) > 0) {
            r.l = x;
            break;
        }
    r.dx = double(L - r.l) / kWaveSamples;

    // Deviation of the profile from its smoothed course (positive: below it in the image).
    // The arrays have the transform's full size; only the first kWaveSamples are transformed.
    std::vector<double> re(8193, 0.0), im(8193, 0.0), C(kWaveSamples + 1);
    for (std::int32_t x = 0; x <= kWaveSamples; ++x) {
        const long long j = roundEven((long double)x * r.dx + r.l);
        re[size_t(x)] = double(at(aLine, j) - at(sLine, j));
        C[size_t(x)] = re[size_t(x)];
    }

    FFT1D(1, kFftOrder, re, im);

    // Weak low harmonics are noise; wave number 2 is the sample's bow, never washboarding.
    for (int k = 2; k <= 30; ++k)
        if (std::fabs(re[size_t(k)]) <= 5.0 / k) re[size_t(k)] = 0;
    re[2] = 0;

    // Only the real parts count: a wave in phase with the span's start.
    int f = 2;
    double best = 0;
    for (int k = 3; k <= 20; ++k)
        if (std::fabs(re[size_t(k)]) > best) {
            best = std::fabs(re[size_t(k)]);
            f = k;
        }
    r.freq = f;
    r.amp = re[size_t(f)];
    if (f <= 2 || std::fabs(r.amp) <= 5.0 / f) return r;

    const double keep = 0.9 * std::fabs(r.amp);
    for (int k = 0; k <= kWaveSamples; ++k)
        if (std::fabs(re[size_t(k)]) < keep) re[size_t(k)] = im[size_t(k)] = 0;
    FFT1D(-1, kFftOrder, re, im);
    const std::vector<double>& W = re;

    // Crests: the highest point of the profile (smallest deviation) within each negative
    // half-wave of the filtered wave. 0 marks an unset tracker; the trough tracker starts unset,
    // so a crest in the partial half-wave before the first upward crossing is kept.
    std::int32_t trough = 0, peak = 1;
    for (std::int32_t x = 1; x <= kWaveSamples - 3; ++x) {
        if (trough == 0 || C[size_t(x)] < C[size_t(trough)]) trough = x;
        if (peak == 0 || C[size_t(x)] > C[size_t(peak)]) peak = x;
        const bool up = W[size_t(x)] < 0 && W[size_t(x) + 1] > 0;
        const bool down = W[size_t(x)] > 0 && W[size_t(x) + 1] < 0;
        if (!up && !down) continue;
        if (up && trough > 0 && C[size_t(trough)] < 0 && (int)r.crests.size() < kMaxMarks)
            r.crests.push_back(trough);
        if (down && peak > 0 && C[size_t(peak)] > 0 && (int)r.valleys.size() < kMaxMarks)
            r.valleys.push_back(peak);
        trough = peak = 0;
    }

    // Mean distance of the deviation below the line joining neighbouring crests.
    const size_t n = r.crests.size();
    long double F = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        const std::int32_t p1 = r.crests[i], p2 = r.crests[i + 1];
        long double a = 0, b = 0;
        GeradeDurch2Punkte(p1, C[size_t(p1)], p2, C[size_t(p2)], a, b);
        long double s = 0;
        for (std::int32_t k = p1; k <= p2; ++k)
            s += AbstandPunktGerade(k, C[size_t(k)], a, b) + 5;
        F += s / (p2 - p1);
    }
    if (n > 1) F /= (n - 1);
    r.value = n > 1 ? 0.15L * F : 0.0L;
    return r;
}

void DrawWashbrettCrests(QImage& dbmp, const TWashboardWave& wave,
                         std::span<const std::int32_t> aLine, std::int32_t L, long double sina,
                         long double cosa) {
    if (dbmp.isNull() || L <= 0 || wave.crests.size() < 2) return;
    const double fx = double(dbmp.width()) / L;
    auto point = [&](std::int32_t p, double& X, double& Y) {
        X = p * wave.dx + wave.l;
        Y = at(aLine, roundEven(X)) / 10.0;
        if (sina != 0) {
            double xn = 0, yn = 0;
            Rotate(sina, cosa, L / 2.0, 400, X, Y, xn, yn);
            X = xn;
            Y = yn;
        }
    };
    for (size_t i = 0; i + 1 < wave.crests.size(); ++i) {
        double X1, Y1, X2, Y2;
        point(wave.crests[i], X1, Y1);
        point(wave.crests[i + 1], X2, Y2);
        DrawAntialisedLine(dbmp, X1 * fx, Y1 - 1, X2 * fx, Y2 - 1, kCrestLineColour);
        DrawAntialisedLine(dbmp, X1 * fx, Y1, X2 * fx, Y2, kCrestLineColour);
        DrawAntialisedLine(dbmp, X1 * fx, Y1, X1 * fx, Y1 + 2, kCrestLineColour);
    }
}

long double CalcWashbrettHSeg(QImage& dbmp, std::span<const std::int32_t> aLine,
                              std::span<const std::int32_t> sLine, std::int32_t L, long double sina,
                              long double cosa, double& freq, double& amp) {
    const TWashboardWave wave = WashboardWave(aLine, sLine, L);
    freq = wave.freq;
    amp = wave.amp;
    DrawWashbrettCrests(dbmp, wave, aLine, L, sina, cosa);
    return wave.value;
}

long double CalcWashbrett(std::span<const std::int32_t> aLine, std::int32_t L, long double m,
                          long double c, long double kx, long double ky, long double kr) {
    long double A = 0, B = 0;
    long long nA = 0, nB = 0;
    const std::int32_t last = std::min<std::int32_t>(L - 512, std::int32_t(aLine.size()) - 1);
    for (std::int32_t x = 512; x <= last; ++x) {
        const long double y = aLine[size_t(x)] / 10.0L;
        long double d = AbstandPunktGerade(x, y, m / 10, c / 10);
        if (kr > 0) {
            const long double e = std::fabs(Abstand(x, double(y), double(kx), double(ky)) - kr);
            d = std::min(d, e);
        }
        if (m * x + c > aLine[size_t(x)]) {
            A += d;
            ++nA;
        } else {
            B += d;
            ++nB;
        }
    }
    if (nA > 0) A /= nA;
    if (nB > 0) B /= nB;
    return 1.5L * (A + B);
}

double WBEFromRaw(const TImgCalibration& cal, long double raw, std::int32_t wbOffset) {
    double v = double(GetDepth(cal, false, raw - wbOffset / 10.0L));
    if (v < 0) v = 0;
    return LUTW(cal, v);
}

}  // namespace qp
