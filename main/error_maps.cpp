// error_maps.cpp - the crossing-count and projected-weight maps of the last
// pass turned into the error maps of the "er1_" and "er2_" files.
#include "main/map_fill_chain.hpp"
#include "main/output_sequence.hpp"
#include "reconstruction/map_copies.hpp"
#include "science/fill_modes.hpp"
#include "science/grid_fill.hpp"
#include "support/arrays.hpp"
#include "support/bad_values.hpp"

namespace {

// pi as the error-map factor takes it.
constexpr float kErrorMapPi = 3.14159f;

// The factor of a kind's error maps: (temporal filter / days per step) pi
// (spatial filter / 20)^2.
float error_map_factor(float CONT, float ANDAY, float CONR) {
    const float w = CONR / 20.0f;
    return CONT / ANDAY * kErrorMapPi * (w * w);
}

// One kind's crossing counts and projected weights (on `grid`, width factor
// c): cells of 0 become holes, a copy goes into the scratch series VDEV and
// GDEV, the holes are filled in time back into the maps, and per step each
// map with a valid cell gets one grid-fill pass and the factor.
void error_maps(RunModel& m, const TimeGrid& grid, float c, MapSeries crossings, MapSeries weights,
                Array1<float> steps, float factor) {
    const float bad = badr4();
    const int n = cap::nMap * grid.NT;
    const MapSeries holes[2] = {m.maps.VDEV, m.maps.GDEV};
    const MapSeries maps[2] = {crossings, weights};
    for (int k = 0; k < 2; ++k) {
        float* a = maps[k].data();
        float* h = holes[k].data();
        for (int i = 0; i < n; ++i) {
            if (a[i] == 0.0f) a[i] = bad;
            h[i] = a[i];
        }
    }
    for (int k = 0; k < 2; ++k)
        copydtodvn(grid_copy::kFillHoles, grid, grid, c, holes[k], maps[k], m.scratch.VTMPT, steps);
    for (int t = 1; t <= grid.NT; ++t)
        for (const MapSeries& s : maps) {
            if (!map_has_valid_cell(s, t)) continue;
            float* map = &s(1, 1, t);
            float lo = 0.0f, hi = 0.0f;
            GridFill(grid_fill_mode::kTwoNeighbours, cap::nLng, cap::nLat, map, m.scratch.NSIDE.data(), lo, hi);
            arrr4timesconstant(-cap::nMap, map, factor, map);
        }
}

}  // namespace

void make_error_maps(RunModel& m) {
    const RunSettings& s = m.settings;
    MapSet& p = m.maps;
    const float cG = error_map_factor(s.CONDT, s.ANDAYG, s.CONRD);
    error_maps(m, m.gridG, s.CONSTG, p.ANMAPD, p.AWTMAPD, m.scratch.DDT, cG);
    const float cV = error_map_factor(s.CONVT, s.ANDAYV, s.CONRV);
    error_maps(m, m.gridV, s.CONSTV, p.ANMAPV, p.AWTMAPV, m.scratch.VVT, cV);
}
