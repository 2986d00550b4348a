// The crease standards database on any file in its place: opened, every record read, each
// "Standard ID" found as `measure --standard` finds it. A file that is no usable database must
// give "not connected", never a crash, and is left as it was.

#include <QFile>
#include <cstdlib>

#include "fuzz_support.h"
#include "references/crease_standards.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qp::fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qp;
    const QString path = fuzz::inputFile(data, size, QStringLiteral("QUALIPROF.abs"));
    CreaseStandards db;
    const auto status = db.open(path, CreaseStandards::Access::ReadOnly);
    if (status != CreaseStandards::OpenStatus::Open) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || f.readAll() != fuzz::bytesOf(data, size)) std::abort();
        return 0;
    }
    const QStringList ids = db.ids();
    if (ids.size() != db.RecordCount()) std::abort();
    // A damaged file may list a record it cannot give; whoever reads one must check.
    for (int i = 0; i < db.RecordCount(); ++i)
        (void)db.record(i);
    for (const QString& id : ids)
        if (const auto s = db.find(id); s && s->StandardID != id) std::abort();
    return 0;
}
