// The session's side of the auxiliary windows: device selection, manuals, full-screen picture,
// version text, and the overwrite question of the calibration store.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/fake_camera.h"
#include "app/manuals.h"
#include "app/session.h"
#include "app/version_info.h"
#include "core/inifile.h"
#include "test_paths.h"
#include "test_support.h"

namespace qp {
namespace {

using testing::FakeCamera;

// Runs each test in a temporary home folder made current, with a FakeCamera whose pointer the test
// keeps after the session takes ownership; s is declared last, so it is destroyed before the
// prompts it points to.
class SessionConnect : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        old = QDir::currentPath();
        QDir::setCurrent(home.path());
    }
    void TearDown() override { QDir::setCurrent(old); }
    // A device file here is a file holding only its SERIAL key.
    void device(const QString& file, const QString& serial) {
        ASSERT_TRUE(IniFile(home.filePath(file)).writeText("QUALIPROF", "SERIAL", serial));
    }
    void start() {
        auto cam = std::make_unique<FakeCamera>();
        camera = cam.get();
        s.setCamera(std::move(cam));
        s.setPrompts(&prompts);
        // FormCreate comes before FormActivate; activation reads the configuration and may ask
        // which device to use.
        s.FormCreate();
        ASSERT_TRUE(s.FormActivate());
    }
    QString ini() const { return home.filePath("QUALIPROF.INI"); }

    QTemporaryDir home;
    QString old;
    FakeCamera* camera = nullptr;
    SilentPrompts prompts;
    MeasurementSession s;
};

// A single device file offers no choice, so the home QUALIPROF.INI stays in use and its serial is
// read.
TEST_F(SessionConnect, OneDeviceFileHidesConnectAndAsksNothing) {
    IniFile(ini()).writeText("QUALIPROF", "SERIAL", "00042");
    device("11111_QUALIPROF.INI", "11111");
    start();
    EXPECT_FALSE(s.view.connectMenuVisible);
    EXPECT_TRUE(prompts.deviceLists.isEmpty());
    EXPECT_EQ(s.cf_inifile, ini());
    EXPECT_EQ(s.Serial, "00042");
    EXPECT_EQ(s.creasetype, CR_WASHBOARD);  // the first-activation settings ran
}

TEST_F(SessionConnect, ChosenDeviceFileBecomesTheConfigurationAndTheHomeCopy) {
    IniFile(ini()).writeText("QUALIPROF", "SERIAL", "00042");
    device("11111_QUALIPROF.INI", "11111");
    device("22222_qualiprof.ini", "22222");  // found without regard to case
    device("STATISTICS", "0");               // not a device file
    // Index 1 picks the second entry of the offered list.
    prompts.deviceChoice = 1;
    start();
    ASSERT_EQ(prompts.deviceLists.size(), 1);
    // Names are offered without the .ini extension and in their original case.
    EXPECT_EQ(prompts.deviceLists[0], QStringList({"11111_QUALIPROF", "22222_qualiprof"}));
    EXPECT_TRUE(s.view.connectMenuVisible);
    EXPECT_EQ(QFileInfo(s.cf_inifile).fileName(), "22222_qualiprof.ini");
    EXPECT_EQ(s.Serial, "22222");
    // The chosen file is copied over the home QUALIPROF.INI.
    EXPECT_EQ(test::readAll(ini()), test::readAll(home.filePath("22222_qualiprof.ini")));

    // Connect again from the menu and cancel: nothing changes, the settings are read again.
    prompts.deviceChoice = -1;
    const QByteArray before = test::readAll(ini());
    // Connect1Click returns true even when the choice is cancelled.
    EXPECT_TRUE(s.Connect1Click());
    EXPECT_EQ(prompts.deviceLists.size(), 2);
    EXPECT_EQ(QFileInfo(s.cf_inifile).fileName(), "22222_qualiprof.ini");
    EXPECT_EQ(test::readAll(ini()), before);
    EXPECT_TRUE(prompts.messages.isEmpty());
}

TEST_F(SessionConnect, CancelledChoiceAtStartKeepsTheHomeConfiguration) {
    IniFile(ini()).writeText("QUALIPROF", "SERIAL", "00042");
    device("11111_QUALIPROF.INI", "11111");
    device("22222_QUALIPROF.INI", "22222");
    const QByteArray before = test::readAll(ini());
    prompts.deviceChoice = 5;  // no such entry: as cancel
    start();
    EXPECT_EQ(s.cf_inifile, ini());
    EXPECT_EQ(s.Serial, "00042");
    EXPECT_EQ(test::readAll(ini()), before);
}

