// model_values.hpp - what each observation should have seen in the current
// map series: model speeds and model g-level measures, with the share of each
// line-of-sight segment in them.
//
// A velocity source's model speed is the density-weighted mean, over its
// nLosSeg segments, of the sky-plane component of the traced-back map speed;
// an in-situ sample's is the map speed at its traced origin. A g-level
// source's model measure is the line-of-sight sum of a power of the model
// density relative to the same sum for a standard wind n = DEN1AU / r^2. The
// segment shares (summing to 1 per source) are what the map updates spread
// the observed/model ratio with.
//
// Inputs per source i (in-situ sample j is source NL + j; its values are in
// the _IN twins at j):
//   LosPoints   XLON, XLPROJ, XCTPR: traced-back XC, latitude and time of
//               points 1..nLosSeg; RPX: the points' distance from the Sun (AU)
//   LosFactors  DFAC, VFAC: density and speed factors of the shift matrix at
//               the points
//   LosWeights  WTSV, WTSG: segment weights; WTSV_IN, WTSD_IN: sample weights
// Map values are read by get3dtval at the traced points (a bad corner gives a
// bad value): the maps are nLng x nLat per step (the series' first two
// extents), nT = grid.NT steps on the grid's windows XCbe and centres XCtbeg,
// XCtend.
//
// A source without a model. A source whose weights sum to 0 (never binned:
// all its segment weights are 0), or whose sums are not finite numbers, has no
// defined model. It gets the bad value as model value (VMOD or GMOD2 =
// badr4()) and shares 0 (and GMWTI = 0 for a g-level source), and the
// routines return how many such sources there are; the caller removes them
// (use flag 0) before the ratios are formed. No NaN or infinity is written.
//
// Stops (plain stop, status 0, through stop_here): a bad map value at any
// traced point, with the texts given below. Serial; nothing is allocated.
#pragma once

#include "reconstruction/los_tables.hpp"
#include "reconstruction/map_set.hpp"
#include "reconstruction/time_grid.hpp"
#include "support/array_view.hpp"

// mkvmodeltd_in - model speeds VMOD of NL lines of sight and N_IN in-situ
// samples on the velocity grid.
//
// Given:
//   grid        the velocity grid
//   XE          signed elongation of the sources (degrees)
//   pts, fac    points and factors (above)
//   PWV         density power
//   NL, N_IN    numbers of IPS sources and in-situ samples
//   VMAP, DMAPV speed and density series on the velocity grid
//   RRS         reference distance (AU)
// Given and returned:
//   w           WTSV, WTSV_IN read; VWTIJ, VWTIJ_IN written
// Returned:
//   VMOD        entries 1..NL + N_IN
//   (function)  the number of sources without a model
// Notes:
//   1. Weights, every IPS source and segment: n = DMAPV at the traced point
//      (bad: stop " Bad density in MAKE_VMODEL"), n := n (RRS/RPX)^2 DFAC; a
//      negative n becomes 0.001 and is counted (0 stays 0);
//      w = n^(2 PWV) WTSV. A sample's weight is WTSV_IN. When any n was
//      negative, the console line: the count (I12) and " L.O.S. density
//      values in MkVmodeltd are below zero".
//   2. Model, every IPS source: v = VMAP at the traced point (bad: stop "Bad
//      velocity in MAKE_VMODEL") times VFAC; u(k) = (sin|XE| / RPX) w(k) v;
//      VMOD = sum(u) / sum(w); VWTIJ(k) = u(k) / sum(u).
//   3. A sample: v = VMAP at its traced origin (bad: stop "Bad in-situ
//      velocity in MAKE_VMODEL") times VFAC_IN; VMOD = v, VWTIJ_IN = 1.
//   4. No model (above) when sum(w) or sum(u) is 0 or not finite (for a
//      sample: its weight or v times its weight).
int mkvmodeltd_in(const TimeGrid& grid, const Array1<float>& XE, const LosPoints& pts, const LosFactors& fac,
                  LosWeights& w, float PWV, int NL, int N_IN, const MapSeries& VMAP, const MapSeries& DMAPV, float RRS,
                  Array1<float> VMOD);

// MkGModeltd_in - model g-level measures GMOD2 of NL lines of sight and N_IN
// in-situ samples on the g-level grid.
//
// Given:
//   grid        the g-level grid
//   pts, fac    points and density factors (above)
//   PWG         density power
//   DEN1AU      density of the standard wind at 1 AU (cm^-3)
//   NL, N_IN    numbers of IPS sources and in-situ samples
//   DMAP        density series on the g-level grid
//   RRS         reference distance (AU)
// Given and returned:
//   w           WTSG, WTSD_IN read; GWTIJ, GWTIJ_IN, WTPD written
// Returned:
//   GMOD2       entries 1..NL + N_IN
//   GMWTI       the sources' sums of standard-wind weights
//   (function)  the number of sources without a model
// Notes:
//   1. IPS source, every segment: n = DMAP at the traced point (bad: stop "Bad
//      density in MkGModeltd_in"), n := n (RRS/RPX)^2 DFAC; n <= 0 becomes
//      0.001 and is counted; GWTIJ = n^(2 PWG) WTSG. Standard wind:
//      WTPD = ((1/RPX)^2 DEN1AU)^(2 PWG) WTSG, summed into GMWTI.
//   2. Sample: n = DMAP at its traced origin (same stop); n <= 0 becomes 0.001
//      and is counted before n := n (RRS/RPX_IN)^2 DFAC_IN;
//      GWTIJ_IN = n^(2 PWG) WTSD_IN; GMWTI = ((1/RPX_IN)^2 DEN1AU)^(2 PWG)
//      WTSD_IN (no WTPD entry).
//   3. When any density was floored, the console line: the count (I12) and
//      " L.O.S. density values in MkGmodeltdn are below zero".
//   4. Each share is divided by GMWTI, GMOD2 is the sum of the divided
//      shares, and each is divided by GMOD2. So GMOD2 = sum n^(2 PWG) WTSG /
//      sum (DEN1AU / r^2)^(2 PWG) WTSG, and (n r^2 / DEN1AU)^(2 PWG) for a
//      sample.
//   5. No model (above) when GMWTI or GMOD2 is 0 or not finite.
int MkGModeltd_in(const TimeGrid& grid, const LosPoints& pts, const LosFactors& fac, LosWeights& w, float PWG,
                  float DEN1AU, int NL, int N_IN, const MapSeries& DMAP, float RRS, Array1<float> GMOD2,
                  Array1<float> GMWTI);
