#include "reconstruction/map_update.hpp"

#include "reconstruction/map_update_steps.hpp"
#include "map_update_fixture.hpp"
#include "support/bad_values.hpp"
#include "support/block_storage.hpp"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

const float X = badr4();

using update_fixture::Problem;

// Latitude factors sqrt(1 / cos phi) of 4 rows: rows 1 and 4 at |phi| = 90,
// taken as 90 - 90/4 = 67.5 degrees; rows 2 and 3 at 30 degrees.
const float kPole = static_cast<float>(std::sqrt(1.0 / std::cos(67.5 * M_PI / 180.0)));  // 1.6165175
const float kMid = static_cast<float>(std::sqrt(1.0 / std::cos(30.0 * M_PI / 180.0)));   // 1.0745699

// Maps of 5 x 4 cells, 4 steps; every ratio 1.1; lines of sight of 3 segments.
//   source 1: (2,2,1) 0.2, (2,2,1) 0.3, (3,2,1) 0.5
//   source 2: (3,2,1) 0.4, (4,3,2) 0.4, (3,2,1) 0.2   (leaves (3,2,1) and comes back)
//   source 3: out of use, (1,1,1) 0.5 three times
//   source 4: (1,1,3) 0.1, (1,1,3) 0.1, (5,1,2) 0.0   ((1,1,3) is a hole of the map)
//   sample 1 (source 5): (5,4,3) 0.7
// Map 400 everywhere, (4,3,2) = 1300 (at or above VLIM 1200), (1,1,3) bad.
// Step 4 is reached by nothing.
Problem hand_case() {
    Problem p(5, 4, 4, 3, 4, 1);
    p.segment(1, 1, 2, 2, 1, 0.2f);
    p.segment(1, 2, 2, 2, 1, 0.3f);
    p.segment(1, 3, 3, 2, 1, 0.5f);
    p.segment(2, 1, 3, 2, 1, 0.4f);
    p.segment(2, 2, 4, 3, 2, 0.4f);
    p.segment(2, 3, 3, 2, 1, 0.2f);
    for (int k = 1; k <= 3; ++k) p.segment(3, k, 1, 1, 1, 0.5f);
    p.NBS[2] = 0;
    p.segment(4, 1, 1, 1, 3, 0.1f);
    p.segment(4, 2, 1, 1, 3, 0.1f);
    p.segment(4, 3, 5, 1, 2, 0.0f);
    p.sample(1, 5, 4, 3, 0.7f);
    for (float& f : p.FIX) f = 1.1f;
    for (float& v : p.MAP) v = 400.0f;
    p.MAP[p.cell(4, 3, 2)] = 1300.0f;
    p.MAP[p.cell(1, 1, 3)] = X;
    return p;
}

struct Expect {
    int i, j, t;
    float map, count, weight;
};

// Every cell not listed: map bad, count 0, weight map bad.
void expect_series(const Problem& p, const std::vector<Expect>& listed, const std::string& what) {
    std::vector<const Expect*> at(p.MAP.size(), nullptr);
    for (const Expect& e : listed) at[p.cell(e.i, e.j, e.t)] = &e;
    for (std::size_t c = 0; c < p.MAP.size(); ++c) {
        const Expect* e = at[c];
        const std::string where = what + " cell " + std::to_string(c % p.nLng + 1) + "," +
                                  std::to_string(c / p.nLng % p.nLat + 1) + "," +
                                  std::to_string(c / (p.nLng * p.nLat) + 1);
        const auto near = [&](float got, float want, const char* name) {
            if (want == X)
                EXPECT_EQ(got, X) << where << " " << name;
            else
                EXPECT_NEAR(got, want, 2e-6f * std::fabs(want)) << where << " " << name;
        };
        near(p.MAP[c], e ? e->map : X, "map");
        near(p.ANMAP[c], e ? e->count : 0.0f, "count");
        near(p.AWTMAP[c], e ? e->weight : X, "weight map");
    }
}

