/*
 * Drives the real camera through Qt Multimedia and the device node's V4L2 controls. open() finds
 * the device by description, builds camera, video sink and capture session, picks a format,
 * watches camera errors and device-list changes, and opens the controls for gain, shutter, mirror,
 * flip and the button. Frames reach frameArrived on the stream's thread, which keeps the newest
 * under frameLock_ and posts at most one deliverFrame to the GUI thread; deliverFrame emits a
 * frame only while a request is pending and the preview runs. close() tears all of this down and
 * is called by open, the destructor and lost().
 */
#include "device/qt_camera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMutexLocker>
#include <QVideoSink>

namespace qp {

namespace {

// The instrument's mode is 1280 x 1024; a camera without it runs in its first mode.
QCameraFormat chooseFormat(const QCameraDevice& dev) {
    const QList<QCameraFormat> formats = dev.videoFormats();
    // First choice: 1280 x 1024 with a frame-rate range that includes 15.
    for (const QCameraFormat& f : formats)
        if (f.resolution() == QSize(kFrameWidth, kFrameHeight) &&
            f.minFrameRate() <= kFramesPerSecond && f.maxFrameRate() >= kFramesPerSecond)
            return f;
    // Second choice: 1280 x 1024 at any rate.
    for (const QCameraFormat& f : formats)
        if (f.resolution() == QSize(kFrameWidth, kFrameHeight)) return f;
    // A device with no formats yields a null format, which open() then leaves unset.
    return formats.isEmpty() ? QCameraFormat() : formats.first();
}

}  // namespace

QtCamera::QtCamera(QObject* parent) : Camera(parent) {}

QtCamera::~QtCamera() {
    close();
}

QStringList QtCamera::devices() {
    QStringList names;
    for (const QCameraDevice& d : QMediaDevices::videoInputs())
        names << d.description();
    return names;
}

bool QtCamera::open(const QString& name) {
    // The previous device's session, controls and buffered frame are dropped before a new one is
    // searched for, so a failed open leaves nothing open.
    close();
    QCameraDevice device;
    // The first device whose description equals the name wins.
    for (const QCameraDevice& d : QMediaDevices::videoInputs())
        if (d.description() == name) {
            device = d;
            break;
        }
    if (device.isNull()) return false;

    deviceId_ = device.id();
    camera_ = std::make_unique<QCamera>(device);
    const QCameraFormat format = chooseFormat(device);
    if (!format.isNull()) camera_->setCameraFormat(format);
    sink_ = std::make_unique<QVideoSink>();
    session_ = std::make_unique<QMediaCaptureSession>();
    session_->setCamera(camera_.get());
    session_->setVideoSink(sink_.get());
    // Frames may come from the stream's thread: keep only the newest and let the GUI thread
    // take it when a frame was asked for.
    connect(
        sink_.get(), &QVideoSink::videoFrameChanged, this,
        [this](const QVideoFrame& f) { frameArrived(f); }, Qt::DirectConnection);
    // A camera error is turned into a queued lost(), so the teardown runs after the camera's own
    // signal has returned, not while it is still emitting.
    connect(camera_.get(), &QCamera::errorOccurred, this, [this](QCamera::Error e, const QString&) {
        if (e != QCamera::NoError)
            QMetaObject::invokeMethod(
                this, [this] { lost(); }, Qt::QueuedConnection);
    });
    mediaDevices_ = std::make_unique<QMediaDevices>();
    connect(mediaDevices_.get(), &QMediaDevices::videoInputsChanged, this,
            &QtCamera::checkDevicePresent);

    // open() succeeds even when the controls cannot be opened; hasButtonControl and
    // hasSensorControl then report false.
    controls_.open(videoNodeFor(QString::fromUtf8(deviceId_), device.description()));
    return true;
}

void QtCamera::close() {
    previewing_ = pending_ = false;
    // The sink is detached and the camera stopped before the objects are destroyed, the session
    // going before the camera it refers to.
    if (session_) session_->setVideoSink(nullptr);
    if (camera_) camera_->stop();
    session_.reset();
    sink_.reset();
    camera_.reset();
    mediaDevices_.reset();
    controls_.close();
    deviceId_.clear();
    // The frame slot is cleared under the lock because frameArrived may be running on the stream's
    // thread.
    QMutexLocker lock(&frameLock_);
    latest_ = QVideoFrame();
    latestFresh_ = false;
}

// The control layer stands for the camera's button interface whenever the device node is
// reachable: a camera whose button the system does not expose reads as released, so only the
// Capture button starts a measurement (an unreadable button would read as held down).
bool QtCamera::hasButtonControl() const {
    return isOpen() && controls_.isOpen();
}

bool QtCamera::hasSensorControl() const {
    return isOpen() && controls_.hasSensorControls();
}

void QtCamera::startPreview() {
    if (!camera_) return;
    camera_->start();
    previewing_ = true;
}

void QtCamera::stopPreview() {
    previewing_ = pending_ = false;
    if (camera_) camera_->stop();
}

void QtCamera::requestFrame() {
    if (!camera_) return;
    pending_ = true;
    // Only a frame that comes after the request counts.
    QMutexLocker lock(&frameLock_);
    // A frame stored before this request is marked stale, so deliverFrame waits for a newer one.
    latestFresh_ = false;
}

void QtCamera::frameArrived(const QVideoFrame& frame) {
    {
        QMutexLocker lock(&frameLock_);
        latest_ = frame;
        latestFresh_ = true;
    }
    // Only the first frame since the last delivery posts a call: three frames arriving before the
    // GUI thread runs post one deliverFrame, which takes the newest.
    if (!notifyPosted_.exchange(true))
        QMetaObject::invokeMethod(
            this, [this] { deliverFrame(); }, Qt::QueuedConnection);
}

void QtCamera::deliverFrame() {
    // Cleared before the checks so that any later frame can post again, even when this call
    // delivers nothing.
    notifyPosted_ = false;
    if (!pending_ || !previewing_) return;
    QVideoFrame f;
    {
        QMutexLocker lock(&frameLock_);
        // No fresh frame: return with the request still pending.
        if (!latestFresh_) return;
        f = latest_;
        latestFresh_ = false;
    }
    const QImage img = f.toImage();
    if (img.isNull()) return;  // wait for the next one; the request stays
    pending_ = false;
    emit frameGrabbed(img.convertToFormat(QImage::Format_BGR888));
}

void QtCamera::checkDevicePresent() {
    // The device is looked up by id, the identity kept at open.
    if (!camera_) return;
    for (const QCameraDevice& d : QMediaDevices::videoInputs())
        if (d.id() == deviceId_) return;
    lost();
}

void QtCamera::lost() {
    // Both the error path and the device-list check can reach here; after the first close camera_
    // is null, so deviceLost is emitted once.
    if (!camera_) return;
    close();
    emit deviceLost();
}

bool QtCamera::setAGC(int gain) {
    return isOpen() && controls_.setGain(gain);
}
bool QtCamera::setShutterSpeed(int index) {
    return isOpen() && controls_.setShutterIndex(index);
}
bool QtCamera::setMirror(bool on) {
    return isOpen() && controls_.setMirror(on);
}
bool QtCamera::setFlip(bool on) {
    return isOpen() && controls_.setFlip(on);
}

ButtonProblem QtCamera::buttonProblem() const {
    // A problem is reported only when button control exists but no button device does; a non-empty
    // refused device name makes it Refused, otherwise NoDevice.
    if (!hasButtonControl() || controls_.hasButtonDevice()) return {};
    const QString refused = controls_.buttonRefused();
    if (refused.isEmpty()) return {ButtonProblem::NoDevice, {}};
    return {ButtonProblem::Refused, refused};
}

int QtCamera::getSnapshotState(int& state) {
    if (!hasButtonControl()) return -1;
    // Without a button device the button reads as released and the query succeeds.
    if (!controls_.hasButtonDevice()) {
        state = 0;
        return 0;
    }
    const int s = controls_.buttonState();
    // A negative state from the controls is a failed query, and state is left untouched.
    if (s < 0) return -1;
    state = s;
    return 0;
}

}  // namespace qp
