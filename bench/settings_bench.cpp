// Reading the configuration as a start-up does: every key of the table from a QUALIPROF.INI
// that holds one damaged 4 MB line. Each iteration starts with nothing parsed, as a new process
// does; the file is older than the clock tick in which it was written, as a configuration file at
// start-up is.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "core/inifile.h"
#include "core/settings_keys.h"

namespace {

void BM_LoadSettings(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("QUALIPROF.INI");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the file");
            return;
        }
        f.write("[QUALIPROF]\r\nUNITS_mm=1\r\nJUNK=");
        f.write(QByteArray(qsizetype(state.range(0)), 'x'));
        f.write("\r\nDIGITS=2\r\n[QUALIPROFCAL]\r\nTOP=200\r\nGAIN=40\r\n");
        f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                      QFileDevice::FileModificationTime);
    }
    const QList<qp::SettingKey> keys = qp::allSettingKeys();
    const qp::IniFile ini(path);
    for (auto _ : state) {
        qp::forgetParsedIniFiles();
        long long sum = 0;
        for (const qp::SettingKey& k : keys)
            sum += k.type == qp::KeyType::Text ? qp::readText(ini, k).size() : qp::readInt(ini, k);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["keys"] = double(keys.size());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadSettings)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
