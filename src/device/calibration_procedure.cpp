/*
 * Runs the calibration dialog's steps on the shared camera record cal_ and the CalibrationStore
 * store_. FormActivate/InitCalRef load the references first. MaxBtnClick then finds the light band
 * and checks tilt and brightness. Bead captures then give PixelPerInch and ZFaktor in CalcPPI, and
 * groove captures give the depth curve in CalcDepth. Depth needs the scale, so beads must come
 * before grooves. On the check page, depths and WBE values are compared against the reference
 * tables in the store's grids. Host callbacks are optional and each is tested before use; every
 * step ends with changed() so the view can redraw. CreatePDFbtnClick accepts only when all three
 * result shapes are green.
 */
#include "device/calibration_procedure.h"

#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "core/config_files.h"
#include "core/image_ops.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/limits.h"
#include "core/numbers.h"
#include "core/numeric.h"
#include "core/profile.h"
#include "core/settings_keys.h"
#include "core/textfile.h"
#include "device/camera.h"
#include "results/units.h"

namespace qp {

// A NaN or infinite value prints as 0 rather than reaching formatFixed.
QString fmtFixed(long double v, int decimals, int width) {
    if (!std::isfinite(double(v))) v = 0;
    return formatFixed(v, decimals, width);
}

// The message is built with CRLF breaks: the localized heading and the value, a DELTA line with 3
// decimals in width 5, then the caller's tail text.
QString outOfToleranceText(const QString& value, double delta, const QString& tail) {
    return LanguageText(txt::CalOutOfToleranceValue) + " " + value +
           "\r\nDELTA:                  " + fmtFixed(delta, 3, 5) + "\r\n" + tail;
}

namespace {

// The preview is half a frame each way; PreviewFrame fills it from every second pixel of every
// second row.
constexpr int kPreviewW = 640, kPreviewH = 512;
// References a bead or groove of the target may plausibly have, mm.
constexpr double kMaxReferenceMm = 100;

// Scales without keeping the aspect ratio; a null input stays null instead of being scaled.
QImage scaledTo(const QImage& img, int w, int h) {
    if (img.isNull()) return {};
    return img.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_BGR888);
}

}  // namespace

// The preview buffer exists and is black from the start, so DrawCalEllipse and the view have an
// image before the first frame arrives.
TCalibFrm::TCalibFrm(CalibrationStore& store, TImgCalibration& cal, QObject* parent)
    : QObject(parent), store_(store), cal_(cal) {
    CALImg = QImage(kPreviewW, kPreviewH, QImage::Format_BGR888);
    CALImg.fill(Qt::black);
}

void TCalibFrm::sound(const QString& name) {
    if (host.playSound) host.playSound(name);
}
// Without a question callback the answer is no, so an out-of-tolerance value is refused.
bool TCalibFrm::ask(const QString& text) {
    return host.question ? host.question(text, QString()) : false;
}
void TCalibFrm::say(const QString& text) {
    if (host.message) host.message(text);
}
void TCalibFrm::changed() {
    if (host.changed) host.changed();
}

// Converts pixels to mm, or gives 0 before a scale exists. Example: 300 px at 1200 ppi gives 300 *
// 25.4 / 1200 = 6.35 mm.
double TCalibFrm::mm(double pixels) const {
    return cal_.PixelPerInch > 0 ? pixels * 25.4 / cal_.PixelPerInch : 0;
}

// The inverse direction, into raw rows, scaled by ZFaktor. Example: 1 mm at 1200 ppi with ZFaktor
// 1 gives about 47.24 rows.
double TCalibFrm::depthRows(double mmValue) const {
    return mmValue * cal_.ZFaktor * cal_.PixelPerInch / 25.4;
}

// An edit value of 0 takes the caller's fallback instead.
double TCalibFrm::refValue(const QString& edit, double fallback) const {
    double v = 0;
    GetValue(edit, v);
    return v == 0 ? fallback : v;
}

// Clears the sums and counts of both the bead and groove series; the count labels are left to the
// callers.
void TCalibFrm::resetCounters() {
    CountH = CountD1 = CountD2 = CountD3 = 0;
    Hdx = Hdy = Ddy1 = Ddy2 = Ddy3 = Ddx = 0;
}

// ---- activation ---------------------------------------------------------------------------------

void TCalibFrm::FormActivate() {
    // References are loaded before the grids are rebuilt from them.
    InitCalRef();
    ClearGraphbtnClick();
    page = CalibPage::Calibrate;
    changed();
}

