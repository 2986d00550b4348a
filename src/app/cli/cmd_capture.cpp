// qualiprof-cli capture MODE [--param value ...] [--seed N] [--home DIR] --out FILE.QPI:
// one capture of a virtual sample through the program's acquisition with the simulated
// instrument (no window): the live view starts, the Capture button takes the frames of the mode
// (the simulated operator presses the snapshot button at each scan position), the capture
// dispatch analyses the result, and the image it produced is saved as ".QPI".
// With --repeat N the session captures N times (a soak: memory and time per capture are
// reported; the last capture is saved).

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTextStream>

#include "app/cli/cli.h"
#include "app/cli/history_options.h"
#include "app/cli/measure_output.h"
#include "app/session.h"
#include "app/session_camera.h"
#include "core/sample_image.h"
#include "device/virtual_bench.h"

namespace qp::cli {
namespace {

constexpr const char* kUsage =
    "usage: qualiprof-cli capture MODE [--param value ...] [--seed N] [--home DIR] --out FILE.QPI\n"
    "  MODE and the parameters are those of the virtual bench (qualiprof-cli render --help).\n"
    "  --home DIR   home folder with QUALIPROF.INI (default: the current folder)\n"
    "  --out FILE   the captured image, saved as the main window saves it\n"
    "  --repeat N   capture N times in one session without the operator's pauses; prints the\n"
    "               time per capture and the resident memory after 1, 10, 100 ... captures\n"
    "  --record     keep the result in the measurement history (\"history_id\": its id)\n"
    "  --sample TEXT, --order TEXT, --operator TEXT, --replaces ID\n"
    "               what the recorded result is of and who measured it; the record\n"
    "               it corrects\n";

// Only a program that hangs takes this long, however loaded the machine.
constexpr int kWaitLimitMs = 300000;

int fail(const QString& message, int code = 2) {
    QTextStream(stderr) << "qualiprof-cli capture: " << message << "\n";
    return code;
}

// Resident memory of this process in KiB.
qint64 residentKb() {
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

bool powerOfTen(int n) {
    while (n % 10 == 0)
        n /= 10;
    return n == 1;
}

int runCapture(const QStringList& given) {
    QStringList args = given;
    RecordOptions rec;
    if (QString error; !takeRecordOptions(args, rec, &error)) return fail(error);
    if (args.isEmpty() || args.contains("--help") || args.contains("-h")) {
        QTextStream(args.isEmpty() ? stderr : stdout) << kUsage;
        return args.isEmpty() ? 2 : 0;
    }
    const QString benchMode = args[0];
    QMap<QString, QString> values;
    QString out, home = QDir::currentPath();
    int repeat = 1;
    {
        QMap<QString, QString> own;
        QString error;
        if (!parseNamedOptions(args, 1, {"out", "home", "repeat"}, &own, &values, &error))
            return fail(error);
        out = own.value("out");
        home = own.value("home", home);
        if (own.contains("repeat")) {
            bool ok = false;
            repeat = own.value("repeat").toInt(&ok);
            if (!ok || repeat < 1) return fail("--repeat needs a count of at least 1");
        }
    }
    if (out.isEmpty()) return fail("give --out FILE.QPI");
    if (QFileInfo(out).suffix().toUpper() != QLatin1String("QPI"))
        return fail("the output must be a .QPI sample image");
    if (const QString problem = homeFolderProblem(home); !problem.isEmpty()) return fail(problem);
    const bench::BenchMode* mode = bench::findBenchMode(benchMode);
    if (!mode) return fail(QString("unknown mode '%1' (see render --help)").arg(benchMode));
    if (mode->calibration)
        return fail(QString("%1 is a calibration target; the calibration window captures it")
                        .arg(mode->name));

    const QString outPath = QFileInfo(out).absoluteFilePath();
    const QString startDir = QDir::currentPath();
    QDir::setCurrent(home);
    struct Restore {
        QString dir;
        ~Restore() { QDir::setCurrent(dir); }
    } restore{startDir};

    MeasurementSession s;
    s.headless = true;
    SilentPrompts prompts;
    s.setPrompts(&prompts);
    s.soundPlayer = nullptr;  // no confirmation beeps from a command
    SessionCamera& cam = SessionCamera::install(s);
    cam.choiceOverride = CameraChoice::Simulated;
    SimulatedCamera& sim = cam.simulated();
    sim.setFrameInterval(0);
    sim.setAutoOperator(true);
    if (repeat > 1) {
        // A soak measures the program, not the operator's pauses.
        cam.acquisition().settleMs = 0;
        sim.setOperatorDelay(0);
    } else {
        // The operator presses once the program's 200 ms settling after the release is over.
        sim.setOperatorDelay(cam.acquisition().settleMs + 50);
    }
    QString error;
    if (!sim.setSample(mode->name, values, &error)) return fail(error);
    for (const QString& w : sim.setup().warnings)
        QTextStream(stderr) << "qualiprof-cli capture: warning: " << w << "\n";

    s.FormCreate();
    if (!s.FormActivate()) {
        for (const QString& m : prompts.messages)
            fail(m, 1);
        return 1;
    }
    for (const QString& m : std::exchange(prompts.messages, {}))
        QTextStream(stderr) << "qualiprof-cli capture: warning: " << m << "\n";
    // The mode of the sample; its button starts the live view.
    s.selectMode(mode->mode);
    sim.followMode(mode->mode);  // keeps the values given above
    if (!waitFor([&] { return cam.VideoStatus() == 2; }, kWaitLimitMs)) {
        const QString name = cam.acquisition().camera;
        return fail(name.isEmpty() ? QString("no camera could be opened")
                                   : QString("the camera \"%1\" gives no live view").arg(name),
                    1);
    }

    int handed = 0;
    QObject::connect(&cam, &SessionCamera::captureHandedOver, [&] { ++handed; });
    QJsonObject rss;
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= repeat; ++i) {
        if (i > 1 && !waitFor([&] { return cam.VideoStatus() == 2; }, kWaitLimitMs))
            return fail(QString("the live view did not return after capture %1").arg(i - 1), 1);
        s.MaxPrev = true;
        s.CapturebtnClick();
        if (!waitFor([&] { return handed >= i; }, kWaitLimitMs))
            return fail("the capture did not end", 1);
        if (repeat > 1 && (i == repeat || powerOfTen(i))) rss[QString::number(i)] = residentKb();
    }
    const double msPerCapture = double(clock.elapsed()) / repeat;

    if (!s.saveSampleImage(outPath)) {
        const QString why = prompts.messages.isEmpty() ? QString("cannot write %1").arg(out)
                                                       : prompts.messages.last();
        return fail(why, 1);
    }
    // The values of the capture's own analysis, with the keys `measure` prints for the file.
    const int marker = int(s.capcreasetype);
    MeasureRecord r;
    r.set("command", "capture");
    r.set("file", out);
    r.set("marker", marker);
    r.set("mode", modeName(marker));
    r.set("unit", s.unitFormat().unitName());
    r.set("frames", cam.acquisition().bmpcount);
    // Never a measurement of a sample: the command captures with the simulated instrument.
    r.set("simulated", s.imageSimulated);
    if (const MeasureFields* f = measureFieldsFor(marker)) f->fill(s, MeasureOptions{}, r);
    if (rec.record) {
        HistoryRecorder recorder(s.HomeDir, s.cf_inifile);
        rec.context.simulated = true;  // the command captures with the simulated instrument
        recordResult(&recorder, s, rec.context, r);
        forwardRecorded(&recorder, "capture");
        if (r.contains("error")) {
            printLine(r.toJsonLine());
            return 1;
        }
    }
    if (repeat > 1) {
        r.set("repeat", repeat);
        r.set("ms_per_capture", msPerCapture);
        r.set("rss_kb", rss);
    }
    printLine(r.toJsonLine());
    return 0;
}

Registrar reg("capture", "capture a virtual sample through the acquisition (capture --help)",
              runCapture);

}  // namespace
}  // namespace qp::cli
