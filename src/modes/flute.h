#pragma once
// Single-face flute measurement: one flute crest near the middle of the image, the valleys on
// both sides, and from them the flute height (crest above the valley line) and pitch (valley to
// valley). The profile is the brightness-weighted centre row of the light line per column, in
// tenths of a pixel (rows counted downward, so the crest has the smallest values).

#include <QImage>
#include <QPainter>
#include <cstdint>

#include "core/records.h"
#include "references/flute_reference.h"

namespace qp {

// The image rectangle the analysis reads, edges included (Left..Right, Top..Bottom).
struct TRectI {
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The analysis rectangle of an image: 20 pixels in from the left, top and right, down to the
// last row.
TRectI FluteRect(const QImage& img);

// Fills aCrease (cleared by the caller) from channel ch of a 24-bit image. Returns false when no
// flute is found (no lit column, no crest in columns 541..740, or a crest or valley in a column
// without light): aCrease then stays cleared, without positions, profile or height. filter, top and
// a are accepted for the caller's sake and not used.
bool GetSingleFaced(const QImage& abmp, const TRectI& aRect, std::int32_t filter, std::int32_t top,
                    std::int32_t ch, double a, TRilloxMess& aCrease);

// Distance of the crest from the valley line in pixels, both coordinates in pixels. (The row
// values are tenths; measuring with tenths down and pixels across would read a tilted flute
// too low.) A level line gives exactly |lc - aLine[maxpos]| / 10.
double CrestHeight(const TRilloxMess& r);

// Valley to valley distance in pixels (0 when the valleys coincide).
double ValleyDistance(const TRilloxMess& r);

// The "AUTO" walk: from flute 0 on to the next flute while it has a height and lies nearer to
// heightMm; the index it stops at.
int AutoFluteIndex(const TStandard& t, double heightMm);

// The judgement of a shown value against a shown reference and tolerance (display texts, a
// comma read as a point): out when |value - ref| > tol, exactly at the limit is in. Nothing is
// out while any of the three is empty (a value the table does not give is never a limit).
bool OutOfTolerance(const QString& value, const QString& ref, const QString& tol);

// What the flute picture shows.
struct TFlutePicture {
    const TRilloxMess* current = nullptr;
    const TRilloxMess* previous = nullptr;  // null: no history
    double heightPx = 0;                    // GRillox.height
    double pitchPx = 0;                     // GRillox.beadwidth
    QString heightText, pitchText;          // StrUnitsMM of the two
    QString previousText;                   // the previous height and pitch, as shown
    double PixelPerInch = 0;
    double CImgf = 2;
    double ZFaktor = 0;
};

// The grid spacing of the picture's background for a flute height (ClearResImg's step).
double FlutePictureSpacing(double heightPx, double PixelPerInch);
// Draws the profile, valley lines and texts onto a 300 x 200 picture whose background is
// prepared.
void DrawFlutePicture(QPainter& p, const TFlutePicture& pic);

}  // namespace qp
