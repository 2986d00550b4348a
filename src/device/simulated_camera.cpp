/*
 * Plays the instrument camera by rendering each frame from a bench sample instead of reading
 * hardware. setSample, followMode, offerTargets and setFluteTable build a new bench setup from the
 * values remembered per bench mode in chosen_, so a mode comes back with its last choice. A frame
 * goes out only on request: requestFrame marks one pending, and tick renders and emits it while
 * previewing, driven by the frame timer or, at interval 0, by a zero-delay call. The snapshot
 * button latches a press until it is read, and the automatic operator presses it after each scan
 * position settles.
 */
#include "device/simulated_camera.h"

#include <algorithm>

namespace qp {

SimulatedCamera::SimulatedCamera(QObject* parent) : Camera(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SimulatedCamera::tick);
    setSample(benchModeFor(CR_WASHBOARD), {});
}

SimulatedCamera::~SimulatedCamera() = default;

// Returns the first non-calibration bench mode that measures `mode`, or an empty string when none
// does; followMode then shows nothing new.
QString SimulatedCamera::benchModeFor(TCREASETYPE mode) {
    for (const bench::BenchMode& m : bench::benchModes())
        if (!m.calibration && m.mode == mode) return m.name;
    return {};
}

bool SimulatedCamera::setSample(const QString& benchMode, const QMap<QString, QString>& values,
                                QString* error) {
    bench::BenchProblem problem;
    if (setSample(benchMode, values, &problem)) return true;
    if (error) *error = bench::benchProblemText(problem);
    return false;
}

bool SimulatedCamera::setSample(const QString& benchMode, const QMap<QString, QString>& values,
                                bench::BenchProblem* problem) {
    bench::BenchSetup s;
    // Builds into a local setup so that a failure leaves setup_ and chosen_ untouched. An empty
    // table name passes no table, so the bench uses its built-in ones.
    if (!bench::buildBenchSetup(benchMode, values, &s, problem, {},
                                fluteTable_.name.isEmpty() ? nullptr : &fluteTable_))
        return false;
    setup_ = std::move(s);
    // Values are remembered only once they have built a valid setup, under the mode name the setup
    // reports.
    chosen_[setup_.modeName] = values;
    emit sampleChanged();
    return true;
}

void SimulatedCamera::setFluteTable(const bench::BenchFluteTable& table) {
    if (table == fluteTable_) return;
    fluteTable_ = table;
    // A flute of the table takes the new table's sizes; one the new table lacks would fail
    // every later setSample, so the sample goes back to the table's default flute. Custom
    // sizes stay.
    const QString flute = SimulatedCamera::benchModeFor(CR_FLUTE);
    QMap<QString, QString> v = chosen_.value(flute);
    const QString name = v.value("flute");
    const bool known = std::any_of(table.flutes.begin(), table.flutes.end(),
                                   [&](const bench::BenchFlute& f) { return f.name == name; });
    if (name != "custom") {
        if (!known) v.remove("flute");
        for (const char* size : {"height", "pitch", "material"})
            v.remove(size);
    }
    // A table that has a name also drops any remembered "table" value of the flute mode.
    if (!table.name.isEmpty()) v.remove("table");
    chosen_[flute] = v;
    emit fluteTableChanged();
    // Rebuilds only while a flute sample is shown; otherwise the cleaned values wait until that
    // mode is shown again.
    if (setup_.modeName == flute) setSample(flute, chosen_.value(flute));
}

void SimulatedCamera::followMode(TCREASETYPE mode) {
    const QString name = benchModeFor(mode);
    if (name.isEmpty() || name == setup_.modeName) return;
    setSample(name, chosen_.value(name));
}

void SimulatedCamera::offerTargets(const QMap<QString, QMap<QString, QString>>& nominal,
                                   const QString& first) {
    for (auto it = nominal.begin(); it != nominal.end(); ++it) {
        // Nominal values overwrite only the keys they name, and the mode's other remembered values
        // stay. A `first` not among them still shows, with its own remembered values or its
        // defaults.
        QMap<QString, QString> v = chosen_.value(it.key());
        for (auto p = it.value().begin(); p != it.value().end(); ++p)
            v[p.key()] = p.value();
        chosen_[it.key()] = v;
    }
    setSample(first, chosen_.value(first));
}

void SimulatedCamera::setScanPosition(int k) {
    // Clamps first, so k = -3 becomes 0 and an oversized k becomes the last frame; the signal
    // fires only on a real change.
    k = std::clamp(k, 0, bench::kScanFrames - 1);
    if (k == position_) return;
    position_ = k;
    emit positionChanged(k);
}

