/*
 * Turns a mode name and a map of text parameters into a BenchSetup for the virtual bench.
 * benchModes and benchCameraParams declare each parameter with its default, unit, range, choices
 * and help. buildBenchSetup rejects unknown keys, then reads each value through a Reader, which
 * resolves the given value, the caller's default and the declared default in that order, validates
 * it and records the text in force. Camera and scan values come first, because the sample's
 * positions and default base row depend on the camera scale; each mode then builds its shape and
 * checks that it is consistent. Only the first problem is reported, and checkFit adds a warning
 * when the line leaves the rows the mode's analysis reads.
 */
#include "device/bench_setup.h"

#include <QLocale>
#include <QTextStream>
#include <algorithm>
#include <cmath>

#include "references/flute_tables.h"

namespace qp::bench {

namespace {

// Numeric parameter with an inclusive range; the Reader checks the range only when min < max.
BenchParam num(const QString& name, const QString& def, const QString& unit, double min, double max,
               const QString& help) {
    BenchParam p;
    p.name = name;
    p.defaultValue = def;
    p.unit = unit;
    p.min = min;
    p.max = max;
    p.help = help;
    return p;
}

// Integer parameters are read with integerValue, which rejects fractions and exponents.
BenchParam integer(const QString& name, const QString& def, double min, double max,
                   const QString& help) {
    BenchParam p = num(name, def, "", min, max, help);
    p.integer = true;
    return p;
}

// A choice sets no range; its value must match one entry, with case ignored.
BenchParam choice(const QString& name, const QString& def, const QStringList& choices,
                  const QString& help) {
    BenchParam p;
    p.name = name;
    p.defaultValue = def;
    p.choices = choices;
    p.help = help;
    return p;
}

// A comma-separated list in which each element must lie in the range.
BenchParam numList(const QString& name, const QString& def, const QString& unit, double min,
                   double max, const QString& help) {
    BenchParam p = num(name, def, unit, min, max, help);
    p.list = true;
    return p;
}

QStringList fluteNames(const TFLUTEDEFS& t) {
    QStringList n;
    // Table names are Latin-1 C strings.
    for (const char* s : t.names)
        n << QString::fromLatin1(s);
    return n;
}

// Records the parameters this one's empty default derives from; the derivation itself happens in
// buildBenchSetup.
BenchParam following(BenchParam p, const QStringList& drivers) {
    p.follows = drivers;
    return p;
}

BenchParam offsetParam(const QString& what) {
    // Every position parameter shares this name and a range of ±50 mm from the view centre; only
    // the help differs per mode.
    return num("offset", "0", "mm", -50, 50, what);
}

BenchParam tiltParam() {
    return num("tilt", "0", "deg", -10, 10, "tilt of the sample (turns about the view centre)");
}

// Declares the modes in the order benchHelp lists them. Each BenchMode gives name, summary,
// analysis mode, calibration flag, usual sample colour and parameters. The five calibration and
// verification modes share CR_BEAD and are told apart by name in buildBenchSetup.
std::vector<BenchMode> buildModes() {
    std::vector<BenchMode> m;
    {
        BenchMode b{"washboard",         "washboard liner, five-frame scan",
                    CR_WASHBOARD,        false,
                    SampleColour::White, {}};
        b.params = {
            numList("depth", "0.2", "mm", 0, 5,
                    "peak-to-peak depth of each waviness component (comma-separated list)"),
            numList("period", "8", "mm", 0.2, 500,
                    "period of each component (list, as many as depths)"),
            numList("phase", "0", "deg", -360, 360,
                    "phase of each component at the scan start (0: a crest of the cosine)"),
            num("roughness", "0", "mm", 0, 0.1, "fine random surface texture (grain 0.15 mm)"),
            tiltParam(),
        };
        m.push_back(b);
    }
    {
        BenchMode b{
            "flute", "single-face flute, exposure series", CR_FLUTE, false, SampleColour::Gray, {}};
        // The flute choice accepts each name of both built-in tables once, plus custom;
        // buildBenchSetup then checks the name against the table actually chosen.
        QStringList names = fluteNames(DEFCFLUTES);
        for (const QString& n : fluteNames(DINFLUTES))
            if (!names.contains(n)) names << n;
        names << "custom";
        b.params = {
            choice("flute", "E", names,
                   "nominal flute of the table (custom: give all three sizes)"),
            choice("table", kDefaultFluteTableName, {kDefaultFluteTableName, kDinFluteTableName},
                   "flute table of the preset"),
            following(num("height", "", "mm", 0.05, 10,
                          "flute height, material included (default: preset)"),
                      {"flute", "table"}),
            following(num("pitch", "", "mm", 0.3, 20, "flute pitch (default: preset)"),
                      {"flute", "table"}),
            following(num("material", "", "mm", 0, 2, "material thickness (default: preset)"),
                      {"flute", "table"}),
            num("valley-brightness", "0.5", "", 0.05, 1, "line brightness in the valleys"),
            offsetParam("crest position from the frame centre"),
            tiltParam(),
        };
        m.push_back(b);
    }
    {
        BenchMode b{"crease",
                    "crease of folding board, five-frame scan",
                    CR_CREASE,
                    false,
                    SampleColour::White,
                    {}};
        b.params = {
            num("depth", "0.4", "mm", 0.01, 3, "depth of the bead beyond the board surface"),
            num("width", "1.6", "mm", 0.1, 20, "bead width at half depth"),
            num("bottom", "0.4", "mm", 0, 19, "flat width at the apex, before rounding"),
            num("caliper", "0.45", "mm", 0, 3,
                "board caliper: shoulders and apex round over about this length"),
            offsetParam("bead position from the scan centre"),
            tiltParam(),
        };
        m.push_back(b);
    }
    {
        BenchMode b{"embossing",         "embossing step or plateau, one frame",
                    CR_EMBOSSING,        false,
                    SampleColour::White, {}};
        b.params = {
            num("height", "0.3", "mm", -3, 3, "height of the embossing"),
            choice("shape", "step", {"step", "plateau"}, "one step up, or a raised plateau"),
            num("width", "3", "mm", 0.2, 8, "plateau width at half height"),
            num("edge", "0.15", "mm", 0.01, 3, "width of a flank"),
            offsetParam("step (or plateau centre) position from the frame centre"),
            tiltParam(),
        };
        m.push_back(b);
    }
    // The three roll modes share this parameter list, copied into each mode.
    const std::vector<BenchParam> rollParams = {
        num("height", "1.2", "mm", 0.1, 10, "flute height of the roll"),
        num("pitch", "3.5", "mm", 0.5, 20, "flute pitch of the roll"),
        num("tip-radius", "0.45", "mm", 0.01, 10, "radius of the flute tip"),
        num("valley-radius", "0.5", "mm", 0.01, 10, "radius of the flute valley"),
        offsetParam("position of a flute top from the frame centre"),
        tiltParam(),
        integer("empty", "0", 0, 1, "1: no roll in the view (background, ambient light, noise)"),
    };
    m.push_back({"roll", "corrugating roll, weighted exposure series", CR_ROLL, false,
                 SampleColour::Gray, rollParams});
    m.push_back({"rollp", "corrugating roll, one exposure", CR_ROLLP, false, SampleColour::Gray,
                 rollParams});
    m.push_back({"rollbs", "corrugating roll, band-wise exposure series", CR_ROLLBS, false,
                 SampleColour::Gray, rollParams});
    // One flank parameter, with the same default as TargetShape, reused by the target modes.
    const BenchParam flank = num("flank", "0.05", "mm", 0.005, 2, "width of a flank");
    // The flat target declares only a tilt, so its width and flank take the fallbacks in
    // buildBenchSetup.
    m.push_back({"calib-flat",
                 "calibration target: its flat surface (brightness and position step)",
                 CR_BEAD,
                 true,
                 SampleColour::White,
                 {tiltParam()}});
    m.push_back({"calib-bead",
                 "calibration target: reference bead",
                 CR_BEAD,
                 true,
                 SampleColour::White,
                 {num("height", "0.6", "mm", 0.01, 3, "bead height (CALH)"),
                  num("width", "5.5", "mm", 0.5, 8, "bead width between its feet (CALW)"), flank,
                  offsetParam("bead centre from the frame centre"), tiltParam()}});
    // The groove index picks a nominal depth unless a depth is given.
    m.push_back(
        {"calib-groove",
         "calibration target: reference groove",
         CR_BEAD,
         true,
         SampleColour::White,
         {integer("groove", "2", 1, 3, "groove 1, 2 or 3 (CALD1..CALD3: 0.05, 0.5, 1.8 mm)"),
          following(num("depth", "", "mm", 0.005, 3, "groove depth (default: that of the groove)"),
                    {"groove"}),
          num("width", "5.5", "mm", 0.5, 8, "groove width at the surface"), flank,
          offsetParam("groove centre from the frame centre"), tiltParam()}});
    // The step height follows both the step index and the heights list.
    m.push_back({"verify-step",
                 "verification scale: one step of the step target",
                 CR_BEAD,
                 true,
                 SampleColour::White,
                 {integer("step", "1", 1, 7, "step 1..7 (H1..H7: 0.1 .. 0.7 mm)"),
                  following(num("height", "", "mm", 0.01, 3,
                                "step height (default: that of the step in --heights)"),
                            {"step", "heights"}),
                  numList("heights", "0.1,0.2,0.3,0.4,0.5,0.6,0.7", "mm", 0.01, 3,
                          "the scale's seven step heights H1..H7"),
                  num("width", "5.5", "mm", 0.5, 8, "step width between its feet"), flank,
                  offsetParam("step centre from the frame centre"), tiltParam()}});
    m.push_back({"verify-groove",
                 "verification: groove of the target",
                 CR_BEAD,
                 true,
                 SampleColour::White,
                 {num("depth", "0.53", "mm", 0.005, 3, "groove depth (TD)"),
                  num("width", "5.5", "mm", 0.5, 8, "groove width at the surface"), flank,
                  offsetParam("groove centre from the frame centre"), tiltParam()}});
    return m;
}

// Camera, exposure and scan parameters that every mode accepts, placed after the mode's own. The
// empty defaults of colour and base-row leave the choice to the mode in buildBenchSetup.
std::vector<BenchParam> buildCameraParams() {
    return {
        num("ppi", "3600", "", 100, 20000, "image scale, pixels per inch (PixelPerInch)"),
        num("znfaktor", "0.6", "", 0.05, 10,
            "depth factor of the optics: d mm move the line d / znfaktor * ppi / 25.4 rows"),
        integer("top", "192", 0, 900,
                "first camera row of the measuring band (CorrTop = top + 100)"),
        integer("shutter", "4", 0, 18, "calibration shutter index (exposure 1/IMBR)"),
        integer("gain", "32", 0, 220, "calibration gain"),
        integer("sh-gray", "3", 0, 18, "shutter steps less for gray samples (SHGRAY)"),
        integer("sh-darkgray", "6", 0, 18, "shutter steps less for dark gray samples (SHDKGRAY)"),
        integer("sh-black", "8", 0, 18, "shutter steps less for black samples (SHBLACK)"),
        integer("brightness", "5", 0, 80, "brightness slider (added to the gain)"),
        choice("colour", "", {"white", "gray", "darkgray", "black"},
               "sample colour (default: the mode's usual sample)"),
        integer("flute-imgs", "3", 0, 9, "frames of a flute capture (FluteImgs)"),
        num("line-width", "0.08", "mm", 0.002, 0.5, "line cross-section (standard deviation)"),
        num("scatter", "0.1", "", 0, 1, "scatter halo around the line, relative peak"),
        num("noise", "1.5", "", 0, 50, "read noise, gray levels"),
        num("speckle", "0.05", "", 0, 1, "relative speckle of the laser light"),
        num("blur", "0.02", "mm", 0.002, 0.5, "focus blur of the roll face's edge"),
        num("ambient", "6", "", 0, 100, "room light on a white sample, gray levels"),
        integer("mirror", "0", 0, 1, "frames mirrored left to right"),
        integer("flip", "0", 0, 1, "frames upside down"),
        integer("trapez", "1420", 200, 4000, "bottom width of the roll view (TRAPEZ)"),
        num("base-row", "", "", -2000, 3000,
            "camera row of the sample's reference surface (default: suits the mode)"),
        numList("offsets", "1100,1100,1100,1100,1100", "px", 1, 1280,
                "frame offsets OFFSETX1..OFFSETX5 of a scan"),
        integer("jitter", "3", 0, 50, "largest vertical displacement of a scan frame, rows"),
        integer("seed", "1", 0, 1e18, "seed of noise, speckle, jitter and texture"),
    };
}

// Reads parameter values as text, numbers, integers or lists against the declared parameters. It
// keeps references to the given and default maps, which must outlive it. It does not stop at a
// failure: it goes on returning fallbacks, while error() keeps the first problem. Each resolved
// non-empty value lands in effective, the record of the setup's values.
class Reader {
  public:
    Reader(const std::vector<const BenchParam*>& params, const QMap<QString, QString>& given,
           const QMap<QString, QString>& defaults)
        : params_(params), given_(given), defaults_(defaults) {}

