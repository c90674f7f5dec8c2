// shift_run.hpp - a small run of the traceback shift matrix (mkshiftdn0n)
// for the shift-matrix tests.
#pragma once

#include <cstddef>
#include <vector>

#include "reconstruction/capacities.hpp"
#include "reconstruction/traceback_shift.hpp"
#include "support/block_storage.hpp"

// A small run: nLng x nLat maps over the window [10, 13] (3 rotations, so 2
// longitude cells per rotation with nLng 7), nT steps from day 100 to day
// 100 + span, nRad levels 0.1 AU apart; uniform speed and density.
struct ShiftRun {
    int nLng, nLat, nRad, nT;
    TimeGrid grid;
    std::vector<float> v, d, vwork, dwork, tables, density, arrivals;
    BlockStorage store;
    ShiftMatrix shift;
    SphereSmoother smoother;
    SmootherTeam team;

    ShiftRun(int lng, int lat, int rad, int t, double span, float speed, float rho)
        : nLng(lng), nLat(lat), nRad(rad), nT(t), v(lng * lat * t, speed), d(lng * lat * t, rho),
          vwork((cap::nShiftLevels + 1) * lng * lat * t), dwork(lng * lat * t),
          tables(5 * cap::nShiftLevels * lng * lat * t), density(lng * lat * t),
          arrivals(3 * cap::nShiftLevels * lng * lat * t) {
        grid.NT = t;
        grid.XCtbeg = 100.0;
        grid.XCtend = 100.0 + span;
        for (int s = 1; s <= t; ++s) {
            grid.XCbe(1, s) = 10.0f;
            grid.XCbe(2, s) = 13.0f;
        }
        shift = ShiftMatrix::allocate(store, static_cast<std::size_t>(lng) * lat * rad * t);
    }
    MapSeries V() { return {v.data(), nLng, nLat, nT}; }
    MapSeries D() { return {d.data(), nLng, nLat, nT}; }
    void build(float SPEED = 400.0f) {
        const auto whole = [](std::vector<float>& a) {
            return Array1<float>(a.data(), static_cast<std::ptrdiff_t>(a.size()));
        };
        const ShiftWork work{whole(vwork),  MapSeries(dwork.data(), nLng, nLat, nT),
                             whole(tables), Array3<float>(density.data(), nLng, nT, nLat),
                             whole(arrivals), smoother, team};
        mkshiftdn0n(grid, 3.0f, nLng, nLat, nRad, SPEED, V(), D(), shift, 0.1f, 14.0f, 14.0f, 100.0f, 1500.0f, work);
    }
    float xs(int i, int j, int L, int t, int c) const { return shift.XCSHIFT(nLng, nLat, nRad, nT)(i, j, L, t, c); }
    float dv(int i, int j, int L, int t) const { return shift.DVFACT(nLng, nLat, nRad, nT)(i, j, L, t); }
    float dd(int i, int j, int L, int t) const { return shift.DDFACT(nLng, nLat, nRad, nT)(i, j, L, t); }
};
