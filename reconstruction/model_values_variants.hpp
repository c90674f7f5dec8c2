// model_values_variants.hpp - model speeds and g-level measures of lines of
// sight alone (MkVmodeltd, MkGmodeltdn); the program's run does not call them,
// only tests do. The run's routines are in model_values.hpp.
#pragma once

#include "reconstruction/model_values.hpp"

// MkVmodeltd - mkvmodeltd_in for NL lines of sight and no in-situ samples:
// the same weights, model speeds, shares, console line and stops; the in-situ
// entries (WTSV_IN, VWTIJ_IN, VMOD beyond NL) are neither read nor written.
int MkVmodeltd(const TimeGrid& grid, const Array1<float>& XE, const LosPoints& pts, const LosFactors& fac,
               LosWeights& w, float PWV, int NL, const MapSeries& VMAP, const MapSeries& DMAPV, float RRS,
               Array1<float> VMOD);

// MkGmodeltdn - MkGModeltd_in for NL lines of sight and no in-situ samples
// (the in-situ entries are neither read nor written). It differs in:
//   1. its stop text for a bad map density: "Bad density in MkGModeltdn";
//   2. a source whose standard-wind sum is exactly 0 gets, when its sum is
//      formed, the console line: its number (I12), the standard-wind density
//      DEN1AU / r^2 of its last segment, PWG, and WTSG of its first and last
//      segment (each with up to 7 significant digits, blank-separated); the
//      source then has no model (above);
//   3. the final division by GMWTI, summation into GMOD2 and division by
//      GMOD2 run as a parallel loop over the sources (static schedule); each
//      source is treated on its own, so the results are the same for any
//      thread count.
int MkGmodeltdn(const TimeGrid& grid, const LosPoints& pts, const LosFactors& fac, LosWeights& w, float PWG,
                float DEN1AU, int NL, const MapSeries& DMAP, float RRS, Array1<float> GMOD2, Array1<float> GMWTI);
