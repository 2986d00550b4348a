#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <cstdio>

#include "app/cli/cli.h"
#include "core/settings_keys.h"

namespace qp::cli {

static QList<Command>& registry() {
    static QList<Command> r;
    return r;
}

void registerCommand(const Command& c) {
    registry().append(c);
}
const QList<Command>& commands() {
    return registry();
}

bool parseNamedOptions(const QStringList& args, int first, const QStringList& own,
                       QMap<QString, QString>* ownValues, QMap<QString, QString>* params,
                       QString* error) {
    for (int i = first; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith("--") || a.size() < 3) {
            *error = QString("unexpected argument '%1'").arg(a);
            return false;
        }
        if (i + 1 >= args.size()) {
            *error = QString("%1 needs a value").arg(a);
            return false;
        }
        const QString name = a.mid(2), value = args[++i];
        if (own.contains(name)) {
            ownValues->insert(name, value);
        } else if (params->contains(name)) {
            *error = QString("%1 given twice").arg(a);
            return false;
        } else {
            params->insert(name, value);
        }
    }
    return true;
}

void printLine(const QByteArray& lineIn) {
    QByteArray line = lineIn;
    // Settings out of range that the command met ride along with its next output object.
    const QStringList warnings = takeSettingWarnings();
    if (!warnings.isEmpty()) {
        QJsonObject o = QJsonDocument::fromJson(line).object();
        if (!o.isEmpty()) {
            QJsonArray a = o.value("warnings").toArray();
            for (const QString& w : warnings)
                a.append(w);
            o["warnings"] = a;
            line = QJsonDocument(o).toJson(QJsonDocument::Compact);
        } else {
            for (const QString& w : warnings)
                QTextStream(stderr) << "qualiprof-cli: warning: " << w << "\n";
        }
    }
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace qp::cli

static void usage() {
    QTextStream err(stderr);
    err << "usage: qualiprof-cli COMMAND [options]\n\ncommands:\n";
    for (const auto& c : qp::cli::commands())
        err << "  " << c.name.leftJustified(12) << c.summary << "\n";
}

int main(int argc, char** argv) {
    // Image drawing needs a Gui application but never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        usage();
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const auto& c : qp::cli::commands())
        if (c.name == name) return c.run(args);
    QTextStream(stderr) << "qualiprof-cli: unknown command '" << name << "'\n";
    usage();
    return 2;
}
