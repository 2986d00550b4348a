#pragma once
// qualiprof-cli: each command registers itself from its own file.

#include <QStringList>
#include <functional>

namespace qp::cli {

// Returns the process exit code. Output goes to stdout (JSON lines), problems to stderr.
using CommandFn = std::function<int(const QStringList& args)>;

struct Command {
    QString name;
    QString summary;
    CommandFn run;
};

void registerCommand(const Command& c);
const QList<Command>& commands();

struct Registrar {
    Registrar(const QString& name, const QString& summary, CommandFn fn) {
        registerCommand({name, summary, std::move(fn)});
    }
};

// Writes one line to stdout and flushes it.
void printLine(const QByteArray& line);

}  // namespace qp::cli
