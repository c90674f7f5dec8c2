// map_fill_chain.hpp - the fixed chain of hole filling and smoothing that the
// run applies to a map series between the map updates.
//
// The chain, on a series of nT = grid.NT steps:
//   1. fillwholet: wholly bad steps filled from the middle outward (width W
//      steps; the message of `kind` when pass is 0 or the last);
//   2. (maps filled in time only) fillmaptn over all steps (width CONST);
//   3. (maps filled in time only) per step, fillmapols mode 2: the valid cells
//      far from Earth's foot point clamped into [AEmin, AEmax];
//   4. per step: fillmapl mode 2 (mean with the cells whole rotations away),
//      fillmapl mode 0 (holes from them), gridsphere2d mode 3 (smoothed on the
//      sphere with width CONR, remaining holes filled);
//   5. timesmooth mode 0, width `twidth` steps;
//   6. per step: fillmapl mode 3 (polar rows set to their means).
#pragma once

#include "main/run_model.hpp"

struct FillChain {
    const TimeGrid& grid;
    int kind;            // whole_step_fill::kDensity or kVelocity (fillwholet's message)
    float W;             // whole-step fill width, in steps
    float CONR;          // spatial width, degrees
    float twidth;        // time smoothing width, in steps
    MapSeries scratch;   // work series of the time smoothing
    bool in_time;        // steps 2 and 3 (the maps of the kind's own grid)
    float CONST;         // width of fillmaptn, in steps
    float AEmax, AEmin, AEang;  // limits of fillmapols
    SphereSmoother& smoother;   // the run's, for step 4 (its messages and tables)
    SmootherTeam& team;         // the run's, for step 4 (the steps side by side)
};

// The chains of the run, by series and grid (the widths from the final step
// counts and the kind's settings):
//   DMAP   on the g-level grid, density, in time  (WG, CONRD, CONDT/ANDAYG,
//          DTMP, CONSTG, AEMAXD/RRS^2, AEMIND/RRS^2, AEANGD)
//   VMAPD  on the g-level grid, velocity          (WG, CONRD, CONDT/ANDAYG, DTMP)
//   VMAP   on the velocity grid, velocity, in time (WV, CONRV, CONVT/ANDAYV,
//          VZTMP, CONSTV, AEMAXV, AEMINV, AEANGV)
//   DMAPV  on the velocity grid, density          (WV, CONRV, CONVT/ANDAYV, VZTMP)
FillChain dmap_chain(RunModel& m);
FillChain vmapd_chain(RunModel& m);
FillChain vmap_chain(RunModel& m);
FillChain dmapv_chain(RunModel& m);

// fill_chain - the chain on `series`: all six steps for a map filled in time,
// steps 1 and 4-6 for a map carried from the other grid (pass and passes go
// to fillwholet; RRS and SPEED to fillmapols).
void fill_chain(const FillChain& c, MapSeries series, int pass, int passes, float RRS, float SPEED);

// fill_space_time - steps 4 to 6 of the chain alone.
void fill_space_time(const FillChain& c, MapSeries series);

// The map of step t of a series, as a view of nLng x nLat cells.
inline Array2<float> map_step(const MapSeries& s, int t) { return {&s(1, 1, t), s.extent(1), s.extent(2)}; }

// Whether the map of step t has a cell that is not bad.
bool map_has_valid_cell(const MapSeries& s, int t);

// Whether the two kinds' grids are the same (the same step count and the same
// first window), so that a series is carried over by a plain copy.
bool same_time_grid(const RunModel& m);
