/*
 * Sets up, once per process, what the fuzz targets share: a display-less Qt application, a
 * temporary folder for the files they write, and a measuring session whose home lies inside that
 * folder. Each piece is kept in a function-local static, so later calls return the same object.
 */
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>

#include "app/session.h"
#include "app/user_prompts.h"

namespace qp::fuzz {

void initApplication(int* argc, char*** argv) {
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Warnings of damaged inputs would flood the fuzzer's output.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    static int n = 1;
    // Only the program name is passed on, so the fuzzer's own options never reach Qt; the array is
    // static because the application keeps using argc and argv for its lifetime.
    static char* args[] = {(*argc > 0 ? (*argv)[0] : const_cast<char*>("fuzz")), nullptr};
    static QGuiApplication app(n, args);
}

QString workDir() {
    // Static, so the folder stays until exit and every call returns the same path.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/qualiprof-fuzz-XXXXXX"));
    return dir.path();
}

QString inputFile(const std::uint8_t* data, std::size_t size, const QString& name) {
    const QString path = workDir() + u'/' + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

namespace {

// Stored images need no instrument; its button counts as released.
class NoInstrument : public NoCamera {
  public:
    int CheckKey() override { return 0; }
};

SilentPrompts* prompts = nullptr;

}  // namespace

MeasurementSession* measuringSession() {
    // Built on the first call only; when FormActivate fails, the session is deleted and null is
    // kept for every later call, so callers check it.
    static MeasurementSession* session = [] {
        const QString home = workDir() + QStringLiteral("/home");
        QDir().mkpath(home);
        QDir::setCurrent(home);
        prompts = new SilentPrompts;
        auto* s = new MeasurementSession;
        s->headless = true;
        s->setPrompts(prompts);
        s->setCamera(std::make_unique<NoInstrument>());
        s->FormCreate();
        if (!s->FormActivate()) {
            delete s;
            s = nullptr;
        }
        return s;
    }();
    return session;
}

int initMeasuring(int* argc, char*** argv) {
    initApplication(argc, argv);
    measuringSession();
    return 0;
}

void clearMessages() {
    // Null until the session is built, so there is nothing to clear yet.
    if (!prompts) return;
    prompts->messages.clear();
    prompts->captions.clear();
}

}  // namespace qp::fuzz