    bool ok() const { return error_.kind == BenchProblem::None; }
    const BenchProblem& error() const { return error_; }
    // Canonical text of each value read that resolved to non-empty; buildBenchSetup also writes
    // derived values into it.
    QMap<QString, QString> effective;
    // Choices that replace a parameter's own (the flutes of the table in force).
    QMap<QString, QStringList> choicesFor;

    // A value given as blanks counts as not given, so the defaults apply.
    bool has(const QString& name) const {
        return given_.contains(name) && !given_.value(name).trimmed().isEmpty();
    }

    QString text(const QString& name) {
        const BenchParam* p = find(name);
        // Precedence: the value given, then the caller's default, then the declared default; a
        // name with neither a declared parameter nor a default reads as empty.
        QString t = has(name)                  ? given_.value(name).trimmed()
                    : defaults_.contains(name) ? defaults_.value(name)
                    : p                        ? p->defaultValue
                                               : QString();
        const QStringList& choices =
            choicesFor.contains(name) ? choicesFor[name] : (p ? p->choices : QStringList());
        // Choices match with case ignored, and the canonical spelling replaces the text, so "e"
        // becomes "E"; an empty value skips the check.
        if (!choices.isEmpty() && !t.isEmpty()) {
            const auto it = std::find_if(choices.begin(), choices.end(), [&](const QString& c) {
                return c.compare(t, Qt::CaseInsensitive) == 0;
            });
            // An unmatched choice records NotOneOf with the list and reads as empty.
            if (it == choices.end()) {
                fail({BenchProblem::NotOneOf, name, {t, choices.join(", ")}});
                return {};
            }
            t = *it;
        }
        if (!t.isEmpty()) effective[name] = t;
        return t;
    }

