// The values `qualiprof-cli measure` prints for a stored crease scan, and with --standard the
// judgement of each quantity against a crease standard of the database.

#include <QJsonArray>
#include <QJsonObject>

#include "app/cli/measure_output.h"
#include "app/session.h"
#include "core/inifile.h"
#include "modes/crease.h"

namespace qp::cli {
namespace {

QJsonArray point(TPoint p) {
    return QJsonArray{p.X, p.Y};
}

// Copies the crease record into a JSON object. Points become [X, Y] arrays through point(), and
// the line coefficients are converted to double before being stored.
QJsonObject recordFields(const TRilloxMess& r) {
    QJsonObject o;
    o["maxpos"] = r.maxpos;
    o["lpos"] = r.lpos;
    o["rpos"] = r.rpos;
    o["spunkt"] = r.spunkt;
    o["h"] = r.h;
    o["w"] = r.w;
    o["w50"] = r.w50;
    o["F"] = r.F;
    o["lm"] = double(r.lm);
    o["lc"] = double(r.lc);
    o["rm"] = double(r.rm);
    o["rc"] = double(r.rc);
    o["bm"] = double(r.bm);
    o["bc"] = double(r.bc);
    o["ba"] = double(r.ba);
    o["ptl"] = point(r.ptl);
    o["ptr"] = point(r.ptr);
    o["ptm"] = point(r.ptm);
    o["lot"] = point(r.lot);
    return o;
}

// "in" or "out" for every quantity the check flags judge; an error text when the standard is
// not in the database.
void judge(const MeasurementSession& s, const QString& id, MeasureRecord& r) {
    // The database is opened read-only on every call. A failure sets only "error", so "standard"
    // and "tolerance" are absent from that record.
    CreaseStandards db;
    if (db.open(s.crease.standards.path(), CreaseStandards::Access::ReadOnly) !=
        CreaseStandards::OpenStatus::Open) {
        r.set("error", QStringLiteral("the crease standards database %1 cannot be opened: %2")
                           .arg(s.crease.standards.path(), db.lastError()));
        return;
    }
    // An empty result has two causes, told apart by lastError: empty means the id is not there;
    // non-empty means the database could not be read.
    const std::optional<TCreaseStandard> standard = db.find(id);
    if (!standard) {
        // A database that cannot be read (locked by another program) is not a missing standard.
        r.set("error", db.lastError().isEmpty()
                           ? QStringLiteral("no crease standard \"%1\" in the database").arg(id)
                           : QStringLiteral("the crease standards database %1 cannot be read: %2")
                                 .arg(s.crease.standards.path(), db.lastError()));
        return;
    }
    // The check flags come from the session's ini file and decide which rows are judged at all.
    const TCreaseChecks checks = ReadCreaseChecks(IniFile(s.cf_inifile));
    const TRillox& g = s.GRillox;
    // The five pixel quantities are passed in the order height, width, width2, symmetry, cavity,
    // matching rows 1 to 5 of names below.
    const TCreaseRowColours c = JudgeCrease(
        CreaseInMm(s.unitFormat(), {g.height, g.beadwidth, g.beadwidth2, g.symmetry, g.Cavity}),
        *standard, checks);
    // Entry 0 is empty because rows count from 1, so a row number indexes the array directly; this
    // holds while kCreaseRows is at most 5.
    static const char* const names[] = {"", "height", "width", "width2", "symmetry", "cavity"};
    QJsonObject t;
    // Rows whose check is off are left out of "tolerance". A judged row reads "in" only when its
    // colour is kTolWhite; any other colour gives "out". For example, width judged white gives
    // "width": "in".
    for (int row = 1; row <= kCreaseRows; ++row)
        if (CreaseRowJudged(checks, row))
            t[names[row]] = c[size_t(row)] == kTolWhite ? "in" : "out";
    r.set("standard", id);
    r.set("tolerance", t);
}

// Pixel values come from GRillox, the cavity is converted to the display unit, and the *_text
// values are column 1, rows 1 to 5, of the setup grid.
void fillCrease(const MeasurementSession& s, const MeasureOptions& o, MeasureRecord& r) {
    const TScanValues& v = s.scan;
    const TUnitFormat f = s.unitFormat();
    const TRillox& g = s.GRillox;
    const GridTable& grid = s.crease.SetupGrid;
    r.set("scan_length", v.L);
    r.set("base_m", double(v.m));
    r.set("base_c", double(v.c));
    // This replaces the "found" that measureFile set from the view, keeping its position in the
    // record; "reason" is added only when the record was cleared.
    r.set("found", !s.CapActCR->cleared);
    if (s.CapActCR->cleared) r.set("reason", s.crease.reason);
    r.set("height_px", g.height);
    r.set("width_px", g.beadwidth);
    r.set("width2_px", g.beadwidth2);
    r.set("symmetry_px", g.symmetry);
    r.set("cavity", f.CavityInUnits(g.Cavity));
    r.set("height_text", grid.text(1, 1));
    r.set("width_text", grid.text(1, 2));
    r.set("width2_text", grid.text(1, 3));
    r.set("symmetry_text", grid.text(1, 4));
    r.set("cavity_text", grid.text(1, 5));
    r.set("record", recordFields(*s.CapActCR));
    if (!o.standard.isEmpty()) judge(s, o.standard, r);
    if (o.profile) {
        // The long line is cut to the scan length v.L and the crease profile to 1280 entries;
        // lineEntries cuts both further to their array sizes.
        r.set("long_line", lineEntries(s.LongLine, v.L));
        r.set("profile", lineEntries(s.CapActCR->aLine, 1280));
    }
}

// Registered during static initialisation for CR_CREASE. Column names equal record keys; "found"
// and "reason" are not listed because they are common columns.
MeasureFieldsRegistrar reg({{CR_CREASE},
                            {{"scan_length", "scan_length"},
                             {"base_m", "base_m"},
                             {"base_c", "base_c"},
                             {"height_px", "height_px"},
                             {"width_px", "width_px"},
                             {"width2_px", "width2_px"},
                             {"symmetry_px", "symmetry_px"},
                             {"cavity", "cavity"},
                             {"height_text", "height_text"},
                             {"width_text", "width_text"},
                             {"width2_text", "width2_text"},
                             {"symmetry_text", "symmetry_text"},
                             {"cavity_text", "cavity_text"}},
                            fillCrease});

}  // namespace
}  // namespace qp::cli
