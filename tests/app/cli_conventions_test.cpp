// What every command of qualiprof-cli has in common: help and version on stdout with exit 0,
// the same words for the same failure, no remarks of Qt about the environment, and settings
// that cannot be used refused with a message instead of stopping the command.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "core/sample_image.h"
#include "test_paths.h"
#include "test_support.h"
#include "washboard_scan.h"

namespace qp {
namespace {

// Exit code with stdout and stderr kept apart, because the conventions concern which stream gets
// what.
struct CliOutput {
    int exitCode = -1;
    QString out;
    QString err;
};

CliOutput runCli(const QStringList& args, const QString& workDir = QString(),
                 bool withoutRuntimeDir = false) {
    // When withoutRuntimeDir is set, XDG_RUNTIME_DIR is passed in runQualiprofCli's list of
    // environment names; the failure cases use this to check that no remark about that variable
    // reaches stderr.
    const test::CliResult r = test::runQualiprofCli(
        args, workDir, 60000, withoutRuntimeDir ? QStringList{"XDG_RUNTIME_DIR"} : QStringList());
    return {r.exitCode, r.outText(), r.errText()};
}

TEST(CliConventions, HelpOfTheProgramAndOfEveryCommandGoesToStdoutWithExitZero) {
    const CliOutput top = runCli({"--help"});
    ASSERT_EQ(top.exitCode, 0);
    ASSERT_TRUE(top.out.startsWith("usage: qualiprof-cli")) << top.out.toStdString();
    EXPECT_TRUE(top.err.isEmpty()) << top.err.toStdString();
    // Every command the program lists.
    const QStringList lines = top.out.split('\n');
    // indexOf returns -1 when the heading is missing, which makes first 0 and fails the assert
    // below instead of scanning from the top.
    const qsizetype first = lines.indexOf("commands:") + 1;
    ASSERT_GT(first, 0);
    QStringList commands;
    for (qsizetype i = first; i < lines.size(); ++i)
        if (lines[i].startsWith("  ")) commands.append(lines[i].trimmed().section(' ', 0, 0));
    // The listed commands must include at least these six; any others listed are checked too.
    for (const char* known : {"info", "measure", "render", "capture", "calibration", "settings"})
        EXPECT_TRUE(commands.contains(known)) << known;
    for (const QString& c : commands) {
        // Both spellings of help, for every listed command, must print a usage text on stdout with
        // exit 0 and leave stderr empty.
        for (const char* flag : {"--help", "-h"}) {
            SCOPED_TRACE((c + " " + flag).toStdString());
            const CliOutput r = runCli({c, flag});
            EXPECT_EQ(r.exitCode, 0);
            EXPECT_TRUE(r.out.contains("usage") || r.out.contains("Usage")) << r.out.toStdString();
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        }
    }
    // Without a command: the usage on stderr, exit 2.
    const CliOutput none = runCli({});
    // No command is a usage error: exit 2, the usage on stderr, nothing on stdout.
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_TRUE(none.err.startsWith("usage: qualiprof-cli"));
}

TEST(CliConventions, VersionNamesTheProgramAndItsVersion) {
    const CliOutput r = runCli({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    // QP_VERSION is a string literal macro joined to the name at compile time; the output must be
    // exactly that one line.
    EXPECT_EQ(r.out, QStringLiteral("qualiprof-cli " QP_VERSION "\n"));
}

// The window program answers both without a screen and without taking the one-instance lock.
TEST(CliConventions, TheWindowProgramAnswersHelpAndVersion) {
    for (const char* flag : {"--help", "--version"}) {
        SCOPED_TRACE(flag);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the window program start without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(binaryPath("/qualiprof"), {flag});
        // Twenty seconds for the program to answer; a hang fails the assert.
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(out.startsWith(QString(flag) == "--help" ? "usage: qualiprof"
                                                             : "QUALIPROF " QP_VERSION))
            << out.toStdString();
    }
}

TEST(CliConventions, TheSameFailureInTheSameWordsAndNoEnvironmentRemarks) {
    QTemporaryDir dir;
    // A folder carrying the image extension and a real washboard image under that extension
    // provide both kinds of bad path.
    ASSERT_TRUE(QDir(dir.path()).mkdir("dir.QPI"));
    ASSERT_TRUE(SaveBmpAsPNG(testing::washboardScan(5680, 8), dir.filePath("wb.QPI")));
    // Each case gives arguments, the expected exit code and a phrase that must appear on stdout or
    // stderr, or null for no check; problems with a named file exit 1, a bad --home is a usage
    // error with exit 2, and the last case must succeed so the stderr checks also cover a normal
    // run.
    struct Case {
        QStringList args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{"measure", "dir.QPI"}, 1, "dir.QPI is a folder"},
        {{"info", "dir.QPI"}, 1, "dir.QPI is a folder"},
        {{"calibration", "--ini", "dir.QPI"}, 1, "dir.QPI is a folder"},
        {{"measure", "none.QPI"}, 1, "none.QPI does not exist"},
        {{"info", "none.QPI"}, 1, "none.QPI does not exist"},
        {{"calibration", "--ini", "none.ini"}, 1, "none.ini does not exist"},
        {{"calibration", "--ini", "wb.QPI"}, 1, "wb.QPI is not a configuration (INI) file"},
        {{"measure", "--home", "nohome", "wb.QPI"}, 2, "nohome does not exist"},
        {{"settings", "--home", "wb.QPI"}, 2, "wb.QPI is not a folder"},
        {{"calibration", "--home", "wb.QPI"}, 2, "wb.QPI is not a folder"},
        {{"measure", "wb.QPI"}, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // Relative names resolve in the temporary folder.
        const CliOutput r = runCli(c.args, dir.path(), true);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        if (c.says) {
            EXPECT_TRUE((r.out + r.err).contains(c.says)) << (r.out + r.err).toStdString();
        }
        // No case, successful or not, may print Qt's remarks about the runtime directory or
        // standard paths.
        EXPECT_FALSE(r.err.contains("XDG_RUNTIME_DIR")) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains("QStandardPaths")) << r.err.toStdString();
    }
}

// A language entry that is a path is never looked up: the commands say so and run in English.
TEST(CliConventions, ALanguagePathIsRefusedAndEnglishIsUsed) {
    QTemporaryDir home;
    QFile ini(home.filePath("QUALIPROF.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // A relative path given as the language is never looked up as a file.
    ini.write("[QUALIPROF]\r\nLanguage=../../../../etc/passwd\r\n");
    ini.close();
    ASSERT_TRUE(SaveBmpAsPNG(testing::washboardScan(5680, 8), home.filePath("wb.QPI")));

    // measure still succeeds and finds its result; the refusal appears only on stderr.
    const CliOutput m = runCli({"measure", "wb.QPI"}, home.path());
    EXPECT_EQ(m.exitCode, 0) << m.err.toStdString();
    EXPECT_TRUE(m.err.contains("is not the name of a language file")) << m.err.toStdString();
    EXPECT_TRUE(QJsonDocument::fromJson(m.out.toUtf8()).object()["found"].toBool());

    const CliOutput s = runCli({"settings", "--home", home.path()});
    EXPECT_EQ(s.exitCode, 0) << s.err.toStdString();
    // The settings command reports English instead of the path.
    EXPECT_EQ(QJsonDocument::fromJson(s.out.toUtf8()).object()["Sprache"].toString(), "English");

    // capture must also run despite the refused language.
    const CliOutput c =
        runCli({"capture", "washboard", "--home", home.path(), "--out", home.filePath("c.QPI")});
    EXPECT_EQ(c.exitCode, 0) << c.err.toStdString();
}

}  // namespace
}  // namespace qp
