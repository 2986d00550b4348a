// The crease mode as the session runs it: a stored crease scan fills the crease page, nothing
// found leaves it empty, the standard in force colours the out-of-tolerance rows, and the
// standard list follows the database.

#include <gtest/gtest.h>

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "app/session.h"
#include "core/inifile.h"
#include "core/sample_image.h"
#include "device/bench_test_util.h"
#include "modes/crease.h"
#include "test_support.h"

namespace qp {
namespace {

// A crease scan rendered by the virtual bench, stored as the capture would store it.
QString storeCreaseScan(const QString& path, const QMap<QString, QString>& values = {}) {
    const bench::BenchSetup s = bench::testing::setupFor("crease", values);
    bench::FrameRenderer r;
    QImage img = bench::captureImage(s, bench::renderCapture(s, r));
    WriteModeMarker(img, CR_CREASE);
    EXPECT_TRUE(SaveBmpAsPNG(img, path));
    return path;
}

class SessionCrease : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        s.setPrompts(&prompts);
        s.cf_inifile = home.filePath("QUALIPROF.INI");
        s.calStore.LoadCal(s.cf_inifile);
        s.crease.databasePath = home.filePath("DATABASE/QUALIPROF.abs");
        QString error;
        ASSERT_TRUE(CreateEmptyStandardsDatabase(s.crease.databasePath, &error));
        s.OpenDatabase();
        s.InitRefList(0);
    }
    // The crease scan of default geometry, rendered once for every test.
    static QString defaultScan() {
        static QTemporaryDir dir;
        static const QString path = storeCreaseScan(dir.filePath("crease.QPI"));
        return path;
    }
    void addStandard(const QString& id, double depth, double tol = 0.05) {
        TCreaseStandard st;
        st.StandardID = id;
        st.Depth = depth;
        st.D_Ptol = st.D_Mtol = tol;
        st.Width = 2.5;
        st.Cavity = 100;  // far away: only judged with CHECKCAVITY
        ASSERT_TRUE(s.crease.standards.append(st)) << s.crease.standards.lastError().toStdString();
    }
    void choose(const QString& id) {
        s.InitRefList(0);
        const int i = s.crease.StandardIDCombo.indexOf(id);
        ASSERT_GE(i, 0);
        s.StandardIDComboChange(i);
    }
    QString cell(int row) const { return s.crease.SetupGrid.text(1, row); }

    QTemporaryDir home;
    SilentPrompts prompts;
    MeasurementSession s;
};

TEST_F(SessionCrease, StoredScanFillsTheCreasePage) {
    ASSERT_EQ(s.loadSampleImage(defaultScan()), LoadResult::Loaded);
    EXPECT_EQ(s.creasetype, CR_CREASE);
    EXPECT_EQ(s.view.page, ResultPage::Creasing);
    ASSERT_FALSE(s.CapActCR->cleared);
    const TUnitFormat f = s.unitFormat();
    EXPECT_EQ(s.crease.SetupGrid.text(0, 0), "mm");
    EXPECT_EQ(s.crease.SetupGrid.text(1, 0), "Act");
    EXPECT_EQ(cell(1), f.StrUnits(s.GRillox.height));
    EXPECT_EQ(cell(2), f.StrUnits1(s.GRillox.beadwidth));
    EXPECT_EQ(cell(3), f.StrUnits1(s.GRillox.beadwidth2));
    EXPECT_EQ(cell(4), f.StrUnits(s.GRillox.symmetry));
    EXPECT_EQ(cell(5), f.StrCavity(s.GRillox.Cavity));
    // The default bead: 0.4 mm deep.
    EXPECT_NEAR(f.Valmm(s.GRillox.height), 0.4, 0.03);
    // Display scale after the analysis; the result picture shows the bead.
    EXPECT_GT(s.CapActCR->maxpos, 0);
    EXPECT_LT(s.CapActCR->maxpos, 1280);
    int dark = 0;
    for (int y = 0; y < s.MyResImg.height(); ++y)
        dark += s.MyResImg.pixelColor(150, y) == QColor(Qt::black);
    EXPECT_GE(dark, 2);  // the profile crosses the picture's middle
    EXPECT_EQ(s.view.progress, 100);
}

