// The measurement history. Recording: the time a result's record adds to a measurement (the
// target is 2 ms; BM_FluteAnalysisForHistory in the same run is the measurement it follows),
// and the image that follows on its own thread. Reading: `history list` and `history stats` of
// one mode over 100,000 records (50,000 of that mode), each to take under 200 ms.

#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <utility>

#include "app/session.h"
#include "app/session_history.h"
#include "core/sample_image.h"
#include "device/virtual_bench.h"
#include "history/control_chart.h"
#include "history/history_store.h"
#include "scan_images.h"

using qpbench::fluteImage;

namespace {

// A session that has just measured a flute against the chosen flute "E".
struct MeasuredFlute {
    qp::MeasurementSession s;
    MeasuredFlute() {
        s.ImgCalibration.PixelPerInch = 3600;
        s.ImgCalibration.ZNFaktor = 0.6L;
        s.ImgCalibration.ZFaktor = 0.6;
        s.ImgCalibration.XSlope = 1;
        s.FlutebtnClick();
        s.ReferencebtnClick();
        s.chooseFlute("E");
        s.ibmp = fluteImage();
        s.dbmp = fluteImage();
        s.capcreasetype = qp::CR_FLUTE;
        s.AnalyzeSingleFaced();
    }
};

void BM_FluteAnalysisForHistory(benchmark::State& state) {
    MeasuredFlute m;
    for (auto _ : state) {
        m.s.dbmp = fluteImage();
        m.s.AnalyzeSingleFaced();
        benchmark::DoNotOptimize(std::as_const(m.s.GRillox.height));
    }
}
BENCHMARK(BM_FluteAnalysisForHistory)->Unit(benchmark::kMillisecond);

// The record of the shown result committed to the home folder's history (the image is kept
// apart: see BM_HistoryImage).
void BM_HistoryRecord(benchmark::State& state) {
    MeasuredFlute m;
    QTemporaryDir home;
    QFile ini(home.filePath("QUALIPROF.INI"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[QUALIPROF]\r\nHISTORYIMAGES=0\r\n");
    ini.close();
    m.s.cf_inifile = home.filePath("QUALIPROF.INI");
    qp::HistoryRecorder recorder(home.path(), m.s.cf_inifile);
    qp::RecordContext c;
    c.operatorName = "Kim";
    c.sample = "SMP-0042";
    c.order = "ORD-7";
    recorder.record(m.s, c);  // creates the file
    for (auto _ : state) {
        if (recorder.record(m.s, c).isEmpty()) {
            state.SkipWithError(recorder.lastError().toUtf8().constData());
            return;
        }
    }
}
BENCHMARK(BM_HistoryRecord)->Unit(benchmark::kMillisecond);

// What the image thread does per record: the stored image's bytes, their hash, the file.
void BM_HistoryImage(benchmark::State& state) {
    QImage img = fluteImage();
    qp::WriteModeMarker(img, qp::CR_FLUTE);
    QTemporaryDir dir;
    for (auto _ : state) {
        QByteArray bytes;
        qp::PngBytes(img, &bytes);
        benchmark::DoNotOptimize(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
        QFile f(dir.filePath("i.QPI"));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
}
BENCHMARK(BM_HistoryImage)->Unit(benchmark::kMillisecond);

// 100,000 records, flute and crease in turn, over a fortnight.
const QString& bigHistory() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = qp::history::historyDatabasePath(dir.path());
        qp::history::HistoryStore s;
        s.open(p);
        const QDateTime t0(QDate(2026, 12, 1), QTime(6, 0), Qt::UTC);
        for (int i = 0; i < 100000; ++i) {
            qp::history::HistoryRecord r = qp::history::newHistoryRecord();
            r.timeUtc = t0.addSecs(12LL * i);
            r.mode = i % 2 ? "crease" : "flute";
            r.sample = QString("S-%1").arg(i / 10);
            r.order = QString("O-%1").arg(i / 500);
            r.operatorName = i % 3 ? "Kim" : "Alex";
            r.instrument = "01234";
            for (const char* q : {"height", "pitch", "flutes_per_m"}) {
                qp::history::HistoryValue v;
                v.quantity = q;
                v.unit = "mm";
                v.value = 4.7 + 0.05 * std::sin(i * 0.1) + 0.001 * (i % 7);
                v.pixels = v.value * 141.7;
                v.judged = qp::history::Judgement::In;
                v.nominal = 4.7;
                v.lower = 4.5;
                v.upper = 4.9;
                r.values << v;
            }
            s.append(r);
        }
        return p;
    }();
    return path;
}

void BM_HistoryList100k(benchmark::State& state) {
    const QString path = bigHistory();
    qp::history::HistoryFilter f;
    f.mode = "flute";
    // What `history list` does, its output going to /dev/null.
    QFile null(QStringLiteral("/dev/null"));
    null.open(QIODevice::WriteOnly);
    for (auto _ : state) {
        qp::history::HistoryStore s;
        s.open(path, true);
        if (!s.writeListLines(f, null)) {
            state.SkipWithError(s.lastError().toUtf8().constData());
            return;
        }
    }
    qp::history::HistoryStore s;
    s.open(path, true);
    state.counters["lines"] = double(s.count(f));
}
BENCHMARK(BM_HistoryList100k)->Unit(benchmark::kMillisecond);

void BM_HistoryStats100k(benchmark::State& state) {
    const QString path = bigHistory();
    qp::history::HistoryFilter f;
    f.mode = "flute";
    int n = 0, violations = 0;
    for (auto _ : state) {
        qp::history::HistoryStore s;
        s.open(path, true);
        // The series carries the ids `history stats` names the rule-breaking points by.
        const qp::history::QuantitySeries q = s.series(f, "height");
        const qp::history::ControlChart c =
            qp::history::individualsChart(q.values, q.lower, q.upper);
        n = c.n;
        violations = int(c.violations.size());
        benchmark::DoNotOptimize(c.cpk);
    }
    state.counters["n"] = n;
    state.counters["violations"] = violations;
}
BENCHMARK(BM_HistoryStats100k)->Unit(benchmark::kMillisecond);

}  // namespace
