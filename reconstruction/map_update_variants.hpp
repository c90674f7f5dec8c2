// map_update_variants.hpp - further forms of the map updates of
// map_update.hpp, which the run does not call: from lines of sight alone, and
// with the ratio and weight sums smoothed before the cell ratios are formed.
//
// Each takes the arguments of the run's update of its kind (map_update.hpp)
// and runs the same steps, save for the differences noted here; the report has
// the same texts and facility as the run's update of the same kind.
#pragma once

#include "reconstruction/map_update_types.hpp"

// mkvmaptdn0n - update the speed maps from the NL lines of sight alone.
// mkdmaptdn0n - update the density maps from the NL lines of sight alone.
//
// As mkvmaptdn0n_in / mkdmaptdn0n_in with no in-situ samples: src.N_IN and the
// in-situ fields of src and the in-situ used shares are not read or written,
// and the share of deviant sources in the report is taken over NL (0 when NL
// is 0).
void mkvmaptdn0n(const UpdateSources& src, const UpdateSeries& maps, int nT, const UpdateSettings& set, float VLIM,
                 float& VMAPSIG);
void mkdmaptdn0n(const UpdateSources& src, const UpdateSeries& maps, int nT, const UpdateSettings& set,
                 float& DMAPSIG);

// mkvmaptdn0n_inm - update the speed maps, the sums smoothed first.
// mkdmaptdn0n_inm - update the density maps, the sums smoothed first.
//
// As mkvmaptdn0n_in / mkdmaptdn0n_in, except:
//   1. The ratio sums and the weight sums start at 0 in every cell (a cell
//      without contributions holds 0 and takes part in the smoothing).
//      mkvmaptdn0n_inm clears the work series in a parallel loop over
//      longitude and clears the used shares of the N_IN samples as well.
//   2. mkdmaptdn0n_inm: a contribution to a cell whose current density is at or
//      above DLIM adds ratio 1 (as VLIM does for the speeds).
//   3. After the source pass the ratio sums, then the weight sums, are smoothed
//      in time (timesmooth mode 0, width CONT / ANDAY steps, cut 0); then each
//      cell column whose weight sums add up to 1 or more over all steps loses
//      the contributions of its steps with a weight sum below 1 (count BAD,
//      sums 0).
//   4. On the sphere, step by step: the ratio sums and the weight sums with
//      gridsphere2d mode 0, then the crossing counts, with mode 0
//      (mkvmaptdn0n_inm) or mode 3 (mkdmaptdn0n_inm), then their latitude
//      weighting.
//   5. After the cell ratios every crossing count still BAD becomes 0.
// So a cell no source reached can take a new value from the smoothed sums;
// in mkvmaptdn0n_inm its crossing count is 0, so any positive crossing limit
// blanks it again. The spread and final passes read the smoothed mean ratios.
void mkvmaptdn0n_inm(const UpdateSources& src, const UpdateSeries& maps, int nT, const UpdateSettings& set,
                     float VLIM, float& VMAPSIG);
void mkdmaptdn0n_inm(const UpdateSources& src, const UpdateSeries& maps, int nT, const UpdateSettings& set,
                     float DLIM, float& DMAPSIG);
