#pragma once
// Virtual bench, sample models: the surface of each kind of sample in millimetres.
//
// Every model answers z(x): the height of the lit surface at x (mm along the sample) above the
// sample's reference surface, positive towards the camera. The camera model turns z into image
// rows: a height z moves the line of light up (to smaller rows) by z / ZNFaktor * PPI / 25.4.
// The conventions follow how the analyses read the images:
// - washboard: the waviness of the liner, symmetric about the reference surface;
// - single-face flute: the crest is the top of the image (smallest row), the valleys lie on the
//   reference surface; the visible amplitude is the flute height less the material thickness,
//   since the flute analysis adds the material thickness to what it sees;
// - crease: the bead lies beyond the base line (larger rows), so its z is negative;
// - embossing: a raised step or plateau;
// - corrugating roll: the flute top is the smallest row; the roll is bright below its edge;
// - calibration and verification targets: a raised bead (top line above the base line) or a
//   groove (below it).

#include <QString>
#include <variant>
#include <vector>

#include "core/records.h"

namespace qp::bench {

enum class SampleColour { White, Gray, DarkGray, Black };

// One component of washboard waviness: peak-to-peak depth over one period.
struct Wave {
    double periodMm = 8.0;
    double depthMm = 0.2;
    double phaseDeg = 0;  // 0: a crest of the cosine at the start of the scan
};

struct WashboardShape {
    std::vector<Wave> waves;
    double roughnessMm = 0;  // spread of a fine random surface texture (grain 0.15 mm)
    double startMm = 0;      // sample position of the phase origin
};

struct FluteShape {
    QString name;            // preset name, empty for a custom flute
    double heightMm = 1.16;  // nominal flute height, material included
    double pitchMm = 3.5;
    double materialMm = 0.1;        // material thickness, not seen by the camera
    double crestMm = 0;             // sample position of the crest
    double valleyBrightness = 0.5;  // line brightness in the valleys relative to the crest
};

struct CreaseShape {
    double depthMm = 0.4;     // how far the bead lies beyond the board surface
    double widthMm = 1.6;     // bead width at half depth
    double bottomMm = 0.4;    // flat width at the bead's apex before rounding
    double caliperMm = 0.45;  // board caliper: the board bends over about this length
    double centreMm = 0;
};

struct EmbossingShape {
    double heightMm = 0.3;
    bool plateau = false;  // false: one step up at the centre
    double widthMm = 3.0;  // plateau width at half height
    double edgeMm = 0.15;  // width of each flank
    double centreMm = 0;
};

struct RollShape {
    double heightMm = 1.2;
    double pitchMm = 3.5;
    double tipRadiusMm = 0.45;
    double valleyRadiusMm = 0.5;
    double topMm = 0;    // sample position of one flute top
    bool empty = false;  // no roll in the view: background, ambient light and noise only
};

// A flat target with a raised bead (heightMm > 0) or a groove (heightMm < 0).
struct TargetShape {
    double heightMm = 0.6;
    double widthMm = 5.5;  // at half height
    double flankMm = 0.05;
    double centreMm = 0;
};

using Shape =
    std::variant<WashboardShape, FluteShape, CreaseShape, EmbossingShape, RollShape, TargetShape>;

struct Sample {
    Shape shape;
    SampleColour colour = SampleColour::White;
    double tiltDeg = 0;    // the sample lies tilted: its height grows by tan(tilt) per mm
    double pivotMm = 0;    // the tilt turns about this sample position
    double baseRow = 372;  // camera row of the reference surface at the pivot
    quint64 seed = 1;      // random surface texture

    bool brightBelowEdge() const { return std::holds_alternative<RollShape>(shape); }
};

// Heights (mm) at n positions x0, x0 + dx, ...
void sampleHeights(const Sample& s, double x0Mm, double dxMm, int n, double* zMm);
double sampleHeight(const Sample& s, double xMm);

// Relative line brightness at the positions (1 where the sample reflects fully).
void sampleBrightness(const Sample& s, double x0Mm, double dxMm, int n, const double* zMm,
                      double* factor);

// Reflectance of the sample colour relative to white.
double colourReflectance(SampleColour c);
QString colourName(SampleColour c);
bool colourFromName(const QString& name, SampleColour* c);

// The roll profile's geometry: where the flank meets the tip and the valley circles. Returns
// false (with a reason) when the radii do not fit the height and pitch.
struct RollGeometry {
    double tipTangentMm = 0;     // |u| where the tip circle ends
    double valleyTangentMm = 0;  // |u| where the valley circle starts
    double flankAngleDeg = 0;    // flank angle against the horizontal
};
bool rollGeometry(const RollShape& r, RollGeometry* g, QString* why);

}  // namespace qp::bench
