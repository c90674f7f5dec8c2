// final_filling.cpp - the three forms the map series take for the products:
// with holes filled, mostly filled, completely filled; the copy of VMAP onto
// the g-level grid and the radial scaling of DMAP.
#include "main/map_fill_chain.hpp"
#include "main/output_sequence.hpp"
#include "reconstruction/map_copies.hpp"
#include "reconstruction/map_filling.hpp"
#include "reconstruction/time_smoothing.hpp"
#include "science/fill_modes.hpp"
#include "science/grid_fill.hpp"
#include "science/smoother_team.hpp"
#include "science/sphere_smooth.hpp"
#include "support/arrays.hpp"
#include "support/console_line.hpp"

namespace {

constexpr int kMostlySmoothed = sphere_mode::kValidCells;  // the smoothing of the mostly filled maps

// One kind's series on its own grid with the settings its chains use.
struct KindSeries {
    const TimeGrid& grid;
    MapSeries series;
    float AEmax, AEmin, AEang;  // anti-Earth limits (density: at the reference distance)
    float CONR;                 // spatial filter width (degrees)
    float width;                // temporal filter width, in steps
    MapSeries smooth_scratch;   // work series of the time smoothing
};

KindSeries velocity_series(RunModel& m) {
    const RunSettings& s = m.settings;
    return {m.velocity.grid, m.maps.VMAP, s.AEMAXV, s.AEMINV, s.AEANGV, s.CONRV, s.CONVT / s.ANDAYV, m.maps.VZTMP};
}

KindSeries density_series(RunModel& m) {
    const RunSettings& s = m.settings;
    const float r2 = s.RRS * s.RRS;
    return {m.glevel.grid, m.maps.DMAP, s.AEMAXD / r2, s.AEMIND / r2, s.AEANGD, s.CONRD, s.CONDT / s.ANDAYG,
            m.maps.DTMP};
}

// The per-step fills of the three forms.
struct StepFills {
    RunModel& m;
    const KindSeries& k;
    int t;
    Array2<float> map;
    float XCb, XCe;

    StepFills(RunModel& model, const KindSeries& kind, int step)
        : m(model), k(kind), t(step), map(map_step(kind.series, step)), XCb(kind.grid.XCbe(1, step)),
          XCe(kind.grid.XCbe(2, step)) {}

    void rotations(int mode) const { fillmapl(mode, XCb, XCe, cap::nLngRot, map); }
    void grid_fill(int mode) const {
        float lo = 0.0f, hi = 0.0f;
        GridFill(mode, cap::nLng, cap::nLat, map.data(), m.scratch.NSIDE.data(), lo, hi);
    }
    void band_edges(float speed) const {
        fillmapols(foot_point_fill::kBandEdges, k.grid, t, m.settings.RRS, speed, cap::nLngRot, k.AEmax, k.AEmin,
                   k.AEang, k.series);
    }

