// Exporting a full crease series (1000 stored records, 5000 number cells) as the save button
// does, into a temporary folder: a workbook and a text file, each to be written within one
// camera frame (66.7 ms). The counter "frame_share" is the time per export over one frame.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <chrono>

#include "reports/statistics_export.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 15.0;

const qp::TUnitFormat kFormat = {qp::kMmPerInch, 1, 2540};

const qp::TStatistics& creaseSeries() {
    static const qp::TStatistics st = [] {
        qp::TStatistics s;
        qp::TRilloxMess rec;
        rec.cleared = false;
        for (int i = 0; i < qp::kStatStored; ++i) {
            qp::TRillox r;
            r.height = 100 + i * 0.37;
            r.beadwidth = 150 + i % 17;
            r.beadwidth2 = 180 + i % 13;
            r.symmetry = i % 7;
            r.Cavity = 20000 + i * 11;
            s.AddStatistik(rec, r, kFormat);
        }
        return s;
    }();
    return st;
}

void exportBench(benchmark::State& state, qp::ExportFormat format, const char* name) {
    QTemporaryDir dir;
    const qp::TStatExportTable table =
        qp::StatisticsExportTable(creaseSeries(), qp::CR_CREASE, kFormat);
    const qp::TExportTarget target{dir.filePath(name), format};
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const qp::TExportResult res = qp::ExportStatistics(table, target, true, 1);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!res.ok) {
            state.SkipWithError(res.error.toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(res.bytes);
    }
    state.counters["rows"] = table.rows;
    state.counters["frame_share"] = seconds / double(state.iterations()) / kFrameSeconds;
}

void BM_ExportWorkbook(benchmark::State& state) {
    exportBench(state, qp::ExportFormat::Workbook, "crease.xlsx");
}
BENCHMARK(BM_ExportWorkbook)->Unit(benchmark::kMillisecond);

void BM_ExportText(benchmark::State& state) {
    exportBench(state, qp::ExportFormat::Text, "crease.txt");
}
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);

}  // namespace
