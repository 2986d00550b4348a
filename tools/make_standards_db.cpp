// Build step: makes the shipped crease standards database from its SQL text.
//   qualiprof-makedb SOURCE.sql TARGET.abs

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include "references/crease_standards.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    // Takes exactly two arguments after the program name; a wrong count exits with 2, which keeps
    // usage errors apart from the exit code 1 used for read and build failures.
    if (args.size() != 3) {
        err << "usage: qualiprof-makedb SOURCE.sql TARGET.abs\n";
        return 2;
    }
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly)) {
        err << "qualiprof-makedb: cannot read " << args[1] << "\n";
        return 1;
    }
    QString error;
    // The whole SQL file is read at once and decoded as UTF-8; on failure the error text is
    // reported together with the target path.
    if (!qp::CreateDatabaseFromSql(args[2], QString::fromUtf8(in.readAll()), &error)) {
        err << "qualiprof-makedb: " << args[2] << ": " << error << "\n";
        return 1;
    }
    return 0;
}
