// first_maps.hpp - the phase between the reading and the iteration passes:
// the sources are binned into the steps of their kind's time grid, each step
// gets its first map and its sources their line-of-sight weights, sources
// outside the binned period are removed, and the first maps are filled and the
// first traceback matrices built.
#pragma once

#include "main/run_model.hpp"

// One bin: step t of a kind's grid holds sources first..last of its list.
struct SourceBin {
    int t = 0;
    int first = 0;
    int last = 0;
};

// bin_edges - walk sources 1..NL + 1 of a time-sorted list and close the bins
// of steps 1..nT of `grid`: the bin of step t + 1 closes at source k when
// XE(k) <= XEHIGH and either (kind_on and XCE(k) > XCint(t + 2)) or k > NL;
// source k is then examined again for the next step. Calls bin(SourceBin) for
// every bin, empty bins included (last = first - 1), in step order, and
// returns the last source of the last step's bin (the kind's NLEND; 0 when it
// holds none). Sources after it belong to no bin.
template <class F>
int bin_edges(const SrcList& list, int NL, const TimeGrid& grid, float XEHIGH, bool kind_on, F&& bin) {
    int t = 0, last = 0;
    for (int k = 1; k <= NL + 1 && t < grid.NT; ++k) {
        while (t < grid.NT) {
            const bool past = k > NL;
            const bool closes = past || (list.XE(k) <= XEHIGH && kind_on && list.XCE(k) > grid.XCint(t + 2));
            if (!closes) break;
            ++t;
            bin(SourceBin{t, last + 1, k - 1});
            last = k - 1;
        }
    }
    return last;
}

// binning_phase - the whole phase, in order:
//   the bins of each kind with their first maps (proxy maps, or the sources
//   gridded onto the map) and weights; constant maps where no data exist; the
//   in-situ weights; IPS sources outside the binned period removed; too few
//   good IPS sources of a kind put out of use (a kind left with no usable
//   source at all is switched off, and the run stops when both are); the
//   reports; the velocity maps set to 400 km/s; the first filling of the maps
//   and the first traceback matrices, on the velocity grid.
void binning_phase(RunModel& m);

// The speed every velocity map starts the passes from (km/s).
inline constexpr float kFirstSpeed = 400.0f;
// The weight given to every in-situ sample of a kind that uses them.
inline constexpr float kInsituWeight = 10.0f;
