/*
 * Loads, shapes and stores the logo and text lines printed on every report; both are kept as files
 * in the home folder. A chosen picture is read by LoadLogoPicture, padded by FitLogo to the 200:78
 * logo proportion, and written as BMP by SaveReportLogo. At start, LoadReportFiles reads the
 * stored logo and text back into the settings, using the given brand logo when no stored logo
 * loads.
 */
#include "app/report_logo.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "app/main_settings.h"
#include "core/config_files.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/numbers.h"
#include "core/textfile.h"

namespace qp {

namespace {
// Size caps for reading: 1 MiB for the report text, 64 MiB for a logo file.
constexpr qint64 kMaxReportTextBytes = 1 << 20;
constexpr qint64 kMaxLogoFileBytes = 64 << 20;
}  // namespace

QImage LoadLogoPicture(const QString& fileName) {
    // The format comes from the extension alone, and content detection is switched off so the
    // named decoder is used. Any extension other than JPG, BMP or PNG gives a null image.
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    QByteArray format;
    if (ext == "JPG")
        format = "JPEG";
    else if (ext == "BMP")
        format = "BMP";
    else if (ext == "PNG")
        format = "PNG";
    else
        return QImage();
    QByteArray bytes;
    if (!readRegularFile(fileName, kMaxLogoFileBytes, bytes)) return QImage();
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    QImage img = reader.read();  // Qt's allocation limit refuses absurd sizes
    return img;
}

QImage FitLogo(const QImage& picture) {
    const int w = picture.width(), h = picture.height();
    if (picture.isNull() || w <= 0 || h <= 0) return QImage();
    QImage logo;
    int x = 0;
    // A 400x100 picture is wide: 400 >= 256.4, so the logo is 400x156 with white below. A 100x100
    // picture is narrow: the logo is 256 wide and the picture is drawn at x = 155, leaving one
    // white column on the right.
    if (static_cast<long double>(w) >= static_cast<long double>(h) * 200 / 78) {
        logo = QImage(w, int(roundEven(static_cast<long double>(w) * 78 / 200)),
                      QImage::Format_BGR888);
    } else {
        logo = QImage(int(roundEven(static_cast<long double>(h) * 200 / 78)), h,
                      QImage::Format_BGR888);
        x = logo.width() - w - 1;
    }
    if (logo.isNull()) return QImage();
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.drawImage(x, 0, picture);
    p.end();
    return logo;
}

bool SaveReportLogo(const QString& HomeDir, const QImage& logo, QString* error) {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // The logo is encoded as a 24-bit BMP in memory first, so an encoding failure returns before
    // the stored file is touched.
    if (!logo.convertToFormat(QImage::Format_RGB888).save(&buf, "BMP")) {
        if (error) *error = LanguageText(txt::LogoNotEncoded);
        return false;
    }
    return writeFileAtomic(reportLogoPath(HomeDir), bytes, error);
}

QImage LoadReportLogo(const QString& HomeDir) {
    QImageReader reader(reportLogoPath(HomeDir), "BMP");
    const QImage logo = reader.read();
    // A sliver (1 x 20000) is no logo: stretched into the logo box it would be a smear.
    constexpr int kMaxAspect = 50;
    // Each side may be at most 50 times the other: 1x50 passes, 1x51 is refused.
    if (logo.isNull() || logo.width() < 1 || logo.height() < 1 ||
        logo.width() > kMaxAspect * logo.height() || logo.height() > kMaxAspect * logo.width())
        return QImage();
    return logo;
}

bool SaveReportText(const QString& HomeDir, const QStringList& lines, QString* error) {
    return writeFileAtomic(reportTextPath(HomeDir), ansiLines(lines), error);
}

QStringList LoadReportText(const QString& HomeDir, bool* exists) {
    const QString path = reportTextPath(HomeDir);
    if (exists) *exists = QFileInfo::exists(path);
    QByteArray bytes;
    // A few lines of text: anything larger, or not a regular file, is no report text.
    if (!readRegularFile(path, kMaxReportTextBytes, bytes)) return {};
    QString text = decodeText(bytes);
    // CRLF is replaced before lone CR, so a CRLF pair becomes one line break, not two. The empty
    // piece after a final newline is dropped.
    text.replace("\r\n", "\n");
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

void LoadReportFiles(TMainSettings& s, const QImage& brandLogo) {
    const QImage stored = LoadReportLogo(s.HomeDir);
    const QImage logo = stored.isNull() ? brandLogo : stored;
    // A stored logo wins over the brand logo. Whichever is used is converted to BGR888.
    if (!logo.isNull()) s.LogoBmp = logo.convertToFormat(QImage::Format_BGR888);
    bool exists = false;
    const QStringList lines = LoadReportText(s.HomeDir, &exists);
    // A missing file keeps the current lines. An existing file that is too large or not regular
    // clears them, because the loader then returns an empty list.
    if (exists) s.ReportText = lines;
}

}  // namespace qp
