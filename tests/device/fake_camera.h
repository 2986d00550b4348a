#pragma once
// A camera double for tests: a configurable device list and control interfaces, a settable
// snapshot button, recorded control calls, and frames delivered by the test on request.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <vector>

#include "device/camera.h"

#include "test_support.h"

namespace qp::test {

class FakeCamera : public Camera {
  public:
    // Configuration.
    QStringList deviceNames{"Videology USB-C Camera"};
    bool openFails = false;
    bool buttonInterface = true;
    bool sensorInterface = true;
    bool refuseControls = false;
    bool queryFails = false;
    int snapshot = 0;       // the button: 0 released
    ButtonProblem problem;  // a button the system does not let the program read
    // Makes the next frame from the camera's settings; a gray frame coding the shutter when unset.
    std::function<QImage(const FakeCamera&)> render;

    // State and records.
    QString opened;
    int gain = -1;
    int shutter = -1;
    bool mirror = false;
    bool flip = false;
    QStringList calls;               // "AGC 32", "Shutter 4", "Mirror 0", "Flip 0", "open ...", ...
    std::vector<int> frameShutters;  // the shutter each delivered frame was taken with
    int requests = 0;

    QStringList devices() override { return deviceNames; }
    bool open(const QString& name) override {
        close();
        calls << "open " + name;
        if (openFails) return false;
        opened = name;
        return true;
    }
    void close() override {
        opened.clear();
        previewing_ = pending_ = false;
    }
    bool isOpen() const override { return !opened.isEmpty(); }
    bool hasButtonControl() const override { return isOpen() && buttonInterface; }
    bool hasSensorControl() const override { return isOpen() && sensorInterface; }
    void startPreview() override { previewing_ = isOpen(); }
    void stopPreview() override {
        previewing_ = false;
        pending_ = false;
    }
    bool isPreviewing() const override { return previewing_; }
    void requestFrame() override {
        ++requests;
        if (isOpen()) pending_ = true;
    }
    bool setAGC(int g) override {
        calls << QString("AGC %1").arg(g);
        if (refuseControls || !hasSensorControl()) return false;
        gain = g;
        return true;
    }
    bool setShutterSpeed(int i) override {
        calls << QString("Shutter %1").arg(i);
        if (refuseControls || !hasSensorControl() || i < 0 || i >= kShutterCount) return false;
        shutter = i;
        return true;
    }
    bool setMirror(bool on) override {
        calls << QString("Mirror %1").arg(int(on));
        if (refuseControls || !hasSensorControl()) return false;
        mirror = on;
        return true;
    }
    bool setFlip(bool on) override {
        calls << QString("Flip %1").arg(int(on));
        if (refuseControls || !hasSensorControl()) return false;
        flip = on;
        return true;
    }
    ButtonProblem buttonProblem() const override { return isOpen() ? problem : ButtonProblem{}; }
    int getSnapshotState(int& state) override {
        if (queryFails) return -1;
        state = snapshot;
        return 0;
    }

    bool framePending() const { return previewing_ && pending_; }

    // Delivers the requested frame; false when none is requested.
    bool deliver() {
        if (!framePending()) return false;
        pending_ = false;
        frameShutters.push_back(shutter);
        emit frameGrabbed(render ? render(*this) : grayFrame(shutter));
        return true;
    }
    bool deliver(const QImage& frame) {
        if (!framePending()) return false;
        pending_ = false;
        frameShutters.push_back(shutter);
        emit frameGrabbed(frame);
        return true;
    }

    void loseDevice() {
        close();
        emit deviceLost();
    }

    // A uniform frame whose gray level tells the shutter it was taken with.
    static int levelOf(int shutter) { return 20 + 10 * shutter; }
    static QImage grayFrame(int shutter) {
        QImage f(kFrameWidth, kFrameHeight, QImage::Format_BGR888);
        const int v = levelOf(shutter);
        f.fill(QColor(v, v, v));
        return f;
    }

  private:
    bool previewing_ = false;
    bool pending_ = false;
};

// Runs the event loop, delivering each requested frame, until done() or the time is up.
inline bool runUntil(FakeCamera& cam, const std::function<bool()>& done,
                     int timeoutMs = kOuterLimitMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        if (!cam.deliver()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
    }
    return true;
}

}  // namespace qp::test
