// map_update_fixture.hpp - small hand-made problems for the map updates.
#pragma once

#include "reconstruction/map_update.hpp"
#include "support/bad_values.hpp"
#include "support/block_storage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace update_fixture {

// A small update problem: maps of nLng x nLat x nT, lines of sight of nSeg
// segments (nSeg + 1 points), NL of them followed by N_IN in-situ samples.
struct Problem {
    int nLng, nLat, nT, nSeg, NL, N_IN;
    std::vector<std::int32_t> LON, LAT, ITIM, LON_IN, LAT_IN, ITIM_IN, NBS;
    std::vector<float> WTIJ, WTIJ_IN, FIX, SSIG, WTP, WTP_IN;
    std::vector<float> MAP, ANMAP, AWTMAP, MAV, FIXM, WTSM, MEANF, FIXM2, ZTMP;
    UpdateSettings set;
    SphereSmoother smoother;
    SmootherTeam team;
    // Where the contributions fall, as large as the problem needs; a copy of
    // the problem shares it (its contents matter within one update only).
    std::shared_ptr<BlockStorage> store = std::make_shared<BlockStorage>();
    ContributionCells contributions;

    Problem(int nl, int na, int nt, int nseg, int NL_, int N_IN_)
        : nLng(nl), nLat(na), nT(nt), nSeg(nseg), NL(NL_), N_IN(N_IN_) {
        const std::size_t NS = static_cast<std::size_t>(NL + N_IN) + 1;
        const std::size_t pts = static_cast<std::size_t>(nSeg + 1) * NS;
        for (auto* a : {&LON, &LAT, &ITIM}) a->assign(pts, 0);
        for (auto* a : {&LON_IN, &LAT_IN, &ITIM_IN}) a->assign(N_IN + 1, 0);
        NBS.assign(NS, 1);
        WTIJ.assign(nSeg * NS, 0.0f);
        WTIJ_IN.assign(N_IN + 1, 0.0f);
        FIX.assign(NS, 1.0f);
        SSIG.assign(NS, 0.0f);
        WTP.assign(nSeg * NS, 9.0f);  // other values before the call
        WTP_IN.assign(N_IN + 1, 9.0f);
        const std::size_t cells = static_cast<std::size_t>(nLng) * nLat * nT;
        for (auto* a : {&MAP, &ANMAP, &AWTMAP, &MAV, &FIXM, &WTSM, &MEANF, &FIXM2, &ZTMP}) a->assign(cells, 7.0f);
        set.ANLIMIT = 0.0f;
        set.SIGB = 3.0f;
        set.remove = 0;
        set.XCwidth = 1.0f;
        set.CONR = 0.001f;  // each count smoothed from itself alone
        set.CONT = 0.0f;    // no time smoothing
        set.ANDAY = 1.0f;
        contributions = ContributionCells::allocate(*store, static_cast<std::size_t>(NL * nSeg + N_IN),
                                                    static_cast<std::size_t>(NL + N_IN), cells);
    }

    std::size_t cell(int i, int j, int t) const {
        return static_cast<std::size_t>((i - 1) + nLng * ((j - 1) + nLat * (t - 1)));
    }
    void segment(int s, int k, int i, int j, int t, float w) {
        const std::size_t p = static_cast<std::size_t>((k - 1) + (nSeg + 1) * (s - 1));
        LON[p] = i;
        LAT[p] = j;
        ITIM[p] = t;
        WTIJ[(k - 1) + nSeg * (s - 1)] = w;
    }
    void sample(int m, int i, int j, int t, float w) {
        LON_IN[m - 1] = i;
        LAT_IN[m - 1] = j;
        ITIM_IN[m - 1] = t;
        WTIJ_IN[m - 1] = w;
    }
    float wtp(int k, int s) const { return WTP[(k - 1) + nSeg * (s - 1)]; }

