// map_filling.hpp - filling the holes of the speed and density map series and
// keeping far-side values within limits.
//
// A map is nLng x nLat single-precision reals, first index fastest: longitude
// cell 1 at the upper end of the step's Carrington window XCbe(2, t), cell nLng
// at its lower end; row 1 at latitude -90, row nLat at +90 degrees. A series
// holds one map per time step (nLng x nLat x nT, nT no more than the series'
// third extent). Missing cells hold badr4().
//
// Two quantities come from a step's window [XCb, XCe]:
//   nRot = trunc(XCe - XCb + 0.1), the whole rotations the window spans;
//   L    = nLng / nRot (integer division), the cell offset between the same
//          Carrington longitude in successive rotations (55 / 3 = 18).
// A Gaussian weight exp(-x^2) is taken as 0 when x^2 exceeds 50 (or is not a
// number), so no weight is ever NaN.
//
// None of the routines keeps state between calls.
#pragma once

#include "reconstruction/map_set.hpp"
#include "reconstruction/time_grid.hpp"
#include "support/array_view.hpp"

// fillmapl - fill or average the cells of one map with the cells of the same
// row that lie whole rotations away, or set the polar rows to their mean.
//
// Given:
//   mode      0 fill bad cells; 1 fill bad cells and average valid ones;
//             2 plain mean of valid cells with their valid counterparts;
//             3, 4, 5 polar rows (below); any other mode changes nothing
//   XCb, XCe  the step's window XCbe(1, t), XCbe(2, t)
//   G         Gaussian length in cells (nLngRot)
// Given and returned:
//   map       one step's map (nLng x nLat)
// Notes:
//   1. Cells are visited longitude outer (i = 1..nLng), row inner, changed in
//      place: a counterpart with a smaller longitude index already carries its
//      new value. The counterparts of (i, j) are (i -/+ k L, j), k = 1..nRot,
//      inside 1..nLng (none when nRot < 1 or L = 0; at most cap::nLng per
//      side), with weight exp(-(k L / G)^2).
//   2. Mode 0: a bad cell becomes sum(w v) / sum(w) over its valid
//      counterparts when sum(w) is not 0. Mode 1: in addition a valid cell c
//      becomes (c + sum(w v)) / (1 + sum(w)). Mode 2: a valid cell c with m > 0
//      valid counterparts becomes (c + sum(v)) / (1 + m); holes stay holes.
//   3. Modes 3-5 touch only rows 1 and nLat (each once); M is the mean of the
//      row's valid cells, and a row without one is left alone. Mode 3: every
//      cell := M; mode 4: every valid cell := M; mode 5: every cell whose cell
//      in the middle row nLat/2 + 1 is valid := M.
void fillmapl(int mode, float XCb, float XCe, float G, Array2<float> map);

// The modes of fillmapl.
namespace rotation_fill {
inline constexpr int kHoles = 0;            // bad cells from their counterparts
inline constexpr int kHolesAndAverage = 1;  // bad cells filled, valid cells averaged with them
inline constexpr int kMean = 2;             // valid cells: plain mean with their valid counterparts
inline constexpr int kPolarRows = 3;        // every polar cell := its row's mean
inline constexpr int kPolarValid = 4;       // every valid polar cell := its row's mean
inline constexpr int kPolarBelowValid = 5;  // polar cells whose middle-row cell is valid := the mean
}  // namespace rotation_fill

