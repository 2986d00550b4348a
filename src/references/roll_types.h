#pragma once
// The roll type list: the corrugating roll types roll measurements are made against, kept in
// "ROLLTYPELIST.TXT" in the home folder (Windows-1252, one type per line, 62 fields each followed
// by a TAB, CR LF). The main window, the roll type window and the roll statistics window share one
// list (`MTypeList`, `MTypeCount`, `ActMType`), held by the session.

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace qp {

constexpr int kMaxRollTypes = 1000;     // entries in use at most
constexpr int kRollPositions = 51;      // MPos[0..50]
constexpr int kMaxRollPositions = 50;   // what the window lets a user enter
constexpr int kRollTypeFields = 62;     // fields per line of the file
constexpr int kRollPictureWidth = 400;  // ROLL.bmp
constexpr int kRollPictureHeight = 133;

struct TRoll {
    QString ID;
    QString Surface;
    QString Comment;
    std::int32_t W = 0;  // roll width, mm
    std::int32_t D = 0;  // roll diameter, mm
    QString Flute;
    double FH = 0;  // nominal flute height, mm
    double FR = 0;  // nominal flute pitch, mm
    std::int32_t MPosCount = 0;
    std::array<std::int32_t, kRollPositions> MPos{};  // mm from the roll's edge, ascending
    double YTol = 0;                                  // yellow limit below FH, thousandths of a mm
    double RTol = 0;                                  // red limit below FH, thousandths of a mm

    bool operator==(const TRoll&) const = default;
};

// Field readers of the TAB-separated files (roll types and roll statistics).
// GetNext: the text up to the first TAB; s keeps what follows it (without a TAB: all of s).
QString GetNext(QString& s);
// GetNext as a decimal integer: a field that is not one gives 0; beyond 32 bits it saturates.
std::int32_t GetNextInt(QString& s);
// GetNext with its first "," read as "."; a field that is not a number gives 0.
double GetNextReal(QString& s);

// One line of the file and back. A line that does not parse keeps what parses (missing fields
// read as empty or 0); MPosCount is held to 0 .. 50.
TRoll rollFromLine(QString line);
QString rollToLine(const TRoll& r);

// The texts the record group of the roll type window shows for a type, as the boxes hold them.
struct TRollRecordText {
    QString ID, Surface, Comment, W, D, Flute, FH, FR;
    int MPosCount = 1;       // NoMessEdit
    QStringList positions;   // MessPosGrid rows 0 .. 50
    QString YTol = "0.080";  // YFlagEdit
    QString RTol = "0.130";  // RedFlagEdit
};

// The module state shared by the windows.
class TRollTypes {
  public:
    TRollTypes();

    std::vector<TRoll> MTypeList;  // 1001 entries, MTypeCount in use
    std::int32_t MTypeCount = 0;
    std::int32_t ActMType = -1;
    // Lines of the file after the 1000th: not read, written back unchanged by a save.
    QStringList linesNotRead;

    // Reads the whole list; a missing or unreadable file gives an empty list (false).
    bool LoadMTypeList(const QString& fname);
    // Writes the whole list through a temporary file; on failure the old file stays whole and
    // the reason is returned.
    bool SaveMTypeList(const QString& fname, QString* error = nullptr) const;

    // Selects the first type whose ID equals s exactly; false leaves ActMType as it is.
    bool FindMType(const QString& s);
    // The IDs of the entries in use, sorted as the list boxes show them.
    QStringList sortedIDs() const;
    // The main window's roll list: "NONE" first, then the sorted IDs.
    QStringList rollListEntries() const;
    const TRoll* selected() const;
    const TRoll* entry(int index) const;
    bool validIndex(int index) const { return index >= 0 && index < MTypeCount; }

    // The boxes of the record group for an entry (SetMParameters without the picture).
    TRollRecordText SetMParameters(int index) const;
    // The entry takes the boxes' texts (positions sorted ascending).
    void GetMParameters(int index, const TRollRecordText& boxes);
    // Removes entry index (the entries after it move down).
    void deleteEntry(int index);
    // A new empty entry at the end; false when the list is full.
    bool addEntry();
};

// The file's path in the home folder.
QString rollTypeListPath(const QString& homeDir);

// The text a box may hold: TAB, CR and LF become blanks (they would break the file's lines).
QString rollBoxText(const QString& s);
// True when every character of s can be written in the list's 8-bit code page.
bool fitsRollFile(const QString& s);

// The roll picture: ROLL.bmp from the home folder, else beside the program, else an outline
// drawn in code. Always 400 x 133.
QImage LoadRollPicture(const QString& homeDir);
// DrawRoll: the picture with a green marker per position (scale 396 / W, none when W is 0) and a
// red triangle under position `a` (the next one to measure; -1 for none). A valid colour of
// `flags` draws that position's marker wide in it (a worn flute).
QImage DrawRoll(const QImage& picture, std::int32_t W, const std::vector<double>& positions, int a,
                const std::vector<QColor>& flags = {});
// Positions of an entry as DrawRoll reads them (flag false).
std::vector<double> rollPositions(const TRoll& r);
// Picture column of a position: Round(r * v + 2) with r = 396 / W.
int rollMarkerColumn(std::int32_t W, double v);

// The support password guards the editing of the list. Only its SHA-256 is kept, in the key
// "SUPPORTPASSWORD" of section "QUALIPROF"; the default is the hash of the built-in password.
QString supportPasswordHashDefault();
bool checkSupportPassword(const QString& iniPath, const QString& typed);

}  // namespace qp
