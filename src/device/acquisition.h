#pragma once
// The camera window TFrmPreview of the instrument, as an engine object: it opens the camera,
// keeps the live view running, reads the snapshot button as the measurement trigger, takes the
// frames of one measurement the way each mode needs them, combines them into one image and hands
// that image to the main window's Capture.
//
// The waits of the instrument ("wait while the button is pressed", the 200 ms settling) are
// states polled by a timer, never nested event loops: the frame event returns at once and the
// rest of its work runs when the wait ends. No frame is requested meanwhile, so the camera is
// quiet exactly as long as the user would see it quiet.

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <list>
#include <memory>

#include "core/records.h"
#include "device/camera.h"

namespace qp {

// What the camera code reads and calls in the main window (and its calibration windows).
// Indicators have empty defaults so a headless host implements only what it shows.
class AcquisitionHost {
  public:
    virtual ~AcquisitionHost() = default;

    // Working state of the main window.
    virtual TCREASETYPE creasetype() const = 0;
    virtual std::int32_t calibactive() const = 0;
    virtual bool MaxPrev() const = 0;
    // true also enlarges the live image and scrolls it to the top.
    virtual void setMaxPrev(bool on) = 0;
    virtual TImgCalibration& ImgCalibration() = 0;
    // The settings window's number of flute images (0..9).
    virtual int FluteImgs() const = 0;
    // `Shutter` of the calibration less the reduction of the chosen sample colour.
    virtual int sampleShutter() const = 0;
    // Position of the brightness slider.
    virtual int brightness() const = 0;
    // An integer key of the configuration file, read at the moment it is needed.
    virtual int readConfigInt(const QString& section, const QString& key, int def) = 0;

    // Main window operations.
    virtual void PreviewImage(const QImage& frame) = 0;
    virtual void Capture() = 0;
    virtual void BRScrollbarChange() = 0;

    // Indicators: the button lamp `Taste`, the progress gauge `ScanProgress` (0..100), the
    // main window's `WBELabel` and the calibration window's `WBECountLabel`.
    virtual void setTaste(bool lit) {}
    virtual void setProgress(int percent) {}
    virtual void setProgressColor(QColor c) {}
    virtual void setWBELabelText(const QString& text) {}
    virtual void setWBECountText(const QString& text) {}

    // Message k of the language section "MESSAGES", in a modal box.
    virtual void showMessage(int k) = 0;
    // Plays the named sound ("OK", "FAIL", "tada").
    virtual void PlayMySound(const QString& name) {}
};

class Acquisition : public QObject {
    Q_OBJECT
  public:
    static constexpr int kScanEntries = 16;   // bmpscan[0..15]
    static constexpr int kScanHeight = 1300;  // rows of each bmpscan entry
    static constexpr int kMaxStored = 15;     // bmpcount never passes this

    Acquisition(Camera& camera, AcquisitionHost& host, QObject* parent = nullptr);
    ~Acquisition() override;

    // (Re)opens the camera and starts the live view with these settings.
    void Refresh(int shutter, int gain, bool Mirror, bool Flip);
    // Opens device s; returns DriverStatus.
    std::int32_t InitCam(int drvIndex, const QString& s, int RVIndex);
    // Starts the capture of one measurement for the main window's mode.
    void StartCapture();
    // Camera settings; skipped silently while no camera with sensor control is open.
    void SetShutterSpeed(int shutter, int gain, bool Mirror, bool Flip);
    void SetShutter(int shutter);
    void SetGain(int gain);
    // Snapshot button: 0 released, non-zero pressed, -1 no camera or no button interface,
    // -2 the camera refused the query. Callers treat any non-zero result as pressed.
    std::int32_t CheckKey();

    // The capture component's events.
    void gCapBitmapGrabbed(const QImage& frame);
    void gCapDeviceLost();

    // Stops the live preview (exit, close); VideoStatus is the caller's to set.
    void stopPreview();
    bool isPreviewing() const;

    // Runs `then` once the snapshot button reads released, or after timeoutMs at the latest,
    // without blocking (the main window's Refresh waits like this).
    void whenKeyReleased(int timeoutMs, std::function<void()> then);
    // The snapshot button cannot be read (it would read "released" for ever).
    bool buttonUnreadable() const { return cam_.buttonProblem().kind != ButtonProblem::None; }
    // Capture standing in for the button: a scan waiting for the press at its next position
    // goes on as if it had come. True when a waiting scan took it.
    bool pressStandIn();
    // Number of waits running (tests, and the CLI waiting for the end of a capture).
    int pendingWaits() const { return int(waits_.size()); }

    Camera& cam() { return cam_; }

    // Fields of the camera window.
    QString camera;                 // device name of the opened camera, empty when none
    std::int32_t DriverStatus = 0;  // 0 none, 1 without control interfaces, 2 with
    // The frame state: 0 idle, 1 start of live view, 2 live view, 3 and 4 settling after a
    // capture, 5..30 capture countdown. Other windows set it directly.
    std::int32_t VideoStatus = 0;
    std::int32_t myshutter = 0;
    std::int32_t mygain = 0;
    std::array<QImage, kScanEntries> bmpscan;  // the frames of one measurement, 1280 x 1300
    std::int32_t bmpcount = 0;
    QImage bmpcap;   // result of a capture
    QImage bmpprev;  // the last live frame, 1280 x 1024
    std::int32_t MyDrvIndex = -1;
    std::int32_t MyRvIndex = -1;
    std::array<double, 19> weights{};  // exposure weight of each frame of a roll capture

    // Settling time of the button waits and the polling interval of every wait.
    int settleMs = 200;
    int pollMs = 10;
    // A capture whose requested frame does not come within this time ends with the camera
    // message and leaves the camera idle, instead of waiting for ever.
    int frameTimeoutMs = 5000;

  signals:
    // The capture expects the sample at scan position index: 0 when a capture starts and after
    // it ended, 1..4 while it waits for the next button press of a washboard or crease scan.
    // The simulated instrument moves its sample there, as the operator would.
    void scanPositionRequested(int index);

  private:
    struct Wait;
    enum class StepKind { WhilePressed, Delay, UntilPressed };
    struct Step {
        StepKind kind;
        int ms;  // Delay: its length; WhilePressed: its limit (-1 = none)
    };

    void liveFrame(const QImage& frame);
    void captureFrame(const QImage& frame);
    void afterCaptureStep();
    void endCapture();
    void combineFrames(TCREASETYPE mode);
    void commonEnd();
    void requestFrame();
    void frameTimedOut();
    // The capture cannot go on (no camera, no frame): the camera message, and idle.
    void abandonCapture();
    bool cameraWithSensor() const;
    bool pressed() { return CheckKey() != 0; }
    int readTrapez();
    // A frame of the expected size and format (a view of `in` when it already is one).
    const QImage& fitted(const QImage& in);

    void startWait(std::vector<Step> steps, std::function<bool()> endEarly,
                   std::function<void()> then);
    bool advance(Wait& w);
    void pollWaits();

    Camera& cam_;
    AcquisitionHost& host_;
    QImage fitBuffer_;
    std::list<std::unique_ptr<Wait>> waits_;
    QTimer poll_;
    QTimer frameWatch_;
};

// Copies rows [srcFirst, srcLast] of src to dst from row dstFirst on; rows outside either image
// are skipped. Both images are 24-bit; the copied width is the smaller of the two.
void copyFrameRows(const QImage& src, int srcFirst, int srcLast, QImage& dst, int dstFirst);

}  // namespace qp
