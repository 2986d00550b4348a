/*
 * Sets a V4L2 camera's gain, exposure, mirror and flip, finds the video node of a capture device,
 * and reads the camera's snapshot key from its input device. open() probes each control's range
 * once and caches it. The setters then skip any control the driver lacks and convert values
 * through v4l2GainValue and v4l2ExposureValue. buttonState polls the key bitmap instead of reading
 * events. Without Linux every call fails or returns -1.
 */
#include "device/v4l2_controls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>

#include "core/image_ops.h"

#ifdef __linux__
#include <fcntl.h>
#include <linux/input.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace qp {

namespace {

// Clamps v to [min, max], then snaps it to the nearest multiple of step counted from min, with
// halves rounding up. If that lands above max, it steps back. Example: min 0, max 10, step 4, v 10
// gives k = 12 / 4 = 3, and 12 exceeds 10, so k becomes 2 and the result is 8.
int fitToRange(long long v, const V4l2Range& r) {
    v = std::clamp<long long>(v, r.min, r.max);
    const long long step = std::max(1, r.step);
    long long k = (v - r.min + step / 2) / step;
    while (k > 0 && r.min + k * step > r.max)
        --k;
    return int(r.min + k * step);
}

}  // namespace

// Spreads gain 0..220 linearly over min..max, rounding to nearest (the +110 is half of 220).
// Example: min 0, max 255, gain 110 gives (255 * 110 + 110) / 220 = 128. The product is formed in
// long long so wide ranges cannot overflow.
int v4l2GainValue(int gain, const V4l2Range& r) {
    gain = std::clamp(gain, 0, 220);
    const long long span = (long long)r.max - r.min;
    return fitToRange(r.min + (span * gain + 110) / 220, r);
}

int v4l2ExposureValue(int shutterIndex, const V4l2Range& r) {
    shutterIndex = std::clamp(shutterIndex, 0, int(IMBR.size()) - 1);
    // Converts 1/IMBR seconds to 100 us units: an IMBR value of 100 gives 10000 / 100 = 100 units,
    // that is 10 ms. The floor of 1 keeps very short times from becoming 0.
    const long long units = std::llround(10000.0 / IMBR[size_t(shutterIndex)]);
    return fitToRange(std::max(1LL, units), r);
}

// An id that already names an existing /dev/video node is used directly. Otherwise the sysfs
// entries are scanned in name order and the first whose name matches wins. Both sides are trimmed
// because the sysfs name file ends with a newline.
QString videoNodeFor(const QString& id, const QString& description) {
    if (id.startsWith("/dev/video") && QFileInfo::exists(id)) return id;
    const QDir sys("/sys/class/video4linux");
    for (const QString& dev : sys.entryList({"video*"}, QDir::Dirs | QDir::System, QDir::Name)) {
        QFile f(sys.filePath(dev + "/name"));
        if (!f.open(QIODevice::ReadOnly)) continue;
        if (QString::fromUtf8(f.readAll()).trimmed() == description.trimmed()) return "/dev/" + dev;
    }
    return {};
}

#ifdef __linux__

namespace {

// A control that the query rejects or marks disabled stays absent (present false). A reported step
// of 0 is raised to 1 so fitToRange never divides by zero.
V4l2Range queryRange(int fd, unsigned id) {
    V4l2Range r;
    v4l2_queryctrl q{};
    q.id = id;
    if (::ioctl(fd, VIDIOC_QUERYCTRL, &q) == 0 && !(q.flags & V4L2_CTRL_FLAG_DISABLED)) {
        r.present = true;
        r.min = q.minimum;
        r.max = q.maximum;
        r.step = std::max(1, q.step);
    }
    return r;
}

// Bit n of a byte array in the layout EVIOCGBIT and EVIOCGKEY fill: byte n / 8, bit n % 8.
bool testBit(const unsigned char* bits, int n) {
    return bits[n / 8] & (1 << (n % 8));
}

// The input device of the same USB camera that reports the camera (snapshot) key. A device of
// the camera that exists but cannot be opened (root or the group "input" only) is named in
// `refused`.
int openButtonDevice(const QString& videoNode, QString& refused) {
    // Resolves the node's sysfs device link to the USB interface directory; empty when the link
    // does not exist.
    const QString videoDev =
        QFileInfo("/sys/class/video4linux/" + QFileInfo(videoNode).fileName() + "/device")
            .canonicalFilePath();
    if (videoDev.isEmpty()) return -1;
    // The interface's parent is the USB device; the UVC driver hangs its input device below it.
    const QString usbDevice = QFileInfo(videoDev).path();
    const QDir input("/sys/class/input");
    for (const QString& ev : input.entryList({"event*"}, QDir::Dirs | QDir::System, QDir::Name)) {
        const QString path = QFileInfo(input.filePath(ev + "/device")).canonicalFilePath();
        // The trailing "/" keeps a device under .../1-1 from matching one under .../1-10.
        if (path.isEmpty() || !path.startsWith(usbDevice + "/")) continue;
        const int fd = ::open(("/dev/input/" + ev).toLocal8Bit().constData(),
                              O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // Only permission failures are recorded, and a later refusal overwrites an earlier
            // one. If a device is then opened after all, buttonRefused() returns empty anyway.
            if (errno == EACCES || errno == EPERM) refused = "/dev/input/" + ev;
            continue;
        }
        // KEY_MAX / 8 + 1 bytes hold one bit for every key code.
        unsigned char keys[KEY_MAX / 8 + 1] = {};
        // The first event device of the camera that can report KEY_CAMERA is kept open; every
        // other one is closed.
        if (::ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) >= 0 && testBit(keys, KEY_CAMERA))
            return fd;
        ::close(fd);
    }
    return -1;
}

}  // namespace

