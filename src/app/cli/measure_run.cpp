#include "app/cli/measure_run.h"

#include <QDir>
#include <QFileInfo>

#include "app/cli/cli.h"
#include "app/cli/measure_series.h"
#include "core/sample_image.h"

namespace qp::cli {

namespace {

// Stored images need no instrument. Its button counts as released, so the start does not
// wait for a button that cannot be read.
class NoInstrument : public NoCamera {
  public:
    int CheckKey() override { return 0; }
};

// The last message the session showed for a file, as the reason of its failure.
QString lastMessage(const SilentPrompts& prompts, qsizetype before, const QString& fallback) {
    return prompts.messages.size() > before ? prompts.messages.last() : fallback;
}

}  // namespace

bool seriesOfFiles(const QStringList& paths, TCREASETYPE& series, QString& error) {
    series = CR_BEAD;
    for (const QString& p : paths) {
        SampleInfo info;
        if (!ReadSampleInfo(p, info)) continue;
        const TCREASETYPE kind = seriesOfMarker(info.marker);
        if (kind == CR_BEAD) {
            error = QStringLiteral("%1 is a %2 image; that mode keeps no series")
                        .arg(QDir::toNativeSeparators(p), modeName(info.marker));
            return false;
        }
        if (series != CR_BEAD && kind != series) {
            error = QStringLiteral("a series holds one mode; %1 is %2, the files before it are %3")
                        .arg(QDir::toNativeSeparators(p), seriesName(kind), seriesName(series));
            return false;
        }
        series = kind;
    }
    return true;
}

MeasureRun::MeasureRun(const QString& home) : startDir_(QDir::currentPath()) {
    QDir::setCurrent(home);
    s.headless = true;
    s.setPrompts(&prompts);
    s.setCamera(std::make_unique<NoInstrument>());
}

MeasureRun::~MeasureRun() {
    QDir::setCurrent(startDir_);
}

bool MeasureRun::start(QStringList& problems) {
    s.FormCreate();
    if (s.FormActivate()) return true;
    problems = prompts.messages;
    return false;
}

void MeasureRun::measureFile(const QString& shown, const QString& path, const MeasureOptions& opts,
                             MeasureRecord& r) {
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

void MeasureRun::measureIntoSeries(const QString& shown, const QString& path,
                                   const MeasureOptions& opts, TStatistics& series,
                                   TCREASETYPE kind, MeasureRecord& r) {
    measureFile(shown, path, opts, r);
    if (!r.contains("error")) r.set("added", s.addCurrentMeasurement(series, kind));
}

}  // namespace qp::cli