    // The maps with holes: polar rows, one grid-fill pass, the cells whole
    // rotations away and the band edges (trace at SPEED).
    void with_holes() const {
        rotations(rotation_fill::kPolarBelowValid);
        grid_fill(grid_fill_mode::kTwoNeighbours);
        rotations(rotation_fill::kPolarBelowValid);
        rotations(rotation_fill::kMean);
        band_edges(m.settings.SPEED);
        rotations(rotation_fill::kMean);
        rotations(rotation_fill::kPolarBelowValid);
    }
    // Mostly filled: as above (Earth's own foot point), then smoothed on the
    // sphere (mostly_smoothed) with half the spatial filter width, holes left
    // as holes. The fills only fill and average valid cells: a step keeps its
    // valid cells.
    void mostly_fills() const {
        grid_fill(grid_fill_mode::kTwoNeighbours);
        rotations(rotation_fill::kPolarBelowValid);
        rotations(rotation_fill::kMean);
        grid_fill(grid_fill_mode::kTwoNeighbours);
        rotations(rotation_fill::kPolarBelowValid);
        band_edges(0.0f);
        rotations(rotation_fill::kMean);
    }
    void mostly() const {
        mostly_fills();
        m.scratch.smoother.gridsphere2d(cap::XCwidth, cap::nLng, cap::nLat, 1, map.data(), 0.5f * k.CONR,
                                        kMostlySmoothed, 0.0f, 0.0f);
    }
    // Completely filled: every hole with a valid neighbour, pass after pass.
    void completely() const {
        grid_fill(grid_fill_mode::kTwoNeighbours);
        rotations(rotation_fill::kPolarBelowValid);
        rotations(rotation_fill::kMean);
        if (map_has_valid_cell(k.series, t)) grid_fill(grid_fill_mode::kReachable);
    }
};

// Runs `fill` on every step of the kind's series that has a valid cell.
template <class F>
void each_valid_step(RunModel& m, const KindSeries& k, F fill) {
    for (int t = 1; t <= k.grid.NT; ++t) {
        if (!map_has_valid_cell(k.series, t)) continue;
        const StepFills step(m, k, t);
        (step.*fill)();
    }
}

// The maps with holes of one kind copied into `holes` and filled in time into
// the kind's series (width factor c).
void fill_in_time(RunModel& m, const KindSeries& k, const MapSeries& hole_maps, MapSeries holes, float c,
                  Array1<float> steps) {
    arrr4copy(cap::nMap * k.grid.NT, hole_maps.data(), holes.data());
    copydtodvn(grid_copy::kFillHoles, k.grid, k.grid, c, holes, k.series, m.scratch.VTMPT, steps);
}

// The time smoothing into the holes, width w steps, neighbours up to w / 0.75.
void smooth_holes_in_time(const KindSeries& k) {
    timesmooth(series_steps(k.series, k.grid.NT), time_smooth::kIntoHoles, k.width, 0.75f * k.width,
               series_steps(k.smooth_scratch, k.grid.NT));
}

// One kind's maps mostly filled. The fills say what they fill, step by step.
// When the run's smoother holds the grid's tables, the smoothing says nothing
// (each step smoothed has a valid cell): then every step is filled first and
// the steps are smoothed side by side afterwards, which prints the same.
void mostly_filled(RunModel& m, const KindSeries& k) {
    smooth_holes_in_time(k);
    const float width = 0.5f * k.CONR;
    if (!m.scratch.smoother.holds_tables(cap::XCwidth, cap::nLng, cap::nLat, kMostlySmoothed)) {
        each_valid_step(m, k, &StepFills::mostly);
        return;
    }
    each_valid_step(m, k, &StepFills::mostly_fills);
    m.scratch.team.each(m.scratch.smoother, cap::nLng, cap::nLat, k.grid.NT, 1,
                        [&](SphereSmoother& smoother, int t, SmoothStatus* calls) {
                            if (!map_has_valid_cell(k.series, t)) return;
                            calls[0] = smoother.gridsphere2d_quietly(cap::XCwidth, cap::nLng, cap::nLat, 1,
                                                                     &k.series(1, 1, t), width, kMostlySmoothed, 0.0f,
                                                                     0.0f);
                        });
}

}  // namespace

void fill_maps_with_holes(RunModel& m) {
    const KindSeries v = velocity_series(m);
    fill_in_time(m, v, m.maps.VMAPHOLE, m.maps.DMAPV, m.settings.CONSTV, m.scratch.VVT);
    each_valid_step(m, v, &StepFills::with_holes);
    const KindSeries d = density_series(m);
    fill_in_time(m, d, m.maps.DMAPHOLE, m.maps.VMAPD, m.settings.CONSTG, m.scratch.DDT);
    each_valid_step(m, d, &StepFills::with_holes);
}

void fill_maps_mostly(RunModel& m) {
    mostly_filled(m, velocity_series(m));
    mostly_filled(m, density_series(m));
}

void fill_maps_completely(RunModel& m) {
    const RunSettings& s = m.settings;
    console_line("Before third filling");
    const KindSeries v = velocity_series(m);
    each_valid_step(m, v, &StepFills::completely);
    fillwholet(whole_step_fill::kVelocity, 0, 0, m.velocity.grid, static_cast<float>(m.velocity.grid.NT) * s.CONSTV,
               m.maps.VMAP);
    for (int t = 1; t <= m.velocity.grid.NT; ++t) {
        float lo = 0.0f, hi = 0.0f;
        arrr4getminmax(cap::nMap, &m.maps.VMAP(1, 1, t), lo, hi);
        console_line("VMAP N, amin and amax = ", t, lo, hi);
    }
    console_line("Before forth filling");
    const KindSeries d = density_series(m);
    each_valid_step(m, d, &StepFills::completely);
    fillwholet(whole_step_fill::kDensity, 0, 0, m.glevel.grid, static_cast<float>(m.glevel.grid.NT) * s.CONSTG,
               m.maps.DMAP);
    console_line("After forth filling");
}

void carry_vmap_to_glevel_grid(RunModel& m, float width) {
    if (same_time_grid(m)) {
        arrr4copy(cap::nMap * cap::NTmax, m.maps.VMAP.data(), m.maps.VMAPD.data());
        return;
    }
    copyvtovdn(grid_copy::kFillHoles, m.glevel.grid, m.velocity.grid, width, m.maps.VMAP, m.maps.VMAPD, m.scratch.DTMPT,
               m.scratch.VVT);
}

void scale_dmap(RunModel& m, float factor) {
    arrr4timesconstant(-cap::nMap * m.glevel.grid.NT, m.maps.DMAP.data(), factor, m.maps.DMAP.data());
}