V4l2Controls::~V4l2Controls() {
    close();
}

// Closes first, so a reopen releases the previous descriptors. The result is true as soon as the
// node opens, even when it offers no controls and no button is found; callers check
// hasSensorControls and hasButtonDevice. For automatic exposure and automatic gain only their
// presence is kept.
bool V4l2Controls::open(const QString& videoNode) {
    close();
    if (videoNode.isEmpty()) return false;
    fd_ = ::open(videoNode.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return false;
    gain_ = queryRange(fd_, V4L2_CID_GAIN);
    exposure_ = queryRange(fd_, V4L2_CID_EXPOSURE_ABSOLUTE);
    hflip_ = queryRange(fd_, V4L2_CID_HFLIP);
    vflip_ = queryRange(fd_, V4L2_CID_VFLIP);
    exposureAuto_ = queryRange(fd_, V4L2_CID_EXPOSURE_AUTO).present;
    autogain_ = queryRange(fd_, V4L2_CID_AUTOGAIN).present;
    buttonRefused_.clear();
    inputFd_ = openButtonDevice(videoNode, buttonRefused_);
    return true;
}

// Resetting the ranges makes every setter fail until the next open.
void V4l2Controls::close() {
    if (fd_ >= 0) ::close(fd_);
    if (inputFd_ >= 0) ::close(inputFd_);
    fd_ = inputFd_ = -1;
    gain_ = exposure_ = hflip_ = vflip_ = V4l2Range{};
}

bool V4l2Controls::hasSensorControls() const {
    return gain_.present || exposure_.present || hflip_.present || vflip_.present;
}

bool V4l2Controls::setControl(unsigned id, int value) const {
    if (fd_ < 0) return false;
    v4l2_control c{};
    c.id = id;
    c.value = value;
    return ::ioctl(fd_, VIDIOC_S_CTRL, &c) == 0;
}

bool V4l2Controls::setGain(int gain) {
    if (!gain_.present) return false;
    // The instrument sets its gain itself; an automatic gain would fight it.
    if (autogain_) setControl(V4L2_CID_AUTOGAIN, 0);
    return setControl(V4L2_CID_GAIN, v4l2GainValue(gain, gain_));
}

bool V4l2Controls::setShutterIndex(int index) {
    if (!exposure_.present || index < 0 || index >= int(IMBR.size())) return false;
    // Automatic exposure is switched to manual first; only the absolute exposure write decides the
    // result.
    if (exposureAuto_) setControl(V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL);
    return setControl(V4L2_CID_EXPOSURE_ABSOLUTE, v4l2ExposureValue(index, exposure_));
}

bool V4l2Controls::setMirror(bool on) {
    return hflip_.present && setControl(V4L2_CID_HFLIP, on ? 1 : 0);
}

bool V4l2Controls::setFlip(bool on) {
    return vflip_.present && setControl(V4L2_CID_VFLIP, on ? 1 : 0);
}

// EVIOCGKEY returns the keys held right now, so no events need to be read from the non-blocking
// descriptor.
int V4l2Controls::buttonState() const {
    if (inputFd_ < 0) return -1;
    unsigned char keys[KEY_MAX / 8 + 1] = {};
    if (::ioctl(inputFd_, EVIOCGKEY(sizeof keys), keys) < 0) return -1;
    return testBit(keys, KEY_CAMERA) ? 1 : 0;
}

#else  // no V4L2: the real camera runs without control interfaces

// Without V4L2 every query fails and the button reads as unreadable (-1).
V4l2Controls::~V4l2Controls() = default;
bool V4l2Controls::open(const QString&) {
    return false;
}
void V4l2Controls::close() {}
bool V4l2Controls::hasSensorControls() const {
    return false;
}
bool V4l2Controls::setControl(unsigned, int) const {
    return false;
}
bool V4l2Controls::setGain(int) {
    return false;
}
bool V4l2Controls::setShutterIndex(int) {
    return false;
}
bool V4l2Controls::setMirror(bool) {
    return false;
}
bool V4l2Controls::setFlip(bool) {
    return false;
}
int V4l2Controls::buttonState() const {
    return -1;
}

#endif

}  // namespace qp
