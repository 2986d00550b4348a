// qualiprof-cli settings [--home DIR]: the main window's settings as they are after start-up.

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include "app/cli/cli.h"
#include "app/session.h"

namespace qp::cli {
namespace {

constexpr const char* kUsage =
    "usage: qualiprof-cli settings [--home DIR]\n"
    "  --home DIR   home folder with QUALIPROF.INI (default: the current folder)\n";

// No instrument, and its button counts as released, so the start-up does not wait for it.
class ReleasedButton : public NoCamera {
  public:
    int CheckKey() override { return 0; }
};

int runSettings(const QStringList& args) {
    QTextStream err(stderr);
    QString home = QDir::currentPath();
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == "--home" && i + 1 < args.size()) {
            home = args[++i];
        } else {
            err << kUsage;
            return 2;
        }
    }
    // The program's home folder is its working folder at start.
    if (QString problem = homeFolderProblem(home); !problem.isEmpty() || !QDir::setCurrent(home)) {
        err << "qualiprof-cli settings: "
            << (problem.isEmpty() ? QStringLiteral("%1 cannot be opened").arg(home) : problem)
            << "\n";
        return 2;
    }
    SilentPrompts prompts;
    MeasurementSession s;
    s.headless = true;
    s.setPrompts(&prompts);
    s.setCamera(std::make_unique<ReleasedButton>());
    s.FormCreate();
    if (!s.FormActivate()) {
        QJsonObject e;
        e["error"] = prompts.messages.join(u' ');
        printLine(QJsonDocument(e).toJson(QJsonDocument::Compact));
        return 1;
    }
    QJsonObject o;
    o["Units"] = s.Units;
    o["digits"] = s.digits;
    o["Komma"] = s.Komma;
    o["HistOn"] = s.HistOn;
    o["ImgRotate"] = s.ImgRotate;
    o["NewWBE"] = s.NewWBE;
    o["WBEFilter"] = s.WBEFilter;
    o["FileJob"] = s.FileJob;
    o["OutputFilename"] = s.OutputFilename;
    o["Sprache"] = s.Sprache;
    o["ReportsDirname"] = QDir::toNativeSeparators(s.ReportsDirname);
    // What the start told (a missing language file, a value out of range): the command goes on.
    if (!prompts.messages.isEmpty()) {
        o["warnings"] = QJsonArray::fromStringList(prompts.messages);
        for (const QString& m : prompts.messages)
            err << m << "\n";
    }
    printLine(QJsonDocument(o).toJson(QJsonDocument::Compact));
    return 0;
}

const Registrar reg("settings", "print the settings held after start-up ([--home DIR])",
                    runSettings, kUsage);

}  // namespace
}  // namespace qp::cli