    double number(const QString& name, double fallback = 0) {
        const BenchParam* p = find(name);
        const QString t = text(name);
        // An empty value returns fallback without a range check and without being recorded.
        if (t.isEmpty()) return fallback;
        bool ok = false;
        // The C locale fixes the decimal point whatever the system locale, so "0,5" is rejected.
        const double v = QLocale::c().toDouble(t, &ok);
        // Infinities and NaN count as not numbers.
        if (!ok || !std::isfinite(v)) {
            fail({BenchProblem::NotANumber, name, {t}});
            return fallback;
        }
        // An out-of-range value is still returned; only the error is recorded.
        check(p, name, v);
        return v;
    }

    long long integerValue(const QString& name, long long fallback = 0) {
        const BenchParam* p = find(name);
        const QString t = text(name);
        if (t.isEmpty()) return fallback;
        bool ok = false;
        // Whole numbers only: "1.5" and "1e3" fail here.
        const long long v = t.toLongLong(&ok);
        if (!ok) {
            fail({BenchProblem::NotAWholeNumber, name, {t}});
            return fallback;
        }
        check(p, name, double(v));
        return v;
    }

    std::vector<double> list(const QString& name) {
        const BenchParam* p = find(name);
        const QString t = text(name);
        std::vector<double> out;
        if (t.isEmpty()) return out;
        // Values are separated by commas, with spaces around them allowed; "0.2, 0.1" gives two
        // values.
        const QStringList parts = t.split(',');
        // Each component is rendered over the whole scan: a long list only costs time.
        if (parts.size() > kMaxListValues) {
            fail({BenchProblem::TooManyValues,
                  name,
                  {QString::number(kMaxListValues), QString::number(parts.size())}});
            return {};
        }
        for (const QString& part : parts) {
            bool ok = false;
            const double v = QLocale::c().toDouble(part.trimmed(), &ok);
            // One bad element fails the whole list, quoting its full text, and the list reads as
            // empty.
            if (!ok || !std::isfinite(v)) {
                fail({BenchProblem::NotAList, name, {t}});
                return {};
            }
            check(p, name, v);
            out.push_back(v);
        }
        return out;
    }

