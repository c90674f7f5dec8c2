// iteration_loop.hpp - the reconstruction passes: NITERT + 1 passes over the
// sources that turn the first maps into the final velocity and density map
// series.
//
// Each pass p = 0..NITERT (iteration_pass) runs kind_pass for the velocity
// kind (when bVcon), fill_before_glevel (skipped in pass 0 when a density
// proxy map is used), and kind_pass for the g-level kind (when bGcon). One
// kind_pass, on the kind's bundle (main/kind_state.hpp), in order:
//   the maps the model is taken from (velocity: with BGMV2 the densities
//     derived from the speeds; g-level: the traceback matrices on the g-level
//     grid, then with BVMV2 the speeds derived from the densities);
//   the positions of the kind's sources through the traceback matrices and
//     the shift matrix's factors at them;
//   the model values (velocity: speeds; g-level: g-level measures, then the
//     observed g-values of glevel_observed);
//   removal of the sources without a weight or a model, the ratios and their
//     convergence, the pass's summed ratio and the divergence warning;
//   the map update and the clamp of the kind's maps (VMAP into [VLL, VUL],
//     DMAP into [DLL, DUL] / RRS^2 of the g-level kind).
// Between passes (not after the last): the refits of the 1-AU density and
// the G-level mean (refit_to_insitu) and the refilling of the maps with the
// velocity-grid traceback matrices (refill_between_passes).
// The last pass keeps the maps before the clamp (VMAPHOLE, DMAPHOLE) and
// writes the listings asked for (model sources, lines of sight).
// A kind left without any source in use before its map update is switched
// off with its message (its maps stay as they are); the run stops when both
// kinds are off.
#pragma once

#include "main/run_model.hpp"

// iteration_phase - the smoothing of VMAP before the first pass, then the
// passes 0..NITERT (none when NITERT is negative; at most cap::nPasses - 1).
void iteration_phase(RunModel& m);

// iteration_pass - pass p of the loop (last: the last pass), without the
// steps between passes.
void iteration_pass(RunModel& m, int p, bool last);

// The parts of a pass: kind_pass for the velocity kind, the filling before the
// g-level kind, kind_pass for the g-level kind.
void kind_pass(RunModel& m, KindState& kind, int p, bool last);
void fill_before_glevel(RunModel& m, int p);

// refit_to_insitu - between passes: with bFitD the 1-AU density DEN1AU, then
// with bFitGmean the G-level mean GMEAN, each the mean over the in-situ
// density samples in [DMIN, DMAX] still in use; a value without any such
// sample is kept. A change above 1e-6 is reported.
void refit_to_insitu(RunModel& m);

// refill_between_passes - between passes: VMAP filled (bVcon or BGMV2); unless
// bOneShift, with bVcon, DMAPV carried from DMAP onto the velocity grid and
// filled, and the traceback matrices rebuilt on the velocity grid.
void refill_between_passes(RunModel& m, int p);

// glevel_observed - the observed g-values GOBSS of the NL + N_IN g-level
// sources: the IPS g-level, or the g-value of an in-situ density at its
// traced distance RPX_IN; with bFitD the G-level mean mapping for sources in
// use. A bad value (or an in-situ density not above 0) gives GOBSS bad and
// the source's use flag 0.
void glevel_observed(RunModel& m);

// kind_in_use - whether the kind (velocity or g-level) has a source in use;
// a kind without any is switched off (bVcon or bGcon false) with its message,
// and the run stops (status 0) when neither kind remains.
bool kind_in_use(RunModel& m, const KindState& kind);

// Whether the summed ratio R of pass p is diverging: p >= 2, R above the
// previous pass's by more than 0.05 R and above the one before by more than
// 0.1 R.
bool ratio_diverging(const float* history, int p);
