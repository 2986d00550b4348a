// The reports of the calibration windows: the calibration certificate, the verification report
// and the scale verification report, named after the instrument's serial number in "CALReports"
// under the home folder.

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "app/brands.h"
#include "app/report_target.h"
#include "app/session.h"
#include "core/inifile.h"
#include "core/numeric.h"
#include "core/settings_keys.h"
#include "reports/calibration_report.h"
#include "reports/report_names.h"

namespace qp {

namespace {

// Copies columns 0 and 1 of the first Rows rows. Rows the grid lacks stay empty: with Rows 6 and a
// 4-row grid, rows 4 and 5 are empty strings.
template <size_t Rows>
std::array<std::array<QString, Rows>, 2> checkGridTexts(const TCheckGrid& g) {
    std::array<std::array<QString, Rows>, 2> out;
    for (size_t c = 0; c < 2; ++c)
        for (size_t r = 0; r < Rows && int(r) < g.rowCount(); ++r)
            out[c][r] = g.cell(int(c), int(r));
    return out;
}

}  // namespace

// which 1 gives the certificate, 2 the verification report, and any other number the scale
// verification report. Texts are taken as the windows show them, laid out, and written. The result
// is reports.lastFile on success, reportNotWritten's result when no target path exists, and empty
// when writing fails.
QString MeasurementSession::CreateCalibrationReport(std::int32_t which, const QDateTime& time) {
    const TReportKind kind = which == 1   ? TReportKind::Certificate
                             : which == 2 ? TReportKind::Verification
                                          : TReportKind::ScaleVerification;
    reports.lastError.clear();
    const QString stamp = ReportStamp(time);
    reports.sdr = ReportDateText(time);
    reports.warnings.clear();
    reports.JPFontName = SetRepFont(Sprache, &reports.warnings);
    TReportNameParts parts;
    parts.serial = calStore.GetSerial();
    QString error;
    // Held until the function returns, so the busy state covers choosing the path, layout and
    // writing.
    BusyScope busy(*this);
    const QString path = ReportTarget(*this, reports.outFile, kind, parts, stamp, &error);
    if (path.isEmpty()) return reportNotWritten(error);
    const QString shownPath = QDir::toNativeSeparators(path);

    TReportHead head;
    // Without a loaded logo, the report uses the logo of the running product's brand.
    head.logo = LogoBmp.isNull() ? BrandLogo(ProductName) : LogoBmp;
    head.text = ReportText;
    head.dateText = reports.sdr;
    head.fileName = shownPath;
    head.OutputFilename = OutputFilename;
    // Only the two verification reports take this head; the certificate carries its own brand,
    // date and file name.
    head.title = ProductName + QStringLiteral(" VERIFICATION");
    const TImgCalReport& samples = ImgCalibration.SampleRep;

    TReportDoc doc;
    if (kind == TReportKind::Certificate) {
        const TCalibFrm& f = CalibFrm();
        TCertificateContent c;
        // The brand chosen in the calibration window, whatever the main window runs.
        const TBrand brand =
            BrandOf(calStore.BrandIndex, readText(IniFile(cf_inifile), keys::PRODUCTNAME));
        c.brandLogo = BrandLogo(brand.name);
        c.productName = brand.name;
        c.dateText = reports.sdr;
        c.serial = parts.serial;
        c.BRLabel2 = f.BRLabel2;
        c.BRRefLabel = f.BRRefLabel;
        c.HorizLabel = f.HorizLabel;
        c.BHeight = f.BHeight;
        c.CalHEdit = f.CalHEdit;
        c.BWidth = f.BWidth;
        c.CALWEdit = f.CALWEdit;
        c.BDepth1 = f.BDepth1;
        c.CALDEdit1 = f.CALDEdit1;
        c.BDepth2 = f.BDepth2;
        c.CALDEdit2 = f.CALDEdit2;
        c.BDepth3 = f.BDepth3;
        c.CALDEdit3 = f.CALDEdit3;
        c.depthGrid = checkGridTexts<6>(calStore.VeryGridNeg);
        c.wbeGrid = checkGridTexts<4>(calStore.WBEGRID);
        c.GainEdit = QString::number(calStore.GainEdit);
        c.ShutterIndex = QString::number(calStore.ShutterIndex);
        c.PPIRes = f.PPIRes;
        c.ZFactorRes = f.ZFactorRes;
        c.ZNFaktorRes = f.ZNFaktorRes;
        c.ZN2FaktorRes = f.ZN2FaktorRes;
        c.ZNOffsetRes = f.ZNOffsetRes;
        auto tol = [](double t) { return QString::number(t, 'f', 3); };
        c.brightnessTol = QString::number(kBrightnessTol);
        // The tilt is checked; the offset over the 1280 columns is the same tolerance.
        c.orientationTol =
            QStringLiteral("0\u00b0 \u00b1%1\u00b0 / 0 \u00b1%2")
                .arg(QString::number(kTiltTol),
                     QString::number(std::tan(kTiltTol * M_PI / 180) * 1280, 'f', 2));
        c.heightTol = tol(kCalBeadHeightTol);
        c.widthTol = tol(kCalBeadWidthTol);
        for (size_t k = 0; k < 3; ++k)
            c.depthTol[k] = tol(kCalDepthTol[k]);
        const std::pair<TShapeState, const char*> shapes[] = {
            {f.BRTolShape, "brightness and orientation"},
            {f.DimShape, "bead"},
            {f.DepthShape, "depths"}};
        // Each of the three summary shapes that is not green names its check in the list of
        // failures.
        for (const auto& [state, what] : shapes)
            if (state != TShapeState::Green) c.outOfTolerance << QLatin1String(what);
        // A check row accepted out of tolerance does not pass.
        auto rows = [&](const TCheckGrid& g, const char* what) {
            // Row 0 is not checked, and rows with no measured value are skipped. Column 1 is
            // compared as measured against column 0 as nominal. A rejected row is listed with its
            // number, for example "depth check 3".
            for (int r = 1; r < g.rowCount(); ++r) {
                const QString measured = g.cell(1, r).trimmed();
                if (measured.isEmpty()) continue;
                if (!CheckAccepted(GetVal(measured), GetVal(g.cell(0, r)), kCalibCheckTol))
                    c.outOfTolerance << QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(r);
            }
        };
        rows(calStore.VeryGridNeg, "depth check");
        rows(calStore.WBEGRID, "WBE check");
        // The certificate passes only if no shape and no check row was out of tolerance.
        c.pass = c.outOfTolerance.isEmpty();
        c.pictures = {samples.ImgBrightness, samples.ImgBead, samples.ImgCrease1,
                      samples.ImgCrease2, samples.ImgCrease3};
        c.fileName = shownPath;
        doc = LayoutCertificate(c, reports.JPFontName);
    } else if (kind == TReportKind::Verification) {
        const TFrmVerify& v = FrmVerify();
        TVerificationContent c;
        c.head = head;
        c.productName = ProductName;
        c.serial = parts.serial;
        c.DLabel = v.DLabel;
        c.BDepth = v.BDepth;
        c.CALDEdit = v.CALDEdit;
        c.crease1 = samples.ImgCrease1;
        // A value the window shows was measured ("..." until then); its verdict is the
        // window's, from the same shown texts.
        auto measured = [](const QString& t) {
            return !t.trimmed().isEmpty() && t.trimmed() != QLatin1String("...");
        };
        auto within = [](const QString& value, const QString& nominal, double tol) {
            return CheckAccepted(GetVal(value), GetVal(nominal), tol);
        };
        // With no depth measured, depthIn keeps its default.
        if (measured(v.BDepth)) c.depthIn = within(v.BDepth, v.CALDEdit, TFrmVerify::kDepthTol);
        // Bead rows appear only when the height or the width was measured. Each row carries its
        // label, value, nominal, tolerance and verdict.
        if (measured(v.BHeight) || measured(v.BWidth)) {
            auto tol = [](double t) { return QString::number(t, 'f', 3); };
            c.bead = {
                {v.HLabel, v.BHeight, v.CalHEdit, tol(TFrmVerify::kHeightTol),
                 within(v.BHeight, v.CalHEdit, TFrmVerify::kHeightTol)},
                {v.WLabel, v.BWidth, v.CALWEdit, tol(TFrmVerify::kWidthTol),
                 within(v.BWidth, v.CALWEdit, TFrmVerify::kWidthTol)},
            };
        }
        doc = LayoutVerification(c, reports.JPFontName);
    } else {
        const TFrmVerifyScale& v = FrmVerifyScale();
        TScaleVerificationContent c;
        c.head = head;
        c.productName = ProductName;
        c.serial = parts.serial;
        // Scale verification copies the window's series and grids unchanged.
        c.HeightSeries = v.HeightSeries;
        c.HeightDiffSeries = v.HeightDiffSeries;
        c.VeryGrid = v.VeryGrid;
        c.ActGrid = v.ActGrid;
        doc = LayoutScaleVerification(c, reports.JPFontName);
    }
    // A certificate of a calibration saved from the simulated instrument's captures is one of
    // the simulated instrument, whichever run prints it.
    const bool simulated = calibSimulated || (kind == TReportKind::Certificate &&
                                              ReadCalibrationState(cf_inifile).simulated);
    if (!writeReport(path, std::move(doc), simulated)) return QString();
    return reports.lastFile;
}

}  // namespace qp
