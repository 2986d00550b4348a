#pragma once
// The simulated instrument: a camera whose frames the virtual bench renders from a sample
// described in millimetres, at 15 frames per second, exposed with the shutter and gain the
// program sets. It has the instrument camera's control interfaces and a snapshot button that the
// "Simulated instrument" panel (or a test, or the command line) presses. During a washboard or
// crease scan the sample moves to the position the program waits for, as the operator would.

#include <QMap>
#include <QTimer>

#include "core/records.h"
#include "device/camera.h"
#include "device/virtual_bench.h"

namespace qp {

class SimulatedCamera : public Camera {
    Q_OBJECT
  public:
    // Contains the instrument camera's name, so the program opens it like the real one.
    static constexpr char kDeviceName[] = "Videology USB-C (simulated instrument)";

    explicit SimulatedCamera(QObject* parent = nullptr);
    ~SimulatedCamera() override;

    QStringList devices() override { return {QString::fromLatin1(kDeviceName)}; }
    bool open(const QString& name) override;
    void close() override;
    bool isOpen() const override { return open_; }
    bool hasButtonControl() const override { return open_; }
    bool hasSensorControl() const override { return open_; }
    void startPreview() override;
    void stopPreview() override;
    bool isPreviewing() const override { return previewing_; }
    void requestFrame() override;
    bool setAGC(int gain) override;
    bool setShutterSpeed(int index) override;
    bool setMirror(bool on) override;
    bool setFlip(bool on) override;
    int getSnapshotState(int& state) override;
    ButtonProblem buttonProblem() const override {
        return open_ ? buttonProblem_ : ButtonProblem{};
    }
    // Plays a camera whose button the system will not let the program read: the button then
    // reads "released" whatever the operator does, as the real one does.
    void setButtonProblem(const ButtonProblem& p) { buttonProblem_ = p; }

    // ---- the sample ----
    // A sample of the bench ("washboard", "flute", ... as `qualiprof-cli render --help` lists)
    // with parameter values; parameters not given take their defaults. On an error the sample
    // stays as it was and `error` says why.
    bool setSample(const QString& benchMode, const QMap<QString, QString>& values,
                   QString* error = nullptr);
    // The same, with the problem apart from its wording (the panel words it).
    bool setSample(const QString& benchMode, const QMap<QString, QString>& values,
                   bench::BenchProblem* problem);
    // The flute table in force: flute samples take their flutes from it (empty name: the
    // bench's built-in tables, as the command line's render). A flute sample whose flute the
    // new table lacks becomes the table's first flute.
    void setFluteTable(const bench::BenchFluteTable& table);
    const bench::BenchFluteTable& fluteTable() const { return fluteTable_; }
    const bench::BenchSetup& setup() const { return setup_; }
    // The values last chosen for a bench mode (empty: all defaults).
    QMap<QString, QString> valuesFor(const QString& benchMode) const {
        return chosen_.value(benchMode);
    }
    // Shows the sample of a measurement mode: the values last chosen for it, else its defaults.
    void followMode(TCREASETYPE mode);
    static QString benchModeFor(TCREASETYPE mode);
    // A calibration or verification window opened: its targets take the nominal sizes the window
    // reads (bench mode -> parameter values), and `first` is shown. The camera and the rest of
    // the bench keep their own values: the bench never follows the calibration record.
    void offerTargets(const QMap<QString, QMap<QString, QString>>& nominal, const QString& first);

    // Scan position 0..4 of a washboard or crease sample.
    void setScanPosition(int k);
    int scanPosition() const { return position_; }

    // ---- the operator ----
    void setButton(bool pressed);
    bool button() const { return button_; }
    // The program waits for the sample at scan position k (connect to the acquisition's
    // scanPositionRequested): the sample moves there, and with the automatic operator the
    // button is pressed once the sample lies still and held until the next position is asked
    // for (or released when the capture starts or ends).
    void operatorPosition(int k);
    void setAutoOperator(bool on) { autoOperator_ = on; }
    bool autoOperator() const { return autoOperator_; }
    // Delay before the automatic press (ms); it must exceed the program's settling time.
    void setOperatorDelay(int pressAfterMs);

    // Frame period in ms (1000 / 15 by default); 0 delivers each requested frame as soon as the
    // event loop runs (tests and the command line).
    void setFrameInterval(int ms);

    // The current exposure as the program set it, and the one the last frame was taken with.
    const bench::Exposure& exposure() const { return exposure_; }
    const bench::Exposure& lastFrameExposure() const { return lastExposure_; }
    // Renders the frame the camera would deliver now.
    QImage renderFrame();

  signals:
    void buttonChanged(bool pressed);
    void sampleChanged();
    void fluteTableChanged();
    void positionChanged(int k);

  private:
    void tick();
    void scheduleDelivery();

    bench::BenchSetup setup_;
    bench::BenchFluteTable fluteTable_;
    QMap<QString, QMap<QString, QString>> chosen_;
    bench::FrameRenderer renderer_;
    bench::Exposure exposure_;
    bench::Exposure lastExposure_;
    int position_ = 0;
    quint64 frameCount_ = 0;

    bool open_ = false;
    bool previewing_ = false;
    bool pending_ = false;
    bool button_ = false;
    ButtonProblem buttonProblem_;
    bool pressUnread_ = false;  // pressed since the button was last read
    bool autoOperator_ = false;
    int pressAfterMs_ = 400;
    int pressGeneration_ = 0;
    int intervalMs_ = 1000 / kFramesPerSecond;
    QTimer timer_;
};

}  // namespace qp
