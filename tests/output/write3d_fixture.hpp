// write3d_fixture.hpp - a small run for the 3D writer tests: maps of 5 x 4
// cells over 3 steps, a hand-made traceback, and the values the writers must
// give, worked out by hand.
//
// Grid: nLng 5, nLat 4, nRad 13 levels r(k) = 0.1 k AU (RRS 0.1, dRR 0.1);
// step centres XCintD = 100, 101, 102 (edge 4 at 103) of 2010; every step
// has the map window XCb = E(101.25) - 1 .. XCe = XCb + 3, E(t) being
// Earth's Carrington variable, so one longitude cell is 0.75 rotation and
// xc(m) = XCb + 0.75 (5 - m).
// Maps: velocity 300 + 20 m, density 8 + (i - 1) at step i (linear in time).
// Traceback, the same at every cell and step: S1 = -0.75 (k - 1) (k - 1
// cells toward the window's lower end), S2 = 0, S3 = -0.5 day; velocity
// factor 1 + 0.1 (k - 1), density factor 0.5 k.
// Hence at time t the cell (m, l, k) traces back to longitude index
// m' = min(m + k - 1, 5) and time tb = min(max(t - 0.5, 100), 102):
//   v = (300 + 20 m') (1 + 0.1 (k - 1)),  d = 8 + (tb - 100),  df = 0.5 k.
// Holes: the velocity factor is bad at (2, 2, 2) and the density map at
// (3, 3) of every step.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "output/write3d_common.hpp"
#include "reconstruction/time_grid.hpp"
#include "science/carrington.hpp"
#include "support/bad_values.hpp"

struct Write3DFixture {
    static constexpr int L = 5, B = 4, R = 13, NT = 3;
    static constexpr int kNCar = 24;

    TimeGrid grid;
    std::vector<double> JDCar = std::vector<double>(kNCar);
    std::int32_t NCoff = 0;
    std::vector<float> vmap = std::vector<float>(L * B * NT), dmap = std::vector<float>(L * B * NT);
    std::vector<float> xcshift = std::vector<float>(L * B * R * NT * 3);
    std::vector<float> dvfact = std::vector<float>(L * B * R * NT), ddfact = std::vector<float>(L * B * R * NT);
    float XCb = 0;

    Write3DFixture() {
        map_tzero(earth, 2010, 60.0f, 1.0e-4f, kNCar, JDCar.data());
        std::int32_t y = 2010;
        float doy = 60.0f;
        NCoff = n_carrington(y, doy);  // JDCar(1) starts the rotation after it
        grid.NT = NT;
        grid.IYRB = 2010;
        for (int i = 1; i <= NT + 1; ++i) grid.XCintD(i) = 99.0 + i;
        grid.XCtbeg = 100.0, grid.XCtend = 102.0;
        XCb = E(101.25) - 1.0f;
        for (int i = 1; i <= NT; ++i) grid.XCbe(1, i) = XCb, grid.XCbe(2, i) = XCb + 3.0f;

        Array3<float> V(vmap.data(), L, B, NT), D(dmap.data(), L, B, NT);
        for (int i = 1; i <= NT; ++i)
            for (int l = 1; l <= B; ++l)
                for (int m = 1; m <= L; ++m) {
                    V(m, l, i) = 300.0f + 20.0f * m;
                    D(m, l, i) = (m == 3 && l == 3) ? badr4() : 8.0f + (i - 1);
                }
        const Traceback tr = traceback();
        for (int t = 1; t <= NT; ++t)
            for (int k = 1; k <= R; ++k)
                for (int l = 1; l <= B; ++l)
                    for (int m = 1; m <= L; ++m) {
                        tr.XCSHIFT(m, l, k, t, 1) = -0.75f * (k - 1);
                        tr.XCSHIFT(m, l, k, t, 2) = 0.0f;
                        tr.XCSHIFT(m, l, k, t, 3) = -0.5f;
                        tr.DVFACT(m, l, k, t) = (m == 2 && l == 2 && k == 2) ? badr4() : 1.0f + 0.1f * (k - 1);
                        tr.DDFACT(m, l, k, t) = 0.5f * k;
                    }
    }

    float E(double t) const { return xmap_sc_pos8(earth8, 2010, t, kNCar, JDCar.data()); }

    Block3D block() const { return Block3D{grid, NCoff, 0.1f, 0.1f, L, B, R, kNCar, JDCar.data()}; }
    Traceback traceback() {
        return {Array5<float>(xcshift.data(), L, B, R, NT, 3), Array4<float>(dvfact.data(), L, B, R, NT),
                Array4<float>(ddfact.data(), L, B, R, NT)};
    }
    Array3<float> VMAP() { return {vmap.data(), L, B, NT}; }
    Array3<float> DMAP() { return {dmap.data(), L, B, NT}; }

    // The values worked out above; bad as badr4().
    static float velocity(int m, int l, int k) {
        if (m == 2 && l == 2 && k == 2) return badr4();
        const int mb = std::min(m + k - 1, 5);
        return (300.0f + 20.0f * mb) * (1.0f + 0.1f * (k - 1));
    }
    // df d at time t (no radial factor).
    static float density(int m, int l, int k, double t) {
        if (l == 3 && std::min(m + k - 1, 5) == 3) return badr4();
        const double tb = std::min(std::max(t - 0.5, 100.0), 102.0);
        return static_cast<float>(0.5 * k * (8.0 + (tb - 100.0)));
    }
};
