/*
 * Builds small documents with TReportBuilder and writes them to PDF with WriteReport. It then
 * inspects the files with the command-line PDF tools, run through test::runProgram. The checks
 * cover A4 page size and document metadata, embedded fonts, where each text word lands, and the
 * pixel size of embedded images. Separate tests cover the state lines StampPages adds to each
 * page, a write that fails because a folder blocks the target, and the fallback of SetRepFont when
 * the fonts for a language are missing.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "reports/report_page.h"
#include "test_support.h"

namespace qp {
namespace {

// Only the tool's standard output text is returned; its exit status is not looked at.
QString run(const QString& tool, const QStringList& args) {
    return test::runProgram(tool, args).outText();
}

// One word box reported by pdftotext, with x and y as the box's top-left corner in points.
struct Word {
    double x, y;
    QString text;
};

// The words pdftotext finds, with the top-left of each box.
std::vector<Word> wordsOf(const QString& pdf) {
    // With -bbox the output is HTML with one element per word, and "-" sends it to standard
    // output.
    const QString html = run("pdftotext", {"-bbox", pdf, "-"});
    // The pattern is compiled once and captures xMin, yMin and the word text; the max coordinates
    // are ignored.
    static const QRegularExpression word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)"
        "</word>");
    std::vector<Word> out;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    }
    return out;
}

// Model coordinates are points measured from the top of the page, matching pdftotext's yMin, so
// each text's first word must lie within 0.5 of where the builder put it.
TEST(ReportRender, PdfHasA4PagesFontsPicturesAndTextsWhereTheModelPutsThem) {
    QTemporaryDir tmp;
    TReportBuilder b("Arial");
    b.text(24, 24, 20, true, "TITLE");
    b.text(24, 84, 9, false, "05.03.2024-07:08:09");
    b.text(120.5, 350.25, 9, false, "Mean", Qt::red);
    QImage pic(300, 200, QImage::Format_BGR888);
    pic.fill(Qt::darkCyan);
    b.picture(300, 110, 200, 133, pic, "result picture");
    b.rect(24, 106, 545, 5, QColor(128, 128, 128));
    b.newPage();
    b.text(24, 800, 9, false, "comment");
    const TReportDoc doc = b.take();
    const QString path = tmp.filePath("r.pdf");
    QString error;
    ASSERT_TRUE(WriteReport(path, doc, &error)) << error.toStdString();

    const QString info = run("pdfinfo", {path});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+QUALIPROF REPORT")));
    EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+QUALIPROF")));
    // The height pattern allows 841 or 842 to cover rounding of the A4 height.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.[0-9]+)? x 84[12]")))
        << info.toStdString();
    const QString meta = run("pdfinfo", {"-meta", path});
    EXPECT_TRUE(meta.contains("QUALIPROF board profile report")) << meta.toStdString();

    const QString fonts = run("pdffonts", {path});
    // mid(2) skips the two header lines of pdffonts, the column names and the dashes.
    const QStringList rows = fonts.split('\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(rows.isEmpty());
    for (const QString& row : rows) {
        EXPECT_TRUE(row.contains("LiberationSans")) << row.toStdString();
        // Embedded (the "emb" column); Qt embeds whole fonts, not subsets.
        EXPECT_TRUE(row.contains(QRegularExpression("\\syes\\s+(yes|no)\\s+(yes|no)\\s+\\d")))
            << row.toStdString();
    }
    EXPECT_TRUE(fonts.contains("LiberationSans-Bold"));

    const auto words = wordsOf(path);
    for (const auto& e : doc.elements) {
        if (e.type != TElementType::Text) continue;
        // pdftotext splits at blanks, so only the first word is compared. The search takes the
        // first matching word in the file.
        const QString first = e.text.section(' ', 0, 0);
        const auto w = std::find_if(words.begin(), words.end(),
                                    [&](const Word& w) { return w.text == first; });
        ASSERT_NE(w, words.end()) << first.toStdString();
        EXPECT_NEAR(w->x, e.x, 0.5) << first.toStdString();
        EXPECT_NEAR(w->y, e.y, 0.5) << first.toStdString();
    }

    const QString images = run("pdfimages", {"-list", path});
    // The picture is listed at its source pixel size of 300×200, not at the 200×133 box it is
    // drawn into.
    EXPECT_TRUE(images.contains(QRegularExpression("\\b300\\s+200\\b"))) << images.toStdString();
}

// The instrument's state stands at the top of every page of the PDF, above the title.
TEST(ReportRender, StateLinesStandAtTheTopOfEveryPage) {
    QTemporaryDir tmp;
    TReportBuilder b("Arial");
    b.text(24, 24, 20, true, "TITLE");
    b.newPage();
    b.text(24, 24, 20, true, "TITLE");
    b.newPage();
    TReportDoc doc = b.take();
    // The trailing newPage makes three pages. The empty middle line is dropped, and only the first
    // two pages carry a title to compare against.
    StampPages(doc, {"SIMULATEDMARK", "", "CALIBRATIONLINE"});
    const QString pdf = tmp.filePath("s.pdf");
    ASSERT_TRUE(WriteReport(pdf, doc));
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QString text = run("pdftotext", {"-f", QString::number(page), "-l",
                                               QString::number(page), "-layout", pdf, "-"});
        const int mark = text.indexOf("SIMULATEDMARK");
        const int cal = text.indexOf("CALIBRATIONLINE");
        ASSERT_GE(mark, 0);
        EXPECT_GT(cal, mark);  // the empty line is left out, the order kept
        if (page < 3) EXPECT_GT(text.indexOf("TITLE"), cal);
    }
}

// A directory named like the target makes the write fail. The error names the file, and the folder
// afterwards holds only that directory, with no leftover partial file.
TEST(ReportRender, FailedWriteKeepsTheOldFileAndNamesIt) {
    QTemporaryDir tmp;
    TReportBuilder b;
    b.text(24, 24, 20, true, "NEW");
    const TReportDoc doc = b.take();
    // A folder in the target's place cannot be replaced by a file.
    QDir(tmp.path()).mkdir("r.pdf");
    QString error;
    EXPECT_FALSE(WriteReport(tmp.filePath("r.pdf"), doc, &error));
    EXPECT_TRUE(error.contains("r.pdf")) << error.toStdString();
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{"r.pdf"});
}

// A plain language keeps the default family silently. The Japanese setting without its fonts
// returns the same family plus exactly one warning naming the missing font.
TEST(ReportRender, JapaneseWithoutItsFontsWarnsAndKeepsArial) {
    QStringList warnings;
    EXPECT_EQ(SetRepFont("English", &warnings), "Arial");
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(SetRepFont("japanese", &warnings), "Arial");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("Arial Unicode MS"));
}

}  // namespace
}  // namespace qp
