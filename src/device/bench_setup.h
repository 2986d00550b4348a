#pragma once
// Virtual bench, setups: the sample kinds the bench offers, their parameters with defaults and
// limits, and the building of a sample, camera and scan from parameter values. The command line
// and the simulated instrument's panel both describe samples this way.

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/records.h"
#include "device/bench_camera.h"
#include "device/bench_sample.h"
#include "device/bench_scan.h"

namespace qp::bench {

// The most values a list parameter takes.
inline constexpr int kMaxListValues = 64;

struct BenchParam {
    QString name;
    QString defaultValue;  // empty: derived from other values (see help)
    QString unit;
    QString help;
    QStringList choices;  // when given, the value must be one of them
    double min = 0;
    double max = 0;
    bool integer = false;
    bool list = false;  // comma-separated numbers
    // Parameters whose choice sets this one when it is not given (a flute its sizes, a step
    // its height): a form refills it when one of them is chosen.
    QStringList follows;
};

// Why a sample cannot be built, or what of it lies where the analysis does not look, apart
// from its wording: the command line words it with its option names (benchProblemText), the
// simulated instrument's panel in the operator's language.
struct BenchProblem {
    enum Kind {
        None,
        UnknownMode,             // args: mode, the modes
        UnknownParam,            // args: mode
        NotOneOf,                // args: value, the choices
        NotANumber,              // args: value
        NotAWholeNumber,         // args: value
        TooManyValues,           // args: most, given
        NotAList,                // args: value
        OutsideRange,            // args: value, lowest, highest
        OffsetsCount,            //
        OffsetsNotWhole,         //
        DepthsAndPeriodsDiffer,  //
        PhasesAndDepthsDiffer,   //
        FluteNotInTable,         // args: flute, table, the table's flutes
        CustomFluteNeedsSizes,   //
        MaterialNotBelowHeight,  //
        BottomNotBelowWidth,     //
        EdgeNotBelowWidth,       //
        FlankNotBelowHalfWidth,  //
        RollShapeImpossible,     // args: why
        SampleOutsideRows,       // args: top row, bottom row, first, last measured row
        FluteValleysOutside,     //
        RollValleysOutside,      //
    };
    Kind kind = None;
    QString param;  // the parameter it concerns, if one
    QStringList args;
};

// The command line's wording of a problem.
QString benchProblemText(const BenchProblem& p);

// A flute of a flute table: its name and nominal sizes (height includes the material).
struct BenchFlute {
    QString name;
    double heightMm = 0;
    double pitchMm = 0;
    double materialMm = 0;
    bool operator==(const BenchFlute&) const = default;
};

struct BenchFluteTable {
    QString name;
    std::vector<BenchFlute> flutes;
    bool operator==(const BenchFluteTable&) const = default;
};

// A built-in table by name (the default table for any other name).
BenchFluteTable builtInBenchFluteTable(const QString& name);

struct BenchMode {
    QString name;
    QString summary;
    TCREASETYPE mode = CR_WASHBOARD;  // the measurement mode whose capture is rendered
    bool calibration = false;         // a target captured through the calibration window
    SampleColour colour = SampleColour::White;
    std::vector<BenchParam> params;
};

const std::vector<BenchMode>& benchModes();
const BenchMode* findBenchMode(const QString& name);
// Parameters of the camera, the exposure and the scan, common to every mode.
const std::vector<BenchParam>& benchCameraParams();

struct BenchSetup {
    QString modeName;
    TCREASETYPE mode = CR_WASHBOARD;
    bool calibration = false;
    Sample sample;
    CameraModel camera;
    Exposure orientation;  // mirror and flip of the frames
    ScanOptions scan;
    std::int32_t brightness = 5;
    std::int32_t fluteImgs = 3;
    quint64 seed = 1;
    double firstColumnMm = 0;       // sample position seen by column 0 of the first frame
    QMap<QString, QString> values;  // every parameter's effective value
    QStringList warnings;           // the sample does not fit the view, and similar
    std::vector<BenchProblem> warningProblems;  // the same, to be worded elsewhere

    bool isScan() const { return !calibration && (mode == CR_WASHBOARD || mode == CR_CREASE); }
    // Columns of the rendered view: the scan length or one frame.
    std::int32_t viewColumns() const { return isScan() ? scanLength(scan) : kFrameWidth; }
};

// Builds a setup from parameter values (name -> text); parameters not given take the value in
// `defaults`, else their own default. Returns false with a message naming the parameter when a
// value is unknown, not a number, out of range or inconsistent with the others.
bool makeBenchSetup(const QString& modeName, const QMap<QString, QString>& values, BenchSetup* out,
                    QString* error, const QMap<QString, QString>& defaults = {});
// The same with the problem apart from its wording. With `flutes` the flute sample takes its
// flutes from that table (the one in force) instead of the table parameter's built-in one.
bool buildBenchSetup(const QString& modeName, const QMap<QString, QString>& values, BenchSetup* out,
                     BenchProblem* problem, const QMap<QString, QString>& defaults = {},
                     const BenchFluteTable* flutes = nullptr);

// Defaults that make the bench match an instrument: its calibration (scale, depth factor, band,
// exposure, shutter reductions), its scan's frame offsets and the trapezoid width its roll
// captures use. (How the camera is mounted, the calibration's mirror and flip, is the camera
// model's `mirror` and `flip`; set them on the setup's camera.)
QMap<QString, QString> benchDefaults(const TImgCalibration& cal,
                                     const std::array<std::int32_t, 5>& offsets,
                                     std::int32_t trapez);

// Peak-to-peak depth (mm) of an 8 mm washboard whose WBE reads `wbe` mm on a truly calibrated
// instrument (the checks of the calibration's WBE table).
double washboardDepthForWBE(double wbe);

// The help text of the render command: modes, their parameters and the common parameters.
QString benchHelp();

}  // namespace qp::bench