    void fail(const BenchProblem& problem) {
        // Only the first problem is kept, so the reported error is the earliest in reading order.
        if (error_.kind == BenchProblem::None) error_ = problem;
    }

  private:
    const BenchParam* find(const QString& name) const {
        // Searches the mode's parameters first, then the camera's.
        for (const BenchParam* p : params_)
            if (p->name == name) return p;
        return nullptr;
    }
    void check(const BenchParam* p, const QString& name, double v) {
        // The bounds are inclusive: 0 and 5 both lie inside a 0 .. 5 range.
        if (p && p->min < p->max && (v < p->min || v > p->max))
            fail({BenchProblem::OutsideRange,
                  name,
                  {QString::number(v), QString::number(p->min), QString::number(p->max)}});
    }

    std::vector<const BenchParam*> params_;
    const QMap<QString, QString>& given_;
    const QMap<QString, QString>& defaults_;
    BenchProblem error_;
};

void warn(BenchSetup& s, const BenchProblem& p) {
    // Keeps the structured problem and its text side by side in the setup.
    s.warningProblems.push_back(p);
    s.warnings << benchProblemText(p);
}

// The rows of the line over the view must stay where the mode's analysis reads them.
void checkFit(BenchSetup& s) {
    const CameraModel& cam = s.camera;
    const int n = s.viewColumns();
    std::vector<double> z(n);
    // Heights at each view column, one column spacing apart in millimetres.
    sampleHeights(s.sample, s.firstColumnMm, 1.0 / cam.colsPerMm(), n, z.data());
    const auto [lo, hi] = std::minmax_element(z.begin(), z.end());
    // Higher surfaces sit at smaller rows, so the highest point sets the top row and the lowest
    // the bottom, each widened by the largest jitter. Example with baseRow 372, a peak of 0.5 mm,
    // 236 rows per mm and jitter 3: top = 372 - 118 - 3 = 251.
    const double top = s.sample.baseRow - *hi * cam.rowsPerMm() - s.scan.jitterRows;
    const double bottom = s.sample.baseRow - *lo * cam.rowsPerMm() + s.scan.jitterRows;
    // The default band starts at row 60 and ends 10 rows above the rows the capture buffer drops.
    // Calibration keeps nearly the whole frame, and flute and roll modes start 5 rows below
    // corrTop.
    double first = 60, last = kFrameHeight - cam.corrTop() - 10;
    if (s.calibration) {
        first = 10;
        last = kFrameHeight - 11;
    } else if (s.mode == CR_FLUTE || isRollMode(s.mode)) {
        first = cam.corrTop() + 5;
        last = kFrameHeight - 11;
    }
    // Only a warning: the setup is still built.
    if (top < first || bottom > last)
        warn(s, {BenchProblem::SampleOutsideRows,
                 {},
                 {QString::number(std::lround(top)), QString::number(std::lround(bottom)),
                  QString::number(first), QString::number(last)}});
}

}  // namespace

const std::vector<BenchMode>& benchModes() {
    // Built once on first use; the static lifetime keeps valid the BenchMode and BenchParam
    // addresses that findBenchMode and the Reader hold.
    static const std::vector<BenchMode> m = buildModes();
    return m;
}

const BenchMode* findBenchMode(const QString& name) {
    for (const BenchMode& m : benchModes())
        if (m.name.compare(name, Qt::CaseInsensitive) == 0) return &m;
    return nullptr;
}

const std::vector<BenchParam>& benchCameraParams() {
    static const std::vector<BenchParam> p = buildCameraParams();
    return p;
}

BenchFluteTable builtInBenchFluteTable(const QString& name) {
    // Any name other than the DIN table's gives the default table.
    const bool din = name == kDinFluteTableName;
    const TFLUTEDEFS& t = din ? DINFLUTES : DEFCFLUTES;
    BenchFluteTable out{QString::fromLatin1(din ? kDinFluteTableName : kDefaultFluteTableName), {}};
    for (size_t i = 0; i < t.names.size(); ++i)
        out.flutes.push_back({QString::fromLatin1(t.names[i]), t.values[i][F_HEIGHT],
                              t.values[i][F_PITCH], t.values[i][F_M]});
    return out;
}

QString benchProblemText(const BenchProblem& p) {
    const QString opt = "--" + p.param;
    // Missing arguments read as empty strings, so a short argument list still yields a message.
    auto arg = [&](int i) { return i < p.args.size() ? p.args[i] : QString(); };
    switch (p.kind) {
        case BenchProblem::None:
            return {};
        case BenchProblem::UnknownMode:
            return QString("unknown mode '%1'; modes: %2").arg(arg(0), arg(1));
        case BenchProblem::UnknownParam:
            return QString("unknown parameter %1 for mode %2 (see render --help)").arg(opt, arg(0));
        case BenchProblem::NotOneOf:
            return QString("%1: '%2' is not one of %3").arg(opt, arg(0), arg(1));
        case BenchProblem::NotANumber:
            return QString("%1: '%2' is not a number").arg(opt, arg(0));
        case BenchProblem::NotAWholeNumber:
            return QString("%1: '%2' is not a whole number").arg(opt, arg(0));
        case BenchProblem::TooManyValues:
            return QString("%1: at most %2 values, not %3").arg(opt, arg(0), arg(1));
        case BenchProblem::NotAList:
            return QString("%1: '%2' is not a list of numbers").arg(opt, arg(0));
        case BenchProblem::OutsideRange:
            return QString("%1: %2 is outside %3 .. %4").arg(opt, arg(0), arg(1), arg(2));
        case BenchProblem::OffsetsCount:
            return "--offsets: give five frame offsets";
        case BenchProblem::OffsetsNotWhole:
            return "--offsets: whole pixels only";
        case BenchProblem::DepthsAndPeriodsDiffer:
            return "--depth and --period need the same number of values";
        case BenchProblem::PhasesAndDepthsDiffer:
            return "--phase needs one value or as many as --depth";
        case BenchProblem::FluteNotInTable:
            return QString("--flute: '%1' is not in table %2 (%3)").arg(arg(0), arg(1), arg(2));
        case BenchProblem::CustomFluteNeedsSizes:
            return "--flute custom needs --height, --pitch and --material";
        case BenchProblem::MaterialNotBelowHeight:
            return "--material must be less than the flute height";
        case BenchProblem::BottomNotBelowWidth:
            return "--bottom must be less than --width";
        case BenchProblem::EdgeNotBelowWidth:
            return "--edge must be less than --width";
        case BenchProblem::FlankNotBelowHalfWidth:
            return "--flank must be less than half of --width";
        case BenchProblem::RollShapeImpossible:
            // The reason text comes from rollGeometry.
            return arg(0);
        case BenchProblem::SampleOutsideRows:
            return QString(
                       "the sample spans camera rows %1 .. %2, outside the rows %3 .. %4 "
                       "that this mode measures; lower --ppi or --znfaktor, or move "
                       "--base-row")
                .arg(arg(0), arg(1), arg(2), arg(3));
        case BenchProblem::FluteValleysOutside:
            return "the flute's valleys lie outside the columns 100 .. 1180 the flute analysis "
                   "searches; lower --ppi";
        case BenchProblem::RollValleysOutside:
            return "the roll's valleys lie outside the columns 40 .. 1240 the roll analysis "
                   "fits; lower --ppi";
    }
    return {};
}

// Text-error wrapper over buildBenchSetup with the built-in flute tables; out stays untouched on
// failure.
bool makeBenchSetup(const QString& modeName, const QMap<QString, QString>& values, BenchSetup* out,
                    QString* error, const QMap<QString, QString>& defaults) {
    BenchProblem problem;
    if (buildBenchSetup(modeName, values, out, &problem, defaults)) return true;
    if (error) *error = benchProblemText(problem);
    return false;
}

// out is written only on success and problem only on failure. A non-null flutes replaces the
// built-in tables and limits the flute choice to its names.
bool buildBenchSetup(const QString& modeName, const QMap<QString, QString>& values, BenchSetup* out,
                     BenchProblem* problem, const QMap<QString, QString>& defaults,
                     const BenchFluteTable* flutes) {
    auto failWith = [&](const BenchProblem& p) {
        if (problem) *problem = p;
        return false;
    };
    const BenchMode* mode = findBenchMode(modeName);
    if (!mode) {
        QStringList names;
        for (const BenchMode& m : benchModes())
            names << m.name;
        return failWith({BenchProblem::UnknownMode, {}, {modeName, names.join(", ")}});
    }
    std::vector<const BenchParam*> params;
    for (const BenchParam& p : mode->params)
        params.push_back(&p);
    for (const BenchParam& p : benchCameraParams())
        params.push_back(&p);
    // Only the given keys are checked; keys of defaults that no parameter declares are never read.
    for (auto it = values.begin(); it != values.end(); ++it) {
        const bool known = std::any_of(params.begin(), params.end(),
                                       [&](const BenchParam* p) { return p->name == it.key(); });
        // The first unknown key in the map's key order is the one reported.
        if (!known) return failWith({BenchProblem::UnknownParam, it.key(), {mode->name}});
    }

    Reader r(params, values, defaults);
    BenchSetup s;
    s.modeName = mode->name;
    s.mode = mode->mode;
    s.calibration = mode->calibration;

    CameraModel& cam = s.camera;
    // Camera values come before any geometry, since positions and rows derive from the camera
    // scale.
    cam.pixelPerInch = r.number("ppi");
    cam.znFaktor = r.number("znfaktor");
    cam.top = std::int32_t(r.integerValue("top"));
    cam.shutter = std::int32_t(r.integerValue("shutter"));
    cam.gain = std::int32_t(r.integerValue("gain"));
    cam.shGray = std::int32_t(r.integerValue("sh-gray"));
    cam.shDkGray = std::int32_t(r.integerValue("sh-darkgray"));
    cam.shBlack = std::int32_t(r.integerValue("sh-black"));
    cam.trapez = std::int32_t(r.integerValue("trapez"));
    cam.lineSigmaMm = r.number("line-width");
    cam.scatter = r.number("scatter");
    cam.noise = r.number("noise");
    cam.speckle = r.number("speckle");
    cam.blurMm = r.number("blur");
    cam.ambient = r.number("ambient");
    s.orientation.mirror = r.integerValue("mirror") != 0;
    s.orientation.flip = r.integerValue("flip") != 0;
    s.brightness = std::int32_t(r.integerValue("brightness"));
    s.fluteImgs = std::int32_t(r.integerValue("flute-imgs"));
    s.scan.jitterRows = std::int32_t(r.integerValue("jitter"));
    s.seed = quint64(r.integerValue("seed"));
    const std::vector<double> offsets = r.list("offsets");
    // Offsets are checked only if nothing has failed so far, and they must be exactly five whole
    // pixels. A fractional value is truncated into the scan while the error is recorded.
    if (r.ok()) {
        if (offsets.size() != 5) r.fail({BenchProblem::OffsetsCount, "offsets", {}});
        for (size_t i = 0; i < offsets.size() && i < 5; ++i) {
            if (offsets[i] != std::floor(offsets[i]))
                r.fail({BenchProblem::OffsetsNotWhole, "offsets", {}});
            s.scan.offsets[i] = std::int32_t(offsets[i]);
        }
    }
    const QString colour = r.text("colour");
    // The choice list has already rejected unknown colours, so colourFromName only maps a
    // canonical name; an empty value keeps the mode's usual colour.
    s.sample.colour = mode->colour;
    if (!colour.isEmpty()) colourFromName(colour, &s.sample.colour);
    // The effective colour is always recorded, the mode's default included.
    r.effective["colour"] = colourName(s.sample.colour);
    s.sample.seed = s.seed;
    // Stops before the geometry if the camera or scan values failed, since the centre below
    // divides by the camera's column scale.
    if (!r.ok()) return failWith(r.error());

    // Positions are given from the centre of the view: the scan's middle or the frame's.
    s.firstColumnMm = 0;
    // Middle of the view in millimetres; offsets and the tilt pivot are measured from it.
    const double centreMm = s.viewColumns() / 2.0 / cam.colsPerMm();
    const double offset = r.number("offset");
    s.sample.tiltDeg = r.number("tilt");
    s.sample.pivotMm = centreMm;
    // Rows that flute and roll captures keep, from corrTop to the bottom of the frame.
    const int cropRows = kFrameHeight - cam.corrTop();
    // Stays in force for the washboard, crease, embossing and target modes.
    double defaultBase = cam.top + 180;  // where the calibration places the target's surface
    double profileRows = 0;              // vertical extent of a flute or roll profile

    switch (mode->mode) {
        case CR_WASHBOARD: {
            WashboardShape w;
            const std::vector<double> depth = r.list("depth"), period = r.list("period");
            std::vector<double> phase = r.list("phase");
            if (r.ok() && depth.size() != period.size())
                r.fail({BenchProblem::DepthsAndPeriodsDiffer, "period", {}});
            // A single phase applies to every component; otherwise the phases must match the
            // depths one to one.
            if (r.ok() && phase.size() == 1) phase.resize(depth.size(), phase[0]);
            if (r.ok() && phase.size() != depth.size())
                r.fail({BenchProblem::PhasesAndDepthsDiffer, "phase", {}});
            // Components are built only when the counts agree; the fields follow Wave's order:
            // period, depth, phase.
            for (size_t i = 0; r.ok() && i < depth.size(); ++i)
                w.waves.push_back({period[i], depth[i], phase[i]});
            w.roughnessMm = r.number("roughness");
            w.startMm = 0;
            s.sample.shape = w;
            break;
        }
        case CR_FLUTE: {
            FluteShape f;
            // A caller's table wins; otherwise the built-in table that the table choice names is
            // used.
            const BenchFluteTable t = flutes ? *flutes : builtInBenchFluteTable(r.text("table"));
            QStringList names;
            for (const BenchFlute& b : t.flutes)
                names << b.name;
            if (flutes) {
                // With a caller's table, only its flutes and custom are accepted, and the table's
                // own name is recorded.
                r.choicesFor["flute"] = names + QStringList{"custom"};
                r.effective["table"] = t.name;
            }
            QString name;
            // When no flute is given or defaulted, a caller's table starts at the declared default
            // E if it holds it (or is empty), otherwise at its first flute.
            if (flutes && !r.has("flute") && !defaults.contains("flute")) {
                // A table without the usual default flute starts at its first.
                const auto p = std::find_if(mode->params.begin(), mode->params.end(),
                                            [](const BenchParam& q) { return q.name == "flute"; });
                name = names.contains(p->defaultValue) || names.isEmpty() ? p->defaultValue
                                                                          : names.first();
                r.effective["flute"] = name;
            } else {
                name = r.text("flute");
            }
            // A preset fills the sizes; custom needs all three given explicitly.
            if (r.ok() && name != "custom") {
                const int i = int(names.indexOf(name));
                if (i < 0) {
                    r.fail(
                        {BenchProblem::FluteNotInTable, "flute", {name, t.name, names.join(", ")}});
                } else {
                    f.name = name;
                    f.heightMm = t.flutes[size_t(i)].heightMm;
                    f.pitchMm = t.flutes[size_t(i)].pitchMm;
                    f.materialMm = t.flutes[size_t(i)].materialMm;
                }
            } else if (r.ok() && !(r.has("height") && r.has("pitch") && r.has("material"))) {
                r.fail({BenchProblem::CustomFluteNeedsSizes, "flute", {}});
            }
            // Given sizes override the preset's; the resolved sizes are recorded even when they
            // come from the preset.
            f.heightMm = r.number("height", f.heightMm);
            f.pitchMm = r.number("pitch", f.pitchMm);
            f.materialMm = r.number("material", f.materialMm);
            r.effective["height"] = QString::number(f.heightMm);
            r.effective["pitch"] = QString::number(f.pitchMm);
            r.effective["material"] = QString::number(f.materialMm);
            // The visible amplitude is the height less the material, so it must stay positive.
            if (r.ok() && f.materialMm >= f.heightMm)
                r.fail({BenchProblem::MaterialNotBelowHeight, "material", {}});
            f.valleyBrightness = r.number("valley-brightness");
            f.crestMm = centreMm + offset;
            profileRows = (f.heightMm - f.materialMm) * cam.rowsPerMm();
            // The valleys sit on the base row and the crest profileRows above it, so adding half
            // the profile centres it in the kept band. A 200-row profile puts the base row 100
            // rows below the band's middle.
            defaultBase = cam.corrTop() + cropRows / 2.0 + profileRows / 2;
            s.sample.shape = f;
            const double halfPitchPx = f.pitchMm / 2 * cam.colsPerMm();
            const double crestPx = f.crestMm * cam.colsPerMm();
            // The crest plus or minus half a pitch, in columns, must lie within 100 .. 1180.
            if (crestPx - halfPitchPx < 100 || crestPx + halfPitchPx > 1180)
                warn(s, {BenchProblem::FluteValleysOutside, {}, {}});
            break;
        }
        case CR_CREASE: {
            CreaseShape c;
            c.depthMm = r.number("depth");
            c.widthMm = r.number("width");
            c.bottomMm = r.number("bottom");
            c.caliperMm = r.number("caliper");
            c.centreMm = centreMm + offset;
            if (r.ok() && c.bottomMm >= c.widthMm)
                r.fail({BenchProblem::BottomNotBelowWidth, "bottom", {}});
            s.sample.shape = c;
            break;
        }
        case CR_EMBOSSING: {
            EmbossingShape e;
            e.heightMm = r.number("height");
            // The text is already the canonical choice, so "PLATEAU" also selects the plateau.
            e.plateau = r.text("shape") == "plateau";
            e.widthMm = r.number("width");
            e.edgeMm = r.number("edge");
            e.centreMm = centreMm + offset;
            // A step has no width, so only a plateau needs edge < width.
            if (r.ok() && e.plateau && e.edgeMm >= e.widthMm)
                r.fail({BenchProblem::EdgeNotBelowWidth, "edge", {}});
            s.sample.shape = e;
            break;
        }
        case CR_ROLL:
        case CR_ROLLP:
        case CR_ROLLBS: {
            RollShape g;
            g.heightMm = r.number("height");
            g.pitchMm = r.number("pitch");
            g.tipRadiusMm = r.number("tip-radius");
            g.valleyRadiusMm = r.number("valley-radius");
            g.topMm = centreMm + offset;
            // Any non-zero value marks the view as empty.
            g.empty = r.number("empty") != 0;
            QString why;
            // Impossible radii fail under tip-radius, carrying rollGeometry's reason.
            if (r.ok() && !rollGeometry(g, nullptr, &why))
                r.fail({BenchProblem::RollShapeImpossible, "tip-radius", {why}});
            profileRows = g.heightMm * cam.rowsPerMm();
            // The roll profile spans its full height above the base row and is centred in the kept
            // band, as for the flute.
            defaultBase = cam.corrTop() + cropRows / 2.0 + profileRows / 2;
            s.sample.shape = g;
            const double pitchPx = g.pitchMm * cam.colsPerMm();
            const double topPx = g.topMm * cam.colsPerMm();
            // Both valleys, half a pitch either side of the top, must lie within columns 40 ..
            // 1240.
            if (topPx - pitchPx / 2 < 40 || topPx + pitchPx / 2 > 1240)
                warn(s, {BenchProblem::RollValleysOutside, {}, {}});
            break;
        }
        case CR_BEAD: {
            TargetShape t;
            // The procedures take a target's width between its feet on the base line: the
            // shape's width at half height lies one flank inside.
            t.flankMm = r.number("flank", t.flankMm);
            // Width is given between the feet, so 5.5 with a 0.05 flank gives 5.45 at half height.
            // The fallbacks serve calib-flat, which declares neither parameter: the flank stays
            // 0.05, and width + flank - flank keeps 5.5.
            t.widthMm = r.number("width", t.widthMm + t.flankMm) - t.flankMm;
            t.centreMm = centreMm + offset;
            if (mode->name == "calib-flat") {
                t.heightMm = 0;
            } else if (mode->name == "calib-bead") {
                t.heightMm = r.number("height");
            } else if (mode->name == "calib-groove") {
                static const double depths[3] = {0.05, 0.5, 1.8};
                const long long g = r.integerValue("groove");
                // The groove index is clamped to 1..3 before it picks the nominal depth. A groove
                // has a negative height, and the positive depth is recorded.
                t.heightMm = -r.number("depth", depths[std::clamp<long long>(g, 1, 3) - 1]);
                r.effective["depth"] = QString::number(-t.heightMm);
            } else if (mode->name == "verify-step") {
                // A step outside 1..7 has already failed the range check; the clamp still keeps
                // the index valid for the list.
                const long long k = std::clamp<long long>(r.integerValue("step"), 1, 7);
                // A step chosen without its own height takes its height on the scale.
                const std::vector<double> heights = r.list("heights");
                // A heights list shorter than the step falls back to 0.1 mm per step, so step 4
                // gives 0.4.
                const double nominal =
                    size_t(k) <= heights.size() ? heights[size_t(k - 1)] : 0.1 * double(k);
                t.heightMm = r.number("height", nominal);
                r.effective["height"] = QString::number(t.heightMm);
            } else {
                // Reached only by verify-groove: its depth becomes a negative height.
                t.heightMm = -r.number("depth");
            }
            // The feet width is width + flank, so this requires a flank below half of it.
            if (r.ok() && 2 * t.flankMm >= t.widthMm + t.flankMm)
                r.fail({BenchProblem::FlankNotBelowHalfWidth, "flank", {}});
            s.sample.shape = t;
            break;
        }
    }
    // The given base row, or else the mode's default computed above.
    s.sample.baseRow = r.number("base-row", defaultBase);
    r.effective["base-row"] = QString::number(s.sample.baseRow);
    if (!r.ok()) return failWith(r.error());
    // The effective values are stored only once everything has succeeded; checkFit may then add a
    // warning.
    s.values = r.effective;
    checkFit(s);
    *out = std::move(s);
    return true;
}

// Parameter defaults in the Reader's text form, from a calibration record, the frame offsets and
// the trapezoid width.
QMap<QString, QString> benchDefaults(const TImgCalibration& cal,
                                     const std::array<std::int32_t, 5>& offsets,
                                     std::int32_t trapez) {
    QMap<QString, QString> d;
    // A zero or negative scale or depth factor is left out, so the declared default applies; 12
    // significant digits keep the value.
    if (cal.PixelPerInch > 0) d["ppi"] = QString::number(cal.PixelPerInch, 'g', 12);
    if (cal.ZNFaktor > 0) d["znfaktor"] = QString::number(double(cal.ZNFaktor), 'g', 12);
    d["top"] = QString::number(cal.top);
    d["shutter"] = QString::number(cal.Shutter);
    d["gain"] = QString::number(cal.Gain);
    d["sh-gray"] = QString::number(cal.SHGRAY);
    d["sh-darkgray"] = QString::number(cal.SHDKGRAY);
    d["sh-black"] = QString::number(cal.SHBLACK);
    d["trapez"] = QString::number(trapez);
    QStringList o;
    for (std::int32_t v : offsets)
        o << QString::number(v);
    // Joined with commas, the form the offsets list parameter reads.
    d["offsets"] = o.join(',');
    return d;
}

double washboardDepthForWBE(double wbe) {
    // The washboard analysis reads a pure 8 mm waviness of depth D as about a D + b D^2 (fitted
    // to captures of 0.16 .. 0.47 mm on the bench at its calibration): the inverse of that.
    constexpr double a = 0.6564, b = -0.117;
    // Solves b D^2 + a D - wbe = 0 and takes the root nearer zero. Example: wbe 0.2 gives disc
    // about 0.337 and D about 0.323 mm, which maps back to 0.212 - 0.012 = 0.2.
    const double disc = a * a + 4 * b * wbe;
    // Zero or negative readings map to no waviness.
    if (wbe <= 0) return 0;
    // Readings above the curve's peak, about 0.92, get the depth at the peak, -a / (2b), about
    // 2.81 mm.
    if (disc <= 0) return -a / (2 * b);
    return (-a + std::sqrt(disc)) / (2 * b);
}

QString benchHelp() {
    QString text;
    QTextStream o(&text);
    // One line per parameter: the name and value form (choices joined by |, N,N,... for a list, N
    // for an integer, X for a number), then the unit, padded to 34 characters. The help follows,
    // with the default when it is non-empty.
    auto describe = [&](const BenchParam& p) {
        QString head = "  --" + p.name;
        if (!p.choices.isEmpty())
            head += " " + p.choices.join("|");
        else
            head += p.list ? " N,N,..." : (p.integer ? " N" : " X");
        if (!p.unit.isEmpty()) head += " [" + p.unit + "]";
        o << head.leftJustified(34) << " " << p.help;
        if (!p.defaultValue.isEmpty()) o << " (default " << p.defaultValue << ")";
        o << "\n";
    };
    o << "usage: qualiprof-cli render MODE [--param value ...] [--seed N] "
         "(--out FILE.QPI | --frames DIR)\n\n"
         "Renders what the camera sees of a sample of known geometry. --out writes the image a "
         "capture\nof that mode produces (the stitched scan, the combined exposure series or "
         "the frame),\n--frames writes the camera frames. Either also writes a JSON file of the "
         "true geometry\n(FILE.json beside FILE.QPI, truth.json in DIR).\n\nmodes:\n";
    // Modes in declaration order, each with its usual sample colour.
    for (const BenchMode& m : benchModes()) {
        o << "\n"
          << m.name << " - " << m.summary << " (sample colour " << colourName(m.colour) << ")\n";
        for (const BenchParam& p : m.params)
            describe(p);
    }
    // The camera parameters are listed once, after all the modes.
    o << "\ncamera, exposure and scan (every mode):\n";
    for (const BenchParam& p : benchCameraParams())
        describe(p);
    return text;
}

}  // namespace qp::bench
