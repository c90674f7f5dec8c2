// smoother_team.hpp - the maps of a series smoothed on the sphere side by side.
//
// A SmootherTeam holds one SphereSmoother per thread and runs the units of a
// series (usually its time steps) in one parallel loop, static schedule: each
// thread smooths with its own smoother, without a parallel region inside, and
// without a message, for the console is served by the main thread only. The
// units record what their smoothings did; after the loop the messages are said
// in unit order, as a serial loop over the units with the run's smoother
// would have said them, and the run's smoother takes the tables of the grid
// that loop would have left it with. A member keeps its tables and work area
// between calls, so repeated calls on one grid allocate nothing.
#pragma once

#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "science/sphere_smooth.hpp"

class SmootherTeam {
public:
    // each - runs unit(smoother, u, calls) for u = 1 ... nUnits. A unit smooths
    // only maps of nLng x nLat cells that no other unit touches, each with
    //   calls[c] = smoother.smooth_quietly(..., false)
    // for its c-th smoothing, c < per_unit (slots it leaves are kNothing), and
    // may do other work of its own on its own cells (nothing that says
    // anything). The run's smoother reports the statuses afterwards. A grid
    // beyond the capacities is not smoothed at all: the units then run one
    // after the other with the run's smoother, each reported before the next
    // (the first that would smooth ends the run with "Parameter").
    //
    // With say_after false nothing is reported and the run's smoother is left
    // as it is: for a series smoothed again exactly as before, whose messages
    // have been said. With side_by_side false the units run on the calling
    // thread alone, in the same way: for units so light that waking the
    // threads for them costs more than they do (above all on a loaded
    // machine, where every parallel loop waits for its last thread to get a
    // core).
    template <class Unit>
    void each(SphereSmoother& run, int nLng, int nLat, int nUnits, int per_unit, Unit unit, bool say_after = true,
              bool side_by_side = true) {
        if (nUnits < 1 || per_unit < 1) return;
        const std::size_t per = static_cast<std::size_t>(per_unit);
        if (!SphereSmoother::fits(nLng, nLat, 1)) {
            make_room(1, per_unit);
            for (int u = 1; u <= nUnits; ++u) {
                std::fill(status_.begin(), status_.begin() + static_cast<std::ptrdiff_t>(per), SmoothStatus{});
                unit(run, u, status_.data());
                if (say_after)
                    for (std::size_t c = 0; c < per; ++c) run.report_as_own(status_[c]);
            }
            return;
        }
        make_room(nUnits, per_unit);
        SphereSmoother* members = members_.data();
        SmoothStatus* status = status_.data();
#pragma omp parallel for schedule(static) if (side_by_side)
        for (int u = 1; u <= nUnits; ++u)
            unit(members[omp_get_thread_num()], u, status + static_cast<std::size_t>(u - 1) * per);
        if (say_after) report(run, nUnits, per_unit);
    }

    // For a parallel loop of the caller's own, whose units are not one
    // thread's block of a single loop: open makes room for nUnits units of
    // per_unit smoothings (false, and nothing to use, when the grid is beyond
    // the capacities: each serves then); inside the loop thread n smooths with
    // member(n) and unit u records into calls(u, per_unit); after it, report
    // says the statuses in unit order as each does.
    bool open(int nLng, int nLat, int nUnits, int per_unit) {
        if (nUnits < 1 || per_unit < 1 || !SphereSmoother::fits(nLng, nLat, 1)) return false;
        make_room(nUnits, per_unit);
        return true;
    }
    SphereSmoother& member(int thread) { return members_[static_cast<std::size_t>(thread)]; }
    SmoothStatus* calls(int u, int per_unit) {
        return status_.data() + static_cast<std::size_t>(u - 1) * static_cast<std::size_t>(per_unit);
    }
    void report(SphereSmoother& run, int nUnits, int per_unit) {
        const std::size_t n = static_cast<std::size_t>(nUnits) * static_cast<std::size_t>(per_unit);
        for (std::size_t c = 0; c < n; ++c) run.report_as_own(status_[c]);
    }

private:
    // A smoother for every thread and cleared status slots for the units; both
    // only grow.
    void make_room(int nUnits, int per_unit);

    std::vector<SphereSmoother> members_;
    std::vector<SmoothStatus> status_;
};