// Every ratio 1.1: the cells reached with a positive share are scaled by 1.1,
// the cell at or above VLIM keeps its speed in the velocity update, the map's
// hole stays a hole, a cell reached only with share 0 and every cell not
// reached (all of step 4) become holes with count 0.
//   velocity: spread only at (4,3,2), 0.4 (1.1 - 1)^2 = 0.004; four cells: 0.001
//   density: every spread 0
//   crossing limit 1.5: the cells crossed once at 30 degrees (1.0746) are
//   blanked but keep their weight-map values, and leave the convergence
TEST(MapUpdate, EveryRatioScalesTheReachedCells) {
    struct Case {
        const char* what;
        bool velocity;
        float ANLIMIT, old, MAPSIG;
        std::vector<Expect> cells;
        std::string out;
    };
    const Case cases[] = {
        {"velocity", true, 0.0f, 1.0f, 0.001f,
         {{2, 2, 1, 440.0f, kMid, 0.5f},       // source 1 once (two segments in one cell)
          {3, 2, 1, 440.0f, 3 * kMid, 1.1f},   // source 1 once, source 2 twice
          {4, 3, 2, 1300.0f, kMid, 0.4f},      // ratio 1 at VLIM
          {5, 4, 3, 440.0f, kPole, 0.7f},      // in-situ sample
          {1, 1, 3, X, kPole, 0.2f}},          // hole of the map: stays bad
         "%MkVMap-I-Info, velocity sources above 3.0 sigma: 0.00%\n"
         "-MkVMap-I-Info, V map convergence = 0.001000, from last =  99.900%\n"},
        {"density", false, 0.0f, 1.0f, 0.0f,
         {{2, 2, 1, 440.0f, kMid, 0.5f},
          {3, 2, 1, 440.0f, 3 * kMid, 1.1f},
          {4, 3, 2, 1430.0f, kMid, 0.4f},
          {5, 4, 3, 440.0f, kPole, 0.7f},
          {1, 1, 3, X, kPole, 0.2f}},
         "%MkDMapn-I-Info, density sources above 3.0 sigma: 0.00%\n"
         "-MkDMapn-I-Info, D map convergence =   0.0000, from last = 100.000%\n"},
        {"crossing limit", true, 1.5f, 0.5f, 0.0f,
         {{2, 2, 1, X, kMid, 0.5f},
          {3, 2, 1, 440.0f, 3 * kMid, 1.1f},
          {4, 3, 2, X, kMid, 0.4f},
          {5, 4, 3, 440.0f, kPole, 0.7f},
          {1, 1, 3, X, kPole, 0.2f}},
         "%MkVMap-I-Info, velocity sources above 3.0 sigma: 0.00%\n"
         "-MkVMap-I-Info, V map convergence = 0.000000, from last = 100.000%\n"},
    };
    for (const Case& c : cases) {
        Problem p = hand_case();
        p.set.ANLIMIT = c.ANLIMIT;
        float VLIM = 1200.0f, MAPSIG = c.old;
        EXPECT_EQ(p.run(MAPSIG, c.velocity ? &VLIM : nullptr), c.out) << c.what;
        expect_series(p, c.cells, c.what);
        EXPECT_NEAR(MAPSIG, c.MAPSIG, 1e-7f) << c.what;
    }
}

// The work series and used shares of the velocity case above.
TEST(mkvmaptdn0n_in, WorkSeriesAndSharesOfTheHandCase) {
    Problem p = hand_case();
    float VLIM = 1200.0f, VMAPSIG = 1.0f;
    p.run(VMAPSIG, &VLIM);
    EXPECT_NEAR(p.FIXM2[p.cell(4, 3, 2)], 0.004f, 1e-7f);  // measured against ratio 1
    EXPECT_FLOAT_EQ(p.MEANF[p.cell(4, 3, 2)], 1.0f);
    EXPECT_FLOAT_EQ(p.MEANF[p.cell(1, 1, 3)], 1.1f);
    EXPECT_EQ(p.MEANF[p.cell(5, 1, 2)], 0.0f);             // share 0 only
    EXPECT_EQ(p.WTSM[p.cell(5, 1, 2)], 0.0f);
    EXPECT_EQ(p.WTSM[p.cell(1, 1, 1)], X);                 // source 3 out of use
    // Used shares: sources in use, source 3 cleared; the sample's share.
    const float shares[4][3] = {{0.2f, 0.3f, 0.5f}, {0.4f, 0.4f, 0.2f}, {0, 0, 0}, {0.1f, 0.1f, 0.0f}};
    for (int s = 1; s <= 4; ++s)
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(p.wtp(k, s), shares[s - 1][k - 1]) << s << " " << k;
    EXPECT_EQ(p.WTP_IN[0], 0.7f);
    EXPECT_EQ(p.NBS, (std::vector<std::int32_t>{1, 1, 0, 1, 1, 1}));

    // The crossing limit is strict: a count equal to it keeps the new value.
    Problem q = hand_case();
    q.set.ANLIMIT = p.ANMAP[p.cell(2, 2, 1)];
    q.run(VMAPSIG, &VLIM);
    EXPECT_NEAR(q.MAP[q.cell(2, 2, 1)], 440.0f, 1e-3f);
}

