// iteration_loop.cpp - the passes of the reconstruction, from the first maps
// to the final map series.
#include "main/iteration_loop.hpp"

#include <algorithm>

#include "science/smoother_team.hpp"
#include "science/sphere_smooth.hpp"
#include "support/say.hpp"

namespace {

constexpr int kSmoothEveryCell = 1;  // gridsphere2d: smooth every cell

}  // namespace

void iteration_phase(RunModel& m) {
    RunSettings& s = m.settings;
    // The per-pass records hold passes 0 .. cap::nPasses - 1.
    if (s.NITERT > cap::nPasses - 1) {
        say("VORN2020", "W", "NITERT", "at most 199 iterations: the passes stop at 199");
        s.NITERT = cap::nPasses - 1;
    }
    // The velocity maps are smoothed once before the first pass, side by side.
    m.scratch.team.each(m.scratch.smoother, cap::nLng, cap::nLat, m.velocity.grid.NT, 1,
                        [&](SphereSmoother& smoother, int t, SmoothStatus* calls) {
                            calls[0] = smoother.gridsphere2d_quietly(cap::XCwidth, cap::nLng, cap::nLat, 1,
                                                                     &m.maps.VMAP(1, 1, t), s.CONRV, kSmoothEveryCell,
                                                                     0.0f, 0.0f);
                        });
    m.run.GMEAN = 1.0f;
    // The lists and time grids are final now: each kind's first pass works
    // out the places of its points for the passes after it.
    m.velocity.places.known = false;
    m.glevel.places.known = false;
    for (int p = 0; p <= s.NITERT; ++p) {
        const bool last = p == s.NITERT;
        iteration_pass(m, p, last);
        if (last) break;
        refit_to_insitu(m);
        refill_between_passes(m, p);
    }
}