void TCalibFrm::InitCalRef() {
    store_.ReadCalRefFromSetupFile();
    // A count beyond any bench session would leave the procedure waiting for ever.
    store_.MessCountH = std::clamp(store_.MessCountH, 1, 100);
    store_.MessCountD = std::clamp(store_.MessCountD, 1, 100);
    const TCalRef& r = store_.CalRef;
    CalHEdit = fmtFixed(r.CALH, 3);
    CALWEdit = fmtFixed(r.CALW, 3);
    CALDEdit1 = fmtFixed(r.CALD1, 3);
    CALDEdit2 = fmtFixed(r.CALD2, 3);
    CALDEdit3 = fmtFixed(r.CALD3, 3);
    BRRefLabel = QString::number(r.CALB);
    resetCounters();
    CountHLabel = "0";
    CountDLabel = "0:0:0";

    // The marker lives in half-scale preview coordinates. Example: top 400, previewTop 10, size
    // 200 give markerTop 210, markerHeight 100 and sliderPos 250.
    store_.markerTop = cal_.top / 2 + store_.previewTop;
    store_.markerHeight = std::max(1, cal_.size / 2);
    store_.sliderPos = store_.markerTop + store_.markerHeight / 2 - store_.previewTop;
    if (host.brand) store_.BrandIndex = host.brand();
    store_.ShutterIndex = cal_.Shutter;
    store_.GainEdit = cal_.Gain;
    store_.MirrorCheck = cal_.Mirror;
    store_.FlipCheck = cal_.Flip;

    store_.ReadCheckSetup();
    // Rows 1..5 hold the reference in column 0; the measured column is emptied.
    for (int i = 1; i <= 5; ++i) {
        store_.VeryGridNeg.setCell(0, i, fmtFixed(store_.VerRef[size_t(i - 1)], 3));
        store_.VeryGridNeg.setCell(1, i, QString());
    }
    for (int i = 1; i <= 3; ++i) {
        store_.WBEGRID.setCell(0, i, fmtFixed(store_.WBERef[size_t(i - 1)], 3));
        store_.WBEGRID.setCell(1, i, QString());
    }
    store_.WBEGRID.setCell(0, 0, "REF");
    store_.WBEGRID.setCell(1, 0, "WBE");
    store_.WBEGRID.setCell(2, 0, "LUT");
    // Runs after the edits are filled because it reads CALWEdit and CalHEdit.
    SetCalEllipse();
    if (host.checkMode) host.checkMode(CR_BEAD);
    if (host.setShutterSpeed)
        host.setShutterSpeed(store_.ShutterIndex, store_.GainEdit, store_.MirrorCheck,
                             store_.FlipCheck);
}

// ---- brightness and position ------------------------------------------------------------------

void TCalibFrm::MaxBtnClick() {
    const QImage first = host.lastFrame ? host.lastFrame() : QImage();
    FindMaxPos1(first);
    maxPending = true;
    // Each click bumps the serial, so a timer still pending from an earlier click returns without
    // acting.
    const int serial = ++maxSerial_;
    changed();
    // The second search reads a frame taken after the band moved; the window may be gone by
    // then.
    QPointer<TCalibFrm> self(this);
    // The QPointer makes the callback return if the dialog object was destroyed during the 200 ms
    // wait.
    QTimer::singleShot(200, this, [self, serial] {
        if (!self || serial != self->maxSerial_) return;
        const QImage second = self->host.lastFrame ? self->host.lastFrame() : QImage();
        self->FindMaxPos2(second);
        self->resetCounters();
        // After the second search, every LUT and the depth curve go back to identity (ZNFaktor 1,
        // others 0), and all depth and width labels are cleared, so no result from an earlier
        // position survives.
        TImgCalibration& c = self->cal_;
        c.LUTX.fill(0);
        c.LUTY.fill(0);
        c.LUTXN.fill(0);
        c.LUTYN.fill(0);
        c.LUTXW.fill(0);
        c.LUTYW.fill(0);
        c.ZN2Faktor = 0;
        c.ZNFaktor = 1.0;
        c.ZNOffset = 0;
        self->BHeight.clear();
        self->BWidth.clear();
        self->BDepth1.clear();
        self->BDepth2.clear();
        self->BDepth3.clear();
        self->CountHLabel = "0";
        self->CountDLabel = "0:0:0";
        self->store_.refreshDepthGrid();
        self->store_.refreshWBEGrid();
        self->maxPending = false;
        self->changed();
    });
}

