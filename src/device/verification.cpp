/*
 * Engines behind the two verification windows. Each keeps what the window shows in public fields
 * and updates them in button handlers and capture results, then calls host.changed. Camera, sound,
 * questions, messages and report creation go through host callbacks, and an unset callback is
 * skipped. TFrmVerify checks a groove's depth and a bead's height and width against target values
 * from the configuration file, and can scale the calibration slopes. TFrmVerifyScale measures up
 * to seven steps against reference heights and turns them into the height table that
 * CalibrationStore saves. Both share the calibration object cal_ and write settings through
 * IniFile.
 */
#include "device/verification.h"

#include <QDate>
#include <QPainter>
#include <cmath>

#include "core/image_ops.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/numbers.h"
#include "core/numeric.h"
#include "core/profile.h"
#include "core/settings_keys.h"

namespace qp {
namespace {

// Stretches to exactly w x h, ignoring the aspect ratio, in BGR888; a null image gives a null
// result.
QImage scaledTo(const QImage& img, int w, int h) {
    if (img.isNull()) return {};
    return img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_BGR888);
}

// Looks up text k in the VERIFYFRM section and falls back to the given English text when it is
// empty.
QString languageOr(int k, const QString& fallback) {
    const QString t = LanguageText(QStringLiteral("VERIFYFRM"), k);
    return t.isEmpty() ? fallback : t;
}

// The preview of both windows: a quarter-size view of the camera rows around the target's base
// line, which lands on row 80.
void previewInto(QImage& prev, const QImage& frame, std::int32_t top) {
    // Reallocates only when the size differs; the black fill leaves rows outside the frame black.
    if (prev.width() != 320 || prev.height() != 160) prev = QImage(320, 160, QImage::Format_BGR888);
    prev.fill(Qt::black);
    if (frame.isNull()) return;
    const QImage src = toBGR888(frame);
    // Preview row y samples source row first + 4y, every fourth row. So row 80 reads source row
    // top + 180. Example: top 200 gives first 60, so row 0 reads row 60, row 80 reads row 380 and
    // row 159 reads row 696.
    const int first = top + 180 - 320;
    for (int y = 0; y < 160; ++y) {
        const int sy = first + 4 * y;
        if (sy < 0 || sy >= src.height()) continue;
        const uchar* in = src.constScanLine(sy);
        uchar* out = prev.scanLine(y);
        // Every fourth pixel (12 bytes = 4 BGR pixels), while it lies inside the frame; a frame
        // 1280 pixels wide fills all 320 columns.
        for (int x = 0; x < 320 && 4 * x < src.width(); ++x) {
            out[3 * x] = in[12 * x];
            out[3 * x + 1] = in[12 * x + 1];
            out[3 * x + 2] = in[12 * x + 2];
        }
    }
}

// Draws a cyan line on the base-line row 80 and a rounded rectangle from (120, 40) to (200, 110).
void drawPrevMarks(QImage& prev) {
    if (prev.isNull()) return;
    QPainter p(&prev);
    p.setPen(QColor(0, 255, 255));
    p.drawLine(0, 80, prev.width() - 1, 80);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRect(QPoint(120, 40), QPoint(200, 110)), 2.5, 2.5);
}

}  // namespace

// ---- verification window ------------------------------------------------------------------------

TFrmVerify::TFrmVerify(CalibrationStore& store, TImgCalibration& cal, QObject* parent)
    : QObject(parent), store_(store), cal_(cal) {}

void TFrmVerify::sound(const QString& name) {
    if (host.playSound) host.playSound(name);
}
void TFrmVerify::changed() {
    if (host.changed) host.changed();
}

