// Every mode's analysis on images built from the input itself: a mutated PNG rarely gets past its
// checksums, so the stored-image target alone never reaches the analyses. The input gives the
// mode marker, the image size, the scan length and either raw pixel rows or a line of light
// drawn through control points; the image is stored and loaded as the main window loads it
// (each mode's analysis runs on the load), and an embossing image is measured by a drag.
//
// Layout: mode, flags, width (2 bytes), height (2), scan length (2), drag (4 x 2), then the
// pixels. Flags: bit 0 raw rows (else a drawn line), bit 1 the size from the input (else the
// size a capture of the mode has), bit 2 the scan length from the input (else the width),
// bit 3 coloured (else grey).

#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <cmath>

#include "app/session.h"
#include "core/records.h"
#include "core/sample_image.h"
#include "fuzz_support.h"

namespace {

struct Reader {
    const std::uint8_t* p;
    std::size_t n, i = 0;
    std::uint8_t u8() { return i < n ? p[i++] : 0; }
    int u16() { return u8() | (u8() << 8); }
};

// The size a capture of the mode writes.
QSize captureSize(int marker, int length) {
    switch (marker) {
        case qp::CR_WASHBOARD:
        case qp::CR_CREASE:
            return {length, 830};
        case qp::CR_FLUTE:
            return {1280, 1300};
        default:
            return {1280, 1024};
    }
}

void fillRaw(QImage& img, const std::uint8_t* p, std::size_t n, bool colour) {
    if (n == 0) return;
    std::size_t k = 0;
    for (int y = 0; y < img.height(); ++y) {
        uchar* row = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x, ++k) {
            const uchar v = p[k % n];
            row[3 * x] = v;
            row[3 * x + 1] = colour ? p[(k + 1) % n] : v;
            row[3 * x + 2] = colour ? p[(k + 2) % n] : v;
        }
    }
}

// A line of light through control points (row, brightness) spread evenly over the width, two
// pixels thick with soft edges, as the camera sees the laser line on a sample.
void drawLine(QImage& img, const std::uint8_t* p, std::size_t n, bool colour) {
    const std::size_t points = n / 2;
    if (points == 0) return;
    const int w = img.width(), h = img.height();
    for (int x = 0; x < w; ++x) {
        const double t = points == 1 ? 0 : double(x) * double(points - 1) / std::max(w - 1, 1);
        const std::size_t a = std::min(std::size_t(t), points - 1), b = std::min(a + 1, points - 1);
        const double f = t - double(a);
        const double row = ((1 - f) * p[2 * a] + f * p[2 * b]) * (h - 1) / 255.0;
        const double bright = (1 - f) * p[2 * a + 1] + f * p[2 * b + 1];
        const int y0 = std::max(0, int(row) - 4), y1 = std::min(h - 1, int(row) + 4);
        for (int y = y0; y <= y1; ++y) {
            const double d = (y - row) / 2.0;
            const int v = std::clamp(int(bright * std::exp(-d * d)), 0, 255);
            uchar* px = img.scanLine(y) + 3 * x;
            px[0] = uchar(v);
            px[1] = uchar(colour ? v / 2 : v);
            px[2] = uchar(v);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return qp::fuzz::initMeasuring(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qp;
    MeasurementSession* session = fuzz::measuringSession();
    if (!session) return 0;
    Reader in{data, size};
    const int mode = in.u8() % 9;
    const int flags = in.u8();
    const int w = in.u16(), h = in.u16(), length = in.u16();
    const int drag[4] = {in.u16(), in.u16(), in.u16(), in.u16()};
    const int marker = mode == 8 ? in.u8() : mode;

    // Sizes beyond a real capture only cost time: the decoder's own limits are the stored-image
    // target's business.
    const int scan = 1 + length % 6400;
    QSize s = (flags & 2) ? QSize(1 + w % 6400, 1 + h % 1400) : captureSize(marker, scan);
    QImage img(s, QImage::Format_RGB888);
    img.fill(Qt::black);
    const std::uint8_t* pixels = data + in.i;
    const std::size_t left = size - in.i;
    if (flags & 1)
        fillRaw(img, pixels, left, flags & 8);
    else
        drawLine(img, pixels, left, flags & 8);
    img.setPixel(0, 0, qRgb(marker, 0, 0));
    if (img.width() > 1) {
        const int L = (flags & 4) ? length : std::min(scan, img.width());
        img.setPixel(1, 0, qRgb(L & 255, (L >> 8) & 255, (L >> 16) & 255));
    }

    // Stored uncompressed: the analyses are what is fuzzed here, not the encoder.
    const QString path = fuzz::workDir() + QStringLiteral("/analysis.QPI");
    QImageWriter writer(path, "png");
    writer.setCompression(0);
    if (!writer.write(img)) return 0;
    if (session->loadSampleImage(path) == LoadResult::Loaded && marker == CR_EMBOSSING)
        session->EmbossingDrag({drag[0] % 1400, drag[1] % 1100}, {drag[2] % 1400, drag[3] % 1100});
    fuzz::clearMessages();
    return 0;
}