void TCalibFrm::findMaxPos(const QImage& frame) {
    const int H = frame.isNull() ? 0 : frame.height();
    int bestRow = CalEllipse.pos.Y;
    std::int32_t best = 0;
    bool any = false;
    for (int y = CalEllipse.pos.Y - 50; y <= CalEllipse.pos.Y + 50; ++y) {
        if (!(y > 20 && y < H - 21)) continue;
        const std::int32_t b = GetImgBrightnes(frame, {320, y - 20, 960, y + 20}, 0);
        if (!any || b > best) {
            best = b;
            bestRow = y;
            any = true;
        }
    }
    // The band starts 180 rows above the brightest row, clamped at 0, and the marker is recentred
    // on that row. Example: bestRow 500 gives top 320 and pos.Y 500.
    cal_.top = std::max(0, bestRow - 180);
    store_.markerTop = store_.previewTop + cal_.top / 2;
    store_.sliderPos = store_.markerTop + store_.markerHeight / 2 - store_.previewTop;
    CalEllipse.pos = {640, cal_.top + 180};
    BRLabel = BRLabel2 = QString::number(best);
    SampleTop = QString::number(cal_.top);
    BrIndex = best;
    cal_.SampleRep.ActBr = best;
    cal_.SampleRep.GainBr = best;
    cal_.SampleRep.ImgBr = bestRow;

    // A copy of the frame with the found row painted across it, or a black frame-sized image when
    // there is no frame.
    QImage marked = frame.isNull() ? QImage(kFrameWidth, kFrameHeight, QImage::Format_BGR888)
                                   : toBGR888(frame).copy();
    if (frame.isNull()) marked.fill(Qt::black);
    if (bestRow >= 0 && bestRow < marked.height()) {
        uchar* p = marked.scanLine(bestRow);
        for (int x = 0; x < marked.width(); ++x) {
            p[3 * x] = 192;  // blue
            p[3 * x + 1] = 192;
            p[3 * x + 2] = 0;
        }
    }
    cal_.SampleRep.ImgBrightness = marked;
    // A 1/8-scale thumbnail, shifted up by top/8 so the band sits near its top edge.
    BRImage = QImage(160, 128, QImage::Format_BGR888);
    BRImage.fill(Qt::black);
    {
        QPainter p(&BRImage);
        p.drawImage(QRect(0, -cal_.top / 8, marked.width() / 8, marked.height() / 8), marked);
    }
    // A new position invalidates earlier width, height and depth results.
    DimShape = TShapeState::White;
    DepthShape = TShapeState::White;
}

bool CheckAccepted(double measuredMm, double refMm, double tolMm) {
    return WithinTolerance(measuredMm, refMm, tolMm, kCheckDecimals);
}

// Tilt must lie within kTiltTol of level, and brightness within kBrightnessTol of the reference
// CALB.
bool TCalibFrm::BRInTolerance(double tilt, std::int32_t brightness, std::int32_t CALB) {
    return WithinTolerance(tilt, 0, kTiltTol, 2) &&
           WithinTolerance(brightness, CALB, kBrightnessTol, 0);
}

void TCalibFrm::FindMaxPos1(const QImage& frame) {
    findMaxPos(frame);
    changed();
}

void TCalibFrm::FindMaxPos2(const QImage& frame) {
    findMaxPos(frame);
    TRilloxMess line;
    const double tilt = GetBaseLineCAL(frame, line);
    cal_.SampleRep.Sym = tilt;
    const double rad = tilt * M_PI / 180;
    // Shows degrees and the rise over 1280 columns. Example: 0.1° gives tan(0.001745) * 1280 ≈
    // 2.23 px.
    HorizLabel = fmtFixed(tilt, 2) + "° " + fmtFixed(std::tan(rad) * 1280, 2);
    // Only a passing check copies the band and the camera settings into cal_; a failure leaves
    // them as they were.
    if (BRInTolerance(tilt, BrIndex, store_.CalRef.CALB)) {
        BRTolShape = TShapeState::Green;
        // The band starts at the row found; the half-size marker cannot show an odd row, so
        // the record keeps the row itself rather than the marker's.
        cal_.size = 2 * store_.markerHeight;
        cal_.CorrTop = cal_.top + 100;
        cal_.Shutter = store_.ShutterIndex;
        cal_.Gain = store_.GainEdit;
        cal_.Mirror = store_.MirrorCheck;
        cal_.Flip = store_.FlipCheck;
        sound("OK");
    } else {
        BRTolShape = TShapeState::Red;
        sound("FAIL");
    }
    changed();
}

// ---- scale and height
// -----------------------------------------------------------------------------

