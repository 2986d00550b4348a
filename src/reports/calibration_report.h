#pragma once
// The calibration certificate and the two verification reports: content records filled from the
// calibration windows' texts as displayed, and their layouts on the page model.

#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "reports/measurement_report.h"

namespace qp {

struct TCertificateContent {
    QImage brandLogo;  // of the brand chosen in the calibration window
    QString productName;
    QString dateText;
    QString serial;
    QString BRLabel2, BRRefLabel, HorizLabel;
    QString BHeight, CalHEdit, BWidth, CALWEdit;
    QString BDepth1, CALDEdit1, BDepth2, CALDEdit2, BDepth3, CALDEdit3;
    std::array<std::array<QString, 6>, 2> depthGrid;  // [column][row] of VeryGridNeg
    std::array<std::array<QString, 4>, 2> wbeGrid;    // [column][row] of WBEGRID
    QString GainEdit, ShutterIndex;
    QString PPIRes, ZFactorRes, ZNFaktorRes, ZN2FaktorRes, ZNOffsetRes;
    // The tolerances the checks applied, as printed beside their values.
    QString brightnessTol, orientationTol, heightTol, widthTol;
    std::array<QString, 3> depthTol;
    // The verdict: every check within its tolerance; else what was not.
    bool pass = false;
    QStringList outOfTolerance;
    // Brightness, bead, crease 1, crease 2, crease 3.
    std::array<QImage, 5> pictures;
    QString fileName;
};

// A checked value as the verification prints it: label, measured, nominal, tolerance, verdict.
struct TCheckRow {
    QString label, measured, nominal, tolerance;
    bool in = false;
};

struct TVerificationContent {
    TReportHead head;
    QString productName, serial;
    QString DLabel, BDepth, CALDEdit;
    QImage crease1;
    std::optional<bool> depthIn;  // the depth's verdict when the groove was measured
    std::vector<TCheckRow> bead;  // height and width when the bead was measured
};

struct TScaleVerificationContent {
    TReportHead head;
    QString productName, serial;
    // The chart as the scale window shows it: measured against reference, and the differences.
    QList<QPointF> HeightSeries, HeightDiffSeries;
    std::array<QString, 8> VeryGrid;
    std::array<std::array<QString, 2>, 8> ActGrid;
};

TReportDoc LayoutCertificate(const TCertificateContent& c, const QString& fontName);
TReportDoc LayoutVerification(const TVerificationContent& c, const QString& fontName);
TReportDoc LayoutScaleVerification(const TScaleVerificationContent& c, const QString& fontName);

// The fixed picture of the report design: the product's emblem.
QImage ReportEmblem();
// The scale window's chart drawn at its size on the screen (400 x 476 pixels).
QImage ScaleChartPicture(const QList<QPointF>& heights, const QList<QPointF>& diffs);

}  // namespace qp