TEST_F(SessionCrease, DebuggingShowsTheFilteredProfileInTheScanView) {
    int shown = 0;
    QImage view;
    SetScanViewSink([&](const QImage& v) {
        ++shown;
        view = v;
    });
    const auto unset = qScopeGuard([] { SetScanViewSink({}); });
    ASSERT_EQ(s.loadSampleImage(defaultScan()), LoadResult::Loaded);
    EXPECT_EQ(shown, 0);  // not while debugging is off
    const double height = s.GRillox.height;

    s.DebugOn = true;
    ASSERT_EQ(s.loadSampleImage(defaultScan()), LoadResult::Loaded);
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(view.size(), QSize(kScanViewWidth, kScanViewHeight));
    // The flat board near the scan's start lies on row 360; the bead reaches below it.
    auto redRows = [&](int x) {
        std::vector<int> rows;
        for (int y = 0; y < view.height(); ++y)
            if (view.pixelColor(x, y) == QColor(Qt::red)) rows.push_back(y);
        return rows;
    };
    const std::vector<int> flat = redRows(100);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_NEAR(flat[0], 360, 3);
    int deepest = 0;
    for (int x = 0; x < s.scan.L; ++x)
        for (int y : redRows(x))
            deepest = std::max(deepest, y);
    EXPECT_GT(deepest, 380);
    // Drawing it changes no value.
    EXPECT_EQ(s.GRillox.height, height);
}

TEST_F(SessionCrease, NothingFoundLeavesTheCellsEmptyAndAddsNothing) {
    const auto added = [&] { return s.stats.StatCount; };
    // A load presses the crease button, which switches the series off: the series is switched
    // on afterwards and the loaded scan analysed again, as a capture with "+" down would be.
    const auto analyseWithSeriesOn = [&] {
        s.stats.StatActive = true;
        s.AnalyzeCrease(s.LongLine, s.scan.L, s.scan.m, s.scan.c);
    };
    QImage black(3000, 830, QImage::Format_BGR888);
    black.fill(Qt::black);
    WriteModeMarker(black, CR_CREASE);
    WriteScanLength(black, 3000);
    ASSERT_TRUE(SaveBmpAsPNG(black, home.filePath("black.QPI")));
    // The bead runs into the scan's end: nothing can be measured.
    const QString edge = storeCreaseScan(home.filePath("edge.QPI"),
                                         {{"offset", "12"}, {"width", "12"}, {"bottom", "8"}});

    for (const QString& name : {QString("black.QPI"), edge}) {
        ASSERT_EQ(s.loadSampleImage(QDir(home.path()).filePath(name)), LoadResult::Loaded)
            << name.toStdString() << prompts.messages.join('|').toStdString();
        EXPECT_TRUE(s.CapActCR->cleared) << name.toStdString();
        for (int r = 1; r <= 5; ++r)
            EXPECT_TRUE(cell(r).isEmpty()) << name.toStdString() << " row " << r;
        EXPECT_EQ(s.GRillox.height, 0);
        analyseWithSeriesOn();
        EXPECT_TRUE(s.CapActCR->cleared) << name.toStdString();
        EXPECT_EQ(added(), 0) << name.toStdString();
    }
    ASSERT_EQ(s.loadSampleImage(defaultScan()), LoadResult::Loaded);
    analyseWithSeriesOn();
    EXPECT_EQ(added(), 1);
    // A scan of length 0 (the capture path hands it on as it is).
    s.AnalyzeCrease(s.LongLine, 0, 0, 0);
    EXPECT_TRUE(s.CapActCR->cleared);
    EXPECT_TRUE(cell(1).isEmpty());
    EXPECT_EQ(added(), 1);
}