void TCalibFrm::CalcPPI(double dy, double dx) {
    // A refusal marks the result red and drops every capture of the series collected so far.
    auto refuse = [&](const QString& why) {
        DimShape = TShapeState::Red;
        resetCounters();
        CountHLabel = "0";
        say(why);
        sound("FAIL");
        changed();
    };
    // dx 0 means AnalyseCalibrationCapture found no feet; the negated test also refuses NaN.
    if (!(dx > 0)) {
        refuse(LanguageText(txt::CalBeadEndsNotFound));
        return;
    }
    ++CountH;
    CountHLabel = QString::number(CountH);
    Hdx += dx;
    Hdy += dy;
    // Sums until MessCountH captures are in, then averages. Example: 3 captures with dx 300, 302
    // and 304 give W 302.
    if (CountH != store_.MessCountH) {
        DimShape = TShapeState::White;
        changed();
        return;
    }
    const double W = Hdx / store_.MessCountH, H = Hdy / store_.MessCountH;
    meanW = W;
    meanH = H;
    const IniFile setup(store_.setupFile());
    // Setup values are stored in thousandths of a mm, so 2500 becomes 2.5 mm.
    const double w0 = refValue(CALWEdit, readInt(setup, keys::CALW) / 1000.0);
    const double h0 = refValue(CalHEdit, readInt(setup, keys::CALHSetupFile) / 1000.0);
    // Rules out zero, negative, non-finite or oversized references before they become divisors
    // below.
    auto plausible = [](double v) { return std::isfinite(v) && v > 0 && v <= kMaxReferenceMm; };
    if (!plausible(w0) || !plausible(h0)) {
        refuse(LanguageText(txt::CalBeadUnusable).arg(h0).arg(w0));
        return;
    }
    Memo1 << "CALCPPI................."
          << "DX: " + fmtFixed(W, 3) + " DY: " + fmtFixed(H, 3);
    // The factors are reset to 1 first; ZFaktor is then derived from GetHeight's result.
    cal_.ZSlope = cal_.XSlope = cal_.ZNSlope = 1;
    cal_.ZFaktor = 1;
    store_.CalRef.CALW = w0;
    // W pixels span w0 mm. Example: W 302 and w0 2.5 give 302 * 25.4 / 2.5 ≈ 3068.24 ppi.
    cal_.PixelPerInch = W * 25.4 / w0;
    CalEllipse.w = roundEven32(W);
    BWidth = fmtFixed(mm(roundEven(W)), 3);
    cal_.SampleRep.w = mm(roundEven(W));
    PPIRes = QString::number(roundEven(cal_.PixelPerInch));

    store_.CalRef.CALH = h0;
    const double Hs = GetHeight(cal_, H);
    Memo1 << "RY: " + fmtFixed(Hs, 3);
    // Measured rows over the rows the reference height should span. Example: Hs 40, h0 0.65 and
    // 3068.24 ppi expect 78.52 rows, so ZFaktor ≈ 0.509.
    cal_.ZFaktor = Hs * 25.4 / (h0 * cal_.PixelPerInch);
    CalEllipse.h = roundEven32(Hs);

    // Recomputed after ZFaktor is set, for the reported height.
    cal_.SampleRep.h = mm(GetHeight(cal_, H));
    BHeight = fmtFixed(cal_.SampleRep.h, 3);
    showFactors();
    SetCalEllipse();
    DrawCalEllipse(CALImg);

    if (CheckAccepted(cal_.SampleRep.h, h0, kCalBeadHeightTol) &&
        CheckAccepted(cal_.SampleRep.w, w0, kCalBeadWidthTol)) {
        DimShape = TShapeState::Green;
        sound("tada");
    } else {
        DimShape = TShapeState::Red;
        sound("FAIL");
    }
    // The series restarts here; the labels keep showing the last result.
    CountH = 0;
    Hdx = Hdy = 0;
    changed();
}

void TCalibFrm::showFactors() {
    ZFactorRes = fmtFixed(cal_.ZFaktor, 3);
    ZPFaktorRes = fmtFixed(cal_.ZPFaktor, 4);
    ZN2FaktorRes = fmtFixed(cal_.ZN2Faktor, 6);
    ZNFaktorRes = fmtFixed(cal_.ZNFaktor, 6);
    ZNOffsetRes = fmtFixed(cal_.ZNOffset, 2);
}

// ---- depth curve
// ----------------------------------------------------------------------------------

