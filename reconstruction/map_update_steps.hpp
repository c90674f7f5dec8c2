// map_update_steps.hpp - the steps of the map updates, one routine each, so
// that every form of the update is composed of the same pieces.
//
// Conventions as in map_update_types.hpp; nT is the step count, the map size
// comes from the extents of the series. BAD is badr4().
//
// An update runs these steps in order (update_maps at the end):
//   1, 2  source_pass        the work arrays cleared; the contributions of the
//                            sources summed
//   2a    smooth_in_time     ratio and weight sums smoothed in time (smoothed
//                            sums only)
//   2b    blank_weak_steps   weak time steps blanked (smoothed sums only)
//   3     smooth_on_sphere   sums and crossing counts smoothed on the sphere,
//                            the counts weighted by latitude
//   4     smooth_in_time     the crossing counts smoothed in time
//   5, 6  spread_pass        mean ratios and new map values; the spreads
//                            about the mean ratios
//   7     final_cell_pass    the crossing-count limit, weight map and map
//   8, 9  report             the convergence and its report
// Steps 1 and 2, and steps 5 and 6, are each one parallel pass: the threads
// share the cells in contiguous ranges, a thread's range of cells is cleared,
// summed, and given its ratios and spreads by that thread alone
// (contribution_cells.hpp tells how each cell still adds its contributions
// in source order).
#pragma once

#include <string_view>

#include "reconstruction/map_update_types.hpp"
#include "science/fill_modes.hpp"

