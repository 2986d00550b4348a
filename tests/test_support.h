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
#include <QString>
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

// One run of qualiprof-cli: exit code, stdout lines (JSON lines) and stderr.
struct CliResult {
    int exitCode = -1;
    QList<QByteArray> lines;
    QByteArray err;
    QJsonObject json(int i) const { return QJsonDocument::fromJson(lines.value(i)).object(); }
};

inline CliResult runQualiprofCli(const QStringList& args, const QString& workDir) {
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(binaryPath("/qualiprof-cli"), args);
    p.waitForFinished(kOuterLimitMs);
    CliResult r{p.exitCode(), p.readAllStandardOutput().split('\n'), p.readAllStandardError()};
    while (!r.lines.isEmpty() && r.lines.last().isEmpty())
        r.lines.removeLast();
    return r;
}

}  // namespace qp::test