void TCalibFrm::CalcDepth() {
    const int n = store_.MessCountD;
    // Does nothing until every one of the three grooves has at least MessCountD captures.
    if (CountD1 < n || CountD2 < n || CountD3 < n) {
        DepthShape = TShapeState::White;
        changed();
        return;
    }
    // The mean of the captures taken: a groove captured more often than asked for keeps its
    // scale.
    const double r[3] = {Ddy1 / CountD1, Ddy2 / CountD2, Ddy3 / CountD3};
    // The means replace the sums, which are cleared after the evaluation.
    Ddy1 = r[0];
    Ddy2 = r[1];
    Ddy3 = r[2];
    depthRaw = {r[0], r[1], r[2]};
    const IniFile setup(store_.setupFile());
    double d[3] = {refValue(CALDEdit1, readInt(setup, keys::CALD1) / 1000.0),
                   refValue(CALDEdit2, readInt(setup, keys::CALD2) / 1000.0),
                   refValue(CALDEdit3, readInt(setup, keys::CALD3) / 1000.0)};
    store_.CalRef.CALD1 = d[0];
    store_.CalRef.CALD2 = d[1];
    store_.CalRef.CALD3 = d[2];
    // The reference depths in pixel rows, using the scale only.
    long double t[3];
    for (int k = 0; k < 3; ++k)
        t[k] = (long double)d[k] * cal_.PixelPerInch / 25.4L;

    // Each row states a·r² + b·r + c = t, a quadratic through the three (raw rows, reference rows)
    // points.
    TGLSystem GL{};
    for (int k = 0; k < 3; ++k) {
        GL[size_t(k)][0] = (long double)r[k] * r[k];
        GL[size_t(k)][1] = r[k];
        GL[size_t(k)][2] = 1;
        GL[size_t(k)][3] = t[k];
    }
    // When DoGauss fails, a line through the first two points is used, or slope 0.6 if their raw
    // values are equal. Example: r 20 and 40 with t 47.24 and 94.49 give slope 2.3625 and offset ≈
    // -0.01.
    depthSingular = !DoGauss(GL, 2);
    if (!depthSingular) {
        cal_.ZN2Faktor = GL[0][3];
        cal_.ZNFaktor = GL[1][3];
        cal_.ZNOffset = GL[2][3];
    } else {
        cal_.ZN2Faktor = 0;
        cal_.ZNFaktor = r[1] == r[0] ? 0.6L : (t[1] - t[0]) / (r[1] - r[0]);
        cal_.ZNOffset = t[0] - cal_.ZNFaktor * r[0];
    }
    double m[3];
    // Each groove's mean is passed through the new curve and compared with its reference, using a
    // tolerance per groove.
    for (int k = 0; k < 3; ++k)
        m[k] = mm(double(GetDepth(cal_, false, r[k])));
    BDepth1 = fmtFixed(m[0], 3);
    BDepth2 = fmtFixed(m[1], 3);
    BDepth3 = fmtFixed(m[2], 3);
    cal_.SampleRep.d1 = m[0];
    cal_.SampleRep.d2 = m[1];
    cal_.SampleRep.d3 = m[2];
    showFactors();
    if (CheckAccepted(m[0], d[0], kCalDepthTol[0]) && CheckAccepted(m[1], d[1], kCalDepthTol[1]) &&
        CheckAccepted(m[2], d[2], kCalDepthTol[2])) {
        DepthShape = TShapeState::Green;
        sound("tada");
    } else {
        DepthShape = TShapeState::Red;
        sound("FAIL");
    }
    CountD1 = CountD2 = CountD3 = 0;
    Ddy1 = Ddy2 = Ddy3 = 0;
    changed();
}

// ---- captures
// ---------------------------------------------------------------------------------------

void TCalibFrm::CalibrationCapture(const TCalibCapture& c) {
    TImgCalReport& rep = cal_.SampleRep;
    if (c.found == CalibFeature::Bead) {
        rep.ImgBead = c.analysis;
        // On the calibration page a bead feeds CalcPPI. On the check page it goes to AddGraph with
        // a positive dy, which only clears the check row.
        if (page == CalibPage::Calibrate) {
            CalcPPI(c.dy, c.dx);
            BeadImage = scaledTo(c.analysis, 160, 100);
            CapImg = scaledTo(rep.ImgBead, 640, 200);
        } else {
            CapImg = scaledTo(rep.ImgBead, 640, 200);
            AddGraph(c.dy, c.dx);
        }
    } else if (c.found == CalibFeature::Groove) {
        if (page == CalibPage::Calibrate) {
            // Classified in raw rows, the scale the grooves are captured in.
            const TCalRef& r = store_.CalRef;
            // Each groove is sorted by the midpoints between the reference depths in raw rows.
            // Example: references at 20, 40 and 60 rows put dy 25 (below 30) in groove 1 and dy 55
            // (above 50) in groove 3.
            const double d1 = depthRows(refValue(CALDEdit1, r.CALD1));
            const double d2 = depthRows(refValue(CALDEdit2, r.CALD2));
            const double d3 = depthRows(refValue(CALDEdit3, r.CALD3));
            int k = 2;
            if (c.dy < (d1 + d2) / 2)
                k = 1;
            else if (c.dy > (d2 + d3) / 2)
                k = 3;
            QImage* report[3] = {&rep.ImgCrease1, &rep.ImgCrease2, &rep.ImgCrease3};
            QString* label[3] = {&BDepth1, &BDepth2, &BDepth3};
            std::int32_t* count[3] = {&CountD1, &CountD2, &CountD3};
            double* sum[3] = {&Ddy1, &Ddy2, &Ddy3};
            QImage* thumb[3] = {&CreaseImage1, &CreaseImage2, &CreaseImage3};
            const int i = k - 1;
            lastGroove = k;
            *report[i] = c.analysis;
            CapImg = scaledTo(c.analysis, 640, 400);
            *label[i] = fmtFixed(mm(c.dy), 3);
            ++*count[i];
            *sum[i] += c.dy;
            // The thumbnail is taken when the count reaches MessCountD exactly; groove 3 also
            // keeps a 1280x640 report image.
            if (*count[i] == store_.MessCountD) {
                *thumb[i] = scaledTo(c.analysis, 160, k == 3 ? 108 : 100);
                if (k == 3) rep.ImgCrease3 = scaledTo(c.analysis, 1280, 640);
            }
            CountDLabel = QString("%1:%2:%3").arg(CountD1).arg(CountD2).arg(CountD3);
            // Called after every groove capture; CalcDepth returns early until all three counts
            // are complete.
            CalcDepth();
        } else {
            // Negated so that AddGraph sees the groove as a negative dy, the only kind it counts.
            AddGraph(-c.dy, c.dx);
        }
    } else {
        // No feature: only the fail sound, although ImgFinal below still takes the analysis
        // picture.
        sound("FAIL");
    }
    rep.ImgFinal = c.analysis;
    changed();
}