// Resets every shown value for a new session. The targets are stored in thousandths, so a stored
// 1250 shows as "1.250". The lamps go white and the report stays disabled until a groove passes.
void TFrmVerify::FormActivate() {
    HLabel = languageOr(1, "height:");
    WLabel = languageOr(2, "width:");
    DLabel = languageOr(3, "depth:");
    DimShape = DepthShape = TShapeState::White;
    BHeight = BWidth = BDepth = "...";
    VerifyPDFEnabled = false;
    beadMeasured = grooveMeasured = false;
    const IniFile ini(store_.configFile());
    CalHEdit = fmtFixed(readInt(ini, keys::TH) / 1000.0, 3);
    CALWEdit = fmtFixed(readInt(ini, keys::TW) / 1000.0, 3);
    CALDEdit = fmtFixed(readInt(ini, keys::TD) / 1000.0, 3);
    SlopePanelVisible = readInt(ini, keys::SLOPEENABLED) == 1;
    SLHeight = fmtFixed(cal_.ZSlope, 4, 5);
    SLWidth = fmtFixed(cal_.XSlope, 4, 5);
    SLDepth = fmtFixed(cal_.ZNSlope, 4, 5);
    slopesApplied_ = false;
    reportFile.clear();
    changed();
}

namespace {
// Converts pixels to millimetres through PixelPerInch: 300 px at 600 pixels per inch is 12.7 mm.
// It returns 0 while PixelPerInch is not positive.
double mmOf(const TImgCalibration& cal, double px) {
    return cal.PixelPerInch > 0 ? px * 25.4 / cal.PixelPerInch : 0;
}
}  // namespace

// Measures the depth, stores it and the analysis image in the calibration's sample report, and
// lights the depth lamp: green within kDepthTol of the depth target, otherwise red. A new
// measurement clears slopesApplied_, so the slope button may apply again.
void TFrmVerify::GrooveCapture(double dy, const QImage& analysis) {
    depth = mmOf(cal_, double(GetDepth(cal_, true, dy)));
    grooveMeasured = true;
    cal_.SampleRep.d1 = depth;
    cal_.SampleRep.ImgCrease1 = analysis;
    CreaseImage = scaledTo(analysis, 160, 100);
    BDepth = fmtFixed(depth, 3);
    double target = 0;
    GetValue(CALDEdit, target);
    if (CheckAccepted(depth, target, kDepthTol)) {
        DepthShape = TShapeState::Green;
        sound("OK");
    } else {
        DepthShape = TShapeState::Red;
        sound("FAIL");
    }
    slopesApplied_ = false;
    // In both capture handlers the report is enabled only by a green depth lamp; the bead result
    // does not affect it.
    VerifyPDFEnabled = DepthShape == TShapeState::Green;
    changed();
}

// Measures width and height in millimetres and stores them in the sample report. The dimension
// lamp is green only when both are within their tolerances of their targets.
void TFrmVerify::SetValues(double dy, double dx, const QImage& analysis) {
    width = mmOf(cal_, GetWidth(cal_, dx));
    BWidth = fmtFixed(width, 3);
    cal_.SampleRep.w = width;
    height = mmOf(cal_, GetHeight(cal_, dy));
    BHeight = fmtFixed(height, 3);
    cal_.SampleRep.h = height;
    beadMeasured = true;
    BeadImage = scaledTo(analysis, 160, 100);
    double th = 0, tw = 0;
    GetValue(CalHEdit, th);
    GetValue(CALWEdit, tw);
    if (CheckAccepted(height, th, kHeightTol) && CheckAccepted(width, tw, kWidthTol)) {
        DimShape = TShapeState::Green;
        sound("OK");
    } else {
        DimShape = TShapeState::Red;
        sound("FAIL");
    }
    slopesApplied_ = false;
    VerifyPDFEnabled = DepthShape == TShapeState::Green;
    changed();
}

