#pragma once
// Persistence of the calibration record: the calibration section of the configuration file,
// the per-device copies named after the serial number, the backup of the height table, the
// calibration target dimensions, and the operations of the calibration window that load, save,
// clear and edit the correction tables. The window binds its controls to the fields of
// CalibrationStore and calls the handlers; questions, messages and sounds go through hooks.

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "core/inifile.h"
#include "core/records.h"

namespace qp {

// ---- value encodings of the calibration section ------------------------------------------

// An extended value in the 23-character real text form: a sign position (blank or "-"), one
// digit, ".", fourteen digits, "E", the exponent sign and four exponent digits
// (0.6 -> " 6.00000000000000E-0001").
QString realText(long double v);
// A double with five decimals, at least six characters wide, blank-padded on the left.
QString fixedText5(double v);
// Decimal number parser for real text and plain decimal text: takes the longest leading
// number (blanks before it skipped), 0 when there is none. Returns whether the whole text was
// consumed.
bool parseRealText(const QString& text, long double& value);
long double realFromText(const QString& text);

// The serial number as shown: the text read as a decimal integer plus `add`, written back as
// digits and prefixed with "0" until longer than four characters ("7" -> "00007"). Text that is
// no integer counts as 0.
QString normaliseSerial(const QString& text, long long add = 0);
// Prefixes "0" until longer than four characters (the typed answer of the serial input box).
QString padSerial(QString text);

// ---- calibration targets -----------------------------------------------------------------

// Nominal dimensions of the calibration target, lengths in mm.
struct TCalRef {
    double CALH = 0;
    double CALW = 0;
    double CALD1 = 0;
    double CALD2 = 0;
    double CALD3 = 0;
    std::int32_t CALB = 0;
    std::int32_t CALA = 0;
};

// A check grid of the "Verify" page as text cells: column 0 reference, 1 measured, 2 stored
// correction; row 0 holds the headers.
class TCheckGrid {
  public:
    explicit TCheckGrid(int rowCount) : cells_(size_t(rowCount)) {}
    int rowCount() const { return int(cells_.size()); }
    QString cell(int col, int row) const { return cells_.at(size_t(row)).at(size_t(col)); }
    void setCell(int col, int row, const QString& text) {
        cells_.at(size_t(row)).at(size_t(col)) = text;
    }
    int selectedRow = 1;

  private:
    std::vector<std::array<QString, 3>> cells_;
};

// What the store asks of the window. Unset hooks are skipped; an unset question is answered No.
struct CalibrationHooks {
    std::function<bool(const QString& text, const QString& caption)> question;
    std::function<void(const QString& text)> message;
    std::function<void(const QString& soundName)> playSound;
    std::function<void()> clearCheckChart;
    // After LoadCal placed the band marker: redraw the target marks.
    std::function<void()> calibrationLoaded;
};

// What the configuration file says of the calibration in force: a record saved by a
// calibration (its date), complete and plausible, is a calibration; anything else, the demo
// home's defaults included, is not.
struct TCalibrationState {
    bool calibrated = false;
    bool simulated = false;  // saved from captures of the simulated instrument
    QString date;            // as saved ("yyyy-MM-dd hh:mm")
    QString serial;
    QString why;  // why the record is no calibration (a key, for the log and the tests)
};
TCalibrationState ReadCalibrationState(const QString& iniFile);

class CalibrationStore {
  public:
    // The record, the home folder, the configuration file in use and the display units are the
    // main window's; they are referenced, so a switch of the configuration file is seen at once.
    CalibrationStore(TImgCalibration& ImgCalibration, const QString& HomeDir,
                     const QString& cf_inifile, const double& Units);

