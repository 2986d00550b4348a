/*
 * Encodes images as PNG, JPEG or BMP and writes them through writeFileAtomic, loads stored PNG
 * samples with their size checked before decoding, and reads and writes the marker pixels and the
 * text chunk that stored samples carry. encodeImage produces the bytes, and writeImage adds the
 * file write and a message that names the file. ReadSampleInfo combines LoadBmpAsPng with the
 * marker readers and scanLengthValid. Errors go through an optional QString pointer, which is set
 * only on failure.
 */
#include "core/sample_image.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include "core/language.h"
#include "core/language_texts.h"
#include "core/textfile.h"

namespace qp {

namespace {

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

// A null image fails before any bytes are written. A negative quality leaves the writer at its
// default.
bool encodeImage(const QImage& image, const char* format, int quality, QByteArray* bytes,
                 QString* error) {
    if (image.isNull()) {
        setError(error, LanguageText(txt::ImageNothingToSave));
        return false;
    }
    QBuffer buffer(bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    // RGB888 is written as 8-bit RGB without alpha by every codec we use.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888))) {
        setError(error, writer.errorString());
        return false;
    }
    return true;
}

bool writeImage(const QImage& image, const QString& fileName, const char* format, int quality,
                QString* error) {
    QByteArray bytes;
    QString why;
    // The reason from either step lands in `why`. For a null image the bare "nothing to save" text
    // is kept, and every other failure is wrapped with the file name.
    if (!encodeImage(image, format, quality, &bytes, &why) ||
        !writeFileAtomic(fileName, bytes, &why)) {
        setError(error,
                 image.isNull() ? why : LanguageText(txt::ImageCannotWrite).arg(fileName, why));
        return false;
    }
    return true;
}

}  // namespace

bool PngBytes(const QImage& bitmap, QByteArray* bytes, QString* error) {
    return encodeImage(bitmap, "png", -1, bytes, error);
}

bool LoadBmpAsPng(QImage& bitmap, const QString& fileName, QString* error) {
    QImageReader reader(fileName);
    // The format is judged by content, so a PNG under another extension still loads and a non-PNG
    // file named ".png" is refused.
    reader.setDecideFormatFromContent(true);
    if (!QFileInfo(fileName).isFile()) {
        setError(error, LanguageText(txt::ImageMissing).arg(fileName));
        return false;
    }
    if (!reader.canRead() || reader.format() != "png") {
        setError(error, LanguageText(txt::ImageNotPng).arg(fileName));
        return false;
    }
    // Judge the size from the header before anything is decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        setError(error, LanguageText(txt::ImageNotReadable).arg(fileName));
        return false;
    }
    // The product is formed in 64 bits, so two sides of up to 16384 cannot overflow int.
    if (size.width() > kMaxSampleImageSide || size.height() > kMaxSampleImageSide ||
        qint64(size.width()) * size.height() > kMaxSampleImagePixels) {
        setError(
            error,
            LanguageText(txt::ImageTooLarge).arg(fileName).arg(size.width()).arg(size.height()));
        return false;
    }
    // Decoders may use 8 bytes per pixel internally (16-bit PNGs).
    const int limitMb = int(kMaxSampleImagePixels * 8 / (1024 * 1024)) + 1;
    // The allocation limit is global to QImageReader, and std::max never lowers a larger limit set
    // elsewhere.
    QImageReader::setAllocationLimit(std::max(QImageReader::allocationLimit(), limitMb));
    QImage decoded;
    // A decoded size that differs from the header's size counts as a failed decode.
    if (!reader.read(&decoded) || decoded.isNull() || decoded.size() != size) {
        setError(error, LanguageText(txt::ImageNotDecoded).arg(fileName, reader.errorString()));
        return false;
    }
    QImage converted = decoded.convertToFormat(QImage::Format_BGR888);
    if (converted.isNull()) {
        setError(error, LanguageText(txt::ImageNoMemory).arg(fileName));
        return false;
    }
    // `bitmap` is assigned only here, so every failure above leaves it as it was.
    bitmap = std::move(converted);
    return true;
}

