/*
 * Entry point of the command-line tool. It installs a filter on Qt's messages and chooses the
 * offscreen platform unless one is already set. Then it dispatches on the first argument. With no
 * arguments, usage goes to stderr with exit code 2; help words print usage to stdout with exit
 * code 0; "--version" prints the version. Any other first argument must name a command from
 * qp::cli::commands(), and that command's run result becomes the exit code; an unknown name prints
 * an error plus usage and exits with 2.
 */
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

#include "app/cli/cli.h"

namespace {

// Pads each command name to 12 columns so the summaries line up; a longer name pushes its summary
// right.
void usage(FILE* to) {
    QTextStream out(to);
    out << "usage: qualiprof-cli COMMAND [options]\n"
           "       qualiprof-cli COMMAND --help\n"
           "       qualiprof-cli --version\n\ncommands:\n";
    for (const auto& c : qp::cli::commands())
        out << "  " << c.name.leftJustified(12) << c.summary << "\n";
}

// Only arguments before a "--" separator count, so {"a", "--", "-h"} gives false and the command
// receives "-h" as an ordinary argument.
bool wantsHelp(const QStringList& args) {
    for (const QString& a : args) {
        if (a == QLatin1String("--")) return false;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) return true;
    }
    return false;
}

// Qt's remarks about the environment (no runtime folder, no audio device) are not the
// command's output; everything else is passed on as Qt would print it.
QtMessageHandler qtDefaultHandler = nullptr;
// Critical and fatal messages always reach the previous handler, whatever their source. A null
// category is read as an empty one.
void quietEnvironment(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    const QLatin1String category(context.category ? context.category : "");
    if (type != QtCriticalMsg && type != QtFatalMsg &&
        (msg.startsWith(QLatin1String("QStandardPaths: ")) ||
         category.startsWith(QLatin1String("qt.multimedia")) ||
         category.startsWith(QLatin1String("qt.qpa"))))
        return;
    qtDefaultHandler(type, context, msg);
}

}  // namespace

int main(int argc, char** argv) {
    // Installed before the application object exists, so messages from its construction are
    // filtered too. The returned handler is the one quietEnvironment forwards to.
    qtDefaultHandler = qInstallMessageHandler(quietEnvironment);
    // Image drawing needs a Gui application but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QT_QPA_PLATFORM must be set before this construction, since the platform is chosen here.
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        usage(stderr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        usage(stdout);
        return 0;
    }
    if (args[0] == "--version") {
        QTextStream(stdout) << "qualiprof-cli " << QP_VERSION << "\n";
        return 0;
    }
    // Removing the name means the command's run sees only its own arguments.
    const QString name = args.takeFirst();
    for (const auto& c : qp::cli::commands()) {
        if (c.name != name) continue;
        // A command with an empty usage text receives "--help" itself, as part of its arguments.
        if (!c.usage.isEmpty() && wantsHelp(args)) {
            QTextStream(stdout) << c.usage;
            return 0;
        }
        return c.run(args);
    }
    QTextStream(stderr) << "qualiprof-cli: unknown command '" << name << "'\n";
    usage(stderr);
    return 2;
}
