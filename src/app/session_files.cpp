// Save and Load of stored sample images: ".QPI" (PNG with the mode marker), the JPEG picture of
// the image view and the bitmap. A loaded ".QPI" switches to its mode and runs that analysis;
// one without a mode's marker is refused.

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include "app/pending_modes.h"
#include "app/session.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/sample_image.h"
#include "core/textfile.h"

namespace qp {

namespace {

QString upperSuffix(const QString& fileName) {
    return QFileInfo(fileName).suffix().toUpper();
}

// The markers of the modes whose stored images the window shows.
bool loadableMarker(int m) {
    switch (m) {
        case CR_WASHBOARD:
        case CR_FLUTE:
        case CR_CREASE:
        case CR_EMBOSSING:
        case CR_ROLL:
        case CR_ROLLP:
        case CR_ROLLBS:
            return true;
        default:
            return false;
    }
}

}  // namespace

void MeasurementSession::SavebtnClick() {
    FileDialogOptions o;
    o.title = LanguageText(sec::MAINHINTS, 6);
    o.startDir = QDir::currentPath();
    o.defaultSuffix = QStringLiteral("QPI");
    o.filters = {LanguageText(txt::FilterQPI), LanguageText(txt::FilterJpeg),
                 LanguageText(txt::FilterBitmap)};
    o.selectedFilter = 0;  // ".QPI" each time
    const QString name = prompts().saveFileName(o);
    if (name.isEmpty()) return;
    saveSampleImage(name);
}

bool MeasurementSession::saveSampleImage(const QString& fileName) {
    const QString ext = upperSuffix(fileName);
    QString error;
    bool ok = true;
    if (ext == QLatin1String("JPG")) {
        ok = SaveJpeg(AnalyseImg, fileName, &error);
    } else if (ext == QLatin1String("QPI")) {
        WriteModeMarker(ibmp, creasetype);
        QImage stored = ibmp;  // shares the pixels; the text goes into this file only
        MarkSimulatedSource(stored, imageSimulated);
        ok = SaveBmpAsPNG(stored, fileName, &error);
    } else if (ext == QLatin1String("BMP")) {
        // The dialog offers the bitmap type, so a bitmap of the working image is written.
        ok = SaveBmp(ibmp, fileName, &error);
    }
    if (!ok) {
        prompts().message(error, LanguageText(sec::MAINMENU, 10));
        return false;
    }
    setStatus(kFilePanel, QDir::toNativeSeparators(fileName));
    return true;
}

LoadResult MeasurementSession::LoadbtnClick() {
    const bool wasLive = MaxPrev;
    MaxPrev = false;
    camera().setVideoStatus(videostatus::Settling);
    FileDialogOptions o;
    o.title = LanguageText(sec::MAINHINTS, 7);
    o.startDir = findCaseInsensitive(QDir::currentPath(), QStringLiteral("Images"));
    o.defaultSuffix = QStringLiteral("QPI");
    o.filters = {LanguageText(txt::FilterQPILoad), LanguageText(txt::FilterAll)};
    const QString name = prompts().openFileName(o);
    if (name.isEmpty()) {
        emit viewChanged();
        return LoadResult::Cancelled;
    }
    const LoadResult r = loadSampleImage(name);
    if (r == LoadResult::Ignored) {
        // Nothing was loaded: the window stays as it was.
        MaxPrev = wasLive;
        emit viewChanged();
    }
    return r;
}

LoadResult MeasurementSession::loadSampleImage(const QString& fileName) {
    // The mode buttons run below show the live view; a loaded image is a result shown.
    auto resultShown = qScopeGuard([this] { MaxPrev = false; });
    if (upperSuffix(fileName) != QLatin1String("QPI")) {
        // A file of another kind (a .json, the configuration file) is no sample image: it is
        // refused, and nothing of the window changes.
        resultShown.dismiss();
        prompts().message(MessageText(txt::NotSampleImage).arg(QDir::toNativeSeparators(fileName)),
                          LanguageText(sec::MAINMENU, 9));
        return LoadResult::Ignored;
    }

    // Decode and check everything before the working image is touched, so a bad file leaves
    // the previous image and results as they were.
    QImage loaded;
    QString error;
    if (!LoadBmpAsPng(loaded, fileName, &error)) {
        prompts().message(error, LanguageText(sec::MAINMENU, 9));
        emit viewChanged();
        return LoadResult::Failed;
    }
    const int m = ReadModeMarker(loaded);
    std::int32_t L = 0;
    if (markerHasScanLength(m)) {
        L = ReadScanLength(loaded);
        if (!scanLengthValid(L, loaded.width())) {
            prompts().message(MessageText(txt::ImageScanLengthDamaged)
                                  .arg(QDir::toNativeSeparators(fileName))
                                  .arg(L)
                                  .arg(loaded.width()),
                              LanguageText(sec::MAINMENU, 9));
            emit viewChanged();
            return LoadResult::Failed;
        }
    }

    if (!loadableMarker(m)) {
        // Kept unseen as the working image, such a picture would be saved later under the
        // current mode's marker: it is refused and the working image stays.
        prompts().message(
            MessageText(txt::ImageNoMode).arg(QDir::toNativeSeparators(fileName)).arg(m),
            LanguageText(sec::MAINMENU, 9));
        emit viewChanged();
        return LoadResult::NoMode;
    }

    BusyScope busy(*this);
    setNoResult(QString());
    imageSimulated = IsSimulatedSource(loaded);
    stats.measuringSimulated = imageSimulated;
    ibmp = std::move(loaded);
    switch (m) {
        case CR_WASHBOARD:
        case CR_CREASE: {
            if (m == CR_WASHBOARD)
                WashboardbtnClick();
            else
                CreasebtnClick();
            // Shallow copies: each detaches from ibmp when first drawn into, so the stored image
            // stays clean and no 16 MB copy is made that would only be overwritten.
            QImage extraction = ibmp;
            QImage rotation = ibmp;
            const auto ddx = ScanOffsets();
            scan = TScanValues{};
            scan.L = L;
            LongLine.fill(0);
            GetScanLine(extraction, rotation, LongLine, SLongLine, scan, ddx);
            if (m == CR_WASHBOARD)
                AnalyzeWaschbrett(LongLine, SLongLine, scan);
            else
                AnalyzeCrease(LongLine, scan.L, scan.m, scan.c);
            break;
        }
        case CR_FLUTE:
            dbmp = ibmp.copy();
            FlutebtnClick();
            AnalyzeSingleFaced();
            break;
        case CR_EMBOSSING:
            // Shown in embossing mode, ready to be measured by a drag as after a capture.
            dbmp = ibmp.copy();
            EmbossingbtnClick();
            ShowEmbossingImage();
            break;
        case CR_ROLL:
        case CR_ROLLP:
        case CR_ROLLBS:
            dbmp = ibmp.copy();
            // A roll image keeps the roll mode in use; from another mode it enters the first.
            if (!isRollMode(creasetype)) RollbtnClick();
            // The roll analysis shows its own picture with the overlay drawn.
            AnalyzeRoll();
            setStatus(kFilePanel, QDir::toNativeSeparators(fileName));
            emit analysisShown();
            return LoadResult::Loaded;
    }
    // The flute analysis shows its own picture with the profile drawn over it.
    if (m != CR_FLUTE) showAnalysisImage();
    if (const QString pending = PendingModeText(creasetype); !pending.isEmpty())
        setNoResult(pending);
    setStatus(kFilePanel, QDir::toNativeSeparators(fileName));
    emit analysisShown();
    return LoadResult::Loaded;
}

}  // namespace qp
