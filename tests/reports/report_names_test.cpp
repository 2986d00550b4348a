/*
 * Checks how report names are formed. ReportStamp and ReportDateText render one moment as
 * zero-filled text, and ReportFilePath picks a subfolder per report kind under either the reports
 * root or the home root. It joins fixed prefixes, user text and the stamp into a .pdf name.
 * ReportFileName shortens overlong user text, and EnsureReportFolder creates only the last folder
 * level, reporting why it refused otherwise.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "reports/report_names.h"
#include "test_support.h"

namespace qp {
namespace {

// Month, day and all time fields are single digits, so the zero filling shows in every part.
const QDateTime kPressed(QDate(2024, 3, 5), QTime(7, 8, 9));

TEST(ReportNames, StampAndDateTextAreZeroFilled) {
    EXPECT_EQ(ReportStamp(kPressed), "20240305_070809");
    EXPECT_EQ(ReportDateText(kPressed), "05.03.2024-07:08:09");
}

// The table shows several naming rules. Washboard names put an extra underscore before the stamp.
// FileJob false drops the comment, and roll statistics joins the roll ID straight to the stamp.
// Certificates and verifications go under the home root with the serial prefixed by nothing, V or
// VS. In the hostile case each '/', '\\', ':' and '*' becomes '_', so the name stays a single path
// component.
TEST(ReportNames, FolderAndFileOfEveryKind) {
    const QString reports = "/r", home = "/h";
    struct Case {
        TReportKind kind;
        TReportNameParts parts;
        QString path;
    };
    TReportNameParts abc;
    abc.comment = "ABC";
    TReportNameParts noJob = abc;
    noJob.FileJob = false;
    TReportNameParts roll;
    roll.rollPart = "R7-12";
    TReportNameParts rollStat;
    rollStat.rollID = "R7";
    TReportNameParts serial;
    serial.serial = "01234";
    TReportNameParts hostile;
    hostile.comment = "../a\\b:c*";
    // A plain comment keeps its words, blanks, umlauts and "%"; only ":" is refused by a file
    // system (it read "Line 3%3A test Müller 50%25").
    TReportNameParts plain;
    plain.comment = QString::fromUtf8("Line 3: test M\u00fcller 50%");
    const Case cases[] = {
        {TReportKind::Washboard, abc, "/r/WBERep/QUALIPROF_WBE_ABC__20240305_070809.pdf"},
        {TReportKind::Flute, abc, "/r/SFRep/QUALIPROF_SF_ABC_20240305_070809.pdf"},
        {TReportKind::Crease, abc, "/r/CREASERep/QUALIPROF_ABC_20240305_070809.pdf"},
        {TReportKind::Washboard, noJob, "/r/WBERep/QUALIPROF_WBE__20240305_070809.pdf"},
        {TReportKind::Crease, noJob, "/r/CREASERep/QUALIPROF_20240305_070809.pdf"},
        {TReportKind::Roll, {}, "/r/ROLLRep/QUALIPROF__20240305_070809.pdf"},
        {TReportKind::Roll, roll, "/r/ROLLRep/QUALIPROF_R7-12_20240305_070809.pdf"},
        {TReportKind::RollStatistics, rollStat, "/r/ROLLSTATISTIC/QUALIPROF_R720240305_070809.pdf"},
        {TReportKind::Certificate, serial, "/h/CALReports/01234_QUALIPROF_20240305_070809.pdf"},
        {TReportKind::Verification, serial, "/h/CALReports/V01234_QUALIPROF_20240305_070809.pdf"},
        {TReportKind::ScaleVerification, serial,
         "/h/CALReports/VS01234_QUALIPROF_20240305_070809.pdf"},
        {TReportKind::Washboard, hostile, "/r/WBERep/QUALIPROF_WBE_.._a_b_c___20240305_070809.pdf"},
        {TReportKind::Crease, plain,
         "/r/CREASERep/QUALIPROF_Line 3_ test M\u00fcller 50%_20240305_070809.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportFilePath(c.kind, reports, home, c.parts, "20240305_070809"), c.path)
            << int(c.kind) << " " << c.parts.comment.toStdString();
}

// 300 two-byte characters plus "%%%" are well over 255 UTF-8 bytes. The name is cut to at most 255
// bytes while keeping the stamp and extension, and without a replacement character from a split
// sequence. The all-'%' comment shows that percent signs stay literal up to the stamp.
TEST(ReportNames, LongUserTextIsShortenedKeepingStampAndExtension) {
    TReportNameParts p;
    // Escapes and characters of several bytes must not be cut in half.
    p.comment = QString(300, QChar(0x00E9)) + "%%%";
    for (const auto kind : {TReportKind::Washboard, TReportKind::Crease}) {
        const QString name = ReportFileName(kind, p, "20240305_070809");
        EXPECT_LE(name.toUtf8().size(), 255);
        EXPECT_TRUE(name.endsWith("_20240305_070809.pdf")) << name.toStdString();
        EXPECT_FALSE(name.contains(QChar(0xFFFD)));
    }
    p.comment = QString(100, '%');
    const QString name = ReportFileName(TReportKind::Flute, p, "20240305_070809");
    EXPECT_TRUE(name.endsWith("%_20240305_070809.pdf")) << name.toStdString();
    EXPECT_LE(name.toUtf8().size(), 255);
}

// An existing folder counts as success. A plain file in its place fails with an error naming it,
// and a missing parent fails without being created.
TEST(ReportNames, FolderIsMadeOneLevelDeepOrRefusedWithTheReason) {
    QTemporaryDir tmp;
    QString error;
    EXPECT_TRUE(EnsureReportFolder(tmp.filePath("WBERep"), &error));
    EXPECT_TRUE(QFileInfo(tmp.filePath("WBERep")).isDir());
    EXPECT_TRUE(EnsureReportFolder(tmp.filePath("WBERep"), &error));  // exists already

    test::writeAll(tmp.filePath("SFRep"), "not a folder");
    EXPECT_FALSE(EnsureReportFolder(tmp.filePath("SFRep"), &error));
    EXPECT_TRUE(error.contains("SFRep")) << error.toStdString();

    error.clear();
    EXPECT_FALSE(EnsureReportFolder(tmp.filePath("gone/CREASERep"), &error));
    EXPECT_FALSE(QFileInfo(tmp.filePath("gone")).exists());
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace qp