// fillmapols - fill the band-edge gaps half a rotation either side of Earth's
// traced foot point, or clamp the cells far from it.
//
// Given:
//   mode      1 band-edge gaps; 2 anti-Earth limits; any other mode nothing
//   grid      the series' time grid: XCbe(., t) and XCint(t), XCint(t + 1)
//   t         the step treated (1..grid.NT)
//   RRS       reference distance (AU)
//   SPEED     speed of the trace (km/s); 0: Earth's own XC is the foot point
//   G         Gaussian length in cells (nLngRot)
//   AEmax, AEmin, AEang   anti-Earth maximum, minimum and angle (degrees)
// Given and returned:
//   series    map series; only step t changes
// Notes:
//   1. Foot point: XCE = (XCint(t) + XCint(t + 1)) / 2, less
//      (0.8 - RRS) (400 / SPEED * 4.0) / 25.38 when SPEED is not 0; its cell is
//      iE = trunc((XCbe(2, t) - XCE) L + 0.5).
//   2. Mode 1: with h = L / 2, each row has a lower edge centred on
//      c = iE - h + 1 and an upper edge centred on c = iE + h, treated in that
//      order. The valid cells c -/+ 1 (weight exp(-(1/G)^2)) and c -/+ 2
//      (weight exp(-(2/G)^2)) inside the map give sum(w v) / sum(w); when
//      sum(w) is not 0, each of the gap cells c - 1 and c that is inside the
//      map and bad takes it. The rows run as a parallel loop (static split);
//      each row touches only its own cells, so the result does not depend on
//      the number of threads.
//   3. Mode 2: nA = trunc(L AEang / 360 + 0.5); every valid cell with
//      i < iE - nA or i > iE + nA := max(AEmin, min(AEmax, cell)).
//   4. A window of less than one whole rotation (nRot < 1) has no foot-point
//      cell: the map is left as it is, with the warning
//      "fillmapols", "W", "Window", "map window spans less than one rotation".
void fillmapols(int mode, const TimeGrid& grid, int t, float RRS, float SPEED, float G, float AEmax, float AEmin,
                float AEang, MapSeries series);

// The modes of fillmapols.
namespace foot_point_fill {
inline constexpr int kBandEdges = 1;        // the band-edge gaps filled
inline constexpr int kAntiEarthLimits = 2;  // the cells far from the foot point clamped
}  // namespace foot_point_fill

// fillmaptn - fill the bad cells of one step or of all steps from the same cell
// at the other steps, with Gaussian weights in step distance.
//
// Given:
//   n         the step treated; 0 or less, or beyond grid.NT: all steps
//   grid      the series' time grid (NT and the windows XCbe; every step
//             carries the same window)
//   W         Gaussian width in steps
// Given and returned:
//   series    map series (nLng x nLat x at least grid.NT)
// Notes:
//   1. Cells are visited longitude outer, row next, treated step innermost,
//      changed in place. A cell (i, j, t) that is bad when visited:
//      a. fillmapl mode 0 runs on the whole map of step t, with that step's
//         window and the Gaussian length G' = nLng / (XCbe(2,1) - XCbe(1,1));
//      b. every other step s gives the value at the cell's longitude index in
//         its own row j (all steps share one window, so the index is i itself
//         and the interpolation reads that cell); a valid value has the weight
//         exp(-((t - s) / W)^2);
//      c. the cell := sum(w v) / sum(w), or badr4() when sum(w) is 0 (also
//         when step a had filled it).
void fillmaptn(int n, const TimeGrid& grid, float W, MapSeries series);

// The step of fillmaptn that stands for all steps.
inline constexpr int kFillAllSteps = 0;

// fillwholet - fill the steps whose map is wholly bad, working outward from
// the middle step.
//
// Given:
//   kind      0 density, 1 velocity: selects the message; any other: none
//   pass, passes   the pass number and the pass count (NITERT)
//   grid      the series' time grid
//   W         Gaussian width in steps, for fillmaptn
// Given and returned:
//   series    map series
// Notes:
//   1. With h = nT / 2 the pairs are the lower step D = nT - h - u and the
//      upper step U = h + 1 + u, u = 0, 1, ... while U <= nT. Both steps of a
//      pair are tested first (wholly bad: every cell bad); then a wholly bad D
//      and, when U is not D, a wholly bad U are each filled by fillmaptn, D
//      first.
//   2. Before each fill, when pass is 0 or passes is pass + 1, the console
//      line " All bad values in DMAP nT =" (kind 0) or " All bad values in
//      VMAP nT =" (kind 1) followed by the step (list-directed, I12).
void fillwholet(int kind, int pass, int passes, const TimeGrid& grid, float W, MapSeries series);

// The kinds of fillwholet (its message).
namespace whole_step_fill {
inline constexpr int kDensity = 0;
inline constexpr int kVelocity = 1;
}  // namespace whole_step_fill
