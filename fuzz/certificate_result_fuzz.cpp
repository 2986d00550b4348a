// The result file `certificate --result` takes (JSON: texts, grids, shapes, pictures, series of
// a calibration or verification window), run through the command as the operator runs it, for
// each kind of document in turn, into a PDF.

#include <QStringList>

#include "app/cli/cli.h"
#include "fuzz_support.h"

// The session makes the home folder with its default settings.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return qp::fuzz::initMeasuring(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qp;
    static const cli::Command* certificate = [] {
        for (const cli::Command& c : cli::commands())
            if (c.name == QLatin1String("certificate")) return &c;
        return static_cast<const cli::Command*>(nullptr);
    }();
    if (!certificate) return 0;
    const QString result = fuzz::inputFile(data, size, QStringLiteral("result.json"));
    const char* kinds[] = {"calibration", "verification", "scale"};
    certificate->run({"--home", fuzz::workDir() + QStringLiteral("/home"), "--kind",
                      QLatin1String(kinds[size % 3]), "--result", result, "--incomplete", "--out",
                      fuzz::workDir() + QStringLiteral("/certificate.pdf")});
    fuzz::clearMessages();
    return 0;
}
