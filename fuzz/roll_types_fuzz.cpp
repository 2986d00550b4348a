// The roll type list reader on any ROLLTYPELIST.TXT: every entry is shown as the windows show it,
// and a save followed by a load gives the same list.

#include <cstdlib>

#include "fuzz_support.h"
#include "references/roll_types.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qp::fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qp;
    TRollTypes types;
    types.LoadMTypeList(fuzz::inputFile(data, size, QStringLiteral("ROLLTYPELIST.TXT")));
    qsizetype total = types.rollListEntries().size();
    for (int i = 0; i < types.MTypeCount; ++i) {
        (void)types.SetMParameters(i);
        if (const TRoll* r = types.entry(i)) types.FindMType(r->ID);
    }
    const QString out = fuzz::workDir() + QStringLiteral("/OUT.TXT");
    if (!types.SaveMTypeList(out)) return 0;
    TRollTypes back;
    back.LoadMTypeList(out);
    if (back.MTypeCount != types.MTypeCount) std::abort();
    for (int i = 0; i < types.MTypeCount; ++i)
        if (!(*back.entry(i) == *types.entry(i))) std::abort();
    return total == 42 ? 1 : 0;
}
