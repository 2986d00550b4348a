#pragma once
// qualiprof-cli: each command registers itself from its own file.

#include <QMap>
#include <QStringList>
#include <functional>

namespace qp::cli {

// Returns the process exit code. Output goes to stdout (JSON lines), problems to stderr.
using CommandFn = std::function<int(const QStringList& args)>;

struct Command {
    QString name;
    QString summary;
    CommandFn run;
    // Printed for `COMMAND --help`; empty: the command answers --help itself.
    QString usage;
};

void registerCommand(const Command& c);
const QList<Command>& commands();

struct Registrar {
    Registrar(const QString& name, const QString& summary, CommandFn fn,
              const QString& usage = QString()) {
        registerCommand({name, summary, std::move(fn), usage});
    }
};

// Reads "--name value" pairs from args[first..]. Names listed in `own` go to `ownValues`
// (the command's own options), every other name to `params`. Returns false with a message on a
// stray argument, a missing value or a parameter given twice.
bool parseNamedOptions(const QStringList& args, int first, const QStringList& own,
                       QMap<QString, QString>* ownValues, QMap<QString, QString>* params,
                       QString* error);

// Runs the event loop until done() or timeoutMs have passed; false when the time ran out.
bool waitFor(const std::function<bool()>& done, int timeoutMs);

// Writes one line to stdout and flushes it.
void printLine(const QByteArray& line);

// Why a file named on the command line cannot be read ("X does not exist", "X is a folder",
// "X cannot be read"), or an empty text; every command words these failures alike.
// `shown` is the name as the user gave it (default: path).
QString inputFileProblem(const QString& path, const QString& shown = QString());
// The same for the home folder of --home ("X does not exist", "X is not a folder").
QString homeFolderProblem(const QString& path);
// Says on stderr, as "qualiprof-cli COMMAND: ...", why --home cannot serve; false then.
bool homeFolderUsable(const QString& command, const QString& home);
// The files named on the command line as absolute paths: names are taken relative to where the
// command was started, while the session works in the home folder, as the program does.
QStringList absolutePaths(const QStringList& files);

}  // namespace qp::cli
