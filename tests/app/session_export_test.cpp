/*
 * Tests the statistics export of MeasurementSession: the Save buttons of the washboard,
 * single-faced and crease pages, the save dialog, the file name and format, the overwrite
 * question, and what happens on empty or failing exports. SilentPrompts stands in for every
 * dialog. The tests queue its save names, filters and yes/no answers, then read back what it was
 * asked and told. The fixture gives each test a temporary home, an INI path, a 0.1 mm pixel, three
 * washboard values, and one flute and one crease record.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "app/session.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "test_support.h"

namespace qp {
namespace {

class SessionExport : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        s.HomeDir = home.path();
        s.cf_inifile = home.filePath("QUALIPROF.INI");
        s.ImgCalibration.PixelPerInch = 254;  // one pixel is 0.1 mm
        s.setPrompts(&prompts);
        // At 254 pixels per inch, 12 pixels is 12 × 25.4 / 254 = 1.20 mm, so these values export
        // as 1.20, 2.50 and 3.10.
        for (double v : {12.0, 25.0, 31.0})
            s.stats.WBEAddStatistik(v, s.unitFormat());
        // One flute and one crease, so that every page has a series to export.
        TRilloxMess rec;
        rec.cleared = false;
        TRillox r;
        r.height = 20;
        r.beadwidth = 40;
        s.stats.SFAddStatistik(CR_FLUTE, rec, r, s.unitFormat());
        s.stats.AddStatistik(rec, r, s.unitFormat());
    }
    // Rewrites the whole INI with CRLF line ends and only this key. Format 0 writes the bare
    // values; format 1 begins with a "WBE" header line.
    void setSaveFormat(int v) {
        test::writeAll(s.cf_inifile,
                       QStringLiteral("[QUALIPROF]\r\nSAVEFORMAT=%1\r\n").arg(v).toLatin1());
    }
    QString path(const QString& name) const { return home.filePath(name); }

    // Declared before the session, so the session is destroyed before the temporary directory is
    // removed.
    QTemporaryDir home;
    SilentPrompts prompts;
    MeasurementSession s;
};

TEST_F(SessionExport, SaveDialogStartsInThePageFolderUnderHome) {
    // Made beforehand to show that an existing page folder is used as it is.
    ASSERT_TRUE(QDir(home.path()).mkdir("singlefacerep"));  // an existing folder in any case
    const struct {
        std::function<void()> click;
        QString folder;
    } pages[] = {
        {[&] { s.SaveWBEbtnClick(); }, "WBERep"},
        {[&] { s.SaveSingleFacedClick(); }, "singlefacerep"},
        {[&] { s.SaveCreaseDataClick(); }, "CreaseRep"},
    };
    for (const auto& p : pages) {
        p.click();  // cancelled: no name queued
        EXPECT_EQ(QDir(prompts.lastSave.startDir).canonicalPath(),
                  QDir(path(p.folder)).canonicalPath())
            << p.folder.toStdString();
        EXPECT_EQ(prompts.lastSave.defaultSuffix, "txt");
        EXPECT_EQ(prompts.lastSave.filters,
                  (QStringList{"Text file (*.txt)", "EXCEL Sheet (*.xlsx)"}));
    }
    // Each click creates its missing page folder and nothing else: the INI is never written,
    // because the fixture does not create it.
    QStringList made = QDir(home.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    made.sort();
    EXPECT_EQ(made, (QStringList{"CreaseRep", "WBERep", "singlefacerep"}));
    EXPECT_TRUE(prompts.messages.isEmpty());
}

// Changing the INI between two exports changes the second file's layout, so the format is not
// cached from the first.
TEST_F(SessionExport, SaveFormatIsReadAtEachExport) {
    setSaveFormat(0);
    prompts.saveNames = {path("a.txt"), path("b.txt")};
    s.SaveWBEbtnClick();
    setSaveFormat(1);
    s.SaveWBEbtnClick();
    EXPECT_EQ(test::readAll(path("a.txt")), "1.20\r\n2.50\r\n3.10\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_TRUE(test::readAll(path("b.txt")).startsWith("WBE\r\n1.20\r\n"));
}

// An explicit text extension such as .csv beats the workbook filter. An .XLS name in any case
// becomes a .xlsx workbook. A bare name takes its extension from the filter index.
TEST_F(SessionExport, NameAndFilterChooseTheFile) {
    const struct {
        QString chosen;
        int filter;
        QString written;
        bool workbook;
    } cases[] = {
        {"r.XLS", 0, "r.xlsx", true},
        {"n", 1, "n.xlsx", true},
        {"n", 0, "n.txt", false},
        {"r.csv", 1, "r.csv", false},
    };
    for (const auto& c : cases) {
        prompts.saveNames = {path(c.chosen)};
        prompts.saveFilters = {c.filter};
        s.SaveWBEbtnClick();
        const QByteArray bytes = test::readAll(path(c.written));
        // An xlsx workbook is a ZIP archive, whose bytes begin with "PK".
        EXPECT_EQ(bytes.startsWith("PK"), c.workbook) << c.chosen.toStdString();
        EXPECT_FALSE(bytes.isEmpty()) << c.chosen.toStdString();
        EXPECT_EQ(s.view.status[kFilePanel], QDir::toNativeSeparators(path(c.written)));
        // Removed so each case checks only the file it wrote itself.
        QFile::remove(path(c.written));
    }
    EXPECT_TRUE(prompts.questions.isEmpty());
}

TEST_F(SessionExport, ChangedNameOfAnExistingWorkbookIsAskedFirst) {
    test::writeAll(path("r.xlsx"), "older workbook");
    for (const bool yes : {false, true}) {
        prompts.saveNames = {path("r.xls")};
        prompts.answerYes = yes;
        s.SaveWBEbtnClick();
        // Questions accumulate over both rounds, so the "yes" round brings the count to 2.
        ASSERT_EQ(prompts.questions.size(), yes ? 2 : 1);
        EXPECT_TRUE(prompts.questions.last().contains("r.xlsx"));
        EXPECT_EQ(test::readAll(path("r.xlsx")) == "older workbook", !yes);
    }
    // The typed .xls name is never created, whichever answer is given.
    EXPECT_FALSE(QFileInfo::exists(path("r.xls")));
}

TEST_F(SessionExport, AnExportedSeriesIsSavedAndAnEmptyOneIsNotWritten) {
    // Only the exported page's series loses its unsaved flag; the single-faced page keeps its own.
    EXPECT_TRUE(s.stats.wbePage.unsaved);
    prompts.saveNames = {path("w.txt")};
    s.SaveWBEbtnClick();
    EXPECT_FALSE(s.stats.wbePage.unsaved);  // exit and clear no longer ask about it
    EXPECT_TRUE(s.stats.sfPage.unsaved);

    s.stats.WBEClearbtnClick(s.unitFormat());
    prompts.saveNames = {path("empty.txt")};
    s.SaveWBEbtnClick();
    EXPECT_EQ(prompts.saveNames.size(), 1);  // no dialog: nothing to export
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_EQ(prompts.messages[0], MessageText(txt::ExportNothing));
    // Calling the export directly on the empty series also fails and writes no file.
    const TExportResult r = s.exportStatistics(CR_WASHBOARD, path("e2.txt"), ExportFormat::Text);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(QFileInfo::exists(path("empty.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("e2.txt")));
}

TEST_F(SessionExport, FailedExportSaysWhereAndWhyAndKeepsTheSeries) {
    // A file named "plain" makes "plain/r.txt" unopenable with ENOTDIR.
    test::writeAll(path("plain"), "x");
    prompts.saveNames = {path("plain/r.txt")};
    const auto before = s.stats.WBEStatGrid.texts();
    s.SaveWBEbtnClick();
    ASSERT_EQ(prompts.messages.size(), 1);
    EXPECT_TRUE(prompts.messages[0].contains(QDir::toNativeSeparators(path("plain/r.txt"))));
    EXPECT_TRUE(prompts.messages[0].contains(qt_error_string(ENOTDIR)))
        << prompts.messages[0].toStdString();
    EXPECT_EQ(s.stats.WBEStatGrid.texts(), before);
    EXPECT_EQ(s.stats.WBEStatCount, 3);
}

}  // namespace
}  // namespace qp