// Deviant sources: source 2 (3.5) and the sample (-3.2) lie beyond the cut 3;
// source 3 (5.0) is out of use and not counted. P = 100 x 2 / 5 = 40.
TEST(mkvmaptdn0n_in, DeviantSourcesCountedOrRemoved) {
    float VLIM = 1200.0f;
    {
        Problem p = hand_case();
        p.SSIG = {0.0f, 3.5f, 5.0f, 3.0f, -3.2f, 0.0f};
        float VMAPSIG = 1.0f;
        const std::string out = p.run(VMAPSIG, &VLIM);
        EXPECT_EQ(p.MAP[p.cell(4, 3, 2)], 1300.0f);  // switch 0: they still contribute
        EXPECT_NEAR(p.MAP[p.cell(5, 4, 3)], 440.0f, 1e-3f);
        EXPECT_EQ(p.NBS, (std::vector<std::int32_t>{1, 1, 0, 1, 1, 1}));
        EXPECT_EQ(out,
                  "%MkVMap-I-Info, velocity sources above 3.0 sigma:40.00%\n"
                  "-MkVMap-I-Info, V map convergence = 0.001000, from last =  99.900%\n");
    }
    {
        // Switch 1: both removed for good and contribute nothing; (3,2,1) is
        // left with source 1's third segment alone; the sample's used share
        // keeps its earlier value.
        Problem p = hand_case();
        p.SSIG = {0.0f, 3.5f, 5.0f, 3.0f, -3.2f, 0.0f};
        p.set.remove = 1;
        float VMAPSIG = 0.25f;
        const std::string out = p.run(VMAPSIG, &VLIM);
        expect_series(p,
                      {{2, 2, 1, 440.0f, kMid, 0.5f},
                       {3, 2, 1, 440.0f, kMid, 0.5f},
                       {1, 1, 3, X, kPole, 0.2f}},
                      "removed");
        EXPECT_EQ(p.NBS, (std::vector<std::int32_t>{1, 0, 0, 1, 0, 1}));
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(p.wtp(k, 2), 0.0f);
        EXPECT_EQ(p.WTP_IN[0], 9.0f);
        EXPECT_NEAR(VMAPSIG, 0.0f, 1e-9f);
        EXPECT_EQ(out,
                  "%MkVMap-I-Info, velocity sources above 3.0 sigma:40.00%\n"
                  "-MkVMap-I-Info, you just removed   2 sources\n"
                  "-MkVMap-I-Info, V map convergence = 0.000000, from last = 100.000%\n");
    }
}

// The crossing counts are smoothed in time with CONT / ANDAY steps (2 / 2 = 1).
// Step 2 is reached at (4,3,2) and (5,1,2), step 3 at (1,1,3) and (5,4,3), each
// once: the fill after the sphere smoothing gives every cell of those steps the
// count 1, times the latitude factor; step 4 holds no count. So (3,2,1) becomes
// kMid (3 + e^-1 + e^-4) / (1 + e^-1 + e^-4).
TEST(mkvmaptdn0n_in, CountsSmoothedInTime) {
    Problem p = hand_case();
    p.set.CONT = 2.0f;
    p.set.ANDAY = 2.0f;
    float VLIM = 1200.0f, VMAPSIG = 1.0f;
    p.run(VMAPSIG, &VLIM);
    const float e1 = std::exp(-1.0f), e4 = std::exp(-4.0f);
    EXPECT_NEAR(p.ANMAP[p.cell(3, 2, 1)], kMid * (3 + e1 + e4) / (1 + e1 + e4), 1e-5f);
    EXPECT_NEAR(p.MAP[p.cell(3, 2, 1)], 440.0f, 1e-3f);
    for (int c = 0; c < 20; ++c) EXPECT_EQ(p.ANMAP[p.cell(1, 1, 4) + c], 0.0f);
}

