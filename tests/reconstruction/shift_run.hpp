// shift_run.hpp - a small run of the traceback shift matrix (mkshiftdn0n)
// for the shift-matrix tests.
#pragma once

#include <cstddef>
#include <vector>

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
          vwork(3 * lng * lat * t), dwork(lng * lat * t), tables(5 * lng * lat * t),
          density(lng * lat * t), arrivals(6 * lng * lat * t) {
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
        const ShiftWork work{Array4<float>(vwork.data(), nLng, nLat, nT, 3), MapSeries(dwork.data(), nLng, nLat, nT),
                             Array4<float>(tables.data(), nLng, nT, 5, nLat), Array3<float>(density.data(), nLng, nT, nLat),
                             Array1<float>(arrivals.data(), static_cast<std::ptrdiff_t>(arrivals.size())), smoother,
                             team};
        mkshiftdn0n(grid, 3.0f, nLng, nLat, nRad, SPEED, V(), D(), shift, 0.1f, 14.0f, 14.0f, 100.0f, 1500.0f, work);
    }
    float xs(int i, int j, int L, int t, int c) const { return shift.XCSHIFT(nLng, nLat, nRad, nT)(i, j, L, t, c); }
    float dv(int i, int j, int L, int t) const { return shift.DVFACT(nLng, nLat, nRad, nT)(i, j, L, t); }
    float dd(int i, int j, int L, int t) const { return shift.DDFACT(nLng, nLat, nRad, nT)(i, j, L, t); }
};