namespace map_update {

// What the velocity and density updates differ in besides their arrays.
struct Kind {
    std::string_view facility;          // "MkVMap", "MkDMapn"
    std::string_view deviant_text;      // first piece of the report
    std::string_view convergence_text;  // the convergence line's first piece
    int convergence_decimals;           // 6, 4
};
inline constexpr Kind kVelocity{"MkVMap", "velocity sources above", "#V map convergence =", 6};
inline constexpr Kind kDensity{"MkDMapn", "density sources above", "#D map convergence =", 4};

// How a form of the update departs from the run's updates (the steps named
// below); every other step is common to all forms.
struct Form {
    // The ratio and weight sums start at 0 in every cell and are smoothed
    // before the cell ratios: in time (step 2a), weak time steps blanked
    // (2b), then on the sphere with mode 0 step by step before the counts
    // (3); a crossing count still BAD after the cell ratios becomes 0 (5).
    bool smoothed_sums;
    int count_mode;              // gridsphere2d mode of the crossing counts (3)
    bool clear_in_situ_shares;   // step 1 clears the N_IN in-situ used shares too
};
// mk?maptdn0n_in, mk?maptdn0n
inline constexpr Form kRunUpdate{false, sphere_mode::kEveryCellThenFill, false};
// mkvmaptdn0n_inm
inline constexpr Form kSmoothedSumsV{true, sphere_mode::kValidCells, true};
// mkdmaptdn0n_inm
inline constexpr Form kSmoothedSumsD{true, sphere_mode::kEveryCellThenFill, false};

// Calls f(k, i, j, t, w) for every contribution of source s, in order: the
// segments k = 1..nLosSeg of a line of sight (s <= NL), or the one sample
// (k = 0) of an in-situ source; w is the share. Contributions whose cell lies
// outside the nLng x nLat x nT grid are left out.
template <class F>
void for_each_contribution(const UpdateSources& src, int s, int nLng, int nLat, int nT, F&& f) {
    const auto inside = [&](int i, int j, int t) {
        return i >= 1 && i <= nLng && j >= 1 && j <= nLat && t >= 1 && t <= nT;
    };
    if (s <= src.NL) {
        const int nSeg = static_cast<int>(src.WTIJ.extent(1));
        for (int k = 1; k <= nSeg; ++k) {
            const int i = src.LON(k, s), j = src.LAT(k, s), t = src.ITIM(k, s);
            if (inside(i, j, t)) f(k, i, j, t, src.WTIJ(k, s));
        }
    } else {
        const int m = s - src.NL;
        const int i = src.LON_IN(m), j = src.LAT_IN(m), t = src.ITIM_IN(m);
        if (inside(i, j, t)) f(0, i, j, t, src.WTIJ_IN(m));
    }
}

// Steps 1 and 2, the source pass.
// Step 1: new map, weight map, weight sums and crossing counts := BAD; ratio
// sums, mean ratios and spreads := 0, over nT steps; the used shares of the
// first NL sources := 0 (the in-situ used shares are left as they are). With
// form.smoothed_sums the weight sums start at 0, and form.clear_in_situ_shares
// clears the used shares of the N_IN samples too.
// Step 2: s = 1..NS in order, sources out of use skipped. A source with
// |deviation| > SIGB is counted; with set.remove 1 it loses its use flag and
// contributes nothing. Each contribution of share w to a cell adds w q to the
// ratio sum (q = r(s), or 1 when ratio_limit is given and the cell's current
// map value is at or above it), w to the weight sum (a BAD sum counting as 0)
// and records w as the used share; the crossing count (BAD counting as 0)
// rises by 1 when the cell differs from the previous contribution's cell of
// the same source (the first always counts).
// Returns the number of deviant sources. The threads first take contiguous
// blocks of the sources, decide on them, record their shares and work out
// where their contributions fall (into maps.contributions); then each clears
// and sums its own range of cells. An update beyond the capacity of
// maps.contributions is refused (say(facility, "E", "Capacity", ...), which
// ends the run).
int source_pass(std::string_view facility, const Form& form, const UpdateSources& src, const UpdateSeries& maps,
                int nT, const UpdateSettings& set, const float* ratio_limit);

// Step 3, latitude weighting of one step: every cell of row j that is not BAD
// times sqrt(1 / cos phi), |phi| = |90 (2 (j - 1) / (nLat - 1) - 1)| degrees,
// 90 taken as 90 - 90 / nLat (a single row counts as latitude 0).
void weight_by_latitude(Array2<float> step);

// Step 2a: one series (ratio sums, weight sums; or, in step 4, the crossing
// counts) smoothed in time in place: timesmooth mode 0, width CONT / ANDAY
// steps, cut 0, scratch maps.ZTMP.
void smooth_in_time(MapSeries series, const UpdateSeries& maps, int nT, const UpdateSettings& set);

// Step 2b, weak-step blanking: for each cell column (i, j), W := the sum over
// the nT steps of the weight sums (BAD counting as 0). When W >= 1, every step
// whose weight sum is below 1 and not BAD loses its contributions: crossing
// count := BAD, ratio and weight sums := 0. Columns with W < 1 are left alone.
void blank_weak_steps(const UpdateSeries& maps, int nT);

// Step 3: step by step, each series whose step holds a value somewhere is
// smoothed by gridsphere2d(XCwidth, nLng, nLat, 1, step, CONR, mode, 0, 0):
// with form.smoothed_sums the ratio sums and the weight sums (mode 0), then
// the crossing counts (form.count_mode), which are then weighted by latitude.
// The steps are smoothed side by side by the team of maps; the messages come
// in step order.
void smooth_on_sphere(const UpdateSeries& maps, int nT, const UpdateSettings& set, const Form& form);

// Steps 5 and 6, the spread pass.
// Step 5: where ratio sum > 0 and weight sum > 0, mean ratio := ratio sum /
// weight sum and, when the current map value is not BAD, new map := mean
// ratio x map value; elsewhere crossing count := 0. With bad_counts_to_zero a
// crossing count still BAD afterwards := 0.
// Step 6: s = 1..NS in order, sources out of use skipped: for each
// contribution whose cell has a new map value, spread(cell) += used share x
// (r(s) - mean ratio(cell))^2.
// Each thread takes its range of cells through both steps. The sources in use
// and where their contributions fall are those the source pass of the same
// update left in maps.contributions.
void spread_pass(const UpdateSources& src, const UpdateSeries& maps, int nT, bool bad_counts_to_zero);

// Step 7: for every cell, new map := BAD when ANLIMIT > crossing count; weight
// map := weight sum where the count is not BAD and the weight sum is neither 0
// nor BAD; map := new map. Returns the spreads summed over the cells that keep
// a new value, and their number.
struct SpreadSum {
    float S = 0.0f;
    int K = 0;
};
SpreadSum final_cell_pass(const UpdateSeries& maps, int nT, float ANLIMIT);

// Steps 8 and 9: the convergence (S / K, or the previous value when K is 0)
// into MAPSIG, and the report. NS is the number of sources the deviant count
// is taken over.
void report(const Kind& kind, const UpdateSettings& set, int deviant, int NS, SpreadSum spread, float& MAPSIG);

// The whole update of the given form in the order of its steps. ratio_limit
// as in source_pass (VLIM, DLIM, or none).
void update_maps(const Kind& kind, const Form& form, const UpdateSources& src, const UpdateSeries& maps, int nT,
                 const UpdateSettings& set, const float* ratio_limit, float& MAPSIG);

}  // namespace map_update
