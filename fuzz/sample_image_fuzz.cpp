// Stored sample images (".QPI"): the decoder with its size limits, the mode marker and scan
// length, the `info` reading, and for washboard images the load with its measurement as the
// main window and `measure` run it.

#include <QDir>

#include "app/session.h"
#include "core/sample_image.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return qp::fuzz::initMeasuring(argc, argv);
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
    MeasurementSession* session = fuzz::measuringSession();
    if (marker == CR_WASHBOARD && scanLengthValid(L, image.width()) && session) {
        session->loadSampleImage(path);
        fuzz::clearMessages();
    }
    return 0;
}
