#pragma once
// The two built-in flute tables: nominal flute geometries of the "DEFAULT" table and of the
// "DIN55468_1" table (after DIN 55468-1).

#include <array>

namespace qp {

// Index of a value of one flute.
enum TFLUTEENUM {
    F_HEIGHT = 0,
    F_HTOL = 1,
    F_PITCH = 2,
    F_PTOL = 3,
    F_M = 4,
    F_CALIPER = 5,
    F_FPM = 6,
    F_TAKEUP = 7,
    F_WBE = 8,
    F_WBE_TOL = 9,
};

// Layout of a built-in table: six flutes, the first eight values of each (the washboard
// reference and tolerance are 0 in both built-in tables).
struct TFLUTEDEFS {
    std::array<const char*, 6> names;
    std::array<std::array<double, 8>, 6> values;
};

inline constexpr TFLUTEDEFS DEFCFLUTES{
    {"R/S/X", "E", "F", "G", "N", "O"},
    {{
        {2.1, 0.4, 4.5, 0.5, 0.15, 3.0, 222, 1.31},
        {1.16, 0.1, 3.5, 0.25, 0.1, 1.6, 286, 1.28},
        {0.75, 0.1, 2.4, 0.25, 0.07, 1.0, 417, 1.24},
        {0.55, 0.05, 1.8, 0.1, 0.05, 0.8, 555, 1.22},
        {0.45, 0.05, 1.8, 0.1, 0.05, 0.8, 555, 1.21},
        {0.3, 0.05, 1.6, 0.1, 0.02, 0.6, 624, 1.21},
    }},
};

inline constexpr TFLUTEDEFS DINFLUTES{
    {"B", "D", "E", "F", "N*", "G"},
    {{
        {2.6, 0.4, 6.0, 0.5, 0.15, 0, 166, 0},
        {2.0, 0.1, 4.3, 0.5, 0.15, 0, 230, 0},
        {1.4, 0.4, 3.25, 0.25, 0.1, 0, 310, 0},
        {0.75, 0.05, 2.25, 0.35, 0.07, 0, 440, 0},
        {0.6, 0, 1.8, 0, 0.05, 0, 560, 0},
        {0.55, 0, 1.8, 0, 0.05, 0, 555, 0},
    }},
};

inline constexpr const char* kDefaultFluteTableName = "DEFAULT";
inline constexpr const char* kDinFluteTableName = "DIN55468_1";

}  // namespace qp
