// The report writer: a washboard report (a 5680-column scan's analysed picture, logo, four
// report text lines, the statistics table and 100 list values) and a crease report of 1000
// records (seven pages), each laid out and written to a whole PDF in memory. Compare with
// BM_EmptyReportPage (the same writer and properties, one blank A4 page) in the same run.

#include <benchmark/benchmark.h>

#include "app/brands.h"
#include "reports/measurement_report.h"
#include "scan_images.h"

namespace {

qp::TReportHead head() {
    qp::TReportHead h;
    h.title = "QUALIPROF WBE REPORT";
    h.logo = qp::BrandLogo("QUALIPROF");
    h.text = {"Board Mill Example", "Quality Control Laboratory", "Line 3", "Bench 1"};
    h.dateText = "05.03.2024-07:08:09";
    h.fileName = "/home/qc/WBERep/QUALIPROF_WBE_ABC__20240305_070809.pdf";
    h.comment = "ABC";
    return h;
}

void BM_EmptyReportPage(benchmark::State& state) {
    const qp::TReportDoc doc;
    for (auto _ : state)
        benchmark::DoNotOptimize(qp::RenderReport(doc));
}
BENCHMARK(BM_EmptyReportPage)->Unit(benchmark::kMillisecond);

void BM_WashboardReport(benchmark::State& state) {
    qp::TMeasurementReport r;
    r.kind = qp::TReportKind::Washboard;
    r.head = head();
    const QImage scan = qpbench::noisyWaveScan(5, 710, 1.5707963, 7);
    r.washboard.stat = qp::GridTable(4, 2);
    const char* headers[] = {"Mean", "Maximum", "Minimum", "Std. Deviation"};
    for (int c = 0; c < 4; ++c) {
        r.washboard.stat.setText(c, 0, headers[c]);
        r.washboard.stat.setText(c, 1, "0.123");
    }
    r.washboard.WBE = "0.123 mm";
    for (int i = 0; i < 100; ++i)
        r.washboard.list << QString::number(0.1 + i * 0.001, 'f', 3);
    for (auto _ : state) {
        // The picture is cut from the scan on every report, as the session does.
        r.washboard.analysed = qp::CopyTopLeft(scan, 1280, 640);
        const qp::TReportDoc doc = qp::LayoutMeasurementReport(r, "Arial");
        benchmark::DoNotOptimize(qp::RenderReport(doc));
    }
}
BENCHMARK(BM_WashboardReport)->Unit(benchmark::kMillisecond);

void BM_CreaseReport1000(benchmark::State& state) {
    qp::TMeasurementReport r;
    r.kind = qp::TReportKind::Crease;
    r.head = head();
    r.crease.grid = qp::GridTable(2, 6, 1, 1);
    const char* rows[] = {"mm", "Height", "Bead Width", "Bead Width 2", "Symmetry", "Cavity"};
    for (int j = 0; j < 6; ++j)
        r.crease.grid.setText(0, j, rows[j]);
    for (int i = 0; i < 1000; ++i)
        r.crease.records.push_back({{"0.42", "1.2", "1.1", "0.03", "0.12"}});
    QImage main(1280, 1024, QImage::Format_BGR888);
    main.fill(Qt::darkGray);
    r.crease.pictures = {main, QImage(300, 200, QImage::Format_BGR888)};
    int pages = 0;
    for (auto _ : state) {
        const qp::TReportDoc doc = qp::LayoutMeasurementReport(r, "Arial");
        pages = doc.pageCount;
        benchmark::DoNotOptimize(qp::RenderReport(doc));
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_CreaseReport1000)->Unit(benchmark::kMillisecond);

}  // namespace