    UpdateSources sources() {
        const int NS = NL + N_IN + 1;
        UpdateSources src;
        src.NL = NL;
        src.N_IN = N_IN;
        src.LON = Array2<const std::int32_t>(LON.data(), nSeg + 1, NS);
        src.LAT = Array2<const std::int32_t>(LAT.data(), nSeg + 1, NS);
        src.ITIM = Array2<const std::int32_t>(ITIM.data(), nSeg + 1, NS);
        src.LON_IN = Array1<const std::int32_t>(LON_IN.data(), N_IN + 1);
        src.LAT_IN = Array1<const std::int32_t>(LAT_IN.data(), N_IN + 1);
        src.ITIM_IN = Array1<const std::int32_t>(ITIM_IN.data(), N_IN + 1);
        src.WTIJ = Array2<const float>(WTIJ.data(), nSeg, NS);
        src.WTIJ_IN = Array1<const float>(WTIJ_IN.data(), N_IN + 1);
        src.FIX = Array1<const float>(FIX.data(), NS);
        src.SSIG = Array1<const float>(SSIG.data(), NS);
        src.NBS = Array1<std::int32_t>(NBS.data(), NS);
        return src;
    }
    UpdateSeries series() {
        const auto s = [&](std::vector<float>& v) { return MapSeries(v.data(), nLng, nLat, nT); };
        return {s(MAP),  s(ANMAP), s(AWTMAP), s(MAV), s(FIXM), s(WTSM), s(MEANF), s(FIXM2), s(ZTMP),
                Array2<float>(WTP.data(), nSeg, NL + N_IN + 1), Array1<float>(WTP_IN.data(), N_IN + 1), smoother, team,
                contributions};
    }
    // Runs the velocity (VLIM given) or density update; returns the report
    // (the sphere smoother's notices on a change of grid left out).
    std::string run(float& MAPSIG, const float* VLIM) {
        return capture([&] {
            if (VLIM)
                mkvmaptdn0n_in(sources(), series(), nT, set, *VLIM, MAPSIG);
            else
                mkdmaptdn0n_in(sources(), series(), nT, set, MAPSIG);
        });
    }
    // Calls update() and returns what it printed, as run() does.
    template <class F>
    static std::string capture(F&& update) {
        testing::internal::CaptureStdout();
        update();
        const std::string all = testing::internal::GetCapturedStdout();
        std::string out;
        for (std::size_t at = 0, end; at < all.size(); at = end + 1) {
            end = all.find('\n', at);
            if (end == std::string::npos) end = all.size();
            const std::string line = all.substr(at, end - at + 1);
            if (line.rfind("%GridSphere3D-I-Refreshing", 0) != 0) out += line;
        }
        return out;
    }
};

// A random problem: lines of sight that wander over the cells and come back
// (now and then a segment traced outside the grid), samples (half of them in
// a handful of cells), ratios from 0.5 to 1.5, deviations from -4 to 4, a
// tenth of the sources out of use, a tenth of the map holes, the other map
// values from 300 to 1200.
inline Problem random_problem(int nLng, int nLat, int nT, int nSeg, int NL, int N_IN, std::uint32_t seed) {
    Problem p(nLng, nLat, nT, nSeg, NL, N_IN);
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> li(1, nLng), la(1, nLat), ti(1, nT), step(-1, 1);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int s = 1; s <= NL; ++s) {
        int i = li(gen), j = la(gen);
        const int t = ti(gen);
        for (int k = 1; k <= nSeg; ++k) {
            i = std::clamp(i + step(gen), 1, nLng);
            if (k % 4 == 0) j = std::clamp(j + step(gen), 1, nLat);
            if (u(gen) < 0.03f)
                p.segment(s, k, i, j, nT + 1, u(gen));
            else
                p.segment(s, k, i, j, t, u(gen) / static_cast<float>(nSeg));
        }
    }
    for (int m = 1; m <= N_IN; ++m)
        if (m % 2 == 0)
            p.sample(m, 1 + m % 3, 1, 1 + m % 2, u(gen));
        else
            p.sample(m, li(gen), la(gen), ti(gen), u(gen));
    for (int s = 0; s < NL + N_IN; ++s) {
        p.FIX[s] = 0.5f + u(gen);
        p.SSIG[s] = 8.0f * (u(gen) - 0.5f);
        p.NBS[s] = u(gen) < 0.9f ? 1 : 0;
    }
    const float bad = badr4();
    for (float& v : p.MAP) v = u(gen) < 0.1f ? bad : 300.0f + 900.0f * u(gen);
    return p;
}

}  // namespace update_fixture
