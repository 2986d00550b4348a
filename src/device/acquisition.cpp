#include "device/acquisition.h"

#include <QDebug>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/image_ops.h"

namespace qp {

namespace {

const QColor kCaptureProgressColor(0, 192, 192);  // teal gauge while frames are taken

bool isWashboardOrCrease(TCREASETYPE m) {
    return m == CR_WASHBOARD || m == CR_CREASE;
}

// QImage::fill goes pixel by pixel for 24-bit images; the frame buffers are cleared at every
// capture start, so clear their bytes directly.
void fillBlack(QImage& img) {
    if (!img.isNull()) std::memset(img.bits(), 0, size_t(img.sizeInBytes()));
}

// A black 24-bit image on zeroed memory from the system: the 16 frame buffers cost nothing
// until a capture writes them.
QImage blackImage(int w, int h) {
    const qsizetype bpl = (qsizetype(w) * 3 + 3) / 4 * 4;
    void* mem = std::calloc(size_t(bpl) * size_t(h), 1);
    if (!mem) {
        QImage img(w, h, QImage::Format_BGR888);
        fillBlack(img);
        return img;
    }
    return QImage(static_cast<uchar*>(mem), w, h, bpl, QImage::Format_BGR888, std::free, mem);
}

}  // namespace

void copyFrameRows(const QImage& src, int srcFirst, int srcLast, QImage& dst, int dstFirst) {
    if (src.isNull() || dst.isNull()) return;
    const int bytes = std::min(src.width(), dst.width()) * 3;
    // Clip both ranges so a calibration with an odd band never reads or writes outside.
    if (srcFirst < 0) {
        dstFirst -= srcFirst;
        srcFirst = 0;
    }
    if (dstFirst < 0) {
        srcFirst -= dstFirst;
        dstFirst = 0;
    }
    srcLast = std::min(srcLast, src.height() - 1);
    srcLast = std::min(srcLast, srcFirst + (dst.height() - 1 - dstFirst));
    for (int y = srcFirst; y <= srcLast; ++y)
        std::memcpy(dst.scanLine(dstFirst + (y - srcFirst)), src.constScanLine(y), size_t(bytes));
}

struct Acquisition::Wait {
    std::vector<Step> steps;
    size_t at = 0;
    bool stepStarted = false;
    QElapsedTimer clock;
    std::function<bool()> endEarly;
    std::function<void()> then;
    bool standIn = false;  // Capture pressed for the button this wait waits for
};

Acquisition::Acquisition(Camera& camera, AcquisitionHost& host, QObject* parent)
    : QObject(parent), cam_(camera), host_(host) {
    for (auto& b : bmpscan)
        b = blackImage(kFrameWidth, kScanHeight);
    bmpcap = blackImage(kFrameWidth, kScanHeight);
    bmpprev = blackImage(kFrameWidth, kFrameHeight);
    fitBuffer_ = blackImage(kFrameWidth, kFrameHeight);

    poll_.setTimerType(Qt::PreciseTimer);
    connect(&poll_, &QTimer::timeout, this, &Acquisition::pollWaits);
    frameWatch_.setSingleShot(true);
    connect(&frameWatch_, &QTimer::timeout, this, &Acquisition::frameTimedOut);
    connect(&cam_, &Camera::frameGrabbed, this, &Acquisition::gCapBitmapGrabbed);
    connect(&cam_, &Camera::deviceLost, this, &Acquisition::gCapDeviceLost);
}

Acquisition::~Acquisition() {
    poll_.stop();
    waits_.clear();
    disconnect(&cam_, nullptr, this, nullptr);
}

// ---- opening the camera ------------------------------------------------------------------

void Acquisition::Refresh(int shutter, int gain, bool Mirror, bool Flip) {
    if (cam_.isPreviewing()) cam_.stopPreview();
    const QStringList names = cam_.devices();
    if (names.isEmpty()) {
        host_.showMessage(1);
        return;
    }
    int index = -1;
    for (int i = 0; i < names.size() && index < 0; ++i)
        if (names[i].contains(QLatin1String(kInstrumentCameraName), Qt::CaseSensitive)) index = i;
    if (index < 0) return;  // a camera that is not the instrument's: the live view stays off

    camera = names[index];
    const std::int32_t status = InitCam(index, camera, 0);
    if (!cam_.isOpen()) {
        // The device was listed but could not be opened (busy, no permission): as if absent.
        host_.showMessage(1);
        return;
    }
    if (status == 1) host_.showMessage(2);

    VideoStatus = 1;
    cam_.startPreview();
    requestFrame();
    SetShutterSpeed(shutter, gain, Mirror, Flip);
    cam_.startPreview();
    requestFrame();
}

std::int32_t Acquisition::InitCam(int drvIndex, const QString& s, int RVIndex) {
    DriverStatus = 0;
    MyDrvIndex = drvIndex;
    MyRvIndex = RVIndex;
    if (!cam_.open(s)) {
        camera.clear();
        MyDrvIndex = MyRvIndex = -1;
        return DriverStatus;
    }
    if (!s.contains(QLatin1String(kInstrumentCameraName), Qt::CaseSensitive)) return 0;
    DriverStatus = 1;
    if (cam_.hasButtonControl() || cam_.hasSensorControl()) DriverStatus = 2;
    requestFrame();
    VideoStatus = 0;
    return DriverStatus;
}

// ---- camera settings ---------------------------------------------------------------------

bool Acquisition::cameraWithSensor() const {
    return MyDrvIndex >= 0 && MyRvIndex >= 0 && cam_.isOpen() && cam_.hasSensorControl();
}

void Acquisition::SetShutterSpeed(int shutter, int gain, bool Mirror, bool Flip) {
    if (!cameraWithSensor()) return;
    // A refused value leaves the camera as it was; the instrument has no message for it.
    if (!cam_.setAGC(gain)) qWarning("camera refused gain %d", gain);
    if (!cam_.setShutterSpeed(shutter)) qWarning("camera refused shutter index %d", shutter);
    if (!cam_.setMirror(Mirror)) qWarning("camera refused mirror");
    if (!cam_.setFlip(Flip)) qWarning("camera refused flip");
    myshutter = shutter;
    mygain = gain;
}

void Acquisition::SetShutter(int shutter) {
    if (!cameraWithSensor()) return;
    if (!cam_.setAGC(mygain)) qWarning("camera refused gain %d", mygain);
    if (!cam_.setShutterSpeed(shutter)) qWarning("camera refused shutter index %d", shutter);
    myshutter = shutter;
}

void Acquisition::SetGain(int gain) {
    if (!cameraWithSensor()) return;
    if (!cam_.setAGC(gain)) qWarning("camera refused gain %d", gain);
}

std::int32_t Acquisition::CheckKey() {
    if (MyDrvIndex < 0 || !cam_.isOpen() || !cam_.hasButtonControl()) return -1;
    int state = 0;
    if (cam_.getSnapshotState(state) < 0) return -2;
    return state;
}

void Acquisition::stopPreview() {
    if (cam_.isPreviewing()) cam_.stopPreview();
}

bool Acquisition::isPreviewing() const {
    return cam_.isPreviewing();
}

void Acquisition::requestFrame() {
    if (!cam_.isOpen()) return;
    cam_.requestFrame();
    // Only a capture waits for its frame; between the frames of a scan none is requested.
    if (VideoStatus > 4) frameWatch_.start(frameTimeoutMs);
}

void Acquisition::frameTimedOut() {
    if (VideoStatus > 4) abandonCapture();
}

void Acquisition::abandonCapture() {
    frameWatch_.stop();
    VideoStatus = 0;
    bmpcount = 0;
    host_.setTaste(false);
    host_.setProgress(0);
    emit scanPositionRequested(0);
    host_.showMessage(1);
}

// ---- starting a capture ------------------------------------------------------------------

void Acquisition::StartCapture() {
    for (auto& b : bmpscan)
        fillBlack(b);
    bmpcount = 0;
    if (VideoStatus > 2) return;  // the running capture goes on with the reset buffers
    if (!cam_.isOpen()) {
        // Nothing would ever deliver a frame: say so at once rather than wait.
        abandonCapture();
        return;
    }

    TImgCalibration& cal = host_.ImgCalibration();
    const int s = host_.sampleShutter();
    const int rollGain = std::min(cal.Gain + 2 * host_.brightness(), kMaxGain);
    switch (host_.creasetype()) {
        case CR_WASHBOARD:
        case CR_CREASE:
            VideoStatus = 10;
            break;
        case CR_FLUTE:
            VideoStatus = 2 * host_.FluteImgs() + 5;
            break;
        case CR_ROLL:
            SetShutterSpeed(std::max(s + 1, 4), rollGain, cal.Mirror, cal.Flip);
            VideoStatus = 15;
            break;
        case CR_ROLLP:
            VideoStatus = 5;
            break;
        case CR_ROLLBS:
            SetShutterSpeed(std::max(s, 9), rollGain, cal.Mirror, cal.Flip);
            VideoStatus = 30;
            break;
        case CR_BEAD:
        case CR_EMBOSSING:
        default:
            VideoStatus = 8;
            break;
    }
    // The first frame of the capture is the one the live view has asked for.
    frameWatch_.start(frameTimeoutMs);
    emit scanPositionRequested(0);
}

// ---- the frame event ---------------------------------------------------------------------

const QImage& Acquisition::fitted(const QImage& in) {
    if (in.format() == QImage::Format_BGR888 && in.width() == kFrameWidth &&
        in.height() == kFrameHeight)
        return in;
    // A frame of another size or format: the capture paths work on fixed 1280 x 1024 frames, so
    // it is placed at the top left (pixel scale kept, the rest black) rather than stretched.
    const QImage conv = toBGR888(in);
    fillBlack(fitBuffer_);
    copyFrameRows(conv, 0, conv.height() - 1, fitBuffer_, 0);
    return fitBuffer_;
}

void Acquisition::gCapBitmapGrabbed(const QImage& frame) {
    frameWatch_.stop();
    if (VideoStatus <= 0) return;  // nothing was asked for
    if (VideoStatus == 1) {
        requestFrame();
        VideoStatus = 2;
        return;
    }
    if (VideoStatus == 2) {
        liveFrame(fitted(frame));
        return;
    }
    if (VideoStatus == 3) {
        const bool p = pressed();
        host_.setTaste(p);
        if (!p) VideoStatus = 2;
        requestFrame();
        return;
    }
    if (VideoStatus == 4) {
        host_.setTaste(pressed());
        VideoStatus = 3;
        requestFrame();
        return;
    }
    captureFrame(fitted(frame));
}

void Acquisition::liveFrame(const QImage& frame) {
    copyFrameRows(frame, 0, kFrameHeight - 1, bmpprev, 0);
    host_.PreviewImage(bmpprev);
    if (!pressed()) {
        host_.setTaste(false);
        requestFrame();
        return;
    }
    if (host_.MaxPrev()) {
        StartCapture();
        host_.setTaste(true);
        requestFrame();
        return;
    }
    // First press while a result is shown: back to the enlarged live view, and no capture
    // until the button has been let go.
    host_.setMaxPrev(true);
    startWait(
        {{StepKind::WhilePressed, -1}, {StepKind::Delay, settleMs}},
        [this] { return VideoStatus != 2; },
        [this] {
            host_.setTaste(false);
            requestFrame();
        });
}

void Acquisition::captureFrame(const QImage& frame) {
    host_.setProgressColor(kCaptureProgressColor);
    host_.PreviewImage(frame);
    if (bmpcount >= kScanEntries) {
        afterCaptureStep();
        return;
    }
    const TCREASETYPE mode = host_.creasetype();
    const std::int32_t corrTop = host_.ImgCalibration().CorrTop;
    const int step = VideoStatus - 5;
    QImage& entry = bmpscan[size_t(bmpcount)];
    switch (mode) {
        case CR_FLUTE:
            copyFrameRows(frame, corrTop, kFrameHeight - 1, entry, 0);
            if (step % 2 == 1)
                bmpcount = std::min(bmpcount + 1, kMaxStored);
            else
                SetShutter(std::max(myshutter - 1, 0));
            host_.setProgress(std::min(bmpcount * 5, 100));
            break;
        case CR_ROLL:
        case CR_ROLLBS:
            if (step % 3 == 1) {
                SetShutter(std::max(myshutter - 1, 0));
            } else if (step % 3 == 0) {
                if (mode == CR_ROLL)
                    weights[size_t(bmpcount)] = IMBR[size_t(std::clamp(myshutter, 0, 18))];
                copyFrameRows(frame, corrTop, kFrameHeight - 1, entry, 0);
                bmpcount = std::min(bmpcount + 1, kMaxStored);
            }
            host_.setProgress(std::min(bmpcount * (mode == CR_ROLL ? 5 : 10), 100));
            break;
        case CR_ROLLP:
            copyFrameRows(frame, corrTop, kFrameHeight - 1, bmpscan[0], 0);
            host_.PlayMySound("OK");
            host_.setProgress(100);
            break;
        default:
            if (host_.calibactive() != 0)
                copyFrameRows(frame, 0, kFrameHeight - 1, entry, 0);
            else
                copyFrameRows(frame, 0, kFrameHeight - 1 - corrTop, entry, 0);
            host_.setProgress(std::clamp((11 - VideoStatus) * 100 / 5, 0, 100));
            break;
    }

    // Washboard and crease scans take one frame per position: wait until the operator has let go
    // of the button, moved the sample and pressed again.
    const std::int32_t calib = host_.calibactive();
    const bool waitForPosition = (isWashboardOrCrease(mode) && calib == 0 && bmpcount <= 3) ||
                                 (mode == CR_WASHBOARD && calib == 1 && bmpcount < 4);
    if (!waitForPosition) {
        afterCaptureStep();
        return;
    }
    if (mode == CR_WASHBOARD) host_.setWBELabelText("- - -");
    if (calib == 1) host_.setWBECountText(QString::number(11 - VideoStatus) + "/5");
    emit scanPositionRequested(bmpcount + 1);
    startWait(
        {{StepKind::WhilePressed, -1},
         {StepKind::Delay, settleMs},
         {StepKind::UntilPressed, -1},
         {StepKind::Delay, settleMs}},
        [this] { return VideoStatus <= 4; }, [this] { afterCaptureStep(); });
}

void Acquisition::afterCaptureStep() {
    if (isWashboardOrCrease(host_.creasetype())) bmpcount = std::min(bmpcount + 1, kMaxStored);
    if (VideoStatus == 5) {
        endCapture();
        return;
    }
    commonEnd();
}

void Acquisition::commonEnd() {
    requestFrame();
    if (VideoStatus > 1) --VideoStatus;
}

int Acquisition::readTrapez() {
    TImgCalibration& cal = host_.ImgCalibration();
    cal.Trapez = host_.readConfigInt("QUALIPROFCAL", "TRAPEZ", 1420);
    return cal.Trapez;
}

void Acquisition::combineFrames(TCREASETYPE mode) {
    const std::int32_t corrTop = host_.ImgCalibration().CorrTop;
    if ((mode == CR_FLUTE || mode == CR_ROLL || mode == CR_ROLLBS) && host_.FluteImgs() > 0) {
        for (int i = 0; i < bmpcount; ++i) {
            QImage& f = bmpscan[size_t(i)];
            FloodFillSurface(f, 1, f.height() - 1, 0xFFFFFF, 0x000000);
        }
        const std::span<const QImage> frames(bmpscan.data(), bmpscan.size());
        if (mode == CR_ROLLBS) {
            const int trapez = readTrapez();
            BRKombiRoll(bmpcap, frames, 0, bmpcount, kFrameWidth, trapez,
                        kFrameHeight - 1 - corrTop, 120, 30, 1);
            // A 5-pixel black line closes the image at the bottom of the measuring band.
            const int row = kFrameHeight - 1 - corrTop;
            for (int y = row - 2; y <= row + 2; ++y)
                if (y >= 0 && y < bmpcap.height())
                    std::memset(bmpcap.scanLine(y), 0, size_t(bmpcap.width()) * 3);
        } else if (mode == CR_ROLL) {
            BRKombiIMBR(bmpcap, frames, bmpcount, weights);
            TrapezLin(bmpcap, bmpscan[0], kFrameWidth, readTrapez());
            bmpcap = bmpscan[0].copy();
        } else {
            BRKombi(bmpcap, frames, bmpcount - 1);
        }
    }
    if (mode == CR_ROLLP) {
        TrapezLin(bmpcap, bmpscan[0], kFrameWidth, readTrapez());
        bmpcap = bmpscan[0].copy();
    }
}

void Acquisition::endCapture() {
    host_.PlayMySound("OK");
    VideoStatus = 0;
    host_.setProgress(100);
    bmpcap = bmpscan[0].copy();
    const TCREASETYPE mode = host_.creasetype();
    combineFrames(mode);

    host_.BRScrollbarChange();
    host_.Capture();
    host_.setProgress(100);
    emit scanPositionRequested(0);

    VideoStatus = 5;
    // Wait for the button to be let go before the settling states lead back to the live view.
    // The wait also ends when another command took over the frame state (refresh, mode switch,
    // close, device lost), so a button that cannot be read never leaves the camera stuck here.
    startWait(
        {{StepKind::WhilePressed, -1}}, [this] { return VideoStatus != 5; },
        [this] { commonEnd(); });
}

// ---- device lost -------------------------------------------------------------------------

void Acquisition::gCapDeviceLost() {
    if (cam_.isPreviewing()) cam_.stopPreview();
    camera.clear();
    MyDrvIndex = MyRvIndex = -1;
    DriverStatus = 0;
    VideoStatus = 0;
    host_.showMessage(1);
}

// ---- waits -------------------------------------------------------------------------------

void Acquisition::whenKeyReleased(int timeoutMs, std::function<void()> then) {
    startWait(
        {{StepKind::WhilePressed, timeoutMs}}, [] { return false; }, std::move(then));
}

bool Acquisition::pressStandIn() {
    bool taken = false;
    for (auto& w : waits_)
        for (size_t i = w->at; i < w->steps.size(); ++i)
            if (w->steps[i].kind == StepKind::UntilPressed) {
                w->standIn = true;
                taken = true;
                break;
            }
    if (taken && !poll_.isActive()) poll_.start(pollMs);
    return taken;
}

void Acquisition::startWait(std::vector<Step> steps, std::function<bool()> endEarly,
                            std::function<void()> then) {
    auto w = std::make_unique<Wait>();
    w->steps = std::move(steps);
    w->endEarly = std::move(endEarly);
    w->then = std::move(then);
    // The first check happens at once, as the instrument's loop did: a button already let go
    // costs no extra poll.
    if (advance(*w)) {
        w->then();
        return;
    }
    waits_.push_back(std::move(w));
    if (!poll_.isActive()) poll_.start(pollMs);
}

// Moves the wait through as many steps as are over now; true when all are.
bool Acquisition::advance(Wait& w) {
    while (w.at < w.steps.size()) {
        const Step& s = w.steps[w.at];
        if (!w.stepStarted) {
            w.clock.start();
            w.stepStarted = true;
        }
        bool over = w.endEarly();
        if (!over) {
            switch (s.kind) {
                case StepKind::WhilePressed:
                    over = !pressed() || (s.ms >= 0 && w.clock.elapsed() >= s.ms);
                    break;
                case StepKind::Delay:
                    over = w.clock.elapsed() >= s.ms;
                    break;
                case StepKind::UntilPressed:
                    over = std::exchange(w.standIn, false) || pressed();
                    break;
            }
        }
        if (!over) return false;
        ++w.at;
        w.stepStarted = false;
    }
    return true;
}

void Acquisition::pollWaits() {
    // Finished waits leave the list before their continuation runs: a continuation may start
    // new waits (the end of a capture does).
    std::vector<std::function<void()>> done;
    for (auto it = waits_.begin(); it != waits_.end();) {
        if (advance(**it)) {
            done.push_back(std::move((*it)->then));
            it = waits_.erase(it);
        } else {
            ++it;
        }
    }
    if (waits_.empty()) poll_.stop();
    for (auto& then : done)
        then();
}

}  // namespace qp
