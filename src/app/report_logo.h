#pragma once
// The report logo "PRLOGO.bmp" and the report text "PRLOGO.txt" of the home folder, chosen in
// the settings dialog and printed on every report.

#include <QImage>
#include <QString>
#include <QStringList>

namespace qp {

// The size of the logo box of reports, and of the logo before one is chosen.
constexpr int kLogoWidth = 200;
constexpr int kLogoHeight = 78;

// Decodes a picture chosen for the logo by its extension (".JPG", ".BMP", ".PNG", any case);
// any other extension, or a file that does not decode, gives a null image.
QImage LoadLogoPicture(const QString& fileName);

// Fits a picture into the 200:78 aspect of the logo box on white: a wide picture keeps its
// width and sits at the top left; a tall one keeps its height and sits at the right edge, one
// pixel in. A null or empty picture gives a null image.
QImage FitLogo(const QImage& picture);

// Writes the logo as a 24-bit bitmap (whole or not at all).
bool SaveReportLogo(const QString& HomeDir, const QImage& logo, QString* error = nullptr);
// The logo of the home folder, null when there is none or it does not decode.
QImage LoadReportLogo(const QString& HomeDir);

// The report text, one line per report line (Windows-1252, CR LF).
bool SaveReportText(const QString& HomeDir, const QStringList& lines, QString* error = nullptr);
// The lines of the report text; empty when there is none.
QStringList LoadReportText(const QString& HomeDir, bool* exists = nullptr);

struct TMainSettings;
// At start: LogoBmp from "PRLOGO.bmp" when it exists and decodes, else `brandLogo`; the report
// text from "PRLOGO.txt" when it exists.
void LoadReportFiles(TMainSettings& s, const QImage& brandLogo);

}  // namespace qp
