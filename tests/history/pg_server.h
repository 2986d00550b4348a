#pragma once
// A PostgreSQL server of the test's own: a cluster made by initdb in a temporary folder,
// listening only on a Unix socket there, started and stopped with pg_ctl. The server refuses
// to run as root, so under root it runs as the unprivileged user "nobody".

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace qp::test {

class PgServer {
  public:
    // Empty when the server can be run here, else why not (the test is skipped with it).
    QString start() {
        const QStringList versions =
            QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& v : versions)
            if (QFile::exists(QString("/usr/lib/postgresql/%1/bin/initdb").arg(v)))
                bin_ = QString("/usr/lib/postgresql/%1/bin/").arg(v);
        if (bin_.isEmpty())
            return "no PostgreSQL server installed (scripts/install-deps.sh installs postgresql)";
        if (!dir_.isValid()) return "no temporary folder";
        if (geteuid() == 0) {
            const passwd* pw = getpwnam("nobody");
            if (!pw) return "running as root and there is no user \"nobody\" to run the server";
            uid_ = pw->pw_uid;
            gid_ = pw->pw_gid;
            // nobody must reach the folder: the temporary folder is root's.
            if (chown(dir_.path().toLocal8Bit().constData(), uid_, gid_) != 0)
                return "cannot hand the server's folder to nobody";
            if (!QFile::exists("/usr/sbin/runuser") && !QFile::exists("/sbin/runuser"))
                return "running as root without runuser to start the server as nobody";
        }
        port_ = 20000 + int(getpid() % 20000);
        QString out;
        if (!run("initdb",
                 {"-D", data(), "-A", "trust", "-U", "qp", "--no-sync", "-E", "UTF8",
                  "--no-instructions"},
                 &out))
            return "initdb failed: " + out;
        const QString up = startServer();
        if (!up.isEmpty()) return up;
        started_ = true;
        return QString();
    }

    // pg_ctl start/stop while the test runs (the server going away in the middle of a run).
    QString startServer() {
        QString out;
        if (!run("pg_ctl",
                 {"-D", data(), "-l", dir_.filePath("server.log"), "-w", "-t", "60", "-o",
                  QString("-k %1 -p %2 -c listen_addresses= -c fsync=off")
                      .arg(dir_.path())
                      .arg(port_),
                  "start"},
                 &out))
            return "the server did not start: " + out;
        return QString();
    }
    bool stopServer() { return run("pg_ctl", {"-D", data(), "-w", "-m", "fast", "stop"}); }

    ~PgServer() {
        if (started_) stopServer();
    }

    // The connection URI the instruments are given.
    QString uri() const {
        return QString("postgresql:///postgres?host=%1&port=%2&user=qp")
            .arg(dir_.path())
            .arg(port_);
    }

  private:
    QString data() const { return dir_.filePath("data"); }
    bool run(const QString& tool, const QStringList& args, QString* output = nullptr) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (geteuid() == 0)
            p.start("runuser", QStringList{"-u", "nobody", "--", bin_ + tool} + args);
        else
            p.start(bin_ + tool, args);
        p.waitForFinished(120000);
        if (output) *output = QString::fromLocal8Bit(p.readAll());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir dir_;
    QString bin_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    int port_ = 0;
    bool started_ = false;
};

}  // namespace qp::test
