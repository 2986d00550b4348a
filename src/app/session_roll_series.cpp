// The roll page's debug box: a roll image series read from numbered bitmap files (roll0.bmp,
// roll1.bmp, ...) is combined as a capture of the roll mode combines its frames and analysed as
// after a capture; the frames of the last capture are written as such a series.

#include "app/session_roll_series.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <vector>

#include "app/session.h"
#include "app/session_camera.h"
#include "core/image_ops.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/numbers.h"
#include "core/sample_image.h"
#include "core/settings_keys.h"

namespace qp {

namespace {

// Each series has as many frames as the acquisition has scan entries, and both loading and saving
// stop there.
constexpr int kSeriesFrames = Acquisition::kScanEntries;

// A frame as the camera delivers it: 1280 x 1300, 24 bits; a bitmap of another size is placed at
// the top left of a black frame.
QImage frameOf(const QImage& read) {
    // The bitmap is converted to the camera's 24-bit format first, so the combine routines only
    // ever see that one pixel layout.
    QImage f = read.convertToFormat(QImage::Format_BGR888);
    const QSize size(kFrameWidth, Acquisition::kScanHeight);
    // A bitmap of exactly the frame size is returned as converted. Any part of a larger bitmap
    // that lies beyond the frame is clipped away by the drawing.
    if (f.size() == size) return f;
    QImage framed(size, QImage::Format_BGR888);
    framed.fill(Qt::black);
    // The temporary QPainter is destroyed at the end of this statement, which ends the painting
    // before `framed` is returned.
    QPainter(&framed).drawImage(0, 0, f);
    return framed;
}

QString hint(int k, const char* english) {
    // When no language file is loaded, its lines are empty, so the built-in English text is used
    // instead of a MAINHINTS lookup.
    return langStrings().lines().isEmpty() ? QString::fromLatin1(english)
                                           : LanguageText(QStringLiteral("MAINHINTS"), k);
}

}  // namespace

void LoadRollbtnClick(MeasurementSession& s) {
    // The frames go where a capture puts them: the instrument's capture buffers.
    auto* cam = dynamic_cast<SessionCamera*>(&s.camera());
    // Without a SessionCamera there are no capture buffers to fill, so the click does nothing.
    if (!cam) return;
    Acquisition& acq = cam->acquisition();
    // Outside the roll modes, the roll BS button's handler runs first, before the mode-dependent
    // steps below.
    if (!isRollMode(s.creasetype)) s.RollBSbtnClick();
    s.MaxPrev = false;
    s.camera().setVideoStatus(videostatus::Idle);
    FileDialogOptions o;
    o.title = hint(7, "Load Image");
    o.startDir = QDir::currentPath();
    o.filters = {QStringLiteral("QUALIPROF Imgae File (.QPI) (*.QPI)"), QStringLiteral("*.* (*)")};
    o.selectedFilter = 1;
    const QString name = s.prompts().openFileName(o);
    // A cancelled dialog only refreshes the view; the buffers are left as they were.
    if (name.isEmpty()) {
        emit s.viewChanged();
        return;
    }
    // "roll3.bmp": base "roll", number 3 (a series loaded band-wise always starts at 0).
    const QString base = name.left(std::max<qsizetype>(0, name.size() - 5));
    const QChar digit = name.size() >= 5 ? name[name.size() - 5] : QChar();
    // In CR_ROLLBS the series is read from number 0 whatever file was picked. Otherwise it starts
    // at the picked digit, so picking roll3.bmp reads roll3.bmp, roll4.bmp and onwards.
    const int first = s.creasetype != CR_ROLLBS && digit.isDigit() ? digit.digitValue() : 0;
    // The trapezium value is read from the configuration and also kept in the calibration.
    const int trapez = readInt(IniFile(s.cf_inifile), keys::TRAPEZRoll);
    s.ImgCalibration.Trapez = trapez;
    s.setProgress(0);

    std::vector<QImage> frames;
    QImage cap;
    // Tells which file failed, completes the progress bar and refreshes the view. Returning it
    // ends the load before any capture buffer is touched.
    auto unreadable = [&](const QString& file) {
        s.prompts().message(
            MessageText(txt::RollImageUnreadable).arg(QDir::toNativeSeparators(file)), o.title);
        s.setProgress(100);
        emit s.viewChanged();
    };
    // CR_ROLLP uses only the chosen file, straightened into a single frame. `cap` is a deep copy
    // of that frame.
    if (s.creasetype == CR_ROLLP) {
        QImage read;
        if (!read.load(name)) return unreadable(name);
        frames.push_back(QImage());
        TrapezLin(frameOf(read), frames[0], kFrameWidth, trapez);
        cap = frames[0].copy();
    } else {
        // CR_ROLL reads at most FluteImgs() frames and the other modes a full series. The loop is
        // also capped at kSeriesFrames in every case.
        const int limit = s.creasetype == CR_ROLL ? cam->FluteImgs() : kSeriesFrames;
        for (int i = 0; i < std::min(limit, kSeriesFrames); ++i) {
            const QString file = base + QString::number(i + first) + QStringLiteral(".bmp");
            // The first missing number ends the series; files after a gap are never read.
            if (!QFileInfo(file).isFile()) break;
            QImage read;
            if (!read.load(file)) return unreadable(file);
            frames.push_back(frameOf(read));
            // Progress counts against 16 frames. The third frame gives 3 * 100 / 16 = 18.75, which
            // rounds to 19.
            s.setProgress(int(roundEven((i + 1) * 100.0 / 16)));
        }
        if (frames.empty()) {
            s.prompts().message(MessageText(txt::RollImageNotFound)
                                    .arg(QDir::toNativeSeparators(base + QString::number(first) +
                                                                  QStringLiteral(".bmp"))),
                                o.title);
            s.setProgress(100);
            emit s.viewChanged();
            return;
        }
        const int count = int(frames.size());
        if (s.creasetype == CR_ROLLBS) {
            // The band-wise combine takes its top row as kFrameHeight - 1 - CorrTop and two
            // integers from the edit fields. A field that is not a number gives 0. The frames stay
            // as read.
            BRKombiRoll(cap, frames, 0, count, kFrameWidth, trapez,
                        kFrameHeight - 1 - s.ImgCalibration.CorrTop, s.roll.Edit1.trimmed().toInt(),
                        s.roll.Edit2.trimmed().toInt(), 1);
        } else {
            // The other modes combine frames 0 to count - 1, straighten the result, and put it
            // into frame 0 as well as into the capture image.
            BRKombi(cap, frames, count - 1);
            QImage straight;
            TrapezLin(cap, straight, kFrameWidth, trapez);
            frames[0] = straight;
            cap = straight.copy();
        }
    }
    // Only as many frames as there are buffers are copied, and bmpcount records how many buffers
    // now hold frames.
    const size_t n = std::min(frames.size(), acq.bmpscan.size());
    for (size_t i = 0; i < n; ++i)
        acq.bmpscan[i] = frames[i];
    acq.bmpcount = std::int32_t(n);
    acq.bmpcap = cap;
    s.setProgress(100);
    s.BRScrollbarChange();
    // Capture then analyses the loaded buffers. Progress is set to 100 again after it returns.
    s.Capture();
    s.setProgress(100);
}

void SaveRollbtnClick(MeasurementSession& s) {
    auto* cam = dynamic_cast<SessionCamera*>(&s.camera());
    if (!cam) return;
    const Acquisition& acq = cam->acquisition();
    FileDialogOptions o;
    o.title = hint(6, "Save Image");
    o.startDir = QDir::currentPath();
    o.defaultSuffix = QStringLiteral("bmp");
    o.filters = {QStringLiteral("QUALIPROF Image File (*.QPI)"),
                 QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("Bitmap (*.bmp)")};
    o.selectedFilter = 2;
    const QString name = s.prompts().saveFileName(o);
    if (name.isEmpty()) return;
    // The same five-character cut applies here. Choosing "roll0.bmp" writes roll0.bmp, roll1.bmp
    // and so on. The files are bitmaps whichever filter was selected.
    const QString base = name.left(std::max<qsizetype>(0, name.size() - 5));
    // The count is the smallest of the series length, the recorded frame count and the number of
    // buffers.
    const int n = std::min({kSeriesFrames, int(acq.bmpcount), int(acq.bmpscan.size())});
    for (int i = 0; i < n; ++i) {
        const QString file = base + QString::number(i) + QStringLiteral(".bmp");
        QString error;
        // The first failed write shows its error and stops the series; files already written stay
        // on disk.
        if (!SaveBmp(acq.bmpscan[size_t(i)], file, &error)) {
            s.prompts().message(error, o.title);
            return;
        }
    }
}

}  // namespace qp