bool SimulatedCamera::open(const QString& name) {
    // Closing first stops a running preview and drops a pending request. Any name other than
    // kDeviceName leaves the camera closed.
    close();
    if (name != QLatin1String(kDeviceName)) return false;
    open_ = true;
    frameCount_ = 0;
    return true;
}

void SimulatedCamera::close() {
    timer_.stop();
    open_ = previewing_ = pending_ = false;
}

void SimulatedCamera::startPreview() {
    if (!open_) return;
    previewing_ = true;
    // The timer runs only with a positive interval; at 0, scheduleDelivery serves a request that
    // is already pending.
    if (intervalMs_ > 0 && !timer_.isActive()) timer_.start(intervalMs_);
    scheduleDelivery();
}

void SimulatedCamera::stopPreview() {
    previewing_ = pending_ = false;
    timer_.stop();
}

void SimulatedCamera::requestFrame() {
    if (!open_) return;
    pending_ = true;
    scheduleDelivery();
}

void SimulatedCamera::setFrameInterval(int ms) {
    // A negative period counts as 0, and the timer restarts so the new period applies at once.
    intervalMs_ = std::max(0, ms);
    timer_.stop();
    if (previewing_ && intervalMs_ > 0) timer_.start(intervalMs_);
    scheduleDelivery();
}

void SimulatedCamera::scheduleDelivery() {
    // At full speed there is no frame clock: each request is served from the event loop.
    if (intervalMs_ == 0 && previewing_ && pending_)
        QTimer::singleShot(0, this, &SimulatedCamera::tick);
}

QImage SimulatedCamera::renderFrame() {
    lastExposure_ = exposure_;
    // frameCount_ grows with every render, so successive frames of one setup get different seeds.
    const quint64 frameSeed = setup_.seed * 1000003ULL + frameCount_++;
    return bench::renderBenchFrame(renderer_, setup_, exposure_, setup_.isScan() ? position_ : 0,
                                   frameSeed);
}

void SimulatedCamera::tick() {
    if (!previewing_ || !pending_) return;
    // Clearing before emitting lets a receiver of frameGrabbed request the next frame from inside
    // its handler.
    pending_ = false;
    emit frameGrabbed(renderFrame());
}

bool SimulatedCamera::setAGC(int gain) {
    // Each exposure setter refuses while closed and leaves exposure_ unchanged; gain must lie in
    // 0..kMaxGain.
    if (!open_ || gain < 0 || gain > kMaxGain) return false;
    exposure_.gain = gain;
    return true;
}

bool SimulatedCamera::setShutterSpeed(int index) {
    if (!open_ || index < 0 || index >= kShutterCount) return false;
    exposure_.shutter = index;
    return true;
}

bool SimulatedCamera::setMirror(bool on) {
    if (!open_) return false;
    exposure_.mirror = on;
    return true;
}

bool SimulatedCamera::setFlip(bool on) {
    if (!open_) return false;
    exposure_.flip = on;
    return true;
}

int SimulatedCamera::getSnapshotState(int& state) {
    // -1 means closed; with a button problem the button always reads released.
    if (!open_) return -1;
    if (buttonProblem_.kind != ButtonProblem::None) {
        state = 0;
        return 0;
    }
    // A press is read at least once, however short: a key tap is shorter than a frame, the
    // time between two reads of the button.
    state = button_ || pressUnread_ ? 1 : 0;
    pressUnread_ = false;
    return 0;
}

void SimulatedCamera::setButton(bool pressed) {
    // A call with the same state does nothing, so holding the button does not latch pressUnread_
    // again or emit again.
    if (button_ == pressed) return;
    button_ = pressed;
    if (pressed) pressUnread_ = true;
    emit buttonChanged(pressed);
}

void SimulatedCamera::setOperatorDelay(int pressAfterMs) {
    pressAfterMs_ = std::max(0, pressAfterMs);
}

void SimulatedCamera::operatorPosition(int k) {
    setScanPosition(k);
    if (!autoOperator_) return;
    // Let go, move the sample (done above) and press once it lies still; the button stays down
    // until the program asks for the next position or the capture ends, so a busy program never
    // misses the press.
    const int g = ++pressGeneration_;
    setButton(false);
    // Position 0 or below gets no automatic press.
    if (k <= 0) return;
    QTimer::singleShot(pressAfterMs_, this, [this, g] {
        if (g == pressGeneration_) setButton(true);
    });
}

}  // namespace qp