// No cell takes a new value: the convergence keeps its previous value and the
// report says so; with no sources at all P is 0.
TEST(mkvmaptdn0n_in, NothingCountedKeepsTheConvergence) {
    float VLIM = 1200.0f;
    {
        Problem p = hand_case();
        for (auto& f : p.NBS) f = 0;
        float VMAPSIG = 0.25f;
        const std::string out = p.run(VMAPSIG, &VLIM);
        expect_series(p, {}, "none in use");
        EXPECT_EQ(VMAPSIG, 0.25f);
        EXPECT_EQ(out,
                  "%MkVMap-I-Info, velocity sources above 3.0 sigma: 0.00%\n"
                  "-MkVMap-I-Info, V map convergence = 0.250000, from last =   0.000%\n"
                  "-MkVMap-I-Info, no map cell took a new value; convergence kept\n");
    }
    {
        Problem p(5, 4, 2, 3, 0, 0);
        float DMAPSIG = 0.5f;
        const std::string out = p.run(DMAPSIG, nullptr);
        expect_series(p, {}, "no sources");
        EXPECT_EQ(DMAPSIG, 0.5f);
        EXPECT_EQ(out,
                  "%MkDMapn-I-Info, density sources above 3.0 sigma: 0.00%\n"
                  "-MkDMapn-I-Info, D map convergence =   0.5000, from last =   0.000%\n"
                  "-MkDMapn-I-Info, no map cell took a new value; convergence kept\n");
    }
}

// The report on its own: numbers, fields too narrow, a previous value of 0.
TEST(MapUpdateReport, Texts) {
    struct Case {
        const map_update::Kind* kind;
        float SIGB;
        int remove, deviant, NS;
        float S;
        int K;
        float old, MAPSIG;
        std::string out;
    };
    using map_update::kDensity;
    using map_update::kVelocity;
    const Case cases[] = {
        // 3 of 8 deviant: 37.50%; 0.6 / 4 = 0.15, 100 |1 - 0.15 / 0.2| = 25
        {&kVelocity, 2.5f, 0, 3, 8, 0.6f, 4, 0.2f, 0.15f,
         "%MkVMap-I-Info, velocity sources above 2.5 sigma:37.50%\n"
         "-MkVMap-I-Info, V map convergence = 0.150000, from last =  25.000%\n"},
        // every source deviant: 100.00 does not fit F5.2; 12345 removed does not fit I4
        {&kDensity, 3.0f, 1, 12345, 12345, 3.0f, 2, 1.0f, 1.5f,
         "%MkDMapn-I-Info, density sources above 3.0 sigma:*****%\n"
         "-MkDMapn-I-Info, you just removed**** sources\n"
         "-MkDMapn-I-Info, D map convergence =   1.5000, from last =  50.000%\n"},
        // previous value 0: a change from 0 to 0 is 0, from 0 to a value too large to show
        {&kVelocity, 3.0f, 0, 0, 10, 0.0f, 3, 0.0f, 0.0f,
         "%MkVMap-I-Info, velocity sources above 3.0 sigma: 0.00%\n"
         "-MkVMap-I-Info, V map convergence = 0.000000, from last =   0.000%\n"},
        {&kVelocity, 3.0f, 0, 0, 10, 0.3f, 3, 0.0f, 0.1f,
         "%MkVMap-I-Info, velocity sources above 3.0 sigma: 0.00%\n"
         "-MkVMap-I-Info, V map convergence = 0.100000, from last =********%\n"},
    };
    for (const Case& c : cases) {
        UpdateSettings set;
        set.SIGB = c.SIGB;
        set.remove = c.remove;
        float MAPSIG = c.old;
        testing::internal::CaptureStdout();
        map_update::report(*c.kind, set, c.deviant, c.NS, {c.S, c.K}, MAPSIG);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
        EXPECT_FLOAT_EQ(MAPSIG, c.MAPSIG);
    }
}

