// map_fill_chain.cpp - the hole filling and smoothing chain of the map series.
#include "main/map_fill_chain.hpp"

#include "reconstruction/map_filling.hpp"
#include "reconstruction/time_smoothing.hpp"
#include "science/fill_modes.hpp"
#include "science/smoother_team.hpp"
#include "science/sphere_smooth.hpp"
#include "support/arrays.hpp"
#include "support/bad_values.hpp"

namespace {

// Both flags pick the chain's parts. glevel_grid picks the grid, widths, CONR and scratch series,
// and density picks fillwholet's kind and the fillmapols limits. in_time is density ==
// glevel_grid, so it holds for DMAP (true, true) and VMAP (false, false) only.
FillChain chain(RunModel& m, bool glevel_grid, bool density) {
    const RunSettings& s = m.settings;
    const TimeGrid& g = glevel_grid ? m.glevel.grid : m.velocity.grid;
    // W is the step count times the kind's CONST. For example, NT = 40 and CONSTG = 0.5 give W =
    // 20 steps.
    const float W = static_cast<float>(g.NT) * (glevel_grid ? s.CONSTG : s.CONSTV);
    // Only the density limits are divided by RRS squared; for example, RRS = 10 divides AEMAXD and
    // AEMIND by 100.
    const float rrs2 = s.RRS * s.RRS;
    // The braced list follows FillChain's member order, and grid, smoother and team bind to
    // objects inside m, so the chain must not outlive m.
    FillChain c{g,
                density ? whole_step_fill::kDensity : whole_step_fill::kVelocity,
                W,
                glevel_grid ? s.CONRD : s.CONRV,
                glevel_grid ? s.CONDT / s.ANDAYG : s.CONVT / s.ANDAYV,
                glevel_grid ? m.maps.DTMP : m.maps.VZTMP,
                density == glevel_grid,
                glevel_grid ? s.CONSTG : s.CONSTV,
                density ? s.AEMAXD / rrs2 : s.AEMAXV,
                density ? s.AEMIND / rrs2 : s.AEMINV,
                density ? s.AEANGD : s.AEANGV,
                m.scratch.smoother,
                m.scratch.team};
    return c;
}

}  // namespace

FillChain dmap_chain(RunModel& m) { return chain(m, true, true); }
FillChain vmapd_chain(RunModel& m) { return chain(m, true, false); }
FillChain vmap_chain(RunModel& m) { return chain(m, false, false); }
FillChain dmapv_chain(RunModel& m) { return chain(m, false, true); }

bool map_has_valid_cell(const MapSeries& s, int t) {
    float lo = 0.0f, hi = 0.0f;
    // The step's nLng*nLat cells are read as one run starting at cell (1, 1, t), so each step's
    // map must be contiguous in the series.
    arrr4getminmax(static_cast<int>(s.extent(1) * s.extent(2)), &s(1, 1, t), lo, hi);
    return hi != badr4();
}

bool same_time_grid(const RunModel& m) {
    // Only the step counts and the first coordinate of the first window are compared.
    return m.velocity.grid.NT == m.glevel.grid.NT && m.glevel.grid.XCbe(1, 1) == m.velocity.grid.XCbe(1, 1);
}

void fill_space_time(const FillChain& c, MapSeries series) {
    const TimeGrid& g = c.grid;
    const int nLng = static_cast<int>(series.extent(1)), nLat = static_cast<int>(series.extent(2));
    // The steps side by side: a step's unit fills and smooths that step only.
    c.team.each(c.smoother, nLng, nLat, g.NT, 1, [&](SphereSmoother& smoother, int t, SmoothStatus* calls) {
        // Within a step, the cells are averaged with the cells whole rotations away before holes
        // are filled from them, and gridsphere2d then fills what is still empty.
        const Array2<float> map = map_step(series, t);
        fillmapl(rotation_fill::kMean, g.XCbe(1, t), g.XCbe(2, t), cap::nLngRot, map);
        fillmapl(rotation_fill::kHoles, g.XCbe(1, t), g.XCbe(2, t), cap::nLngRot, map);
        // The smoother's status goes into calls[0], the slot the team hands this step.
        calls[0] = smoother.gridsphere2d_quietly(cap::XCwidth, nLng, nLat, 1, map.data(), c.CONR,
                                                 sphere_mode::kEveryCellThenFill, 0.0f, 0.0f);
    });
    // The time smoothing runs only after every step has been filled spatially, because it reads
    // neighbouring steps; c.scratch is its work series.
    timesmooth(series_steps(series, g.NT), time_smooth::kIntoValid, c.twidth, 0.0f, series_steps(c.scratch, g.NT));
    // The polar rows are set after the time smoothing, so the final maps hold the row means there.
    for (int t = 1; t <= g.NT; ++t)
        fillmapl(rotation_fill::kPolarRows, g.XCbe(1, t), g.XCbe(2, t), cap::nLngRot, map_step(series, t));
}

void fill_chain(const FillChain& c, MapSeries series, int pass, int passes, float RRS, float SPEED) {
    const TimeGrid& g = c.grid;
    // Whole bad steps are filled before any per-step work; pass and passes only steer fillwholet.
    fillwholet(c.kind, pass, passes, g, c.W, series);
    if (c.in_time) {
        fillmaptn(kFillAllSteps, g, c.CONST, series);
        for (int t = 1; t <= g.NT; ++t)
            fillmapols(foot_point_fill::kAntiEarthLimits, g, t, RRS, SPEED, cap::nLngRot, c.AEmax, c.AEmin, c.AEang,
                       series);
    }
    // Both the in-time and the carried maps end with the same spatial and time tail.
    fill_space_time(c, series);
}
