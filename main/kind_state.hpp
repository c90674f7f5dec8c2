// kind_state.hpp - everything the run holds for one reconstructed kind.
//
// The run reconstructs two kinds side by side: the velocity kind (IPS speeds
// and in-situ speeds, giving the speed maps VMAP) and the g-level kind (IPS
// g-levels and in-situ densities, giving the density maps DMAP). Each has its
// own source list and counts, time grid, map reference distance, model and
// ratio arrays, weights, map series and the record of its passes. RunModel
// holds one KindState per kind; the stages of the run that treat both kinds
// the same way take a KindState and run once per kind.
//
// The arrays are views into storage the RunModel owns (lists, weights, maps);
// the counts, the grid, the reference distance and the pass records are the
// kind's own.
#pragma once

#include <array>
#include <cstdint>

#include "input/source_list.hpp"
#include "reconstruction/capacities.hpp"
#include "reconstruction/los_tables.hpp"
#include "reconstruction/map_set.hpp"
#include "reconstruction/time_grid.hpp"
#include "support/array_view.hpp"

enum class Kind { velocity, glevel };

struct KindState {
    Kind kind = Kind::velocity;

    // Source lists. `read` is the list the readers fill and the screening
    // works on; `list` the one the reconstruction works on. The velocity kind
    // has one list for both; the g-level list is copied from `read` into
    // `list` after screening (Cambridge sources reversed into time order).
    SrcList read;
    SrcList list;

    // Counts: entries 1..NL of the lists are IPS lines of sight, entries
    // NL+1..NL+N_IN the in-situ samples that follow them. NLEND is the last
    // IPS source of the last time bin (set by the binning).
    int NL = 0;
    int N_IN = 0;
    int NLEND = 0;
    // Good IPS sources and in-situ samples after the binning (value neither
    // bad nor 0, in use).
    int nGood = 0, nGoodIn = 0;

    // Per-source arrays of the working list (entry i is source i):
    //   NBS   use flag (1 used, 0 removed)              NBSV / NBSG
    //   OBS   observed value the model is fitted to     VOBS / GOBSS
    //   MOD   model value                               VMOD / GMOD2
    //   SSIG  normalised deviation                      VSSIG / GSSIG
    Array1<std::int32_t> NBS;
    Array1<float> OBS, MOD, SSIG;

    // Line-of-sight segment weights of the IPS sources and the weight of each
    // in-situ sample (WTSV, WTSV_IN / WTSG, WTSD_IN).
    Array2<float> W;
    Array1<float> W_IN;

    // The kind's map series (VMAP / DMAP) and its state before the last clamp
    // (VMAPHOLE / DMAPHOLE).
    MapSeries map, hole;

    // The time grid of the kind's map series.
    TimeGrid grid;

    // Where the kind's lines-of-sight points are before their trace back,
    // worked out in the first pass and kept for the others (cleared when the
    // passes begin).
    LosPlaces places;

    // Map reference distance (AU from the Sun centre): the distance the
    // sources are traced back to when read and the maps of the kind refer to.
    // The dialog presets it to the deconvolution distance RRS and asks it
    // again for each kind.
    float RRS = 0.0f;

    // Summed model-to-observed ratio of each pass 0 .. cap::nPasses - 1.
    std::array<float, cap::nPasses> RATION{};

    bool is_velocity() const { return kind == Kind::velocity; }
    // Entries of the list in all: IPS sources and in-situ samples.
    int total() const { return NL + N_IN; }
};

// The observed values of a kind in one of its lists: speeds (VOBS) or
// g-levels and in-situ densities (GOBS).
inline const Array1<float>& observed_values(const SrcList& list, Kind kind) {
    return kind == Kind::velocity ? list.VOBS : list.GOBS;
}
