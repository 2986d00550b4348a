/*
 * Tests the session's PDF reports: washboard, crease, roll, roll statistics, the flute reference
 * block and calibration reports. The SessionReports fixture points HomeDir, ReportsDirname and the
 * ini path at a temporary directory, sets 254 pixels per inch, runs headless with SilentPrompts
 * answering the comment window, and fills AnalyseImg with a gray 1280x830 image. Each report call
 * gets an explicit press time, so file names and printed stamps are fixed. The tests then inspect
 * the returned path, the files on disk, emitted signals and reports.lastDoc, the element list of
 * the last built document.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/session.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "test_support.h"

namespace qp {
namespace {

// Press time passed to the report calls; it appears as a yyyyMMdd_hhmmss stamp in file names and
// as dd.MM.yyyy-hh:mm:ss in the printed report.
const QDateTime kPressed(QDate(2024, 3, 5), QTime(7, 8, 9));

class SessionReports : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        s.HomeDir = s.ReportsDirname = home.path();
        s.cf_inifile = home.filePath("QUALIPROF.INI");
        s.ImgCalibration.PixelPerInch = 254;  // one pixel is 0.1 mm
        s.headless = true;
        s.setPrompts(&prompts);
        // Analysed picture at 1280x830; the washboard report shows it at 1280x640.
        s.AnalyseImg = QImage(1280, 830, QImage::Format_BGR888);
        s.AnalyseImg.fill(Qt::darkGray);
    }
    // Washboard values as three analyses with the series on leave them.
    void washboardSeries() {
        s.WashboardbtnClick();
        // Switches the washboard series on so the three values are added, later listed in the
        // report in this order.
        s.stats.WBEStatActive = true;
        for (double v : {12.0, 14.0, 13.0})
            s.stats.WBEAddStatistik(v, s.unitFormat());
        s.view.WBELabel = s.unitFormat().StrUnitsMM(13.0);
    }
    // First element of the last built report whose text matches exactly, or nullptr; used to check
    // that a text was printed.
    const TReportElement* element(const QString& text) const {
        for (const auto& e : s.reports.lastDoc.elements)
            if (e.text == text) return &e;
        return nullptr;
    }
    // Names of plain files only, not folders, in a folder below the temporary home.
    QStringList filesUnder(const QString& folder) const {
        return QDir(home.filePath(folder)).entryList(QDir::Files);
    }

    QTemporaryDir home;
    SilentPrompts prompts;
    MeasurementSession s;
};

// The file name joins WBE, the comment and the stamp under WBERep; reportCleared and reportShown
// fire once each, the shown path is the returned one, and the view switches to PdfReport.
TEST_F(SessionReports, WashboardReportWithCommentIsWrittenAndShown) {
    washboardSeries();
    prompts.commentAnswer = "ABC";
    QSignalSpy cleared(&s, &MeasurementSession::reportCleared);
    QSignalSpy shown(&s, &MeasurementSession::reportShown);
    const QString path = s.CreatePDF(0, kPressed);
    EXPECT_EQ(path, home.filePath("WBERep/QUALIPROF_WBE_ABC__20240305_070809.pdf"));
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_TRUE(test::readAll(path).startsWith("%PDF"));
    EXPECT_EQ(cleared.count(), 1);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown[0][0].toString(), path);
    EXPECT_EQ(s.view.page, ResultPage::PdfReport);
    EXPECT_FALSE(s.stats.WBEStatActive);  // every report button ends the series input
    EXPECT_EQ(s.reports.sdr, "05.03.2024-07:08:09");

    const TReportDoc& d = s.reports.lastDoc;
    EXPECT_EQ(d.pageCount, 1);
    EXPECT_NE(element("QUALIPROF WBE REPORT"), nullptr);
    EXPECT_NE(element("05.03.2024-07:08:09"), nullptr);
    ASSERT_NE(element("ABC"), nullptr);
    // The comment is printed at y 800 and the path footer at y 810.
    EXPECT_EQ(element("ABC")->y, 800);
    // The list: its values in 8 pt, 34 pt apart, in the order taken.
    std::vector<const TReportElement*> list;
    for (const auto& e : d.elements)
        if (e.size == 8 && e.y > 350) list.push_back(&e);
    ASSERT_EQ(list.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Each entry is the unit-formatted series value, at x 24, 58 and 92.
        EXPECT_EQ(list[size_t(i)]->text, s.unitFormat().StrUnits(std::array{12, 14, 13}[i]));
        EXPECT_EQ(list[size_t(i)]->x, 24 + 34 * i);
    }
    // The footer prints the path with native separators.
    const TReportElement* footer = element(QDir::toNativeSeparators(path));
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->y, 810);
    int pictures = 0;
    for (const auto& e : d.elements)
        if (e.type == TElementType::Picture) {
            ++pictures;
            if (e.pictureName == "analysed picture") {
                EXPECT_EQ(e.picture.size(), QSize(1280, 640));
            }
        }
    // Exactly two pictures; the analysed one is 1280x640.
    EXPECT_EQ(pictures, 2);  // logo and analysed picture

    // The comment window keeps the last text; the footer goes with OutputFilename off.
    prompts.commentAnswer = QString();
    s.OutputFilename = false;
    // One second later gives a new stamp, so a second file is written beside the first.
    const QString again = s.CreatePDF(0, kPressed.addSecs(1));
    EXPECT_EQ(prompts.comments.last(), "ABC");
    EXPECT_TRUE(again.endsWith("QUALIPROF_WBE_ABC__20240305_070810.pdf"));
    for (const auto& e : s.reports.lastDoc.elements)
        EXPECT_NE(e.y, 810);
}

// Cancel in the comment window: no report, no file, nothing shown as the last report.
TEST_F(SessionReports, CancelInTheCommentWindowMakesNoReport) {
    washboardSeries();
    // commentOk false answers the comment window with Cancel; CreatePDF then returns an empty
    // path.
    prompts.commentOk = false;
    EXPECT_TRUE(s.CreatePDF(0, kPressed).isEmpty());
    // The window was still offered once.
    EXPECT_EQ(prompts.comments.size(), 1);
    EXPECT_TRUE(filesUnder("WBERep").isEmpty());
    EXPECT_TRUE(s.reports.lastFile.isEmpty());
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// Slashes, backslash, colon and asterisk in the comment become underscores in the file name,
// keeping the file in WBERep, while the printed comment keeps the typed characters.
TEST_F(SessionReports, HostileCommentStaysInItsFolderAndPrintsAsTyped) {
    washboardSeries();
    prompts.commentAnswer = "../a\\b:c*";
    const QString path = s.CreatePDF(0, kPressed);
    EXPECT_EQ(path, home.filePath("WBERep/QUALIPROF_WBE_.._a_b_c___20240305_070809.pdf"));
    EXPECT_EQ(filesUnder("WBERep").size(), 1);
    // Nothing lands in the home directory itself.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList());
    EXPECT_NE(element("../a\\b:c*"), nullptr);
}

// A plain file named WBERep blocks the folder: one message naming it, no reportShown, no last
// file, and the file keeps its content.
TEST_F(SessionReports, AFileInPlaceOfTheFolderIsReportedAndNothingIsWritten) {
    washboardSeries();
    test::writeAll(home.filePath("WBERep"), "in the way");
    QSignalSpy shown(&s, &MeasurementSession::reportShown);
    EXPECT_TRUE(s.CreatePDF(0, kPressed).isEmpty());
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].contains("WBERep")) << prompts.messages[0].toStdString();
    EXPECT_EQ(shown.count(), 0);
    EXPECT_TRUE(s.reports.lastFile.isEmpty());
    EXPECT_EQ(test::readAll(home.filePath("WBERep")), "in the way");
}

// A crease report blocked by a CREASERep file must keep both series entries; only after a written
// two-page report does StatDataCount drop to 0 and the count label show ---.
TEST_F(SessionReports, CreaseSeriesIsResetOnlyOnceItsReportExists) {
    s.CreasebtnClick();
    s.stats.StatDataCount = s.stats.StatCount = 2;
    s.stats.StatData[0] = {10, 20, 30, 1, 5};
    s.stats.StatData[1] = {11, 21, 31, 2, 6};
    test::writeAll(home.filePath("CREASERep"), "in the way");
    EXPECT_TRUE(s.CreatePDF(2, kPressed).isEmpty());
    EXPECT_EQ(s.stats.StatDataCount, 2);

    QFile::remove(home.filePath("CREASERep"));
    prompts.commentAnswer = "ABC";
    const QString path = s.CreatePDF(2, kPressed);
    EXPECT_EQ(path, home.filePath("CREASERep/QUALIPROF_ABC_20240305_070809.pdf"));
    EXPECT_EQ(s.reports.lastDoc.pageCount, 2);
    EXPECT_NE(element(s.unitFormat().StrUnits(11)), nullptr);
    EXPECT_EQ(s.stats.StatDataCount, 0);
    EXPECT_EQ(s.stats.creasePage.countLabel, "---");
}

// After a crease report the series switch is off with a note; switching on again starts an empty
// series, and exporting it writes no file and shows ExportNothing.
TEST_F(SessionReports, AfterACreaseReportNothingReportedComesBackAndTheSwitchSaysItIsOff) {
    s.CreasebtnClick();
    s.ActCR->cleared = false;
    s.GRillox.height = 5.7;
    // Marks a crease measurement as taken, so the switch-on below adds it as the first series
    // entry.
    s.stats.measured(CR_CREASE, true);
    s.StatbtnClick();  // on: the measurement shown enters
    ASSERT_EQ(s.stats.StatDataCount, 1);
    ASSERT_FALSE(s.CreatePDF(2, kPressed).isEmpty());
    EXPECT_FALSE(s.stats.StatActive);
    EXPECT_EQ(s.stats.creasePage.note, MessageText(txt::SeriesOffAfterReport));
    EXPECT_FALSE(s.stats.creasePage.unsaved);

    s.StatbtnClick();  // on again: the reported measurement does not enter the next series
    EXPECT_TRUE(s.stats.StatActive);
    EXPECT_EQ(s.stats.StatDataCount, 0);
    EXPECT_TRUE(s.stats.creasePage.note.isEmpty());
    EXPECT_TRUE(s.stats.SetupStat.text(0, 1).isEmpty());

    // Exporting the empty series says so and writes nothing.
    prompts.saveNames << home.filePath("after.txt");
    s.SaveCreaseDataClick();
    EXPECT_FALSE(QFile::exists(home.filePath("after.txt")));
    EXPECT_EQ(prompts.messages.last(), MessageText(txt::ExportNothing));
}

// R7 is chosen at list index 1, after NONE; with roll number 12 the comment window is offered
// R7-12, the report lands in ROLLRep and one stamped line goes to R7-12.txt.
TEST_F(SessionReports, OnlyARollReportRecordsALineOfTheRollSeries) {
    TRoll r7;
    r7.ID = "R7";
    r7.Flute = "C";
    r7.FH = 4.7;
    r7.FR = 8.0;
    r7.W = 2000;
    r7.MPosCount = 2;
    r7.MPos = {500, 1500};
    s.roll.types.MTypeList[0] = r7;
    s.roll.types.MTypeCount = 1;
    // Rebuilds the roll list from MTypeList so index 1 selects R7.
    s.RollTypesChanged();
    s.RollbtnClick();
    s.RollListSelect(1);
    ASSERT_NE(s.roll.types.selected(), nullptr);
    s.roll.RollNo = "12";
    s.stats.RollStatCount = 1;
    s.stats.RollStatData[0] = {47, 80};

    const QString path = s.CreateRollPDFReportbtnClick(kPressed);
    EXPECT_EQ(prompts.comments.last(), "R7-12");
    EXPECT_EQ(path, home.filePath("ROLLRep/QUALIPROF_R7-12_20240305_070809.pdf"));
    const QString stats = home.filePath("ROLLRep/R7-12.txt");
    EXPECT_EQ(test::readAll(stats).count('\n'), 1);
    EXPECT_TRUE(test::readAll(stats).startsWith("20240305_070809\t"));
    EXPECT_NE(element("R7"), nullptr);
    EXPECT_NE(element("12"), nullptr);

    // A washboard report while the roll type stays selected records nothing.
    washboardSeries();
    ASSERT_FALSE(s.CreatePDF(0, kPressed.addSecs(5)).isEmpty());
    EXPECT_EQ(test::readAll(stats).count('\n'), 1);

    // Without a roll type the roll report has no roll part and records nothing.
    s.RollListSelect(0);
    // Even with the answer x the expected name has nothing between its two underscores.
    prompts.commentAnswer = "x";
    EXPECT_EQ(s.CreateRollPDFReportbtnClick(kPressed.addSecs(9)),
              home.filePath("ROLLRep/QUALIPROF__20240305_070818.pdf"));
    EXPECT_EQ(test::readAll(stats).count('\n'), 1);
}

// Two attempts with an unwritable outFile fail without a statistics file; then a directory at the
// lock path blocks the line, and neither report nor line may remain. Removing it lets the retry
// write both, with one line.
TEST_F(SessionReports, AFailedRollReportRecordsNoLineAndItsRetryOne) {
    TRoll r7;
    r7.ID = "R7";
    r7.MPosCount = 1;
    r7.MPos = {500};
    s.roll.types.MTypeList[0] = r7;
    s.roll.types.MTypeCount = 1;
    s.RollTypesChanged();
    s.RollbtnClick();
    s.RollListSelect(1);
    s.roll.RollNo = "1";
    s.stats.RollStatCount = 1;
    s.stats.RollStatData[0] = {47, 80};
    const QString stats = home.filePath("ROLLRep/R7-1.txt");
    // outFile points into a folder that does not exist, so writing the report fails.
    s.reports.outFile = home.filePath("missing/x.pdf");
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_TRUE(s.CreateRollPDFReportbtnClick(kPressed).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(stats));
    }
    s.reports.outFile.clear();
    // A line that cannot be written keeps no report either: both come with the retry.
    QDir().mkpath(home.filePath("ROLLRep/R7-1.txt.lock/x"));
    EXPECT_TRUE(s.CreateRollPDFReportbtnClick(kPressed).isEmpty());
    // filesUnder lists files only, so the lock directory does not count.
    EXPECT_EQ(filesUnder("ROLLRep"), QStringList());
    QDir(home.filePath("ROLLRep/R7-1.txt.lock")).removeRecursively();
    EXPECT_FALSE(s.CreateRollPDFReportbtnClick(kPressed).isEmpty());
    EXPECT_EQ(test::readAll(stats).count('\n'), 1);
}

// A second report in the same second gets the suffix _2 instead of overwriting, and lastFile
// follows the newest.
TEST_F(SessionReports, ReportsOfOneSecondAndLongCommentsAreAllKept) {
    washboardSeries();
    prompts.commentAnswer = "job1";
    const QString first = s.CreatePDF(0, kPressed);
    const QString second = s.CreatePDF(0, kPressed);
    EXPECT_EQ(first, home.filePath("WBERep/QUALIPROF_WBE_job1__20240305_070809.pdf"));
    EXPECT_EQ(second, home.filePath("WBERep/QUALIPROF_WBE_job1__20240305_070809_2.pdf"));
    EXPECT_EQ(s.reports.lastFile, second);
    EXPECT_EQ(filesUnder("WBERep").size(), 2);
    // Comments up to any length, ASCII or umlauts: the name and its temporary fit.
    for (const QString& comment : {QString(300, 'a'), QString(200, QChar(0xFC))}) {
        prompts.commentAnswer = comment;
        for (int k = 0; k < 2; ++k) {
            const QString path = s.CreatePDF(0, kPressed);
            ASSERT_FALSE(path.isEmpty())
                << prompts.messages.value(prompts.messages.size() - 1).toStdString();
            // Twelve bytes are reserved beyond the name's UTF-8 length, keeping both within 255
            // bytes.
            EXPECT_LE(QFileInfo(path).fileName().toUtf8().size() + 12, 255);
        }
    }
    // Two job1 reports plus two for each long comment give six files, none overwritten.
    EXPECT_EQ(filesUnder("WBERep").size(), 6);
}

// The reference appears only when GFluteRef names a table entry: -1 and 99 give none, 1 gives the
// name of CFLUTES.Ref[1].
TEST_F(SessionReports, FluteBlockOnlyForAFluteOfTheTable) {
    s.FlutebtnClick();
    s.ReferencebtnClick();
    for (const int ref : {-1, 99, 1}) {
        s.GFluteRef = ref;
        const TMeasurementReport r = s.ReportContent(TReportKind::Flute);
        EXPECT_EQ(r.flute.reference.has_value(), ref == 1) << ref;
        if (r.flute.reference) {
            EXPECT_EQ((*r.flute.reference)[0].second, s.fluteRef.CFLUTES.Ref[1].name);
        }
    }
}

// The report goes to ROLLSTATISTIC with the type ID joined directly to the stamp and is opened
// through the prompts; two charts are drawn.
TEST_F(SessionReports, RollStatisticsReportChartsTheWindowsSeriesAndOpensTheViewer) {
    TRoll r7;
    r7.ID = "R7";
    r7.FH = 4.7;
    r7.YTol = 80;
    r7.RTol = 130;
    r7.MPosCount = 2;
    r7.MPos = {100, 900};
    const QString file = home.filePath("R7-12.txt");
    // Tab-separated lines ending in CR LF, each a stamp and four values.
    test::writeAll(file,
                   "20240101_080000\t4.70\t4.65\t8.0\t8.1\t\r\n"
                   "20240102_080000\t4.60\t4.55\t8.0\t8.2\t\r\n");
    TRollStatisticsReport content;
    content.data = readRollStatFile(file, r7, s.unitFormat());
    content.rollLine = "Corrugating Rolls R7-12";
    content.heightVisible = {true, false};
    const QString path = s.CreateRollStatisticsReport(content, "R7", kPressed);
    EXPECT_EQ(path, home.filePath("ROLLSTATISTIC/QUALIPROF_R720240305_070809.pdf"));
    EXPECT_EQ(prompts.openedDocuments, QStringList{path});
    EXPECT_NE(element("Corrugating Rolls R7-12"), nullptr);
    int charts = 0;
    for (const auto& e : s.reports.lastDoc.elements)
        if (e.pictureName.endsWith("chart")) {
            ++charts;
            // Each chart takes 532 by 186 on the page.
            EXPECT_EQ(e.w, 532);
            EXPECT_EQ(e.h, 186);
            EXPECT_EQ(e.picture.size(), QSize(2 * 532, 2 * 186));  // drawn at twice its place
        }
    EXPECT_EQ(charts, 2);
    // No comment line on this report.
    for (const auto& e : s.reports.lastDoc.elements)
        EXPECT_NE(e.y, 800);
}

// Calibration reports carry the serial with a prefix per kind (none, V, VS) in CALReports, and
// kind 1 is titled PROFILINE while 2 and 3 are verification reports.
TEST_F(SessionReports, CalibrationReportsAreNamedAfterTheSerialAndShowTheirBrand) {
    s.calStore.SNEdit = "01234";
    s.calStore.BrandIndex = 1;  // chosen in the calibration window; the main window runs 0
    s.CalibFrm().BHeight = "0.801";
    struct Case {
        int which;
        QString file;
        QString title;
    };
    const Case cases[] = {
        {1, "CALReports/01234_QUALIPROF_20240305_070809.pdf", "PROFILINE"},
        {2, "CALReports/V01234_QUALIPROF_20240305_070809.pdf", "QUALIPROF VERIFICATION"},
        {3, "CALReports/VS01234_QUALIPROF_20240305_070809.pdf", "QUALIPROF VERIFICATION"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.CreateCalibrationReport(c.which, kPressed), home.filePath(c.file));
        EXPECT_TRUE(test::readAll(home.filePath(c.file)).startsWith("%PDF"));
        EXPECT_NE(element(c.title), nullptr) << c.which;
        EXPECT_NE(element("05.03.2024-07:08:09"), nullptr) << c.which;
    }
    // Repeated so lastDoc holds the kind 1 report for the serial and height checks.
    s.CreateCalibrationReport(1, kPressed);
    EXPECT_NE(element("PROFILINE Serial Number: 01234"), nullptr);
    EXPECT_NE(element("0.801"), nullptr);

    // A file in place of the folder: a message, nothing written.
    QDir(home.filePath("CALReports")).removeRecursively();
    test::writeAll(home.filePath("CALReports"), "x");
    // With a file blocking CALReports the call returns an empty path and the message names the
    // folder.
    EXPECT_TRUE(s.CreateCalibrationReport(2, kPressed).isEmpty());
    EXPECT_TRUE(prompts.messages.last().contains("CALReports"));
}

}  // namespace
}  // namespace qp
