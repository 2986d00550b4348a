#include "app/cli/measure_file.h"

#include <QFileInfo>
#include <utility>

#include "app/cli/cli.h"
#include "app/session.h"
#include "core/sample_image.h"

namespace qp::cli {

bool startStoredSession(MeasurementSession& s, SilentPrompts& prompts, QTextStream& err,
                        const QString& command) {
    s.headless = true;
    s.setPrompts(&prompts);
    s.setCamera(std::make_unique<NoInstrument>());
    s.FormCreate();
    if (!s.FormActivate()) {
        for (const QString& m : prompts.messages)
            err << "qualiprof-cli " << command << ": " << m << "\n";
        return false;
    }
    // What the start had to tell (a refused setting) is not a measurement.
    for (const QString& m : std::exchange(prompts.messages, {}))
        err << "qualiprof-cli " << command << ": warning: " << m << "\n";
    err.flush();
    return true;
}

// The last message the session showed for a file, as the reason of its failure.
namespace {

QString lastMessage(const SilentPrompts& prompts, qsizetype before, const QString& fallback) {
    return prompts.messages.size() > before ? prompts.messages.last() : fallback;
}

}  // namespace

void measureFile(MeasurementSession& s, SilentPrompts& prompts, const QString& shown,
                 const QString& path, const MeasureOptions& opts, MeasureRecord& r) {
    r.set("file", shown);
    if (const QString problem = inputFileProblem(path, shown); !problem.isEmpty()) {
        r.set("error", problem);
        return;
    }
    if (QFileInfo(path).suffix().toUpper() != QLatin1String("QPI")) {
        // The main window loads only ".QPI" files; anything else would measure nothing.
        r.set("error", QStringLiteral("not a .QPI sample image"));
        return;
    }
    const qsizetype before = prompts.messages.size();
    const LoadResult res = s.loadSampleImage(path);
    SampleInfo info;
    if (res == LoadResult::NoMode && ReadSampleInfo(path, info)) {
        // Read, but there is no mode to measure it in.
        r.set("marker", info.marker);
        r.set("mode", modeName(info.marker));
        r.set("unit", s.unitFormat().unitName());
        r.set("found", false);
        r.set("reason", QStringLiteral("the image carries no measuring mode"));
        return;
    }
    if (res != LoadResult::Loaded) {
        r.set("error", lastMessage(prompts, before, QStringLiteral("the file could not be read")));
        return;
    }
    const int marker = ReadModeMarker(s.ibmp);
    r.set("marker", marker);
    r.set("mode", modeName(marker));
    r.set("unit", s.unitFormat().unitName());
    if (opts.drag && marker == CR_EMBOSSING) {
        const auto& d = *opts.drag;
        s.EmbossingDrag({d[0], d[1]}, {d[2], d[3]});
    }
    // A file that was read but shows no result says why, so it is not taken for a flat sample.
    r.set("found", s.view.noResult.isEmpty());
    if (!s.view.noResult.isEmpty()) r.set("reason", s.view.noResult);
    if (const MeasureFields* f = measureFieldsFor(marker)) f->fill(s, opts, r);
}

}  // namespace qp::cli
