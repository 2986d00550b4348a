// One application object for every benchmark, made before the first and destroyed before Qt's own
// statics: an application kept in a function-local static outlived them and crashed at exit.
#include <benchmark/benchmark.h>

#include <QApplication>

int main(int argc, char** argv) {
    // Fonts, the PDF writer and the windows need the GUI side of Qt; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
