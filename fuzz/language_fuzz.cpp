// The language file loader on any bytes: every section of the program's texts is looked up and
// its texts and the messages are read.

#include "core/language.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qp::fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qp;
    LanguageTable t;
    if (!t.loadFile(fuzz::inputFile(data, size, QStringLiteral("English.txt")))) return 0;
    static const char* const sections[] = {"MAINMENU",   "MAINHINTS",   "MAINPANEL", "MATERIAL",
                                           "MEASRESULT", "DATABASE",    "ROLLREF",   "MESSAGES",
                                           "FRMREF",     "FRMSETTINGS", "VERIFYFRM"};
    qsizetype total = 0;
    for (const char* s : sections) {
        const int at = t.IndexOf(QString::fromLatin1(s));
        for (int k = -1; k <= 40; ++k)
            total += t.GetLanguageString(at + k).size();
    }
    for (int j = -1; j <= 60; ++j)
        total += t.GetMessageString(j).size();
    return total == 42 ? 1 : 0;
}
