// traced_positions_variants.hpp - traced positions of lines of sight alone
// and of sources binned by step; the program's run does not call them, only
// tests do. The run's routine is mkpostd_in (traced_positions.hpp).
#pragma once

#include <cstdint>
#include <span>

#include "reconstruction/traced_positions.hpp"

// mkpostd - mkpostd_in for lines of sight only (sources 1..NL, no in-situ
// samples); its warning comes from "mkpostd".
void mkpostd(const TimeGrid& grid, float RRS, float dRR, float dLos, int nLng, int nLat, int nRad,
             const ShiftMatrix& shift, int NL, int nLosPnt, const SrcList& src, LosPoints& pts);

// mkpostd_ins - mkpostd_in over sources binned by step, with in-situ samples
// taken at the observer's own position.
//
//   NS      source counts of the steps, one per step: the sources are
//           numbered consecutively through the steps, so sources 1..sum(NS)
//           are treated (1..NL lines of sight, the rest in-situ samples);
//           a negative count, or a sum above NL + N_IN, ends the run
//           ("parameter too small")
//   use     use flags of the kind (entries 1..sum(NS))
//   N_IN    in-situ samples the list and the _IN arrays hold
// Other arguments as mkpostd_in.
//
// An in-situ sample lies at the observer: ecliptic longitude XLS - 180 (XLL
// is not used) and latitude -XDL, at distance DIST. Its Carrington variable
// must agree with its XCE to within 1e-5 rotation; otherwise the lines
//   " The value of P1 = <XC>  is different from ObsXC = <XCE>"
//   " We need to stop and reprogram the spacecraft in-situ input"
// are written and the run ends (plain stop, exit status 0). A sample whose
// time lies beyond half a step outside the grid is clamped like any other
// and gets use flag 0. Lines of sight are treated exactly as in mkpostd_in.
// The sample's heliographic longitude reaches xmap_obs_pos in [0, 360): a
// longitude raised by a turn can be taken a whole rotation off the observer
// there, which would stop the run for a sample at the observer.
void mkpostd_ins(const TimeGrid& grid, float RRS, float dRR, float dLos, int nLng, int nLat, int nRad,
                 const ShiftMatrix& shift, int NL, int nLosPnt, std::span<const std::int32_t> NS,
                 const SrcList& src, Array1<std::int32_t> use, int N_IN, LosPoints& pts);