void TFrmVerify::CalcSlppebtnClick() {
    // A second press without a new measurement would multiply the same factors again.
    if (!slopesApplied_) {
        // The ratio target / measured is taken from the displayed texts, so measured values count
        // at three decimals. It is 1 when the measured text leaves m at 0 (for example "..."
        // before any capture).
        auto factor = [](const QString& target, const QString& measured) {
            double t = 0, m = 0;
            GetValue(target, t);
            GetValue(measured, m);
            return m == 0 ? 1.0 : t / m;
        };
        auto apply = [](double f, double& slope) {
            // Only factors between 0.91 and 1.1 are applied. Example: target 2.000 and measured
            // 1.950 give 1.0256, so the slope is scaled. Measured 1.500 gives 1.333, and the slope
            // is left as it was.
            if (f > 0.91 && f < 1.1) slope *= f;
        };
        apply(factor(CalHEdit, BHeight), cal_.ZSlope);
        apply(factor(CALWEdit, BWidth), cal_.XSlope);
        apply(factor(CALDEdit, BDepth), cal_.ZNSlope);
        slopesApplied_ = true;
    }
    SLHeight = fmtFixed(cal_.ZSlope, 4, 5);
    SLWidth = fmtFixed(cal_.XSlope, 4, 5);
    SLDepth = fmtFixed(cal_.ZNSlope, 4, 5);
    changed();
}

// Saves the targets as thousandths, rounded half to even ("1.250" becomes 1250). The slopes are
// saved as ten-thousandths only while the slope panel is shown. If the write fails, a message is
// shown and no report is made.
bool TFrmVerify::VerifyPDFClick() {
    auto milli = [](const QString& text) {
        double v = 0;
        GetValue(text, v);
        return roundEven(static_cast<long double>(v) * 1000);
    };
    QList<IniEntry> e;
    e << entry(keys::TH, milli(CalHEdit)) << entry(keys::TW, milli(CALWEdit))
      << entry(keys::TD, milli(CALDEdit));
    if (SlopePanelVisible) {
        auto tenThousandths = [](const QString& text) {
            double v = 0;
            GetValue(text, v);
            return roundEven(static_cast<long double>(v) * 10000);
        };
        e << entry(keys::ZSLOPE, tenThousandths(SLHeight))
          << entry(keys::XSLOPE, tenThousandths(SLWidth))
          << entry(keys::ZNSLOPE, tenThousandths(SLDepth));
    }
    QString error;
    if (!IniFile(store_.configFile()).writeEntries(e, &error)) {
        if (host.message)
            host.message(QString("The verification targets could not be saved: %1.").arg(error));
        return false;
    }
    // The host returns the report file's path, which the window's viewer then shows.
    if (host.createReport) reportFile = host.createReport();
    changed();
    return true;
}

void TFrmVerify::DrawPrev(QImage& prev) const {
    drawPrevMarks(prev);
}

// Rebuilds the preview from the new frame around the calibration's top row and draws the marks
// over it.
void TFrmVerify::PreviewFrame(const QImage& frame) {
    previewInto(PrevImg, frame, cal_.top);
    DrawPrev(PrevImg);
    changed();
}

// The host receives the calibration's shutter, gain, mirror and flip settings.
void TFrmVerify::RefreshbtnClick() {
    if (host.refresh) host.refresh(cal_.Shutter, cal_.Gain, cal_.Mirror, cal_.Flip);
}

void TFrmVerify::CapturebtnClick() {
    if (host.startCapture) host.startCapture();
}

void TFrmVerify::FormClose() {
    reportFile.clear();
    changed();
}

// ---- verification scale ------------------------------------------------------------------------

TFrmVerifyScale::TFrmVerifyScale(CalibrationStore& store, TImgCalibration& cal, QObject* parent)
    : QObject(parent), store_(store), cal_(cal) {}

void TFrmVerifyScale::sound(const QString& name) {
    if (host.playSound) host.playSound(name);
}
void TFrmVerifyScale::changed() {
    if (host.changed) host.changed();
}
// mm returns 0 while PixelPerInch is not positive; px multiplies directly.
double TFrmVerifyScale::mm(double p) const {
    return mmOf(cal_, p);
}
double TFrmVerifyScale::px(double m) const {
    return m * cal_.PixelPerInch / 25.4;
}