TEST_F(SessionCrease, StandardInForceColoursTheRowsOutOfTolerance) {
    ASSERT_EQ(s.loadSampleImage(defaultScan()), LoadResult::Loaded);
    const double depth = s.unitFormat().Valmm(s.GRillox.height);
    addStandard("deep", depth + 0.2);
    addStandard("right", depth);
    EXPECT_FALSE(s.CheckTolCrease());  // "NONE" at start

    choose("deep");
    EXPECT_EQ(s.crease.SetupCellTol[1], kTolRed);
    EXPECT_EQ(s.crease.SetupGrid.mark(1, 1), QColor(255, 0, 0));
    EXPECT_EQ(s.crease.SetupCellTol[2], kTolWhite);  // CHECKWIDTH is off
    choose("right");
    EXPECT_EQ(s.crease.SetupCellTol[1], kTolWhite);
    EXPECT_FALSE(s.crease.SetupGrid.mark(1, 1).isValid());

    // A flag ticked later counts from the next evaluation on.
    IniFile(s.cf_inifile).writeInteger("QUALIPROF", "CHECKCAVITY", 1);
    EXPECT_EQ(s.crease.SetupCellTol[5], kTolWhite);
    EXPECT_TRUE(s.CheckTolCrease());
    EXPECT_EQ(s.crease.SetupCellTol[5], kTolRed);

    // The series' means are judged the same way.
    s.stats.StatCount = 2;
    s.stats.HStat.AV = s.GRillox.height * 2;
    s.stats.CStat.AV = s.GRillox.Cavity;
    s.CheckTolCrease();
    EXPECT_EQ(s.crease.SetupStatTol[1], kTolRed);
    EXPECT_EQ(s.crease.SetupStatTol[5], kTolRed);
    s.StandardIDComboChange(0);  // "NONE"
    EXPECT_EQ(s.crease.SetupCellTol, WhiteCreaseRows());
    EXPECT_EQ(s.crease.SetupStatTol, WhiteCreaseRows());
}

TEST_F(SessionCrease, CavityShowsTheSameAfterAUnitRoundTrip) {
    ASSERT_EQ(s.loadSampleImage(defaultScan()), LoadResult::Loaded);
    const QString mm = cell(5);
    s.Units = 1;  // inch
    s.ShowCreaseResult();
    const QString inchShown = cell(5);
    ASSERT_EQ(s.loadSampleImage(defaultScan()), LoadResult::Loaded);
    EXPECT_EQ(cell(5), inchShown);  // a new measurement in inch shows the same
    EXPECT_NE(inchShown, mm);
    s.Units = 25.4;
    s.ShowCreaseResult();
    EXPECT_EQ(cell(5), mm);
    // mm^2 = in^2 * 25.4^2, at the shown decimals.
    EXPECT_NEAR(mm.toDouble(), inchShown.toDouble() * 25.4 * 25.4, 0.01 + 0.0005 * 645.16);
}

TEST_F(SessionCrease, StandardListFollowsTheDatabase) {
    addStandard("A", 0.4);
    addStandard("B", 0.5);
    addStandard("A", 0.6);
    s.InitRefList(0);
    EXPECT_EQ(s.crease.StandardIDCombo, QStringList({"NONE", "A", "B", "A"}));
    EXPECT_EQ(s.crease.StandardIDIndex, 0);

    // The reference window's refresh keeps the standard the table stands on.
    ASSERT_TRUE(s.crease.standards.setCurrent(1));
    s.InitRefList(-1);
    EXPECT_EQ(s.crease.StandardIDText(), "B");
    // Either "A" locates the first one.
    s.StandardIDComboChange(3);
    EXPECT_EQ(s.crease.standards.currentIndex(), 0);

    while (s.crease.standards.RecordCount() > 0)
        ASSERT_TRUE(s.crease.standards.deleteCurrent());
    s.InitRefList(-1);
    EXPECT_EQ(s.crease.StandardIDCombo, QStringList({"NONE"}));
    EXPECT_EQ(s.crease.StandardIDIndex, 0);
}

