// qualiprof-cli calibrate and verify: the calibration and verification windows run without a
// window on the simulated instrument. The session starts as for `measure`; the window's begin
// step opens the procedure, the captures go through the acquisition and the capture dispatch,
// and the window's handlers do the work. JSON lines on stdout, lengths in mm.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <cmath>

#include "app/cli/calibration_json.h"
#include "app/cli/cli.h"
#include "app/session.h"
#include "app/session_camera.h"
#include "core/config_files.h"
#include "core/inifile.h"
#include "core/language.h"
#include "core/language_texts.h"
#include "core/numeric.h"
#include "core/profile.h"
#include "core/settings_keys.h"
#include "device/virtual_bench.h"

namespace qp::cli {
namespace {

// This text is printed for --help with exit code 0, and after an argument error together with the
// reason.
constexpr const char* kCalibrateUsage =
    "usage: qualiprof-cli calibrate [--home DIR] [--step max|bead|grooves|depth-check|wbe-check "
    "| --all]\n"
    "                              [--save] [--yes] [--seed N] [--PARAM value ...]\n"
    "  Runs the calibration on the simulated instrument, as the calibration window does.\n"
    "  --all        the five steps in order (the default)\n"
    "  --save       store what the window's buttons store, when every step passed on a\n"
    "               calibration station\n"
    "  --yes        answer Yes to the questions (check values out of tolerance, existing\n"
    "               device copy)\n"
    "  --PARAM      camera and target parameters of the virtual bench (render --help), e.g.\n"
    "               --ppi, --znfaktor, --base-row, --tilt, --gain\n";

constexpr const char* kVerifyUsage =
    "usage: qualiprof-cli verify [--home DIR] [--target groove|bead|scale|all] [--save-lut] "
    "[--yes]\n"
    "                           [--seed N] [--PARAM value ...]\n"
    "  Verifies the calibration of the home folder on the simulated instrument.\n"
    "  --save-lut   compute and store the height table from the scale's steps\n"
    "  --yes        accept steps out of tolerance\n";

// Exit code 2 marks a command-line mistake. The run paths return 1 for failures, so a caller can
// tell the two apart.
int usage(const char* text, const QString& why) {
    QTextStream err(stderr);
    if (!why.isEmpty()) err << "qualiprof-cli: " << why << "\n";
    err << text;
    return 2;
}

void print(const QJsonObject& o) {
    printLine(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Questions of the windows: values out of tolerance follow --yes; the store questions (device
// copy, height table) follow their own switch.
class CliPrompts : public SilentPrompts {
  public:
    bool toleranceYes = false;
    bool storeYes = false;
    // Every question is recorded. The caption is ignored. A question counts as a tolerance
    // question only when its text starts with the localised out-of-tolerance text. Any other
    // question is answered with storeYes.
    bool question(const QString& text, const QString& caption = QString()) override {
        questions.append(text);
        return text.startsWith(LanguageText(txt::CalOutOfToleranceValue)) ? toleranceYes : storeYes;
    }
};

// The session with the simulated instrument, started as the main window starts.
class Bench {
  public:
    // The order matters: the prompts and the simulated camera choice must be in place before
    // start() creates the session. The automatic operator waits 50 ms past the acquisition's
    // settle time. The connection counts handed-over captures, which captureOnce uses to see when
    // a capture has finished.
    Bench(const QMap<QString, QString>& params) : params_(params) {
        s.setPrompts(&prompts);
        s.soundPlayer = nullptr;
        cam = &SessionCamera::install(s);
        cam->choiceOverride = CameraChoice::Simulated;
        sim().setFrameInterval(0);
        sim().setAutoOperator(true);
        sim().setOperatorDelay(cam->acquisition().settleMs + 50);
        QObject::connect(cam, &SessionCamera::captureHandedOver, [this] { ++handed; });
    }
    SimulatedCamera& sim() { return cam->simulated(); }

    // When activation fails, the reason is the last message the session showed, or a generic text
    // if it showed none.
    bool start(QString* why) {
        s.FormCreate();
        if (!s.FormActivate()) {
            *why = prompts.messages.isEmpty() ? QString("the program did not start")
                                              : prompts.messages.last();
            return false;
        }
        return true;
    }

    // Shows a bench sample; the command's parameters apply where the sample has them.
    bool show(const QString& mode, QMap<QString, QString> values, QString* why) {
        // Only names that the mode or the camera knows (plus base-row) are copied from the
        // command's parameters. The caller's own values win. For example, a --depth on the command
        // line does not override the groove depth that the step itself sets.
        const bench::BenchMode* m = bench::findBenchMode(mode);
        QStringList known;
        for (const bench::BenchParam& p : m->params)
            known << p.name;
        for (const bench::BenchParam& p : bench::benchCameraParams())
            known << p.name;
        known << "base-row";
        for (auto it = params_.begin(); it != params_.end(); ++it)
            if (known.contains(it.key()) && !values.contains(it.key()))
                values.insert(it.key(), it.value());
        if (!sim().setSample(mode, values, why)) return false;
        // Frames of the new sample before anything reads the live view.
        const int seen = frames_;
        // It waits for three more counted frames, or until the preview stops. frames_ only counts
        // after waitLive has connected its counter. The comma operator discards the wait's result,
        // so show returns true once the sample is set.
        return waitFor([&] { return frames_ >= seen + 3 || !s.camera().previewing(); }, 10000),
               true;
    }

    // Each call adds a new connection that increments frames_ on every calibration change, then
    // waits until VideoStatus() returns 2.
    bool waitLive() {
        QObject::connect(&s, &MeasurementSession::calibrationChanged, [this] { ++frames_; });
        return waitFor([&] { return cam->VideoStatus() == 2; }, 10000);
    }

    // One capture through the acquisition and the capture dispatch; false when it did not end.
    bool captureOnce() {
        waitFor([&] { return cam->VideoStatus() == 2; }, 10000);
        const int before = handed;
        s.view.Taste = false;
        if (s.calibactive == 1)
            s.CalibFrm().CapturebtnClick();
        else if (s.calibactive == 2)
            s.FrmVerify().CapturebtnClick();
        else
            s.FrmVerifyScale().CapturebtnClick();
        if (!waitFor([&] { return handed > before; }, 60000)) return false;
        // Taste is cleared again after the capture, so the next capture starts from the same
        // state.
        s.view.Taste = false;
        return true;
    }

    MeasurementSession s;
    CliPrompts prompts;
    SessionCamera* cam = nullptr;
    int handed = 0;

  private:
    QMap<QString, QString> params_;
    int frames_ = 0;
};

QString foundName(CalibFeature f) {
    switch (f) {
        case CalibFeature::Bead:
            return "bead";
        case CalibFeature::Groove:
            return "groove";
        default:
            return "none";
    }
}

// Lengths are passed to the bench as text with four decimals, e.g. 1.5 becomes "1.5000".
QString mmText(double v) {
    return QString::number(v, 'f', 4);
}

// Options shared by both commands; the rest go to the bench.
struct Common {
    QString home;
    QMap<QString, QString> own;
    QMap<QString, QString> params;
    QStringList flags;
};

// Flags take no value, so they are removed before pairing. For example, "--save --step max" leaves
// flags [save] and the pairs [--step, max]. Without --home the current folder is used. Each
// remaining parameter must be seed, base-row, a camera parameter, or a parameter of some
// calibration bench mode.
bool parseCommon(const QStringList& args, const QStringList& ownNames, const QStringList& flags,
                 Common* c, QString* why) {
    QStringList rest;
    for (const QString& a : args) {
        const QString name = a.startsWith("--") ? a.mid(2) : QString();
        if (flags.contains(name))
            c->flags << name;
        else
            rest << a;
    }
    if (!parseNamedOptions(rest, 0, ownNames + QStringList{"home"}, &c->own, &c->params, why))
        return false;
    c->home = c->own.value("home", QDir::currentPath());
    if (!QFileInfo(c->home).isDir()) {
        *why = QString("%1 is not a folder").arg(c->home);
        return false;
    }
    // The bench must know every parameter given.
    for (auto it = c->params.begin(); it != c->params.end(); ++it) {
        bool known = it.key() == "seed" || it.key() == "base-row";
        for (const bench::BenchParam& p : bench::benchCameraParams())
            known = known || p.name == it.key();
        for (const bench::BenchMode& m : bench::benchModes())
            if (m.calibration)
                for (const bench::BenchParam& p : m.params)
                    known = known || p.name == it.key();
        if (!known) {
            *why = QString("unknown parameter --%1").arg(it.key());
            return false;
        }
    }
    return true;
}

// The member initialiser runs before the constructor body, so dir keeps the folder that was
// current before the switch. The destructor restores it on every return path of the command.
struct HomeScope {
    QString dir = QDir::currentPath();
    explicit HomeScope(const QString& home) { QDir::setCurrent(home); }
    ~HomeScope() { QDir::setCurrent(dir); }
};

// ---- calibrate --------------------------------------------------------------------------------

int runCalibrate(const QStringList& args) {
    if (args.contains("--help") || args.contains("-h")) {
        QTextStream(stdout) << kCalibrateUsage;
        return 0;
    }
    Common o;
    QString why;
    if (!parseCommon(args, {"step"}, {"all", "save", "yes"}, &o, &why))
        return usage(kCalibrateUsage, why);
    // Without --step all five steps run in this order. --all alone just confirms that default.
    const QStringList allSteps = {"max", "bead", "grooves", "depth-check", "wbe-check"};
    QStringList steps = allSteps;
    if (o.own.contains("step")) {
        // --step together with --all is rejected as a contradiction.
        if (o.flags.contains("all")) return usage(kCalibrateUsage, "give --step or --all");
        if (!allSteps.contains(o.own.value("step")))
            return usage(kCalibrateUsage, "unknown step " + o.own.value("step"));
        steps = {o.own.value("step")};
    }
    const bool save = o.flags.contains("save");

    HomeScope scope(o.home);
    Bench b(o.params);
    // --yes answers both kinds of question, tolerance and store.
    b.prompts.toleranceYes = b.prompts.storeYes = o.flags.contains("yes");
    if (!b.start(&why)) {
        QTextStream(stderr) << "qualiprof-cli calibrate: " << why << "\n";
        return 1;
    }
    MeasurementSession& s = b.s;
    // Argument 1 selects the calibration window, which is the one captureOnce drives when
    // calibactive is 1.
    s.beginCalibrationWindow(1);
    TCalibFrm& f = s.CalibFrm();
    if (!b.waitLive()) {
        QTextStream(stderr) << "qualiprof-cli calibrate: the simulated camera gives no live view\n";
        return 1;
    }
    // Once pass is false, the loops and the step loop stop, and the final record line still
    // reports the failure.
    bool pass = true;
    QStringList checksRun;
    auto fail = [&](const QString& text) {
        QTextStream(stderr) << "qualiprof-cli calibrate: " << text << "\n";
        pass = false;
    };
    // Prints one line per capture. The return value only says whether some feature was found;
    // callers also check which one.
    auto captureStep = [&](const QString& step, int index) -> bool {
        if (!b.captureOnce()) {
            fail("the capture did not end");
            return false;
        }
        const TCalibCapture& c = s.lastCalibCapture;
        QJsonObject o{{"step", step},
                      {"capture", index},
                      {"found", foundName(c.found)},
                      {"dy_px", c.dy},
                      {"dx_px", c.dx},
                      {"groove", c.found == CalibFeature::Groove ? f.lastGroove : 0}};
        print(o);
        return c.found != CalibFeature::None;
    };
    // The captures of a check on the "Verify" page (its mode chosen), one a row of its grid, the
    // target of row k from `target`. False when the bench cannot show a target (why says it).
    auto runChecks = [&](const QString& step,
                         const std::function<QMap<QString, QString>(int, QString*)>& target) {
        checksRun << step;
        const bool depth = step == "depth-check";
        // A depth check has five grid rows and a washboard check three. A failed row stops the
        // remaining rows.
        for (int k = 0; k < (depth ? 5 : 3) && pass; ++k) {
            QString mode;
            const QMap<QString, QString> values = target(k, &mode);
            // Only a target the bench cannot show returns false, with why set. Capture and
            // tolerance failures clear pass but return true, so the caller reports them through
            // pass instead of a usage error.
            if (!b.show(mode, values, &why)) return false;
            if (!b.captureOnce()) {
                fail("the capture did not end");
                break;
            }
            if (depth && s.lastCalibCapture.found != CalibFeature::Groove) {
                print({{"step", step}, {"row", k + 1}, {"found", "none"}, {"accepted", false}});
                fail("the groove was not found");
                break;
            }
            print({{"step", step},
                   {"row", f.checkRow},
                   {"ref", f.checkRef},
                   {"measured", f.checkValue},
                   {"delta", f.checkValue - f.checkRef},
                   {"accepted", f.checkAccepted}});
            // A value answered No ends the check: the next capture would be judged on its row.
            if (!f.checkAccepted) {
                pass = false;
                break;
            }
        }
        return true;
    };

    for (const QString& step : steps) {
        if (!pass) break;
        if (step == "max") {
            // Presses the maximum button on a flat target and waits for the pending flag to clear.
            // A timeout is not reported separately; the result is judged by the tolerance shape.
            if (!b.show("calib-flat", {}, &why)) return usage(kCalibrateUsage, why);
            f.MaxBtnClick();
            waitFor([&] { return !f.maxPending; }, 10000);
            const TImgCalReport& r = s.ImgCalibration.SampleRep;
            const bool ok = f.BRTolShape == TShapeState::Green;
            print({{"step", "max"},
                   {"brightness", f.BrIndex},
                   {"brightness_ref", s.calStore.CalRef.CALB},
                   {"row", r.ImgBr},
                   {"top", s.ImgCalibration.top},
                   {"tilt_deg", r.Sym},
                   {"tilt_px", std::tan(r.Sym * M_PI / 180) * 1280},
                   {"pass", ok}});
            pass = ok;
        } else if (step == "bead") {
            // The bead's reference height and width are read from the window's edit fields, so the
            // bench shows exactly the bead the window expects. MessCountH captures follow.
            f.page = CalibPage::Calibrate;
            double h = 0, w = 0;
            GetValue(f.CalHEdit, h);
            GetValue(f.CALWEdit, w);
            if (!b.show("calib-bead", {{"height", mmText(h)}, {"width", mmText(w)}}, &why))
                return usage(kCalibrateUsage, why);
            for (int i = 1; i <= s.calStore.MessCountH && pass; ++i)
                if (!captureStep("bead", i) || s.lastCalibCapture.found != CalibFeature::Bead)
                    fail("the bead was not found");
            if (!pass) break;
            const TImgCalibration& c = s.ImgCalibration;
            const bool ok = f.DimShape == TShapeState::Green;
            print({{"step", "bead"},
                   {"W_px", f.meanW},
                   {"H_px", f.meanH},
                   {"PixelPerInch", c.PixelPerInch},
                   {"ZFaktor", c.ZFaktor},
                   {"h", c.SampleRep.h},
                   {"w", c.SampleRep.w},
                   {"h_ref", s.calStore.CalRef.CALH},
                   {"w_ref", s.calStore.CalRef.CALW},
                   {"pass", ok}});
            pass = ok;
        } else if (step == "grooves") {
            f.page = CalibPage::Calibrate;
            // Three grooves are measured, each at the depth in its edit field with MessCountD
            // captures. The capture index runs across all grooves: with two captures per groove,
            // they are numbered 1 to 6.
            const QString* edits[3] = {&f.CALDEdit1, &f.CALDEdit2, &f.CALDEdit3};
            int index = 0;
            for (int g = 1; g <= 3 && pass; ++g) {
                double d = 0;
                GetValue(*edits[g - 1], d);
                if (!b.show("calib-groove", {{"groove", QString::number(g)}, {"depth", mmText(d)}},
                            &why))
                    return usage(kCalibrateUsage, why);
                for (int i = 1; i <= s.calStore.MessCountD && pass; ++i)
                    if (!captureStep("grooves", ++index) ||
                        s.lastCalibCapture.found != CalibFeature::Groove)
                        fail(QString("groove %1 was not found").arg(g));
            }
            if (!pass) break;
            const TImgCalibration& c = s.ImgCalibration;
            const TCalRef& r = s.calStore.CalRef;
            const double refs[3] = {r.CALD1, r.CALD2, r.CALD3};
            const double ds[3] = {c.SampleRep.d1, c.SampleRep.d2, c.SampleRep.d3};
            QJsonArray rp, tp, d, dref;
            for (int k = 0; k < 3; ++k) {
                rp.append(f.depthRaw[size_t(k)]);
                // The target in pixels is the reference depth in mm times the resolution per inch
                // over 25.4. For example, 0.5 mm at 1000 gives about 19.7.
                tp.append(refs[k] * c.PixelPerInch / 25.4);
                d.append(ds[k]);
                dref.append(refs[k]);
            }
            const bool ok = f.DepthShape == TShapeState::Green;
            print({{"step", "grooves"},
                   {"r_px", rp},
                   {"t_px", tp},
                   {"singular", f.depthSingular},
                   {"ZN2Faktor", double(c.ZN2Faktor)},
                   {"ZNFaktor", double(c.ZNFaktor)},
                   {"ZNOffset", double(c.ZNOffset)},
                   {"d", d},
                   {"d_ref", dref},
                   {"pass", ok}});
            pass = ok;
        } else if (step == "depth-check") {
            // The verify page in crease mode shows the groove of depth VerRef[k] for row k. After
            // the rows, GetLUTNeg builds the negative height table from the grid filled by the
            // checks.
            f.page = CalibPage::Verify;
            f.CreasebtnClick();
            const bool shown = runChecks(step, [&](int k, QString* mode) {
                *mode = "calib-groove";
                return QMap<QString, QString>{{"depth", mmText(s.calStore.VerRef[size_t(k)])}};
            });
            if (!shown) return usage(kCalibrateUsage, why);
            s.calStore.GetLUTNeg(s.calStore.VeryGridNeg);
            print({{"step", step},
                   {"LUTXN", jsonArray(s.ImgCalibration.LUTXN)},
                   {"LUTYN", jsonArray(s.ImgCalibration.LUTYN)}});
        } else if (step == "wbe-check") {
            f.page = CalibPage::Verify;
            f.WashboardbtnClick();
            const bool shown = runChecks(step, [&](int k, QString* mode) {
                *mode = "washboard";
                // Each washboard row has period 8. The depth is the one that washboardDepthForWBE
                // gives for the row's reference value.
                const double ref = s.calStore.WBERef[size_t(k)];
                return QMap<QString, QString>{{"period", "8"},
                                              {"depth", mmText(bench::washboardDepthForWBE(ref))}};
            });
            if (!shown) return usage(kCalibrateUsage, why);
            s.calStore.GetLUTWBE(s.calStore.WBEGRID);
            print({{"step", step},
                   {"LUTXW", jsonArray(s.ImgCalibration.LUTXW)},
                   {"LUTYW", jsonArray(s.ImgCalibration.LUTYW)}});
            // After the washboard check the page is switched back to crease mode.
            f.CreasebtnClick();
        }
    }

    QJsonArray written;
    QString reason;
    bool saved = false;
    // A save requires both that every step passed and that the home folder is a calibration
    // station. The height tables are stored only for checks that actually ran.
    if (save) {
        if (!pass) {
            reason = "a step failed";
        } else if (!s.isEich) {
            reason = "the home folder is no calibration station";
        } else {
            // A message shown during the store means it failed. The message count before the store
            // lets the code take that message as the reason.
            const qsizetype msgs = b.prompts.messages.size();
            if (checksRun.contains("depth-check")) s.calStore.SaveLUTbtnClick(QString());
            if (checksRun.contains("wbe-check")) s.calStore.SaveWBELUTbtnClick(QString());
            const QString device = deviceCopyPath(s.HomeDir, s.calStore.GetSerial());
            // The device copy is listed as written only when it exists and its modification time
            // changed across the store.
            const QDateTime deviceBefore = QFileInfo(device).lastModified();
            s.calStore.SavebtnClick();
            if (b.prompts.messages.size() > msgs) {
                reason = b.prompts.messages.last();
            } else {
                saved = true;
                written.append(QDir::toNativeSeparators(s.calStore.configFile()));
                if (QFileInfo::exists(device) && QFileInfo(device).lastModified() != deviceBefore)
                    written.append(QDir::toNativeSeparators(device));
                // The record as stored (the file keeps whole and rounded values).
                s.calStore.LoadCal(s.calStore.configFile());
            }
        }
    }
    // The last line always carries the record, even without --save or after a failure.
    QJsonObject last{{"record", calibrationRecordJson(s.ImgCalibration, s.calStore)},
                     {"pass", pass},
                     {"saved", saved},
                     {"written", written}};
    if (!reason.isEmpty()) last["reason"] = reason;
    print(last);
    s.endCalibrationWindow();
    // A save that was asked for and did not happen is a failure, whatever the steps gave.
    return pass && (saved || !save) ? 0 : 1;
}

// ---- verify ----------------------------------------------------------------------------------

int runVerify(const QStringList& args) {
    // Answers --help itself, since it is registered without a usage text.
    if (args.contains("--help") || args.contains("-h")) {
        QTextStream(stdout) << kVerifyUsage;
        return 0;
    }
    Common o;
    QString why;
    if (!parseCommon(args, {"target"}, {"save-lut", "yes"}, &o, &why))
        return usage(kVerifyUsage, why);
    const QString target = o.own.value("target", "all");
    if (!QStringList{"groove", "bead", "scale", "all"}.contains(target))
        return usage(kVerifyUsage, "unknown target " + target);

    HomeScope scope(o.home);
    Bench b(o.params);
    // --yes covers only tolerance questions. The store questions about the height table are
    // answered Yes only with --save-lut.
    b.prompts.toleranceYes = o.flags.contains("yes");
    b.prompts.storeYes = o.flags.contains("save-lut");
    if (!b.start(&why)) {
        QTextStream(stderr) << "qualiprof-cli verify: " << why << "\n";
        return 1;
    }
    MeasurementSession& s = b.s;
    bool pass = true;
    auto fail = [&](const QString& text) {
        QTextStream(stderr) << "qualiprof-cli verify: " << text << "\n";
        pass = false;
    };

    if (target == "groove" || target == "bead" || target == "all") {
        s.beginCalibrationWindow(2);
        TFrmVerify& v = s.FrmVerify();
        // The comma expression reports the failure and then returns exit code 1.
        if (!b.waitLive()) return fail("no live view"), 1;
        double th = 0, tw = 0, td = 0;
        GetValue(v.CalHEdit, th);
        GetValue(v.CALWEdit, tw);
        GetValue(v.CALDEdit, td);
        // "all" runs the groove first and then the bead. "bead" skips the groove and "groove"
        // skips the bead.
        if (target != "bead") {
            if (!b.show("verify-groove", {{"depth", mmText(td)}}, &why))
                return usage(kVerifyUsage, why);
            if (!b.captureOnce() || s.lastCalibCapture.found != CalibFeature::Groove) {
                fail("the groove was not found");
                print({{"target", "groove"}, {"found", "none"}, {"pass", false}});
            } else {
                const bool ok = v.DepthShape == TShapeState::Green;
                print({{"target", "groove"},
                       {"measured", v.depth},
                       {"reference", td},
                       {"tolerance", TFrmVerify::kDepthTol},
                       {"delta", v.depth - td},
                       {"pass", ok}});
                pass = pass && ok;
            }
        }
        if (target != "groove") {
            if (!b.show("calib-bead", {{"height", mmText(th)}, {"width", mmText(tw)}}, &why))
                return usage(kVerifyUsage, why);
            if (!b.captureOnce() || s.lastCalibCapture.found != CalibFeature::Bead) {
                fail("the bead was not found");
                print({{"target", "bead"}, {"found", "none"}, {"pass", false}});
            } else {
                const bool ok = v.DimShape == TShapeState::Green;
                // The factor is reference over measured, and 1 when nothing was measured. For
                // example, a reference of 2.0 measured as 1.6 gives 1.25.
                auto factor = [](double t, double m) { return m == 0 ? 1.0 : t / m; };
                QJsonObject slopes{{"height", factor(th, v.height)},
                                   {"width", factor(tw, v.width)}};
                // The depth factor is added only when a groove was measured in this window.
                if (v.grooveMeasured) slopes["depth"] = factor(td, v.depth);
                print({{"target", "bead"},
                       {"height", v.height},
                       {"height_ref", th},
                       {"height_tol", TFrmVerify::kHeightTol},
                       {"width", v.width},
                       {"width_ref", tw},
                       {"width_tol", TFrmVerify::kWidthTol},
                       {"pass", ok},
                       {"slope_factors", slopes}});
                pass = pass && ok;
            }
        }
        s.endCalibrationWindow();
    }

    if (target == "scale" || target == "all") {
        s.beginCalibrationWindow(3);
        TFrmVerifyScale& v = s.FrmVerifyScale();
        if (!b.waitLive()) return fail("no live view"), 1;
        // Each of the seven scale steps shows a height from the scale window's VerRef and captures
        // it once.
        for (int k = 1; k <= 7; ++k) {
            const double ref = v.VerRef[size_t(k - 1)];
            if (!b.show("verify-step", {{"step", QString::number(k)}, {"height", mmText(ref)}},
                        &why))
                return usage(kVerifyUsage, why);
            const int before = v.stepCount;
            if (!b.captureOnce() || s.lastCalibCapture.found != CalibFeature::Bead) {
                fail(QString("step %1 was not found").arg(k));
                break;
            }
            // The GetHeight value is converted to mm by 25.4 over the resolution per inch, e.g.
            // 39.37 at 1000 gives 1.0 mm. A non-positive resolution yields 0.
            const double measured = s.ImgCalibration.PixelPerInch > 0
                                        ? GetHeight(s.ImgCalibration, s.lastCalibCapture.dy) *
                                              25.4 / s.ImgCalibration.PixelPerInch
                                        : 0;
            const bool ok = CheckAccepted(measured, ref, TFrmVerifyScale::kStepTol);
            print({{"target", "scale"},
                   {"step", k},
                   {"measured", measured},
                   {"reference", ref},
                   {"delta", measured - ref},
                   {"tolerance", TFrmVerifyScale::kStepTol},
                   {"pass", ok}});
            pass = pass && ok;
            // A step answered No ends the scale: the next capture would count as this step.
            if (v.stepCount == before) break;
        }
        // The corrected heights come from VerAct. Entries that are not positive are reported as 0.
        if (o.flags.contains("save-lut")) {
            if (v.SaveLUTbtnClick()) {
                QJsonArray corrected;
                for (int p = 1; p <= 7; ++p) {
                    const double m = v.VerAct[size_t(p - 1)] > 0
                                         ? GetHeight(s.ImgCalibration, v.VerAct[size_t(p - 1)]) *
                                               25.4 / s.ImgCalibration.PixelPerInch
                                         : 0;
                    corrected.append(m);
                }
                print({{"LUTX", jsonArray(s.ImgCalibration.LUTX)},
                       {"LUTY", jsonArray(s.ImgCalibration.LUTY)},
                       {"LUTDATE", v.LUTDateLabel},
                       {"corrected", corrected}});
            } else {
                fail("the height table was not stored");
            }
        }
        s.endCalibrationWindow();
    }
    // The final line sums up every target that ran. The exit code follows it.
    print({{"pass", pass}});
    return pass ? 0 : 1;
}

// These objects register both commands during static initialisation. No usage text is given, so
// each command prints its own help.
const Registrar regCalibrate("calibrate",
                             "calibrate on the simulated instrument (calibrate --help)",
                             runCalibrate);
const Registrar regVerify("verify", "verify the calibration on the simulated instrument",
                          runVerify);

}  // namespace
}  // namespace qp::cli