// ---- depth check and WBE check
// ---------------------------------------------------------------------

void TCalibFrm::AddGraph(double dy, double dx) {
    Q_UNUSED(dx);
    checkRow = 0;
    checkAccepted = false;
    // Beads (positive dy) are ignored. Each accepted groove takes the next of the five VerRef
    // rows, so checks must come in reference order.
    if (dy > 0) return;
    const int k = int(DepthSeries.size());
    if (k >= 5) return;
    const double depth = double(GetDepth(cal_, true, -dy));
    const double v = mm(depth);
    const QString text = fmtFixed(v, 3);
    const double ref = store_.VerRef[size_t(k)];
    bool accepted = CheckAccepted(v, ref, kCalibCheckTol);
    checkRow = k + 1;
    checkRef = ref;
    checkValue = v;
    if (accepted) {
        sound("OK");
    } else {
        sound("FAIL");
        // A value out of tolerance is kept only when the user accepts it.
        accepted = ask(outOfToleranceText(text, v - ref, LanguageText(txt::CalAcceptAnyway)));
    }
    checkAccepted = accepted;
    // A refused value is not stored, but checkRow still names the row it was compared with.
    if (!accepted) {
        changed();
        return;
    }
    store_.VeryGridNeg.setCell(1, k + 1, text);
    // Plotted as (reference, measured) and as (index, deviation).
    DepthSeries.append({ref, v});
    DepthDiffSeries.append({double(k), v - ref});
    changed();
}

void TCalibFrm::AddWBE(double wbe, const QImage& capture) {
    CapImg = scaledTo(capture, 640, 400);
    const double v = mm(wbe);
    const QString text = fmtFixed(v, 3);
    TCheckGrid& g = store_.WBEGRID;
    // The header row is no check row.
    g.selectedRow = std::clamp(g.selectedRow, 1, 3);
    const double ref = store_.WBERef[size_t(g.selectedRow - 1)];
    bool accepted = CheckAccepted(v, ref, kCalibCheckTol);
    checkRow = g.selectedRow;
    checkRef = ref;
    checkValue = v;
    if (accepted) {
        sound("OK");
    } else {
        sound("FAIL");
        accepted = ask(outOfToleranceText(text, v - ref, LanguageText(txt::CalAcceptAnyway)));
    }
    checkAccepted = accepted;
    if (accepted) {
        g.setCell(1, g.selectedRow, text);
        if (g.selectedRow < 3) ++g.selectedRow;
    }
    changed();
}

void TCalibFrm::CreasebtnClick() {
    if (host.checkMode) host.checkMode(CR_BEAD);
    if (host.refresh) host.refresh(cal_.Shutter, cal_.Gain, cal_.Mirror, cal_.Flip);
    // Back to bead mode with the camera's stored settings, and the depth LUT reloaded.
    store_.LoadLUT(store_.configFile());
    WBECountLabel = "...";
    changed();
}

void TCalibFrm::WashboardbtnClick() {
    if (host.checkMode) host.checkMode(CR_WASHBOARD);
    // The WBE series restarts at the first check row.
    store_.WBEGRID.selectedRow = 1;
    WBECountLabel = "0/0";
    store_.LoadLUTWBE(store_.configFile());
    changed();
}

