// map_copies.hpp - carrying a map series from one time grid onto another, and
// filling its holes in time.
//
// The velocity and g-level reconstructions run on time grids of their own;
// each needs the other's maps on its own grid (DMAPV, VMAPD). The copies also
// serve as a pure hole filler with the same grid as source and target.
#pragma once

#include "reconstruction/map_set.hpp"
#include "reconstruction/time_grid.hpp"
#include "support/array_view.hpp"

// copyvtovdn - resample the series S of the source grid onto the target grid
// into T; copydtodvn is its twin (same arguments, same result).
//
// Given:
//   mode     > 0: fill the cells left bad by the time interpolation (1 and 2
//            alike); <= 0: interpolation only
//   target   the target grid: NT (nT'), XCtbeg, XCtend
//   source   the source grid: NT (nS), XCtbeg, XCtend
//   c        width factor of the hole filter (CONSTV or CONSTG)
//   S        source series, nLng x nLat x at least nS (only read)
// Returned:
//   T        target series, nLng x nLat x at least nT' (steps 1..nT' written);
//            a different series from S
// Scratch:
//   fill     at least nLng x nT' values (VTMPT or DTMPT)
//   steps    at least nS values (VVT or DDT)
//            (both only checked: each cell is formed from its own source
//            values and stored as it goes, T not being S)
// Notes:
//   1. A grid's step m lies at XCtbeg + (m - 1)/(n - 1) x (XCtend - XCtbeg),
//      the fraction in single precision.
//   2. Time interpolation, every cell: the source index of target step m is
//      x = (nS - 1) (t_m - XCtbeg_S)/(XCtend_S - XCtbeg_S) + 1 (differences
//      in single precision), and T(i, j, m) is flint of the cell's nS source
//      values at x, bad-aware (tolerance 2e-5): linear between the steps
//      around x, extrapolated from the edge pair up to one step beyond either
//      end, bad further out or when a neighbour in use is bad.
//   3. Hole filling (mode > 0), row by row: a cell bad after step 2 takes
//      sum(w v) / sum(w) over the source steps k whose value v of the same cell
//      is valid, w = exp(-a), a = (c D)^2 < 50, D = (t_k - t_m)(nT' - 1) /
//      (XCtend' - XCtbeg') the time difference in target steps; the bad value
//      when sum(w) is 0. The values of a row are formed from S alone before
//      any of them is stored. (The Carrington variable of cell i in the target
//      window sits at longitude index i of every source map, so v is read from
//      the cell itself.)
//   4. Grids of fewer than two steps have no step length:
//      - a grid of one step lies at its XCtbeg;
//      - a source of one step (or whose first and last centres coincide) is
//        constant in time: every target step takes its first map;
//      - with one target step (or coinciding target centres) every source step
//        is D = 0 target steps away, so its valid values weigh 1;
//      - nT' < 1 leaves T untouched; nS < 1 makes steps 1..nT' of T bad.
//   5. A series or scratch smaller than the grids, or a grid of more than
//      cap::NTmax steps, ends the run (say, facility "copyvtovdn" or
//      "copydtodvn", severity E, ident "Capacity").
//   6. The cells are shared among the threads (static schedule); each cell
//      is formed by one of them, so T does not depend on their number.
//      Nothing is allocated.
void copyvtovdn(int mode, const TimeGrid& target, const TimeGrid& source, float c, const MapSeries& S, MapSeries T,
                Array2<float> fill, Array1<float> steps);
void copydtodvn(int mode, const TimeGrid& target, const TimeGrid& source, float c, const MapSeries& S, MapSeries T,
                Array2<float> fill, Array1<float> steps);

// The modes of copyvtovdn and copydtodvn.
namespace grid_copy {
inline constexpr int kInterpolateOnly = 0;
inline constexpr int kFillHoles = 1;  // the cells left bad filled from the other steps
}  // namespace grid_copy
