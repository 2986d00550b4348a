// The programs as the operator starts them: the single-instance rule of the GUI and the
// command line's info command.

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "app/single_instance.h"
#include "core/sample_image.h"
#include "test_paths.h"
#include "test_support.h"

namespace qp {
namespace {

// Both objects use the same name and folder; while the first holds the lock, the second acquire is
// refused.
TEST(SingleInstance, OnlyTheFirstHolderRuns) {
    QTemporaryDir dir;
    SingleInstance first("QUALIPROF.exe", dir.path());
    SingleInstance second("QUALIPROF.exe", dir.path());
    EXPECT_TRUE(first.acquire());
    EXPECT_FALSE(second.acquire());
}

TEST(SingleInstance, ASecondStartOfTheProgramEndsWithCodeOne) {
    QTemporaryDir runtime;
    SingleInstance running("QUALIPROF.exe", runtime.path());
    ASSERT_TRUE(running.acquire());

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The test holds the lock in this folder itself, and the started program is given the same
    // folder as its runtime directory, so it finds the lock taken.
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    // The offscreen platform lets the GUI program start without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(runtime.path());
    p.start(binaryPath("/qualiprof"), {});
    // A program that hangs past the outer limit fails the test instead of blocking the run.
    ASSERT_TRUE(p.waitForFinished(test::kOuterLimitMs));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("QUALIPROF is already running."));
}

TEST(CliInfo, OneLinePerFileAndCodeOneWhenAFileFails) {
    QTemporaryDir dir;
    QImage scan(1500, 830, QImage::Format_BGR888);
    scan.fill(Qt::black);
    WriteModeMarker(scan, CR_WASHBOARD);
    WriteScanLength(scan, 1500);
    ASSERT_TRUE(SaveBmpAsPNG(scan, dir.filePath("wb.QPI")));
    QImage flute(64, 32, QImage::Format_BGR888);
    flute.fill(Qt::black);
    // Only the red value 2 of the first pixel marks flute mode; the green and blue of 9 do not
    // change it, and with no stored scan length the flute line below has no scan_length key.
    flute.setPixelColor(0, 0, QColor(2, 9, 9));
    ASSERT_TRUE(SaveBmpAsPNG(flute, dir.filePath("fl.QPI")));
    QFile text(dir.filePath("no.QPI"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("text");
    text.close();

    // Each run starts the command line in the folder with names relative to it; its output is one
    // JSON object per file, with keys in the order shown.
    auto run = [&](const QStringList& files) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(binaryPath("/qualiprof-cli"), QStringList{"info"} + files);
        EXPECT_TRUE(p.waitForFinished(test::kOuterLimitMs));
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()));
    };
    auto [ok, out] = run({"wb.QPI", "fl.QPI"});
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(out,
              "{\"file\":\"wb.QPI\",\"marker\":1,\"mode\":\"washboard\",\"width\":1500,"
              "\"height\":830,\"scan_length\":1500}\n"
              "{\"file\":\"fl.QPI\",\"marker\":2,\"mode\":\"flute\",\"width\":64,\"height\":32}\n");
    // The unreadable text file comes first; the flute file after it is still reported without an
    // error, and the exit code is 1 because one file failed.
    auto [bad, badOut] = run({"no.QPI", "fl.QPI"});
    EXPECT_EQ(bad, 1);
    const QStringList lines = badOut.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("{\"file\":\"no.QPI\",\"error\":"));
    EXPECT_FALSE(lines[1].contains("error"));
}

// The shared build is the one ./run.sh starts: an out-of-range index must stop it, not read on.
// Other trees (a plain release build with tests, the sanitizers) are built as their makers chose.
TEST(Build, TheTestedBuildHasItsAssertionsOn) {
#ifndef QP_CHECKED_BUILD
    // GTEST_SKIP returns from the test, so the checks below only count in the shared build.
    GTEST_SKIP() << "not the shared build of run.sh and test.sh";
#endif
#if defined(QT_NO_DEBUG) || defined(NDEBUG)
    ADD_FAILURE() << "built without Qt's or the C library's assertions";
#endif
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__) && !defined(_GLIBCXX_ASSERTIONS)
    ADD_FAILURE() << "an optimised build without the C++ library's checks";
#endif
}

}  // namespace
}  // namespace qp
