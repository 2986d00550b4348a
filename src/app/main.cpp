#include <QApplication>
#include <QMessageBox>
#include <QTextStream>

#include "app/single_instance.h"
#include "app/ui/main_window.h"
#include "app/ui/program_camera.h"

int main(int argc, char** argv) {
    // Answered before any window or lock exists, so they work without a screen.
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--help" || a == "-h") {
            QTextStream(stdout) << "usage: qualiprof [FILE.QPI]\n"
                                   "  Starts the program in the current folder (its home folder);\n"
                                   "  a stored sample image given is measured once it is ready.\n"
                                   "  The command-line tools are in qualiprof-cli (--help).\n";
            return 0;
        }
        if (a == "--version") {
            QTextStream(stdout) << "QUALIPROF " << QP_VERSION << "\n";
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QUALIPROF"));

    qp::SingleInstance instance(QStringLiteral("QUALIPROF.exe"));
    if (!instance.acquire()) {
        QTextStream(stderr) << qp::alreadyRunningMessage() << "\n";
        // Without a screen nobody could close the box, so it is only shown on a real one.
        const QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
            QMessageBox::warning(nullptr, QStringLiteral("WARNING"), qp::alreadyRunningMessage(),
                                 QMessageBox::Ok);
        return 1;
    }

    qp::TFrmMain w;
    qp::installProgramCamera(w);
    // A stored sample image named on the command line is measured once the window is ready.
    const QStringList files = app.arguments().mid(1);
    if (!files.isEmpty()) w.openAfterStart(files.first());
    w.show();
    return app.exec();
}
