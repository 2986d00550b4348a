// qualiprof-cli rolltypes [--home DIR]: the roll type list of the home folder as the program reads
// it, one JSON line per entry, then the count and the lines beyond the list's capacity.

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTextStream>

#include "app/cli/cli.h"
#include "app/cli/measure_output.h"
#include "references/roll_types.h"

namespace qp::cli {
namespace {

// Only --home is taken into own; any other named option lands in params and is refused by its
// first key. No session is started: the list is read straight from the home folder. Each entry
// prints one line, with only its first MPosCount positions, and a final line gives the entry count
// and the number of lines the list did not take.
int runRollTypes(const QStringList& args) {
    QMap<QString, QString> own, params;
    QString error;
    if (!parseNamedOptions(args, 0, {"home"}, &own, &params, &error) || !params.isEmpty()) {
        if (error.isEmpty()) error = QStringLiteral("unknown option --%1").arg(params.firstKey());
        QTextStream(stderr) << "qualiprof-cli rolltypes: " << error
                            << "\nusage: qualiprof-cli rolltypes [--home DIR]\n";
        return 2;
    }
    const QString home = own.value("home", QDir::currentPath());
    // A missing or non-folder home is a usage error (exit 2) before the list is read.
    if (!QFileInfo(home).isDir()) {
        QTextStream(stderr) << "qualiprof-cli rolltypes: " << home << " is not a folder\n";
        return 2;
    }
    TRollTypes t;
    t.LoadMTypeList(rollTypeListPath(home));
    // The loop runs over MTypeCount entries, as the program uses them.
    for (int i = 0; i < t.MTypeCount; ++i) {
        const TRoll& r = t.MTypeList[size_t(i)];
        MeasureRecord line;
        line.set("index", i);
        line.set("id", r.ID);
        line.set("surface", r.Surface);
        line.set("comment", r.Comment);
        line.set("w", r.W);
        line.set("d", r.D);
        line.set("flute", r.Flute);
        line.set("fh", r.FH);
        line.set("fr", r.FR);
        QJsonArray positions;
        for (int k = 0; k < r.MPosCount; ++k)
            positions.append(r.MPos[size_t(k)]);
        line.set("positions", positions);
        line.set("ytol", r.YTol);
        line.set("rtol", r.RTol);
        printLine(line.toJsonLine());
    }
    MeasureRecord end;
    end.set("count", t.MTypeCount);
    // The lines of the file that did not become list entries, given as a count only.
    end.set("lines_not_read", int(t.linesNotRead.size()));
    printLine(end.toJsonLine());
    return 0;
}

Registrar reg("rolltypes", "the roll type list of the home folder (JSON lines)", runRollTypes,
              "usage: qualiprof-cli rolltypes [--home DIR]\n"
              "  --home DIR   home folder with ROLLTYPELIST.TXT (default: the current folder)\n");

}  // namespace
}  // namespace qp::cli