// Latitude weighting of 10 rows: 2.5283 (rows 1, 10 at 81 degrees), 1.7099
// (70), 1.2473 (50), 1.0746 (30), 1.0077 (10); bad cells stay bad.
TEST(MapUpdateSteps, LatitudeWeightsOfTenRows) {
    std::vector<float> step(2 * 10, 1.0f);
    step[1] = X;
    map_update::weight_by_latitude(Array2<float>(step.data(), 2, 10));
    const float want[10] = {2.5283f, 1.7099f, 1.2473f, 1.0746f, 1.0077f, 1.0077f, 1.0746f, 1.2473f, 1.7099f, 2.5283f};
    for (int j = 0; j < 10; ++j) {
        EXPECT_NEAR(step[2 * j], want[j], 1e-4f) << j + 1;
        if (j > 0) {
            EXPECT_NEAR(step[2 * j + 1], want[j], 1e-4f) << j + 1;
        }
    }
    EXPECT_EQ(step[1], X);
}

// A segment traced outside the grid is ignored; the others count as usual.
TEST(MapUpdateSteps, ContributionOutsideTheGridIgnored) {
    Problem p = hand_case();
    p.segment(1, 1, 0, 0, 0, 0.2f);  // never traced
    p.segment(2, 2, 4, 3, 5, 0.4f);  // step beyond nT
    float VLIM = 1200.0f, VMAPSIG = 1.0f;
    p.run(VMAPSIG, &VLIM);
    EXPECT_NEAR(p.AWTMAP[p.cell(2, 2, 1)], 0.3f, 1e-7f);
    EXPECT_EQ(p.MAP[p.cell(4, 3, 2)], X);
    EXPECT_EQ(p.wtp(1, 1), 0.0f);
}