// Writes the depth grid rows 0..5 and the WBE grid rows 0..3 as tab-separated lines, with a blank
// line between them, to <serial>_LIN.TXT. An empty device path means the serial is rejected; every
// failure shows the error and returns false.
bool TCalibFrm::SaveVerybtnClick() {
    const QString serial = store_.GetSerial();
    const QString device = deviceCopyPath(store_.homeDir(), serial);
    QString error;
    if (device.isEmpty()) {
        error = QString("\"%1\" is not a serial number").arg(serial);
    } else if (ensureDeviceCopyDir(store_.homeDir(), &error)) {
        QStringList lines;
        const TCheckGrid& d = store_.VeryGridNeg;
        for (int r = 0; r <= 5; ++r)
            lines << d.cell(0, r) + "\t" + d.cell(1, r);
        lines << QString();
        const TCheckGrid& w = store_.WBEGRID;
        for (int r = 0; r <= 3; ++r)
            lines << w.cell(0, r) + "\t" + w.cell(1, r);
        const QString path = QDir(deviceCopyDir(store_.homeDir())).filePath(serial + "_LIN.TXT");
        if (writeFileAtomic(path, ansiLines(lines), &error)) {
            sound("OK");
            return true;
        }
    }
    say(LanguageText(txt::CalTablesNotSaved).arg(error));
    return false;
}

// Rebuilds both check grids from the references, empties the plotted series and reloads both LUTs.
void TCalibFrm::ClearGraphbtnClick() {
    DepthSeries.clear();
    DepthDiffSeries.clear();
    store_.ReadCheckSetup();
    TCheckGrid& d = store_.VeryGridNeg;
    for (int i = 1; i <= 5; ++i) {
        d.setCell(0, i, fmtFixed(store_.VerRef[size_t(i - 1)], 3));
        d.setCell(1, i, QString());
    }
    d.setCell(0, 0, "REF");
    d.setCell(1, 0, LanguageText(txt::CalGridDepth));
    d.setCell(2, 0, "LUT");
    TCheckGrid& w = store_.WBEGRID;
    for (int i = 1; i <= 3; ++i) {
        w.setCell(0, i, fmtFixed(store_.WBERef[size_t(i - 1)], 3));
        w.setCell(1, i, QString());
    }
    w.setCell(0, 0, "REF");
    w.setCell(1, 0, "WBE");
    w.setCell(2, 0, "LUT");
    w.selectedRow = 1;
    store_.LoadLUT(store_.configFile());
    store_.LoadLUTWBE(store_.configFile());
    changed();
}

void TCalibFrm::NewbtnClick() {
    InitCalRef();
    // Clears the four X/Y LUTs; LUTXW and LUTYW are left as they are here.
    cal_.LUTX.fill(0);
    cal_.LUTY.fill(0);
    cal_.LUTXN.fill(0);
    cal_.LUTYN.fill(0);
    changed();
}

// ---- camera controls
// ------------------------------------------------------------------------------

void TCalibFrm::RefreshBtnClick() {
    if (host.refresh)
        host.refresh(store_.ShutterIndex, store_.GainEdit, store_.MirrorCheck, store_.FlipCheck);
    // New camera settings put all three results back to white, so the report needs every step
    // again.
    BRTolShape = DimShape = DepthShape = TShapeState::White;
    changed();
}

void TCalibFrm::ShutterComboChange(int index) {
    // Mirror and flip call this too, so any change resends all four camera settings.
    store_.ShutterIndex = std::clamp(index, 0, 18);
    cal_.Shutter = store_.ShutterIndex;
    if (host.setShutterSpeed)
        host.setShutterSpeed(store_.ShutterIndex, store_.GainEdit, store_.MirrorCheck,
                             store_.FlipCheck);
    changed();
}

void TCalibFrm::MirrorClick(bool on) {
    store_.MirrorCheck = on;
    ShutterComboChange(store_.ShutterIndex);
}

void TCalibFrm::FlipClick(bool on) {
    store_.FlipCheck = on;
    ShutterComboChange(store_.ShutterIndex);
}

void TCalibFrm::GainEditChange(int gain) {
    store_.GainEdit = std::clamp(gain, 0, 220);
    cal_.Gain = store_.GainEdit;
    if (host.setGain) host.setGain(store_.GainEdit);
    changed();
}

