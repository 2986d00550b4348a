#pragma once
// Small helpers the tests share: whole-file reads and writes, and running the event loop until
// a condition holds.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>
#include "test_paths.h"

namespace qp::test {

// The outer limit of every wait on an event, a state or a child process. Tests wait for what
// they expect, never for a time: this only ends a wait that would otherwise hang, so it is far
// beyond what a loaded machine needs.
inline constexpr int kOuterLimitMs = 300000;

// The file's bytes, or `missing` when it cannot be read.
inline QByteArray readAll(const QString& path, const QByteArray& missing = QByteArray()) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : missing;
}

inline void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Runs the event loop until done() or the time is up; false when the time ran out.
inline bool spinUntil(const std::function<bool()>& done, int timeoutMs = kOuterLimitMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// One run of qualiprof-cli: exit code, stdout (whole and as lines without the trailing empty
// ones, each a JSON line for most commands) and stderr.
struct CliResult {
    int exitCode = -1;
    QList<QByteArray> lines;
    QByteArray err;
    QByteArray out;
    QJsonObject json(int i) const { return QJsonDocument::fromJson(lines.value(i)).object(); }
    QJsonObject lastJson() const {
        return lines.isEmpty() ? QJsonObject() : json(lines.size() - 1);
    }
    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
};

// Runs a program to its end. unsetEnv names variables the run must not see (e.g.
// XDG_RUNTIME_DIR, to check what Qt would print without it).
inline CliResult runProgram(const QString& program, const QStringList& args,
                            const QString& workDir = {}, int timeoutMs = kOuterLimitMs,
                            const QStringList& unsetEnv = {}) {
    QProcess p;
    if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
    if (!unsetEnv.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& name : unsetEnv)
            env.remove(name);
        p.setProcessEnvironment(env);
    }
    p.start(program, args);
    p.waitForFinished(timeoutMs);
    CliResult r;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.lines = r.out.split('\n');
    while (!r.lines.isEmpty() && r.lines.last().trimmed().isEmpty())
        r.lines.removeLast();
    return r;
}

// The one way the tests start the command-line program.
inline CliResult runQualiprofCli(const QStringList& args, const QString& workDir = {},
                                 int timeoutMs = kOuterLimitMs, const QStringList& unsetEnv = {}) {
    return runProgram(binaryPath("/qualiprof-cli"), args, workDir, timeoutMs, unsetEnv);
}

}  // namespace qp::test
