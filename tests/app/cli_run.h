#pragma once
// Runs qualiprof-cli in a folder and keeps its exit code and output lines.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include "test_paths.h"

namespace qp::test {

struct CliRun {
    int exitCode = -1;
    QList<QByteArray> lines;
    QJsonObject json(int i) const { return QJsonDocument::fromJson(lines.value(i)).object(); }
};

inline CliRun runCli(const QStringList& args, const QString& workDir, int timeoutMs = 120000) {
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(binaryPath("/qualiprof-cli"), args);
    p.waitForFinished(timeoutMs);
    CliRun r{p.exitCode(), p.readAllStandardOutput().split('\n')};
    while (!r.lines.isEmpty() && r.lines.last().isEmpty())
        r.lines.removeLast();
    return r;
}

}  // namespace qp::test
