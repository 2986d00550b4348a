#pragma once
// Stored sample images: ".QPI" files are PNG images of the working image whose first pixels
// carry the measurement mode (red of pixel (0, 0)) and, for five-frame scans, the scan length
// (pixel (1, 0) as a 24-bit number, red = low byte). Also the JPEG picture and the bitmap.

#include <QImage>
#include <QString>
#include <cstdint>

#include "core/records.h"

namespace qp {

// Largest image we accept from a file: four times the longest scan, so no file can make us
// allocate more than about 100 MB however large its header claims it is.
constexpr int kMaxSampleImageSide = 16384;
constexpr qint64 kMaxSampleImagePixels = qint64(4) * 6400 * 1300;

// Reads a PNG file into a 24-bit image (blue, green, red). On failure returns false with a
// readable reason and leaves `bitmap` as it was.
bool LoadBmpAsPng(QImage& bitmap, const QString& fileName, QString* error = nullptr);
// Encodes the bitmap as 8-bit RGB PNG (no alpha) and writes the file whole, replacing it.
bool SaveBmpAsPNG(const QImage& bitmap, const QString& fileName, QString* error = nullptr);
// The bytes SaveBmpAsPNG writes, for a caller that writes them together with other files.
bool PngBytes(const QImage& bitmap, QByteArray* bytes, QString* error = nullptr);
// JPEG picture at quality 75.
bool SaveJpeg(const QImage& picture, const QString& fileName, QString* error = nullptr);
// 24-bit Windows bitmap.
bool SaveBmp(const QImage& bitmap, const QString& fileName, QString* error = nullptr);

// The text chunk of a stored image saved from a capture of the simulated instrument: the image
// measures like any other, but says where it came from.
inline constexpr char kSourceTextKey[] = "Source";
inline constexpr char kSimulatedSourceText[] = "QUALIPROF simulated instrument";
void MarkSimulatedSource(QImage& image, bool simulated);
bool IsSimulatedSource(const QImage& image);

// Marker pixels. The mode marker is the red value of pixel (0, 0) only.
int ReadModeMarker(const QImage& image);
void WriteModeMarker(QImage& image, TCREASETYPE mode);
std::int32_t ReadScanLength(const QImage& image);
void WriteScanLength(QImage& image, std::int32_t L);
// Whether the marker means a five-frame scan (washboard, crease) that carries a scan length.
inline bool markerHasScanLength(int marker) {
    return marker == CR_WASHBOARD || marker == CR_CREASE;
}
// The scan length must address columns of the stored image and fit the long profile buffers.
bool scanLengthValid(std::int32_t L, int imageWidth);

// "none", "washboard", "flute", "crease", "embossing", "roll", "rollp", "rollbs" or "unknown".
QString modeName(int marker);

// Everything a stored image tells about itself, read with the same checks as the main window.
struct SampleInfo {
    int marker = 0;
    int width = 0;
    int height = 0;
    std::int32_t scanLength = -1;  // -1 when the mode carries none
};
bool ReadSampleInfo(const QString& fileName, SampleInfo& info, QString* error = nullptr);

}  // namespace qp
