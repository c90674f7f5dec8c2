// ips_systems.hpp - the IPS systems a kind's sources can come from, by the
// number of the dialog's choice ("Use velocity data from: Kelm, EISCAT, Ooty,
// Nagoya, Gen", "Use G-level data from: Kelm, Cambridge, Ooty, Nagoya, Gen").
// RunVariables holds the numbers (iVSystem, iGSystem; 0 while the kind has no
// system); velocity_system and glevel_system read them as IpsSystem.
#pragma once

#include "reconstruction/run_settings.hpp"

// The second entry of the two lists differs: EISCAT among the velocity
// systems, Cambridge among the g-level systems.
enum class IpsSystem : int {
    None = 0,
    Kelm = 1,
    EISCAT = 2,     // velocity list
    Cambridge = 2,  // g-level list
    Ooty = 3,
    Nagoya = 4,
    Gen = 5,        // the general format of the systems flagged on the command line
};

constexpr int system_number(IpsSystem s) { return static_cast<int>(s); }
inline IpsSystem velocity_system(const RunVariables& r) { return static_cast<IpsSystem>(r.iVSystem); }
inline IpsSystem glevel_system(const RunVariables& r) { return static_cast<IpsSystem>(r.iGSystem); }
