// Stored sample images (".QPI"): the decoder with its size limits, the mode marker and scan
// length, the `info` reading, and for washboard images the load with its measurement as the
// main window and `measure` run it.

#include <QDir>

#include "app/session.h"
#include "core/records.h"
#include "core/sample_image.h"
#include "fuzz_support.h"

namespace {

// Stored images need no instrument; its button counts as released.
class NoInstrument : public qp::NoCamera {
  public:
    int CheckKey() override { return 0; }
};

qp::MeasurementSession* session = nullptr;
qp::SilentPrompts* prompts = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    using namespace qp;
    fuzz::initApplication(argc, argv);
    // A home of its own with the default settings, as `measure --home` gives.
    const QString home = fuzz::workDir() + QStringLiteral("/home");
    QDir().mkpath(home);
    QDir::setCurrent(home);
    prompts = new SilentPrompts;
    session = new MeasurementSession;
    session->headless = true;
    session->setPrompts(prompts);
    session->setCamera(std::make_unique<NoInstrument>());
    session->FormCreate();
    if (!session->FormActivate()) {
        delete session;
        session = nullptr;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qp;
    const QString path = fuzz::inputFile(data, size, QStringLiteral("sample.QPI"));
    SampleInfo info;
    QString error;
    ReadSampleInfo(path, info, &error);
    QImage image;
    if (!LoadBmpAsPng(image, path, &error)) return 0;
    const int marker = ReadModeMarker(image);
    const std::int32_t L = markerHasScanLength(marker) ? ReadScanLength(image) : 0;
    if (marker == CR_WASHBOARD && scanLengthValid(L, image.width()) && session) {
        session->loadSampleImage(path);
        prompts->messages.clear();
        prompts->captions.clear();
    }
    return 0;
}
