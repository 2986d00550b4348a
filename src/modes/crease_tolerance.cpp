/*
 * Reads the four check flags from the configuration and colours the five crease rows. Every row
 * starts white and turns red only when its value, rounded to that row's decimals, lies outside the
 * standard's bounds. JudgeCrease asks CreaseRowJudged which rows to test, so the depth is always
 * judged and the other four only when flagged.
 */
#include "modes/crease_tolerance.h"

#include <cmath>

#include "core/inifile.h"
#include "core/limits.h"
#include "core/settings_keys.h"

namespace qp {

namespace {

// Negates WithinTolerance so that the result can be handed straight to the row marker.
bool outside(double v, double nominal, double plus, double minus, int decimals) {
    return !WithinTolerance(v, nominal, plus, minus, decimals);
}

}  // namespace

TCreaseChecks ReadCreaseChecks(const IniFile& ini) {
    TCreaseChecks c;
    // Only a stored 1 turns a check on; any other number leaves it off.
    c.width = readInt(ini, keys::CHECKWIDTH) == 1;
    c.width2 = readInt(ini, keys::CHECKWIDTH2) == 1;
    c.symmetry = readInt(ini, keys::CHECKSYMMETRY) == 1;
    c.cavity = readInt(ini, keys::CHECKCAVITY) == 1;
    return c;
}

bool CreaseRowJudged(const TCreaseChecks& checks, int row) {
    switch (row) {
        case 1:
            return true;
        case 2:
            return checks.width;
        case 3:
            return checks.width2;
        case 4:
            return checks.symmetry;
        case 5:
            return checks.cavity;
        // Row 0, the caption, and any index beyond 5 are never judged.
        default:
            return false;
    }
}

TCreaseRowColours WhiteCreaseRows() {
    TCreaseRowColours c;
    c.fill(kTolWhite);
    return c;
}

TCreaseRowColours JudgeCrease(const TCreaseMm& v, const TCreaseStandard& s,
                              const TCreaseChecks& checks) {
    TCreaseRowColours c = WhiteCreaseRows();
    auto mark = [&](int row, bool out) {
        if (out) c[size_t(row)] = kTolRed;
    };
    const auto& d = v.decimals;
    mark(1, outside(v.height, s.Depth, s.D_Ptol, s.D_Mtol, d[1]));
    if (CreaseRowJudged(checks, 2))
        mark(2, outside(v.beadwidth, s.Width, s.W_Ptol, s.W_Mtol, d[2]));
    if (CreaseRowJudged(checks, 3))
        mark(3, outside(v.beadwidth2, s.Width2, s.W2_Ptol, s.W2_Mtol, d[3]));
    if (CreaseRowJudged(checks, 4))
        mark(4, outside(v.symmetry, s.Symmetry, s.S_tol, s.S_tol, d[4]));
    if (CreaseRowJudged(checks, 5)) mark(5, outside(v.cavity, s.Cavity, s.C_tol, s.C_tol, d[5]));
    return c;
}

}  // namespace qp