void TCalibFrm::SelImgSectionChange(int pos) {
    // The inverse of InitCalRef's mapping. Example: pos 250, markerHeight 100 and previewTop 10
    // give markerTop 210 and top 400.
    store_.sliderPos = std::clamp(pos, 0, 511);
    store_.markerTop = store_.previewTop + store_.sliderPos - store_.markerHeight / 2;
    cal_.top = std::max(0, 2 * (store_.markerTop - store_.previewTop));
    SetCalEllipse();
    DrawCalEllipse(CALImg);
    changed();
}

void TCalibFrm::CapturebtnClick() {
    if (host.startCapture) host.startCapture();
}

void TCalibFrm::CreatePDFbtnClick() {
    reportFile.clear();
    // reportFile is cleared first, so a refused attempt leaves no stale report name.
    if (BRTolShape != TShapeState::Green || DimShape != TShapeState::Green ||
        DepthShape != TShapeState::Green) {
        say(LanguageText(txt::CalOutOfTolerance));
        changed();
        return;
    }
    if (host.createReport) reportFile = host.createReport();
    page = CalibPage::Report;
    store_.SavebtnClick();
    changed();
}

// ---- the target marker
// ------------------------------------------------------------------------------

void TCalibFrm::SetCalEllipse() {
    // The expected bead in frame pixels: width from the width edit, height scaled by ZFaktor, and
    // 0.65 mm when the height edit is 0. Example: 2.5 mm at 3068.24 ppi is 302 px wide.
    CalEllipse.pos = {640, cal_.top + 180};
    double w = 0, h0 = 0;
    GetValue(CALWEdit, w);
    GetValue(CalHEdit, h0);
    if (h0 == 0) h0 = 0.65;
    CalEllipse.w = roundEven32(w * cal_.PixelPerInch / 25.4);
    CalEllipse.h = roundEven32(cal_.ZFaktor * h0 * cal_.PixelPerInch / 25.4);
}

void TCalibFrm::DrawCalEllipse(QImage& preview) const {
    if (preview.isNull()) return;
    QPainter p(&preview);
    const int y = CalEllipse.pos.Y;
    const int w = CalEllipse.w, h = CalEllipse.h;
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(255, 255, 0));
    // Every frame coordinate is halved here. The yellow box is the brightness window (columns
    // 320..960 become 160..480), and the cyan step outline is the expected bead on the base row.
    p.drawRect(QRect(QPoint(160, (y - 20) / 2), QPoint(480, (y + 20) / 2)));
    p.setPen(QColor(0, 192, 192));
    const int xl = (640 - w / 2) / 2, xr = (640 + w / 2) / 2, yb = y / 2, yt = (y - h) / 2;
    const QPoint outline[] = {{0, yb}, {xl, yb}, {xl, yt}, {xr, yt}, {xr, yb}, {640, yb}};
    p.drawPolyline(outline, 6);
    p.setPen(QColor(255, 0, 0));
    // A 2.5 mm span in pixels, drawn centred on the base row, with a tick at the centre.
    const int seg = roundEven32(cal_.PixelPerInch * 2.5 / 25.4);
    p.drawLine((640 - seg / 2) / 2, yb, (640 + seg / 2) / 2, yb);
    p.drawLine(320, yb - 10, 320, yb + 10);
    p.setPen(QColor(255, 255, 0));
    // Scale ticks every 10 preview rows, longer at every 50th.
    for (int t = 0; t < preview.height(); t += 10)
        p.drawLine(preview.width() - (t % 50 == 0 ? 20 : 8), t, preview.width() - 1, t);
}

void TCalibFrm::PreviewFrame(const QImage& frame) {
    if (frame.isNull()) return;
    // Reallocated if the buffer ever has another size, so the writes below stay in bounds.
    if (CALImg.width() != kPreviewW || CALImg.height() != kPreviewH)
        CALImg = QImage(kPreviewW, kPreviewH, QImage::Format_BGR888);
    const QImage src = toBGR888(frame);
    // Every second pixel of every second row: the half-size view costs a quarter of a frame.
    const int rows = std::min(kPreviewH, src.height() / 2);
    const int cols = std::min(kPreviewW, src.width() / 2);
    for (int y = 0; y < rows; ++y) {
        const uchar* in = src.constScanLine(2 * y);
        uchar* out = CALImg.scanLine(y);
        for (int x = 0; x < cols; ++x) {
            out[3 * x] = in[6 * x];
            out[3 * x + 1] = in[6 * x + 1];
            out[3 * x + 2] = in[6 * x + 2];
        }
    }
    const int y = CalEllipse.pos.Y;
    // Brightness is measured on the full-size frame, over the same window findMaxPos uses.
    BRLabel = QString::number(GetImgBrightnes(src, {320, y - 20, 960, y + 20}, 0));
    DrawCalEllipse(CALImg);
    changed();
}

}  // namespace qp
