// body_table.hpp - the bodies of the time-series files.
//
// Two-character file codes of the 16 bodies in body-code order (1-9 Mercury to
// Pluto, 10 Ulysses, 11 Helios 1, 12 Helios 2, 13 STEREO A, 14 STEREO B,
// 15 MESSENGER, 16 comet 67P): CPREFIX for the series from the maps,
// CPREFIXF for the filled series; BEXTRACT and BEXTRACTF tell which bodies
// get a file (only Earth by default).
#pragma once

#include <array>
#include <string_view>

#include "reconstruction/capacities.hpp"

inline constexpr std::string_view CPREFIX = "MeVeEaMaJuSaUrNePlUlH1H2SaSbMSCG";
inline constexpr std::string_view CPREFIXF = "m1v2e3m4j5s6u7n8p9uyhahbs1s2mx67";

struct BodyTable {
    std::array<bool, cap::nBodies> BEXTRACT_{false, false, true};
    std::array<bool, cap::nBodies> BEXTRACTF_{false, false, true};

    bool& BEXTRACT(int body) { return BEXTRACT_[body - 1]; }
    bool BEXTRACT(int body) const { return BEXTRACT_[body - 1]; }
    bool& BEXTRACTF(int body) { return BEXTRACTF_[body - 1]; }
    bool BEXTRACTF(int body) const { return BEXTRACTF_[body - 1]; }

    // The two-character code of a body in a prefix table.
    static std::string_view code(std::string_view table, int body) { return table.substr(2 * (body - 1), 2); }
};