TEST_F(SessionCrease, TheHomeFoldersDatabaseIsMadeFromTheShippedOneOnFirstUse) {
    QTemporaryDir program;
    const QString shipped = CreaseDatabasePath(program.path());
    QString error;
    ASSERT_TRUE(CreateEmptyStandardsDatabase(shipped, &error));
    {
        CreaseStandards db;
        ASSERT_EQ(db.open(shipped), CreaseStandards::OpenStatus::Open);
        TCreaseStandard st;
        st.StandardID = "SHIPPED";
        ASSERT_TRUE(db.append(st));
    }
    QFile::setPermissions(shipped, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    const QByteArray shippedBytes = test::readAll(shipped);
    QTemporaryDir user;
    const QString mine = CreaseDatabasePath(user.path());

    // A measuring command reads the shipped standards and writes nothing.
    MeasurementSession cli;
    cli.HomeDir = user.path();
    cli.headless = true;
    cli.crease.shippedDatabasePath = shipped;
    cli.OpenDatabase();
    EXPECT_EQ(cli.crease.standards.ids(), QStringList({"SHIPPED"}));
    EXPECT_FALSE(QFileInfo::exists(mine));

    // The window: the user's copy in the home folder, where a save goes.
    MeasurementSession w;
    SilentPrompts said;
    w.setPrompts(&said);
    w.HomeDir = user.path();
    w.crease.shippedDatabasePath = shipped;
    w.OpenDatabase();
    EXPECT_TRUE(said.messages.isEmpty()) << said.messages.join("|").toStdString();
    EXPECT_EQ(w.crease.standards.path(), mine);
    TCreaseStandard st;
    st.StandardID = "MINE";
    ASSERT_TRUE(w.crease.standards.append(st)) << w.crease.standards.lastError().toStdString();
    EXPECT_EQ(test::readAll(shipped), shippedBytes);
    // The next start keeps the user's copy.
    MeasurementSession next;
    next.setPrompts(&said);
    next.HomeDir = user.path();
    next.crease.shippedDatabasePath = shipped;
    next.OpenDatabase();
    EXPECT_EQ(next.crease.standards.ids(), QStringList({"SHIPPED", "MINE"}));

    // Neither copy: "Not Found", and no empty database made in silence.
    QTemporaryDir bare;
    MeasurementSession none;
    none.setPrompts(&said);
    none.HomeDir = bare.path();
    none.crease.shippedDatabasePath = bare.filePath("missing.abs");
    none.OpenDatabase();
    ASSERT_EQ(said.messages.size(), 1);
    EXPECT_TRUE(said.messages[0].endsWith("\nNot Found")) << said.messages[0].toStdString();
    EXPECT_TRUE(QDir(bare.path()).isEmpty());
}

TEST_F(SessionCrease, DatabaseThatIsNotSqliteIsReportedAndTheProgramRunsOn) {
    test::writeAll(home.filePath("bad.abs"), QByteArray("not a database at all\n").repeated(100));
    s.crease.databasePath = home.filePath("bad.abs");
    prompts.messages.clear();
    s.OpenDatabase();
    ASSERT_EQ(prompts.messages.size(), 1);
    // The database's own reason follows "Not Connected".
    EXPECT_TRUE(prompts.messages[0].contains("\nNot Connected\n"))
        << prompts.messages[0].toStdString();
    EXPECT_TRUE(prompts.messages[0].contains("not a database"));
    EXPECT_TRUE(prompts.messages[0].contains("bad.abs"));
    s.InitRefList(0);
    EXPECT_EQ(s.crease.StandardIDCombo, QStringList({"NONE"}));
    ASSERT_EQ(s.loadSampleImage(defaultScan()), LoadResult::Loaded);
    EXPECT_FALSE(s.CheckTolCrease());
    EXPECT_EQ(s.crease.SetupCellTol, WhiteCreaseRows());
}

}  // namespace
}  // namespace qp