void TFrmVerifyScale::FormActivate() {
    ClearGraph();
    snLabel = LanguageText(txt::CalSerialNumber).arg(store_.GetSerial());
    reportFile.clear();
    changed();
}

// Reloads the seven reference heights (stored in thousandths) and clears all measurements. The
// grids keep headers in row 0 and step i in row i, while VerRef and VerAct hold step i at index i
// - 1. The table date shows only its first 10 characters.
void TFrmVerifyScale::ClearGraph() {
    HeightSeries.clear();
    HeightDiffSeries.clear();
    const IniFile ini(store_.configFile());
    for (int i = 1; i <= 7; ++i) {
        VerRef[size_t(i - 1)] = readInt(ini, keys::scaleHeight(i)) / 1000.0;
        VerAct[size_t(i - 1)] = 0;
        VeryGrid[size_t(i)] = fmtFixed(VerRef[size_t(i - 1)], 3);
        ActGrid[size_t(i)] = {QString(), QString()};
    }
    VeryGrid[0] = "REF";
    ActGrid[0] = {LanguageText(txt::CalGridHeight), LanguageText(txt::CalGridDiff)};
    stepCount = 0;
    LUTDateLabel = readText(ini, keys::LUTDATE).left(10);
    changed();
}

// The scale window takes no groove measurement, so a groove capture only sounds a failure.
void TFrmVerifyScale::GrooveCapture() {
    sound("FAIL");
}

void TFrmVerifyScale::SetValues(double dy) {
    const double h = GetHeight(cal_, dy);
    const double v = mm(h);
    const QString text = fmtFixed(v, 3);
    // Steps fill in order: the k-th accepted capture belongs to step k + 1, and once seven are
    // accepted further captures change nothing.
    if (stepCount >= 7) return;
    const int k = stepCount;
    const double ref = VerRef[size_t(k)];
    // The difference is taken from values rounded to thousandths, so it agrees with the shown
    // numbers. Example: v 1.2346 and ref 1.2 give 1235 - 1200, that is 0.035.
    const double d = double(roundEven(static_cast<long double>(v) * 1000) -
                            roundEven(static_cast<long double>(ref) * 1000)) /
                     1000;
    bool accepted = CheckAccepted(v, ref, kStepTol);
    if (accepted) {
        sound("OK");
    } else {
        sound("FAIL");
        // Out of tolerance, the capture counts only if the user accepts it anyway. Without a
        // question callback it is rejected, and a rejected capture does not advance stepCount.
        accepted = host.question &&
                   host.question(outOfToleranceText(text, d, LanguageText(txt::CalAcceptAnyway)),
                                 QString());
    }
    if (!accepted) {
        changed();
        return;
    }
    ActGrid[size_t(k + 1)] = {text, fmtFixed(d, 3)};
    // The raw dy is kept instead of millimetres, so SaveLUTbtnClick can measure the step again
    // through GetHeight.
    VerAct[size_t(k)] = dy;
    HeightSeries.append({ref, v});
    HeightDiffSeries.append({ref, v - ref});
    ++stepCount;
    changed();
}

// Parses each reference cell and writes all seven references as thousandths. The cells are
// formatted again and the measured column is emptied. VerAct, stepCount and the chart series are
// left unchanged.
void TFrmVerifyScale::SaveVerybtnClick() {
    QList<IniEntry> e;
    for (int row = 1; row <= 7; ++row) {
        double v = 0;
        // A cell that reads 0 or no number keeps the reference in force.
        if (store_.GetValues(VeryGrid[size_t(row)], v) && v > 0 && std::isfinite(v) && v < 100)
            VerRef[size_t(row - 1)] = v;
        e << entry(keys::scaleHeight(row),
                   roundEven(static_cast<long double>(VerRef[size_t(row - 1)]) * 1000));
        VeryGrid[size_t(row)] = fmtFixed(VerRef[size_t(row - 1)], 3);
        ActGrid[size_t(row)] = {QString(), QString()};
    }
    QString error;
    if (!IniFile(store_.configFile()).writeEntries(e, &error) && host.message)
        host.message(QString("The reference heights could not be saved: %1.").arg(error));
    changed();
}

