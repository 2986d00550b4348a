// A roll statistics file with any lines, read against a roll type; and the name escape its file
// names are made with, on any text: reversible, one name part, never a path out of its folder.

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>

#include "core/safe_name.h"
#include "fuzz_support.h"
#include "references/roll_types.h"
#include "results/roll_statistics.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qp::fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qp;
    TRoll type;
    type.ID = QStringLiteral("R7");
    type.MPosCount = 3;
    type.MPos[0] = 10;
    type.MPos[1] = 500;
    type.MPos[2] = 990;
    type.W = 1000;
    const TUnitFormat fmt;
    const TRollChartData chart =
        readRollStatFile(fuzz::inputFile(data, size, QStringLiteral("R7-1.txt")), type, fmt);
    if (chart.height.size() != chart.pitch.size()) std::abort();

    const QString text = QString::fromUtf8(fuzz::bytesOf(data, std::min<std::size_t>(size, 600)));
    const QString part = escapeNamePart(text);
    if (unescapeNamePart(part) != text) std::abort();
    if (part.contains(u'/') || part.contains(u'\\') || part == QStringLiteral(".") ||
        part == QStringLiteral(".."))
        std::abort();
    const QString folder = fuzz::workDir();
    const QString path = safeFilePath(folder, text, QStringLiteral(".txt"));
    if (!path.isEmpty() && QFileInfo(path).absolutePath() != QDir(folder).absolutePath())
        std::abort();
    return 0;
}
