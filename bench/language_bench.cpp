// Switching the language as the settings dialog does: the file loaded and the main window and
// the settings dialog relabelled, offscreen. One switch must fit in one camera frame (66.7 ms);
// the iterations alternate German and English so each is a real change.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/ui/main_window.h"
#include "app/ui/settings_dialog.h"
#include "core/language.h"

namespace {

void BM_SwitchLanguage(benchmark::State& state) {
    QTemporaryDir home;
    const QString old = QDir::currentPath();
    QDir::setCurrent(home.path());
    {
        qp::TFrmMain w;
        bool german = false;
        for (auto _ : state) {
            german = !german;
            if (!qp::LoadLanguage(german ? "German" : "English")) {
                state.SkipWithError("the language files are not beside the program");
                break;
            }
            w.SetLanguage();
            w.FrmSettings->SetLanguage();
        }
        state.counters["frame_ms"] = 66.7;
    }
    qp::LoadLanguage("English");
    QDir::setCurrent(old);
}
BENCHMARK(BM_SwitchLanguage)->Unit(benchmark::kMillisecond);

}  // namespace
