#pragma once
// The measurement reports (washboard, single-face flute, crease, roll): what the session hands
// the report writer — texts as displayed, the engine tables of the grids with their colours, the
// pictures — and the layout of each kind on the page model.

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "modes/crease_tolerance.h"
#include "reports/report_names.h"
#include "reports/report_page.h"
#include "results/grid_table.h"

namespace qp {

// The common head of every report.
struct TReportHead {
    QString title;
    QImage logo;       // LogoBmp, printed 200 x 78
    QStringList text;  // the report text lines
    QString dateText;  // sdr
    QString fileName;  // the full path as written
    bool OutputFilename = true;
    QString comment;  // as typed
};

struct TWashboardReport {
    QString WBE;      // the value as shown, with unit
    QImage analysed;  // the top 1280 x 640 pixels of the main image
    GridTable stat;   // WBEStatResGrid: header row, value row
    QString fluteLabel, fluteName;
    QString refWBE, tol;
    QStringList list;  // the washboard list's rows, empty rows included
};

// The pictures the flute, crease and roll reports share.
struct TReportPictures {
    QImage main;    // the main image in a 1280 x 1024 picture
    QImage result;  // the result picture, 300 x 200
};

struct TFluteReport {
    TReportPictures pictures;
    // The chosen flute's block (labels and values, seven rows); none without a valid flute.
    std::optional<std::array<std::pair<QString, QString>, 7>> reference;
    GridTable grid;                // SFGrid
    GridTable stat;                // SFStat
    QStringList heights, pitches;  // the stored measurements (StrUnits)
    QString materialNote;          // "incl. material ..." when the height includes it
};

struct TCreaseRecordTexts {
    std::array<QString, 5> values;  // height, bead width, width at mean depth, symmetry, cavity
};

struct TCreaseReport {
    TReportPictures pictures;
    GridTable grid;  // SetupGrid
    GridTable stat;  // SetupStat
    TCreaseRowColours cellTol = WhiteCreaseRows();
    TCreaseRowColours statTol = WhiteCreaseRows();
    // The standard block: five label/value pairs and the reference grid rows to print.
    struct Standard {
        std::array<std::pair<QString, QString>, 5> fields;
        std::vector<std::vector<QString>> rows;  // each up to four columns
    };
    std::optional<Standard> standard;
    std::vector<TCreaseRecordTexts> records;
};

struct TRollReport {
    TReportPictures pictures;
    GridTable grid;  // RollGrid
    GridTable stat;  // RollStat
    struct Type {
        QString listLabel, numberLabel, type, number;
        std::array<std::pair<QString, QString>, 3> flute;  // name, height, pitch
        QImage picture;                                    // the roll type picture, 400 x 133
    };
    std::optional<Type> type;
    QStringList heights, pitches;
    std::vector<QColor> heightFlags;  // per height: yellow or red when worn, else invalid
};

struct TMeasurementReport {
    TReportKind kind = TReportKind::Washboard;
    TReportHead head;
    TWashboardReport washboard;
    TFluteReport flute;
    TCreaseReport crease;
    TRollReport roll;
};

// The common head on the current page (title, logo, text, date, footer).
void LayoutReportHead(TReportBuilder& b, const TReportHead& head);
// A further page with the title again (and the footer).
void LayoutContinuationPage(TReportBuilder& b, const TReportHead& head);

// CreateJPPDF's layout of kinds 0-3.
TReportDoc LayoutMeasurementReport(const TMeasurementReport& r, const QString& fontName);

// "main image copied into a w x h picture": what exists of the source from its top-left, the
// rest black.
QImage CopyTopLeft(const QImage& source, int w, int h);

}  // namespace qp
