// The reports of the calibration windows: the calibration certificate, the verification report
// and the scale verification report, named after the instrument's serial number in "CALReports"
// under the home folder.

#include <QDir>
#include <QFileInfo>

#include "app/brands.h"
#include "app/report_target.h"
#include "app/session.h"
#include "core/inifile.h"
#include "reports/calibration_report.h"
#include "reports/report_names.h"

namespace qp {

namespace {

template <size_t Rows>
std::array<std::array<QString, Rows>, 2> checkGridTexts(const TCheckGrid& g) {
    std::array<std::array<QString, Rows>, 2> out;
    for (size_t c = 0; c < 2; ++c)
        for (size_t r = 0; r < Rows && int(r) < g.rowCount(); ++r)
            out[c][r] = g.cell(int(c), int(r));
    return out;
}

}  // namespace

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
    BusyScope busy(*this);
    const QString path = ReportTarget(*this, reports.outFile, kind, parts, stamp, &error);
    if (path.isEmpty()) return reportNotWritten(error);
    const QString shownPath = QDir::toNativeSeparators(path);

    TReportHead head;
    head.logo = LogoBmp.isNull() ? BrandLogo(ProductName) : LogoBmp;
    head.text = ReportText;
    head.dateText = reports.sdr;
    head.fileName = shownPath;
    head.OutputFilename = OutputFilename;
    head.title = ProductName + QStringLiteral(" VERIFICATION");
    const TImgCalReport& samples = ImgCalibration.SampleRep;

    TReportDoc doc;
    if (kind == TReportKind::Certificate) {
        const TCalibFrm& f = CalibFrm();
        TCertificateContent c;
        // The brand chosen in the calibration window, whatever the main window runs.
        const TBrand brand =
            BrandOf(calStore.BrandIndex,
                    IniFile(cf_inifile)
                        .readText(QStringLiteral("QUALIPROF"), QStringLiteral("PRODUCTNAME"),
                                  QStringLiteral("QUALIPROF"), 30));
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
        doc = LayoutVerification(c, reports.JPFontName);
    } else {
        const TFrmVerifyScale& v = FrmVerifyScale();
        TScaleVerificationContent c;
        c.head = head;
        c.productName = ProductName;
        c.serial = parts.serial;
        c.HeightSeries = v.HeightSeries;
        c.HeightDiffSeries = v.HeightDiffSeries;
        c.VeryGrid = v.VeryGrid;
        c.ActGrid = v.ActGrid;
        doc = LayoutScaleVerification(c, reports.JPFontName);
    }
    if (!writeReport(path, std::move(doc))) return QString();
    return reports.lastFile;
}

}  // namespace qp