// The run's arrays and settings reach each kind's update under the right names.
TEST(MapUpdate, ArgumentsFromTheRunModel) {
    BlockStorage store;
    const LosPoints pts = LosPoints::allocate(store, 8);
    const LosWeights wts = LosWeights::allocate(store, 8);
    SourceLists lists = SourceLists::allocate(store, 8);
    const MapSet maps = MapSet::allocate(store);
    // 5 velocity and 3 g-level sources, with 1 and 2 in-situ samples.
    RunSettings set;
    set.ANLIMITV = 1, set.ANLIMITG = 2, set.VSIGB = 3, set.GSIGB = 4, set.CONRV = 5, set.CONRD = 6;
    set.CONVT = 7, set.CONDT = 8, set.ANDAYV = 9, set.ANDAYG = 10;

    const UpdateSources v = velocity_update_sources(pts, wts, lists, 5, 1);
    const UpdateSources d = density_update_sources(pts, wts, lists, 3, 2);
    EXPECT_EQ(v.NL * 10 + v.N_IN, 51);
    EXPECT_EQ(d.NL * 10 + d.N_IN, 32);
    for (const UpdateSources* s : {&v, &d}) {
        EXPECT_EQ(s->LON.data(), pts.LON.data());
        EXPECT_EQ(s->LAT.data(), pts.LAT.data());
        EXPECT_EQ(s->ITIM.data(), pts.ITIM.data());
        EXPECT_EQ(s->LON_IN.data(), pts.LON_IN.data());
        EXPECT_EQ(s->LAT_IN.data(), pts.LAT_IN.data());
        EXPECT_EQ(s->ITIM_IN.data(), pts.ITIM_IN.data());
        EXPECT_EQ(s->FIX.data(), lists.FIX.data());
    }
    EXPECT_EQ(v.WTIJ.data(), wts.VWTIJ.data());
    EXPECT_EQ(v.WTIJ_IN.data(), wts.VWTIJ_IN.data());
    EXPECT_EQ(v.SSIG.data(), lists.VSSIG.data());
    EXPECT_EQ(v.NBS.data(), lists.NBSV.data());
    EXPECT_EQ(d.WTIJ.data(), wts.GWTIJ.data());
    EXPECT_EQ(d.WTIJ_IN.data(), wts.GWTIJ_IN.data());
    EXPECT_EQ(d.SSIG.data(), lists.GSSIG.data());
    EXPECT_EQ(d.NBS.data(), lists.NBSG.data());

    MapScratch scratch = MapScratch::allocate(store);
    const UpdateSeries vs = velocity_update_series(maps, wts, scratch),
                       ds = density_update_series(maps, wts, scratch);
    const std::vector<const float*> vwant = {maps.VMAP.data(),  maps.ANMAPV.data(), maps.AWTMAPV.data(),
                                             maps.VMAV.data(),  maps.FIXMV.data(),  maps.WTSMV.data(),
                                             maps.VMEANFV.data(), maps.VFIXM2V.data(), maps.VZTMP.data(),
                                             wts.WTPV.data(),   wts.WTPV_IN.data()};
    const std::vector<const float*> dwant = {maps.DMAP.data(),  maps.ANMAPD.data(), maps.AWTMAPD.data(),
                                             maps.DMAD.data(),  maps.FIXMD.data(),  maps.WTSMD.data(),
                                             maps.DMEANFD.data(), maps.DFIXM2D.data(), maps.DTMP.data(),
                                             wts.WTPD.data(),   wts.WTPD_IN.data()};
    const auto got = [](const UpdateSeries& s) {
        return std::vector<const float*>{s.MAP.data(),  s.ANMAP.data(), s.AWTMAP.data(), s.MAV.data(),
                                         s.FIXM.data(), s.WTSM.data(),  s.MEANF.data(),  s.FIXM2.data(),
                                         s.ZTMP.data(), s.WTP.data(),   s.WTP_IN.data()};
    };
    EXPECT_EQ(got(vs), vwant);
    EXPECT_EQ(got(ds), dwant);
    for (const UpdateSeries* s : {&vs, &ds}) {
        EXPECT_EQ(&s->smoother, &scratch.smoother);
        EXPECT_EQ(&s->team, &scratch.team);
        EXPECT_EQ(s->contributions.slot.data(), scratch.contributions.slot.data());
        EXPECT_EQ(s->contributions.bin_total.data(), scratch.contributions.bin_total.data());
    }

    const UpdateSettings a = velocity_update_settings(set, 1), b = density_update_settings(set, 0);
    EXPECT_EQ((std::vector<float>{a.ANLIMIT, a.SIGB, a.XCwidth, a.CONR, a.CONT, a.ANDAY}),
              (std::vector<float>{1, 3, 3, 5, 7, 9}));
    EXPECT_EQ((std::vector<float>{b.ANLIMIT, b.SIGB, b.XCwidth, b.CONR, b.CONT, b.ANDAY}),
              (std::vector<float>{2, 4, 3, 6, 8, 10}));
    EXPECT_EQ(a.remove * 10 + b.remove, 10);
}

// 1 and 8 threads give the same maps, counts, weights, flags and report.
TEST(MapUpdate, ResultDoesNotDependOnThreadCount) {
    Problem base = update_fixture::random_problem(55, 10, 8, 40, 300, 40, 17);
    base.set = velocity_update_settings(RunSettings{}, 1);
    base.set.XCwidth = 3.0f;

    const auto run = [&](int threads, std::string& out) {
        Problem p = base;
        const int before = omp_get_max_threads();
        omp_set_num_threads(threads);
        float VLIM = 1200.0f, VMAPSIG = 1.0f;
        out = p.run(VMAPSIG, &VLIM);
        omp_set_num_threads(before);
        p.ZTMP.clear();
        return p;
    };
    std::string out1, out8;
    const Problem one = run(1, out1), eight = run(8, out8);
    EXPECT_EQ(out1, out8);
    for (auto m : {&Problem::MAP, &Problem::ANMAP, &Problem::AWTMAP, &Problem::MAV, &Problem::FIXM, &Problem::WTSM,
                   &Problem::MEANF, &Problem::FIXM2, &Problem::WTP})
        EXPECT_EQ(one.*m, eight.*m);
    EXPECT_EQ(one.NBS, eight.NBS);
    EXPECT_NE(one.MAP, base.MAP);
}

}  // namespace