bool TFrmVerifyScale::SaveLUTbtnClick() {
    const bool yes = host.question && host.question(languageOr(4, "Store the height table?"),
                                                    QStringLiteral("Confirm"));
    if (!yes) return false;
    // The previous calibration is copied so the old table can be put back if storing fails.
    const TImgCalibration before = cal_;
    HeightSeries.clear();
    HeightDiffSeries.clear();
    // Both arrays are zeroed before the first GetHeight pass and only set to the new table after
    // it.
    cal_.LUTX.fill(0);
    cal_.LUTY.fill(0);
    std::array<double, 8> X{}, Y{};
    for (int p = 1; p <= 7; ++p) {
        // A step never measured is no correction (its reference alone would be added).
        if (!(VerAct[size_t(p - 1)] > 0)) continue;
        const double m = GetHeight(cal_, VerAct[size_t(p - 1)]);
        const double r = px(VerRef[size_t(p - 1)]);
        // X holds the measured height in pixels and Y the correction (reference minus measured).
        // Index 0 and any unmeasured step stay 0.
        X[size_t(p)] = m;
        Y[size_t(p)] = r - m;
    }
    cal_.LUTX = X;
    cal_.LUTY = Y;
    // This second pass calls GetHeight again with the new table in cal_. The grid shows measured
    // minus reference and the chart shows reference minus measured, both in millimetres.
    for (int p = 1; p <= 7; ++p) {
        if (!(VerAct[size_t(p - 1)] > 0)) continue;
        const double m = GetHeight(cal_, VerAct[size_t(p - 1)]);
        const double r = px(VerRef[size_t(p - 1)]);
        ActGrid[size_t(p)] = {fmtFixed(mm(m), 3), fmtFixed(mm(m - r), 3)};
        HeightSeries.append({mm(r), mm(m)});
        HeightDiffSeries.append({mm(r), mm(r - m)});
    }
    if (!store_.SaveHeightLUT(store_.configFile())) {
        // The message came from the store; memory keeps the table that is stored.
        cal_.LUTX = before.LUTX;
        cal_.LUTY = before.LUTY;
        changed();
        return false;
    }
    // The date reads the same in every locale.
    const QString date = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    QString error;
    // A failed date write only shows a message: the table stays stored and the label still shows
    // the new date.
    if (!IniFile(store_.configFile()).writeEntries({entry(keys::LUTDATE, date)}, &error) &&
        host.message)
        host.message(QString("The date of the height table could not be saved: %1.").arg(error));
    LUTDateLabel = date;
    changed();
    return true;
}

// True only when the host produced a report path.
bool TFrmVerifyScale::VerifyPDFClick() {
    if (host.createReport) reportFile = host.createReport();
    changed();
    return !reportFile.isEmpty();
}

void TFrmVerifyScale::DrawPrev(QImage& prev) const {
    drawPrevMarks(prev);
}

void TFrmVerifyScale::PreviewFrame(const QImage& frame) {
    previewInto(PrevImg, frame, cal_.top);
    DrawPrev(PrevImg);
    changed();
}

void TFrmVerifyScale::RefreshbtnClick() {
    if (host.refresh) host.refresh(cal_.Shutter, cal_.Gain, cal_.Mirror, cal_.Flip);
}

void TFrmVerifyScale::CapturebtnClick() {
    if (host.startCapture) host.startCapture();
}

// The first step's measured height is positive only when step 1 was measured when the table was
// built; an all-zero table reads as not in force.
bool TFrmVerifyScale::tableInForce() const {
    return cal_.LUTX[1] > 0;
}

}  // namespace qp
