/*
 * Tests storing and loading sample images. A .QPI file is a plain 8-bit RGB PNG whose first
 * pixel's red value marks the measuring mode and whose second pixel holds the scan length. The
 * tests save through MeasurementSession::saveSampleImage, load through loadSampleImage, and check
 * the outcomes Loaded, Failed, NoMode and Ignored, each with its effect on the session's image,
 * mode, file panel and prompts. randomImage and pngHeader build the inputs: seeded noise pictures,
 * and PNG headers that claim any size but carry no pixel data.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include "app/session.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/sample_image.h"

namespace qp {
namespace {

// Equal seeds give equal pictures, so an image comparison catches any changed pixel; only the w*3
// bytes of pixels in each row are written, leaving any row padding alone.
QImage randomImage(int w, int h, quint32 seed) {
    QImage img(w, h, QImage::Format_BGR888);
    QRandomGenerator rng(seed);
    for (int y = 0; y < h; ++y) {
        uchar* row = img.scanLine(y);
        for (int i = 0; i < w * 3; ++i)
            row[i] = uchar(rng.bounded(256));
    }
    return img;
}

// The PNG header: signature and IHDR with any size (the CRC is computed so readers trust it).
QByteArray pngHeader(quint32 w, quint32 h) {
    // The IHDR data are width and height in big-endian order, bit depth 8, colour type 2 for RGB,
    // then compression, filter and interlace all 0.
    QByteArray ihdr("IHDR");
    char be[4];
    qToBigEndian(w, be);
    ihdr.append(be, 4);
    qToBigEndian(h, be);
    ihdr.append(be, 4);
    ihdr.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    // CRC-32 of type and data.
    quint32 crc = 0xFFFFFFFFu;
    for (char c : ihdr) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    // The signature, the chunk length 13 for the IHDR data, the chunk, and its CRC; no image data
    // follows, so a reader sees only the size claim.
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    qToBigEndian(quint32(13), be);
    out.append(be, 4).append(ihdr);
    qToBigEndian(crc, be);
    out.append(be, 4);
    return out;
}

class SampleFiles : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // A failed open returns from this helper alone; the fatal failure is still recorded for the
    // test.
    void writeBytes(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
    // The shared prompts serve tests that expect no messages at all; tests that count messages per
    // file make their own or clear these.
    SilentPrompts prompts;
};

TEST_F(SampleFiles, QpiRoundTripKeepsEveryPixelAndBothMarkers) {
    MeasurementSession saved;
    // Crease mode is selected first, so the save writes the crease marker into the first pixel of
    // the random image.
    saved.CreasebtnClick();
    saved.ibmp = randomImage(3000, 830, 7);
    WriteScanLength(saved.ibmp, 3000);
    ASSERT_TRUE(saved.saveSampleImage(path("crease.QPI")));
    // After saving, the file panel shows the path with native separators.
    EXPECT_EQ(saved.view.status[kFilePanel], QDir::toNativeSeparators(path("crease.QPI")));

    // The file is a plain 8-bit RGB PNG.
    QFile f(path("crease.QPI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Twenty-six bytes cover the signature, the IHDR length and type, width, height, bit depth and
    // colour type.
    const QByteArray head = f.read(26);
    EXPECT_TRUE(head.startsWith("\x89PNG"));
    EXPECT_EQ(int(head[24]), 8);  // bit depth
    EXPECT_EQ(int(head[25]), 2);  // colour type RGB

    MeasurementSession loaded;
    loaded.setPrompts(&prompts);
    ASSERT_EQ(loaded.loadSampleImage(path("crease.QPI")), LoadResult::Loaded);
    EXPECT_EQ(loaded.creasetype, CR_CREASE);
    EXPECT_EQ(loaded.ibmp.format(), QImage::Format_BGR888);
    EXPECT_EQ(loaded.ibmp, saved.ibmp);
    EXPECT_EQ(ReadModeMarker(loaded.ibmp), int(CR_CREASE));
    // The crease marker is red 3 with green and blue 0, overwriting the random first pixel.
    EXPECT_EQ(loaded.ibmp.pixelColor(0, 0), QColor(3, 0, 0));
    EXPECT_EQ(ReadScanLength(loaded.ibmp), 3000);
    // The session's scan length is taken from the stored value.
    EXPECT_EQ(loaded.scan.L, 3000);
    EXPECT_EQ(loaded.view.status[kFilePanel], QDir::toNativeSeparators(path("crease.QPI")));
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(SampleFiles, ScanLengthIsA24BitNumberLowByteInRed) {
    QImage img(8, 2, QImage::Format_BGR888);
    img.fill(Qt::black);
    // 5680 is 22*256 + 48, so red holds 48, green 22 and blue 0.
    WriteScanLength(img, 5680);
    EXPECT_EQ(img.pixelColor(1, 0), QColor(48, 22, 0));
    WriteScanLength(img, 70000);
    // 70000 is 1*65536 + 17*256 + 112, so blue carries the third byte.
    EXPECT_EQ(img.pixelColor(1, 0), QColor(70000 % 256, (70000 / 256) % 256, 1));
    EXPECT_EQ(ReadScanLength(img), 70000);
}

TEST_F(SampleFiles, OnlyTheRedValueOfTheFirstPixelSelectsTheMode) {
    struct Case {
        QColor marker;
        TCREASETYPE before;
        TCREASETYPE after;
    } cases[] = {
        {QColor(2, 200, 17), CR_WASHBOARD, CR_FLUTE},
        {QColor(6, 0, 0), CR_ROLLBS, CR_ROLLBS},  // a roll mode in use is kept
        {QColor(6, 0, 0), CR_WASHBOARD, CR_ROLL},
        {QColor(5, 255, 255), CR_FLUTE, CR_ROLL},
        {QColor(4, 0, 0), CR_CREASE, CR_EMBOSSING},
        {QColor(4, 9, 9), CR_CREASE, CR_EMBOSSING},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker.name().toStdString());
        // The same seed on every pass, so only the marker pixel differs between files.
        QImage img = randomImage(320, 200, 3);
        img.setPixelColor(0, 0, c.marker);
        ASSERT_TRUE(SaveBmpAsPNG(img, path("m.QPI")));
        MeasurementSession s;
        s.setPrompts(&prompts);
        // The mode before loading matters for the roll markers.
        s.selectMode(c.before);
        EXPECT_EQ(s.loadSampleImage(path("m.QPI")), LoadResult::Loaded);
        EXPECT_EQ(s.creasetype, c.after);
        EXPECT_EQ(s.ibmp, img);
    }
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(SampleFiles, BadFilesLeaveImageModeAndStatusAsTheyWere) {
    QByteArray good;
    {
        QImage img = randomImage(400, 300, 11);
        img.setPixelColor(0, 0, QColor(2, 0, 0));
        ASSERT_TRUE(SaveBmpAsPNG(img, path("good.QPI")));
        QFile f(path("good.QPI"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        good = f.readAll();
    }
    // Builds a black scan with a mode marker and a stored length; the uses below give a zero
    // length, a length one past the width, and a 6600-wide scan with length 6500, all of which
    // must fail.
    auto scan = [&](int w, int L, TCREASETYPE mode) {
        QImage img(w, 830, QImage::Format_BGR888);
        img.fill(Qt::black);
        WriteModeMarker(img, mode);
        WriteScanLength(img, L);
        return img;
    };
    ASSERT_TRUE(SaveBmpAsPNG(scan(1500, 0, CR_WASHBOARD), path("zero.QPI")));
    ASSERT_TRUE(SaveBmpAsPNG(scan(1500, 1501, CR_CREASE), path("long.QPI")));
    ASSERT_TRUE(SaveBmpAsPNG(scan(6600, 6500, CR_WASHBOARD), path("beyond.QPI")));
    writeBytes("text.QPI", "this is not an image\r\n");
    writeBytes("empty.QPI", "");
    // Truncated copies of a valid file: half of its bytes, and only the first 40.
    writeBytes("half.QPI", good.left(good.size() / 2));
    writeBytes("header.QPI", good.left(40));
    // Headers that claim 100000x100000 and 2000000x1 pixels with no pixel data; both loads must
    // fail.
    writeBytes("huge.QPI", pngHeader(100000, 100000));
    writeBytes("wide.QPI", pngHeader(2000000, 1));
    {
        QImage jpeg = randomImage(64, 64, 1);
        // A JPEG with a .QPI name is still a failed load.
        ASSERT_TRUE(jpeg.save(path("photo.QPI"), "JPEG"));
    }

    for (const char* name :
         {"zero.QPI", "long.QPI", "beyond.QPI", "text.QPI", "empty.QPI", "half.QPI", "header.QPI",
          "huge.QPI", "wide.QPI", "photo.QPI", "missing.QPI"}) {
        SCOPED_TRACE(name);
        MeasurementSession s;
        SilentPrompts p;
        s.setPrompts(&p);
        s.FlutebtnClick();
        s.ibmp = randomImage(300, 200, 5);
        const QImage before = s.ibmp;
        // Measurement values set beforehand must survive a failed load, as must the image, the
        // mode and the file panel.
        s.GCRMessPos.cleared = false;
        s.GCRMessPos.h = 4.5;
        s.setStatus(kFilePanel, "previous.QPI");

        EXPECT_EQ(s.loadSampleImage(path(name)), LoadResult::Failed);
        // Each failure shows exactly one message.
        EXPECT_EQ(p.messages.size(), 1);
        EXPECT_EQ(s.ibmp, before);
        EXPECT_EQ(s.creasetype, CR_FLUTE);
        EXPECT_FALSE(s.GCRMessPos.cleared);
        EXPECT_EQ(s.GCRMessPos.h, 4.5);
        EXPECT_EQ(s.view.status[kFilePanel], "previous.QPI");

        SampleInfo info;
        QString error;
        // ReadSampleInfo rejects the same files and always fills in the error text.
        EXPECT_FALSE(ReadSampleInfo(path(name), info, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// Kept as the working image, such a picture would be saved unseen under the current mode's
// marker: it is refused, and what was shown and saved stays.
TEST_F(SampleFiles, ImagesWithoutAModeMarkerAreRefusedAndSaveKeepsTheShownImage) {
    struct Case {
        const char* name;
        QImage image;
    };
    // A 1x1 image, a first pixel with red 200, and one with red 0 are three images without a
    // usable mode marker.
    QImage tiny(1, 1, QImage::Format_BGR888);
    tiny.fill(Qt::black);
    QImage unknown = randomImage(320, 200, 4);
    unknown.setPixelColor(0, 0, QColor(200, 0, 0));
    QImage bead = randomImage(320, 200, 6);
    bead.setPixelColor(0, 0, QColor(0, 1, 2));
    for (const Case& c :
         {Case{"tiny.QPI", tiny}, Case{"unknown.QPI", unknown}, Case{"nomarker.QPI", bead}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SaveBmpAsPNG(c.image, path(c.name)));
        MeasurementSession s;
        SilentPrompts p;
        s.setPrompts(&p);
        s.RollbtnClick();
        s.ibmp = randomImage(300, 200, 5);
        const QImage before = s.ibmp;
        s.setStatus(kFilePanel, "previous.QPI");

        // NoMode, unlike Failed, shows a message that names the missing mode marker.
        EXPECT_EQ(s.loadSampleImage(path(c.name)), LoadResult::NoMode);
        ASSERT_EQ(p.messages.size(), 1);
        EXPECT_TRUE(p.messages[0].contains("mode marker")) << p.messages[0].toStdString();
        EXPECT_EQ(s.ibmp, before);
        EXPECT_EQ(s.creasetype, CR_ROLL);
        EXPECT_EQ(s.view.status[kFilePanel], "previous.QPI");

        // Saving afterwards writes the still-shown image under the roll marker; the compared copy
        // starts at column 1, leaving out the column that holds the marker.
        ASSERT_TRUE(s.saveSampleImage(path("saved.QPI")));
        QImage saved;
        ASSERT_TRUE(LoadBmpAsPng(saved, path("saved.QPI")));
        EXPECT_EQ(ReadModeMarker(saved), int(CR_ROLL));
        EXPECT_EQ(saved.copy(1, 0, 299, 200), before.copy(1, 0, 299, 200));
    }
}

TEST_F(SampleFiles, AnEmbossingImageIsShownInEmbossingModeAndSavedAsEmbossing) {
    QImage img = randomImage(1280, 830, 8);
    // Red 4 is the embossing marker.
    img.setPixelColor(0, 0, QColor(4, 0, 0));
    ASSERT_TRUE(SaveBmpAsPNG(img, path("emboss.QPI")));
    MeasurementSession s;
    s.setPrompts(&prompts);
    s.RollbtnClick();
    // The session was in roll mode; loading the file switches it to embossing.
    ASSERT_EQ(s.loadSampleImage(path("emboss.QPI")), LoadResult::Loaded);
    EXPECT_EQ(s.creasetype, CR_EMBOSSING);
    // The shown picture, AnalyseImg, is the loaded file itself.
    EXPECT_EQ(s.AnalyseImg, img);
    ASSERT_TRUE(s.saveSampleImage(path("again.QPI")));
    QImage again;
    ASSERT_TRUE(LoadBmpAsPng(again, path("again.QPI")));
    // Saved again, the file matches the loaded image pixel for pixel, marker included.
    EXPECT_EQ(again, img);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// A file that is no stored sample image (a picture, a record, the configuration file) is
// refused with a message naming it; the window keeps its image, mode and file name.
TEST_F(SampleFiles, OtherFilesAreRefusedAndChangeNothing) {
    ASSERT_TRUE(randomImage(50, 50, 2).save(path("picture.jpg"), "JPEG"));
    writeBytes("record.json", "{}");
    writeBytes("QUALIPROF.INI", "[QUALIPROF]\r\n");
    for (const char* name : {"picture.jpg", "record.json", "QUALIPROF.INI"}) {
        SCOPED_TRACE(name);
        MeasurementSession s;
        s.setPrompts(&prompts);
        // The fixture's prompts are shared across the loop, so they are cleared to count one
        // message per file.
        prompts.messages.clear();
        s.CreasebtnClick();
        s.setStatus(kFilePanel, QStringLiteral("before.QPI"));
        const QImage before = s.ibmp;
        EXPECT_EQ(s.loadSampleImage(path(name)), LoadResult::Ignored);
        EXPECT_EQ(s.ibmp, before);
        EXPECT_EQ(s.creasetype, CR_CREASE);
        EXPECT_EQ(s.view.status[kFilePanel], QStringLiteral("before.QPI"));
        ASSERT_EQ(prompts.messages.size(), 1);
        // The message names the refused file with native separators.
        EXPECT_TRUE(prompts.messages[0].contains(QDir::toNativeSeparators(path(name))));
    }
}

// A stored image keeps where it came from: one saved from a capture of the simulated instrument
// carries a text chunk that loading shows again; any other image carries none.
TEST_F(SampleFiles, SimulatedSourceTravelsWithTheStoredImage) {
    // Each pass saves with one flag value and loads into a session holding the opposite, so only
    // the file can set it.
    for (const bool simulated : {true, false}) {
        SCOPED_TRACE(simulated);
        MeasurementSession saved;
        saved.EmbossingbtnClick();
        saved.ibmp = randomImage(1280, 830, 3);
        saved.imageSimulated = simulated;
        ASSERT_TRUE(saved.saveSampleImage(path("stored.QPI")));
        QImageReader reader(path("stored.QPI"));
        // The PNG text chunk under kSourceTextKey holds kSimulatedSourceText only for a simulated
        // capture; otherwise the key is absent and reads as an empty string.
        EXPECT_EQ(reader.text(QLatin1String(kSourceTextKey)),
                  simulated ? QLatin1String(kSimulatedSourceText) : QString());

        MeasurementSession loaded;
        loaded.setPrompts(&prompts);
        loaded.imageSimulated = !simulated;
        ASSERT_EQ(loaded.loadSampleImage(path("stored.QPI")), LoadResult::Loaded);
        EXPECT_EQ(loaded.imageSimulated, simulated);
        // The instrument state text then says the image was stored from the simulated instrument.
        EXPECT_EQ(loaded.instrumentStateText().contains(LanguageText(txt::StoredFromSimulated)),
                  simulated);
    }
}

TEST_F(SampleFiles, SaveWritesTheTypeOfTheExtension) {
    MeasurementSession s;
    s.setPrompts(&prompts);
    s.FlutebtnClick();
    s.ibmp.fill(Qt::black);
    s.AnalyseImg = QImage(1280, 830, QImage::Format_BGR888);
    s.AnalyseImg.fill(QColor(250, 0, 0));  // the picture with its drawn lines

    // A JPG gets the shown AnalyseImg with its drawings, while a BMP gets the raw ibmp.
    ASSERT_TRUE(s.saveSampleImage(path("shown.JPG")));
    QImage jpg(path("shown.JPG"));
    ASSERT_FALSE(jpg.isNull());
    EXPECT_EQ(QImageReader(path("shown.JPG")).format(), "jpeg");
    // JPEG is lossy, so the red check only needs a value above 200.
    EXPECT_GT(jpg.pixelColor(640, 400).red(), 200);

    ASSERT_TRUE(s.saveSampleImage(path("raw.bmp")));
    EXPECT_EQ(QImageReader(path("raw.bmp")).format(), "bmp");
    EXPECT_EQ(QImage(path("raw.bmp")).pixelColor(640, 400), QColor(Qt::black));

    // An unknown extension writes nothing, yet the save returns true and the file panel takes the
    // name.
    EXPECT_TRUE(s.saveSampleImage(path("notes.txt")));
    EXPECT_FALSE(QFile::exists(path("notes.txt")));
    EXPECT_EQ(s.view.status[kFilePanel], QDir::toNativeSeparators(path("notes.txt")));

    // The save dialog offers the stored-image type first, the load dialog starts in Images.
    prompts.saveNames = {path("dialog.qpi")};
    s.SavebtnClick();
    EXPECT_EQ(prompts.lastSave.selectedFilter, 0);
    EXPECT_TRUE(prompts.lastSave.filters.value(0).contains("*.QPI"));
    EXPECT_EQ(ReadModeMarker(QImage(path("dialog.qpi"))), int(CR_FLUTE));
    // The load dialog is cancelled; it had started in an Images folder and MaxPrev stays false.
    s.LoadbtnClick();  // cancelled
    EXPECT_TRUE(prompts.lastOpen.startDir.endsWith("Images"));
    EXPECT_FALSE(s.MaxPrev);
}

TEST_F(SampleFiles, SaveIntoAMissingFolderReportsAndKeepsTheStatus) {
    MeasurementSession s;
    s.setPrompts(&prompts);
    s.setStatus(kFilePanel, "before");
    // In a missing folder the save fails with one message, and the old status stays.
    EXPECT_FALSE(s.saveSampleImage(path("no/such/dir/x.QPI")));
    EXPECT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(s.view.status[kFilePanel], "before");
}

// modeName maps markers 0 to 7 to names, and any other value, such as 8 or 255, to unknown.
TEST(SampleInfoNames, ModeNamesOfTheMarkers) {
    const char* names[] = {"none", "washboard", "flute",  "crease", "embossing",
                           "roll", "rollp",     "rollbs", "unknown"};
    for (int m = 0; m <= 8; ++m)
        EXPECT_EQ(modeName(m), names[m]);
    EXPECT_EQ(modeName(255), "unknown");
}

}  // namespace
}  // namespace qp
