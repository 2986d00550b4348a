/*
 * Tests the report logo. FitLogo pads a picture with white to the box aspect, and LoadLogoPicture
 * accepts a picture only when its extension and content agree. The logo and its text lines are
 * saved into a folder as PRLOGO.bmp and PRLOGO.txt, then read back unchanged.
 */
#include "app/report_logo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace qp {
namespace {

QImage redPicture(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    return img;
}

// The box aspect is 400:156. A 100x100 picture gets width 100*400/156 = 256 and lands at x 155; a
// 1000x10 picture keeps its width and gets 1000*156/400 = 390 rows with white below; a 1x1000
// picture gets width 2564.
TEST(ReportLogo, FitsPicturesIntoTheBoxAspect) {
    struct Case {
        int w, h;
        int logoW, logoH;
        int x;  // where the picture lands
    } cases[] = {
        {400, 156, 400, 156, 0},  // exactly the box aspect
        {100, 100, 256, 100, 155},
        {1000, 10, 1000, 390, 0},
        {1, 1000, 2564, 1000, 2562},
    };
    for (const Case& c : cases) {
        const QImage logo = FitLogo(redPicture(c.w, c.h));
        ASSERT_EQ(logo.size(), QSize(c.logoW, c.logoH)) << c.w << "x" << c.h;
        EXPECT_EQ(logo.pixelColor(c.x, 0), QColor(Qt::red));
        EXPECT_EQ(logo.pixelColor(c.x + c.w - 1, c.h - 1), QColor(Qt::red));
        // White around the picture.
        const QColor left = c.x > 0 ? logo.pixelColor(c.x - 1, 0) : QColor(Qt::white);
        const QColor right =
            c.x + c.w < logo.width() ? logo.pixelColor(c.x + c.w, 0) : QColor(Qt::white);
        const QColor below = c.h < logo.height() ? logo.pixelColor(0, c.h) : QColor(Qt::white);
        EXPECT_EQ(left, QColor(Qt::white));
        EXPECT_EQ(right, QColor(Qt::white));
        EXPECT_EQ(below, QColor(Qt::white));
    }
    // A null picture gives a null logo.
    EXPECT_TRUE(FitLogo(QImage()).isNull());
}

TEST(ReportLogo, DecodesByExtensionOnly) {
    QTemporaryDir dir;
    const QImage pic = redPicture(20, 10);
    ASSERT_TRUE(pic.save(dir.filePath("a.PNG"), "PNG"));
    ASSERT_TRUE(pic.save(dir.filePath("b.jpg"), "JPEG"));
    // Decoding follows the last extension: a bitmap named .png fails as PNG, and the .tif is
    // refused even though it holds PNG data; the upper-case .PNG is accepted.
    ASSERT_TRUE(pic.save(dir.filePath("c.gif.png"), "BMP"));  // a bitmap named .png
    ASSERT_TRUE(pic.save(dir.filePath("d.tif"), "PNG"));
    EXPECT_EQ(LoadLogoPicture(dir.filePath("a.PNG")).size(), QSize(20, 10));
    EXPECT_EQ(LoadLogoPicture(dir.filePath("b.jpg")).size(), QSize(20, 10));
    EXPECT_TRUE(LoadLogoPicture(dir.filePath("c.gif.png")).isNull());
    EXPECT_TRUE(LoadLogoPicture(dir.filePath("d.tif")).isNull());
    EXPECT_TRUE(LoadLogoPicture(dir.filePath("missing.png")).isNull());
}

TEST(ReportLogo, LogoAndTextFilesRoundTrip) {
    QTemporaryDir dir;
    const QImage logo = FitLogo(redPicture(100, 100));
    ASSERT_TRUE(SaveReportLogo(dir.path(), logo));
    QFile f(dir.filePath("PRLOGO.bmp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Thirty bytes reach the bits-per-pixel field at offset 28 of the bitmap file header.
    const QByteArray head = f.read(30);
    EXPECT_EQ(head.left(2), "BM");
    EXPECT_EQ(quint8(head[28]), 24);  // bits per pixel
    EXPECT_EQ(LoadReportLogo(dir.path()).size(), QSize(256, 100));

    // exists starts true so the test sees LoadReportText set it false when PRLOGO.txt is absent.
    bool exists = true;
    EXPECT_TRUE(LoadReportText(dir.path(), &exists).isEmpty());
    EXPECT_FALSE(exists);
    ASSERT_TRUE(SaveReportText(dir.path(), {"Board Lab GmbH", QString("Stra\u00dfe 1"), ""}));
    QFile t(dir.filePath("PRLOGO.txt"));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    // Each line ends in CRLF, the empty last line included, and the sharp s is stored as the
    // single byte 0xDF, one byte per character.
    EXPECT_EQ(t.readAll(),
              "Board Lab GmbH\r\nStra\xdf"
              "e 1\r\n\r\n");
    EXPECT_EQ(LoadReportText(dir.path()),
              (QStringList{"Board Lab GmbH", QString("Stra\u00dfe 1"), ""}));
}

}  // namespace
}  // namespace qp