bool SaveBmpAsPNG(const QImage& bitmap, const QString& fileName, QString* error) {
    return writeImage(bitmap, fileName, "png", -1, error);
}

bool SaveJpeg(const QImage& picture, const QString& fileName, QString* error) {
    return writeImage(picture, fileName, "jpeg", 75, error);
}

bool SaveBmp(const QImage& bitmap, const QString& fileName, QString* error) {
    return writeImage(bitmap, fileName, "bmp", -1, error);
}

void MarkSimulatedSource(QImage& image, bool simulated) {
    // Passing false stores an empty text under the key instead of the marker text.
    image.setText(QLatin1String(kSourceTextKey),
                  simulated ? QLatin1String(kSimulatedSourceText) : QString());
}

bool IsSimulatedSource(const QImage& image) {
    return image.text(QLatin1String(kSourceTextKey)) == QLatin1String(kSimulatedSourceText);
}

int ReadModeMarker(const QImage& image) {
    if (image.isNull()) return 0;
    // Only red is read. WriteModeMarker sets green and blue to zero.
    return qRed(image.pixel(0, 0));
}

void WriteModeMarker(QImage& image, TCREASETYPE mode) {
    if (image.isNull()) return;
    // This replaces the whole pixel, so the image content at (0, 0) is lost.
    image.setPixel(0, 0, qRgb(int(mode), 0, 0));
}

std::int32_t ReadScanLength(const QImage& image) {
    // An image narrower than two pixels, or with no rows, carries no scan length: reading gives 0
    // and writing does nothing.
    if (image.width() < 2 || image.height() < 1) return 0;
    const QRgb p = image.pixel(1, 0);
    // Example: WriteScanLength stores 5280 as red 160, green 20 and blue 0 (5280 = 20 * 256 +
    // 160), and it reads back as 160 + 20 * 256.
    return qRed(p) + qGreen(p) * 256 + qBlue(p) * 65536;
}

void WriteScanLength(QImage& image, std::int32_t L) {
    if (image.width() < 2 || image.height() < 1) return;
    image.setPixel(1, 0, qRgb(L % 256, (L / 256) % 256, (L / 65536) % 256));
}

// A length of zero or less fails, as does one wider than the stored image or not below
// kLongLineSize.
bool scanLengthValid(std::int32_t L, int imageWidth) {
    return L > 0 && L <= imageWidth && L < kLongLineSize;
}

QString modeName(int marker) {
    switch (marker) {
        case CR_BEAD:
            return QStringLiteral("none");
        case CR_WASHBOARD:
            return QStringLiteral("washboard");
        case CR_FLUTE:
            return QStringLiteral("flute");
        case CR_CREASE:
            return QStringLiteral("crease");
        case CR_EMBOSSING:
            return QStringLiteral("embossing");
        case CR_ROLL:
            return QStringLiteral("roll");
        case CR_ROLLP:
            return QStringLiteral("rollp");
        case CR_ROLLBS:
            return QStringLiteral("rollbs");
        default:
            return QStringLiteral("unknown");
    }
}

bool ReadSampleInfo(const QString& fileName, SampleInfo& info, QString* error) {
    QImage image;
    if (!LoadBmpAsPng(image, fileName, error)) return false;
    SampleInfo out;
    out.marker = ReadModeMarker(image);
    out.width = image.width();
    out.height = image.height();
    if (markerHasScanLength(out.marker)) {
        // For markers without a scan length, scanLength keeps its default of -1.
        out.scanLength = ReadScanLength(image);
        // info is assigned before the check, so a caller gets the marker, the size and the scan
        // length even when false is returned for an invalid scan length. A failed load leaves info
        // untouched.
        info = out;
        if (!scanLengthValid(out.scanLength, out.width)) {
            setError(error, LanguageText(txt::ImageScanLengthMismatch)
                                .arg(fileName)
                                .arg(out.scanLength)
                                .arg(out.width));
            return false;
        }
        return true;
    }
    info = out;
    return true;
}

}  // namespace qp
