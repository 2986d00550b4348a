// The flute reference reader on whatever a damaged or foreign .QPR holds. What it reads must
// write and read back to the same table: a file the program wrote is one it can read.

#include <cstdlib>

#include "fuzz_support.h"
#include "references/flute_reference.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qp::fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qp;
    TStandard t{};
    const QprReadResult r = ReadQpr(fuzz::inputFile(data, size, QStringLiteral("IN.QPR")), t);
    if (!r.changed()) return 0;
    const QByteArray written = QprBytes(t);
    const QString again = fuzz::inputFile(reinterpret_cast<const std::uint8_t*>(written.data()),
                                          std::size_t(written.size()), QStringLiteral("OUT.QPR"));
    TStandard back{};
    if (ReadQpr(again, back).status != QprReadStatus::Loaded) std::abort();
    if (QprBytes(back) != written) std::abort();
    return 0;
}