    // ---- controls of the calibration window these operations read and write --------------
    QString SNEdit = "00000";
    std::int32_t BrandIndex = 0;  // BrandGrp: four brands and "NONE"
    std::int32_t previewTop = 0;  // top of the half-size preview CALImg
    std::int32_t markerTop = 0;   // band marker ImgSection
    std::int32_t markerHeight = 415;
    std::int32_t sliderPos = 0;  // SelImgSection
    std::int32_t ShutterIndex = 10;
    std::int32_t GainEdit = 0;
    bool MirrorCheck = false;
    bool FlipCheck = false;
    bool SaveAllLut = false;
    bool SaveAllWBE = false;
    TCalRef CalRef;
    std::int32_t MessCountH = 1;
    std::int32_t MessCountD = 1;
    std::array<double, 5> VerRef{};  // mm
    std::array<double, 3> WBERef{};  // mm
    TCheckGrid VeryGridNeg{6};
    TCheckGrid WBEGRID{4};
    bool SaveLUTbtnEnabled = true;
    bool SaveWBELUTbtnEnabled = true;

    CalibrationHooks hooks;
    // Calibrations saved into the configuration file in this run (a window that ends without
    // one was cancelled).
    int savedCount = 0;
    // The captures of the calibration being made came (partly) from the simulated instrument,
    // or the record loaded into the window was saved from such captures: a save marks it.
    bool simulatedCaptures = false;
    // Reason of the last failed write (also shown through hooks.message).
    QString lastError;

    QString configFile() const { return cf_inifile_; }
    QString homeDir() const { return home_; }
    // The calibration setup file "QUALIPROFEICH.INI" of the home folder.
    QString setupFile() const;
    const TImgCalibration& calibration() const { return cal_; }

    // ---- persistence operations ------------------------------------------------------------
    // Fills the record from the file (defaults for whatever is missing) and shows the serial,
    // brand and band marker.
    void LoadCal(const QString& file);
    // Writes the record and the depth and WBE tables; false (reported) when the file cannot be
    // written, which then is unchanged.
    bool SaveCal(const QString& file);
    void LoadLUT(const QString& file);
    bool SaveLUT(const QString& file);
    void LoadLUTWBE(const QString& file);
    bool SaveLUTWBE(const QString& file);
    bool ClearLUT(const QString& file, bool P, bool N, bool W);
    // Stores the height table of the record, the previous one going to the backup section.
    bool SaveHeightLUT(const QString& file);

    void GetLUTNeg(const TCheckGrid& grid);
    void GetLUTWBE(const TCheckGrid& grid);
    QString GetSerial();
    // Magnitude of a typed cell in mm; returns whether the text parsed completely.
    bool GetValues(const QString& text, double& value) const;

    // The target dimensions from the configuration file (window creation), from the setup
    // file (each activation) and the check references (setup file).
    void ReadCalRefFromConfig();
    void ReadCalRefFromSetupFile();
    void ReadCheckSetup();

    // ---- handlers of the calibration window ------------------------------------------------
    void NextSNbtnClick();
    // "Load.INI" after the file dialog (folder: loadIniFolder()).
    void LoadIniBtnClick(const QString& chosenFile);
    QString loadIniFolder() const;
    void SavebtnClick();
    void DeletebtnClick();
    void LoadLUTbtnClick();
    // `serialAnswer` is the text of the serial input box, asked only when SaveAllLut/SaveAllWBE.
    void SaveLUTbtnClick(const QString& serialAnswer);
    void SaveWBELUTbtnClick(const QString& serialAnswer);
    void ClearLUTBtnClick();
    void ClearLUTNClick();
    void ClearLUTWClick();

    // Column 2 of a grid from the table, and the save button's enable rule.
    void refreshDepthGrid();
    void refreshWBEGrid();

  private:
    bool write(const QString& file, const QList<IniEntry>& entries);
    bool ask(const QString& text, const QString& caption);
    void sound(const QString& name);
    QString deviceFileFor(const QString& serial, bool report);
    double UnitsVal(double value) const;

    TImgCalibration& cal_;
    const QString& home_;
    const QString& cf_inifile_;
    const double& units_;
};

}  // namespace qp