TEST(Manuals, LanguageManualElseEnglishElseBesideTheProgram) {
    QTemporaryDir home, program;
    // Writes a stub PDF at a path relative to the folder, creating its folders.
    auto put = [](const QString& dir, const QString& rel) {
        QDir(dir).mkpath(QFileInfo(rel).path());
        test::writeAll(QDir(dir).filePath(rel), "%PDF-1.4\n");
    };
    put(home.path(), "MANUALS/QUALIPROF Manual English.PDF");
    put(home.path(), "MANUALS/QUALIPROF Manual Deutsch.pdf");
    put(program.path(), "MANUALS/QUALIPROF Manual English.PDF");
    put(program.path(), "MANUALS/QUALIPROF Manual Francais.PDF");
    put(program.path(), "QUALIPROF ROLL Manual English.PDF");
    struct Case {
        QString language;
        bool roll;
        QString dir, expected;
    } cases[] = {
        {"Deutsch", false, home.path(), "MANUALS/QUALIPROF Manual Deutsch.pdf"},
        {"Espanol", false, home.path(), "MANUALS/QUALIPROF Manual English.PDF"},
        {"Francais", false, program.path(), "MANUALS/QUALIPROF Manual Francais.PDF"},
        {"../../etc", false, home.path(), "MANUALS/QUALIPROF Manual English.PDF"},
        {"Deutsch", true, program.path(), "QUALIPROF ROLL Manual English.PDF"},
    };
    // Deutsch is found at home; Francais, missing at home, comes from the program folder before
    // home English; Espanol and ../../etc get home English; roll mode gets the ROLL manual beside
    // the program, as no Deutsch one exists.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        EXPECT_EQ(FindManual(home.path(), program.path(), c.language, c.roll),
                  QDir(c.dir).filePath(c.expected));
    }
    // Nothing anywhere: the English manual's place in the home folder.
    QTemporaryDir empty;
    // With nothing found, the home path of the English manual is returned even though no file is
    // there.
    EXPECT_EQ(FindManual(empty.path(), QString(), "Deutsch", false),
              QDir(empty.path()).filePath("MANUALS/QUALIPROF Manual English.PDF"));
}

// The width stays 1280 and the height follows the mode; rows beyond the picture's 830 are black.
TEST(FullScreenImage, HeightFollowsTheMode) {
    MeasurementSession s;
    s.AnalyseImg = QImage(1280, 830, QImage::Format_BGR888);
    s.AnalyseImg.fill(Qt::white);
    for (auto [mode, h] : {std::pair{CR_WASHBOARD, 640},
                           {CR_CREASE, 800},
                           {CR_FLUTE, 900},
                           {CR_EMBOSSING, 900},
                           {CR_ROLL, 900}}) {
        s.creasetype = mode;
        const QImage img = s.FullScreenImage();
        EXPECT_EQ(img.size(), QSize(1280, h));
        EXPECT_EQ(img.pixelColor(5, 600), QColor(Qt::white));
        if (h > 830) {
            EXPECT_EQ(img.pixelColor(5, 850), QColor(Qt::black));  // extended
        }
    }
}

TEST(VersionInfo, OwnProgramHasTheBuildVersionOtherFilesNone) {
    QString v;
    // The test program itself carries the build version.
    GetVersionInfos(QCoreApplication::applicationFilePath(), v);
    EXPECT_EQ(v, "0.1.0.0");
    EXPECT_EQ(v, BuildVersion());
    // A file without version data, or a missing file, gives a question mark.
    GetVersionInfos(sourcePath("/CMakeLists.txt"), v);
    EXPECT_EQ(v, "?");
    GetVersionInfos(QStringLiteral("/no/such/file"), v);
    EXPECT_EQ(v, "?");
    // Built from the checkout: a hexadecimal revision.
    if (QFileInfo::exists(sourcePath("/.git"))) {
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{7,}$").match(BuildRevision()).hasMatch())
            << BuildRevision().toStdString();
    }
}

TEST(OverwriteQuestion, CalibrationStoreAsksThroughTheOverwriteQuestion) {
    struct Prompts : SilentPrompts {
        bool overwriteQuestion(const QString& text) override {
            overwrite.append(text);
            return false;
        }
        QStringList overwrite;
    } prompts;
    MeasurementSession s;
    s.setPrompts(&prompts);
    // The serial-number question goes to overwriteQuestion, whose false answer is returned, and is
    // not added to the plain questions.
    EXPECT_FALSE(s.calStore.hooks.question(
        "A file with this serial number already exists. Save anyway?", "Save?"));
    EXPECT_EQ(prompts.overwrite.size(), 1);
    EXPECT_TRUE(prompts.questions.isEmpty());
    prompts.answerYes = true;
    // Another question goes to the plain questions and is answered by answerYes.
    EXPECT_TRUE(s.calStore.hooks.question("Other?", "Calibration"));
    EXPECT_EQ(prompts.questions, QStringList{"Other?"});
}

}  // namespace
}  // namespace qp
