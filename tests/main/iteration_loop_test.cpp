// The pieces of the iteration passes that the main program computes itself
// (the bins, the observed g-values, the refits, the divergence test) and a
// whole reconstruction of a uniform wind.
#include "main/iteration_loop.hpp"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "main/first_maps.hpp"
#include "main/reading_phase.hpp"
#include "reconstruction/los_weights.hpp"
#include "reconstruction/model_values.hpp"
#include "reconstruction/traceback_shift.hpp"
#include "reconstruction/traced_positions.hpp"
#include "science/table_interpolation.hpp"
#include "support/arrays.hpp"
#include "support/bad_values.hpp"
#include "tests/main/run_fixtures.hpp"
#include "tests/support/exit_capture.hpp"

namespace {

struct Bins {
    std::vector<SourceBin> bins;
    int end = -1;
};

Bins walk(const SrcList& l, int NL, const TimeGrid& g, float XEHIGH, bool on) {
    Bins b;
    b.end = bin_edges(l, NL, g, XEHIGH, on, [&](const SourceBin& s) { b.bins.push_back(s); });
    return b;
}

}  // namespace

// Ten time-sorted sources over four steps: the bins together hold all ten; a
// source exactly on an edge belongs to the step that ends there; a source after
// the last edge belongs to none; a source beyond the elongation limit closes
// no bin and joins the next source's; with the kind off one bin takes all.
TEST(Binning, BinsOfTheSteps) {
    SrcListStorage store(20);
    const SrcList& l = store.list();
    TimeGrid g;
    g.NT = 4;
    for (int i = 1; i <= 5; ++i) g.XCint(i) = static_cast<float>(i);
    const float xce[] = {1.1f, 1.5f, 2.0f, 2.5f, 3.2f, 3.3f, 3.9f, 4.4f, 4.9f, 5.0f, 5.5f};
    for (int k = 1; k <= 11; ++k) {
        l.XCE(k) = xce[k - 1];
        l.XE(k) = (k % 2 ? 1.0f : -1.0f) * 30.0f;
    }

    Bins b = walk(l, 10, g, 80.0f, true);
    ASSERT_EQ(b.bins.size(), 4u);
    const int first[] = {1, 4, 5, 8}, last[] = {3, 4, 7, 10};
    for (int t = 1; t <= 4; ++t) {
        EXPECT_EQ(b.bins[t - 1].t, t);
        EXPECT_EQ(b.bins[t - 1].first, first[t - 1]) << t;
        EXPECT_EQ(b.bins[t - 1].last, last[t - 1]) << t;
    }
    EXPECT_EQ(b.end, 10);

    b = walk(l, 11, g, 80.0f, true);  // the 11th lies after the last edge
    EXPECT_EQ(b.end, 10);
    EXPECT_EQ(b.bins.back().last, 10);

    // Source 4 (3.1) lies beyond step 1's end edge but outside the elongation
    // limit: it closes nothing and stays in step 1, which source 5 (3.2)
    // closes together with the empty step 2.
    l.XE(4) = 120.0f;
    l.XCE(4) = 3.1f;
    b = walk(l, 10, g, 80.0f, true);
    EXPECT_EQ(b.bins[0].last, 4);
    EXPECT_LT(b.bins[1].last, b.bins[1].first);
    EXPECT_EQ(b.bins[2].first, 5);
    l.XE(5) = 120.0f;  // now source 6 closes them
    b = walk(l, 10, g, 80.0f, true);
    EXPECT_EQ(b.bins[0].last, 5);
    EXPECT_EQ(b.bins[2].first, 6);
    EXPECT_EQ(b.bins[2].last, 7);

    b = walk(l, 10, g, 80.0f, false);
    EXPECT_EQ(b.bins[0].last, 10);
    for (int t = 2; t <= 4; ++t) EXPECT_LT(b.bins[t - 1].last, b.bins[t - 1].first);
    EXPECT_EQ(b.end, 10);

    // An empty list: every bin empty, nothing binned.
    b = walk(l, 0, g, 80.0f, true);
    EXPECT_EQ(b.bins.size(), 4u);
    EXPECT_EQ(b.end, 0);
}

// The observed g-values: IPS g-levels, in-situ densities as g-values at their
// distance, the G-level mean mapping for sources in use, bad values removed
// (the relation and the mapping alone: tests/reconstruction).
TEST(Passes, ObservedGValues) {
    auto mp = started_model();
    RunModel& m = *mp;
    m.settings.DEN1AU = 5.0f;
    m.settings.PWG = 0.35f;
    m.settings.GLIMM = 0.2f;
    m.settings.GLIMP = 4.0f;
    m.run.bFitD = true;
    m.run.GMEAN = 0.8f;
    m.glevel.NL = 3;
    m.glevel.N_IN = 2;
    const float g[] = {0.5f, badr4(), 1.5f, 20.0f, 20.0f};
    const int flags[] = {1, 1, 0, 1, 1};
    for (int i = 1; i <= 5; ++i) {
        m.lists.gwork.GOBS(i) = g[i - 1];
        m.lists.NBSG(i) = flags[i - 1];
    }
    m.points.RPX_IN(1) = 1.0f;
    m.points.RPX_IN(2) = 2.0f;
    glevel_observed(m);
    EXPECT_FLOAT_EQ(m.lists.GOBSS(1), 0.4f);
    EXPECT_EQ(m.lists.GOBSS(2), badr4());
    EXPECT_EQ(m.lists.NBSG(2), 0);
    EXPECT_FLOAT_EQ(m.lists.GOBSS(3), 1.5f);  // out of use: not mapped
    EXPECT_NEAR(m.lists.GOBSS(4), std::pow(4.0, 0.7) - 1.0 + 0.8, 1e-5);
    EXPECT_NEAR(m.lists.GOBSS(5), std::pow(16.0, 0.7), 1e-4);  // above GLIMP: unchanged
}

// The divergence test of the summed ratios.
TEST(Passes, DivergenceWarning) {
    const float diverging[] = {1.00f, 0.98f, 1.20f};
    const float converging[] = {1.00f, 1.10f, 1.12f};
    EXPECT_TRUE(ratio_diverging(diverging, 2));
    EXPECT_FALSE(ratio_diverging(diverging, 1));
    EXPECT_FALSE(ratio_diverging(converging, 2));
}

// The refits between passes: the mean over the in-situ densities within the
// limits and in use; kept when no sample qualifies; reported only on a change.
TEST(Passes, RefitsToInsituDensities) {
    auto mp = started_model();
    RunModel& m = *mp;
    RunSettings& s = m.settings;
    s.DEN1AU = 5.0f;
    s.PWG = 0.35f;
    s.DMIN = 0.1f;
    s.DMAX = 200.0f;
    m.run.bFitD = true;
    m.run.bFitGmean = true;
    m.glevel.NL = 1;
    m.glevel.N_IN = 4;
    const float n[] = {9.0f, 3.0f, 5.0f, 250.0f, 7.0f};
    const int flags[] = {1, 1, 1, 1, 0};
    for (int i = 1; i <= 5; ++i) {
        m.lists.gwork.GOBS(i) = n[i - 1];
        m.lists.NBSG(i) = flags[i - 1];
    }
    for (int j = 1; j <= 4; ++j) m.points.RPX_IN(j) = 1.0f;
    testing::internal::CaptureStdout();
    refit_to_insitu(m);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(s.DEN1AU, 4.0f);  // (3 + 5) / 2
    const float gmean = 0.5f * (std::pow(0.75f, 0.7f) + std::pow(1.25f, 0.7f));
    EXPECT_NEAR(m.run.GMEAN, gmean, 1e-6);
    EXPECT_NE(out.find(" The old 1 AU density 5  has been changed to 4\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" The old G-level mean 1  has been changed to "), std::string::npos);

    // Nothing qualifies: both keep their values and nothing is printed.
    for (int i = 2; i <= 5; ++i) m.lists.NBSG(i) = 0;
    testing::internal::CaptureStdout();
    refit_to_insitu(m);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FLOAT_EQ(s.DEN1AU, 4.0f);
    EXPECT_NEAR(m.run.GMEAN, gmean, 1e-6);
}

// A uniform wind reconstructs to itself. The observations are what the
// program's own models give for a uniform map pair (450 km/s; a density whose
// 1-AU equivalent is 4 cm^-3) along the lines of sight of the Nagoya fixture;
// the passes start from 400 km/s and from the density of the observed
// g-levels' fixed relation (about 1.5 times the true one), and every cell that
// takes a value in the last pass is within 1% of the uniform wind.
TEST(Passes, UniformWindReconstructsUniformMaps) {
    // One thread: the parallel loops are short, and waiting threads cost more
    // than they save on a busy machine (the result is the same).
    const int threads = omp_get_max_threads();
    omp_set_num_threads(1);
    auto mp = started_model();
    RunModel& m = *mp;
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    set_rotation(m, 2100.0f);
    r.iVSystem = system_number(IpsSystem::Nagoya);
    r.iGSystem = system_number(IpsSystem::Nagoya);
    r.bVcon = r.bGcon = true;
    m.texts.CWILDNAGOYA = fixture_path("dat/nagoya/nagoya.????");
    s.NITERT = 5;
    s.ANDAYV = s.ANDAYG = 2.0f;  // 22 steps of 2 days
    s.NMIDHRV = s.NMIDHRG = -9;
    testing::internal::CaptureStdout();
    reading_phase(m);

    // The program's models on the uniform maps, on each kind's grid.
    const float V0 = 450.0f, N0 = 4.0f / (s.RRS * s.RRS);
    MapSet& M = m.maps;
    SourceLists& L = m.lists;
    mklosweightsx(s.NLOSWV, cap::dLos, cap::nLosSeg, L.velocity, 1, m.velocity.NL, m.weights.WTSV, s.PWRV);
    mklosweightsx(s.NLOSWG, cap::dLos, cap::nLosSeg, L.gwork, 1, m.glevel.NL, m.weights.WTSG, s.PWRG);
    for (MapSeries* series : {&M.VMAP, &M.VMAPD}) arrr4constant(static_cast<int>(series->size()), V0, series->data());
    for (MapSeries* series : {&M.DMAP, &M.DMAPV}) arrr4constant(static_cast<int>(series->size()), N0, series->data());
    const ShiftWork work{m.scratch.VTMPV,    M.DTMP, m.scratch.XLTTMP, m.scratch.XLTMP, m.scratch.ARRIVALS,
                         m.scratch.smoother, m.scratch.team};
    auto factors = [&](const TimeGrid& g, int NL, bool speeds) {
        LosPoints& P = m.points;
        LosFactors& F = m.factors;
        const float* DD = m.shift.DDFACT(g.NT).data();
        const float* DV = m.shift.DVFACT(g.NT).data();
        const int n = cap::nLosPnt * NL;
        get4dval(1, g.XCbe_.data(), g.XCtbeg, g.XCtend, s.RRS, cap::dRR, cap::nLng, cap::nLat, cap::nRad, g.NT, DD, n,
                 P.XCTIM.data(), P.XLONP.data(), P.XLAT.data(), P.RPX.data(), F.DFAC.data());
        if (speeds)
            get4dval(1, g.XCbe_.data(), g.XCtbeg, g.XCtend, s.RRS, cap::dRR, cap::nLng, cap::nLat, cap::nRad, g.NT,
                     DV, n, P.XCTIM.data(), P.XLONP.data(), P.XLAT.data(), P.RPX.data(), F.VFAC.data());
    };
    mkshiftdn0n(m.velocity.grid, cap::XCwidth, cap::nLng, cap::nLat, cap::nRad, s.SPEED, M.VMAP, M.DMAPV, m.shift,
                cap::dRR, s.CONRV, s.CONRD, s.VLL, s.VUL, work);
    mkpostd_in(m.velocity.grid, s.RRS, cap::dRR, cap::dLos, cap::nLng, cap::nLat, cap::nRad, m.shift, m.velocity.NL,
               cap::nLosPnt, L.velocity, 0, m.points);
    factors(m.velocity.grid, m.velocity.NL, true);
    mkvmodeltd_in(m.velocity.grid, L.velocity.XE, m.points, m.factors, m.weights, s.PWV, m.velocity.NL, 0, M.VMAP,
                  M.DMAPV, s.RRS, L.VMOD);
    mkshiftdn0n(m.glevel.grid, cap::XCwidth, cap::nLng, cap::nLat, cap::nRad, s.SPEED, M.VMAPD, M.DMAP, m.shift,
                cap::dRR, s.CONRV, s.CONRD, s.VLL, s.VUL, work);
    mkpostd_in(m.glevel.grid, s.RRS, cap::dRR, cap::dLos, cap::nLng, cap::nLat, cap::nRad, m.shift, m.glevel.NL,
               cap::nLosPnt, L.gwork, 0, m.points);
    factors(m.glevel.grid, m.glevel.NL, false);
    MkGModeltd_in(m.glevel.grid, m.points, m.factors, m.weights, s.PWG, s.DEN1AU, m.glevel.NL, 0, M.DMAP, s.RRS,
                  L.GMOD2, L.GMWTI);
    int modelled = 0;
    for (int i = 1; i <= m.velocity.NL; ++i) {
        if (L.NBSV(i) == 0 || L.VMOD(i) == badr4()) continue;
        L.velocity.VOBS(i) = L.VMOD(i);
        ++modelled;
    }
    for (int i = 1; i <= m.glevel.NL; ++i)
        if (L.NBSG(i) != 0 && L.GMOD2(i) != badr4()) L.gwork.GOBS(i) = L.GMOD2(i);
    ASSERT_GT(modelled, 100);
    const float g0 = std::pow(N0 * s.RRS * s.RRS / s.DEN1AU, 2.0f * s.PWG);
    EXPECT_NEAR(L.gwork.GOBS(1), g0, 1e-4 * g0);  // the same for every source
    for (MapSeries* series : {&M.VMAP, &M.VMAPD, &M.DMAP, &M.DMAPV})
        arrr4zero(static_cast<int>(series->size()), series->data());
    for (int t = 1; t <= m.velocity.grid.NT; ++t) arrr4bad(cap::nMap, &M.VMAP(1, 1, t));
    for (int t = 1; t <= m.glevel.grid.NT; ++t) arrr4bad(cap::nMap, &M.DMAP(1, 1, t));

    binning_phase(m);
    iteration_phase(m);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Iteration 5"), out.rfind("Iteration "));

    int cells_v = 0, cells_d = 0;
    double worst_v = 0.0, worst_d = 0.0;
    for (int t = 1; t <= m.velocity.grid.NT; ++t)
        for (int j = 1; j <= cap::nLat; ++j)
            for (int i = 1; i <= cap::nLng; ++i) {
                if (M.VMAP(i, j, t) == badr4()) continue;
                ++cells_v;
                worst_v = std::max(worst_v, std::fabs(M.VMAP(i, j, t) / V0 - 1.0));
            }
    for (int t = 1; t <= m.glevel.grid.NT; ++t)
        for (int j = 1; j <= cap::nLat; ++j)
            for (int i = 1; i <= cap::nLng; ++i) {
                if (M.DMAP(i, j, t) == badr4()) continue;
                ++cells_d;
                worst_d = std::max(worst_d, std::fabs(M.DMAP(i, j, t) / N0 - 1.0));
            }
    EXPECT_GT(cells_v, 500);
    EXPECT_GT(cells_d, 500);
    EXPECT_LT(worst_v, 0.01);
    EXPECT_LT(worst_d, 0.01);
    omp_set_num_threads(threads);
}

// A kind with no source left in use is switched off with its message; the run
// stops when neither kind remains.
TEST(Passes, KindWithoutSourcesInUse) {
    auto mp = small_run();
    RunModel& m = *mp;
    m.velocity.NL = 3;
    m.velocity.N_IN = 1;
    m.glevel.NL = 2;
    for (int i = 1; i <= 4; ++i) m.lists.NBSV(i) = 0;
    m.lists.NBSG(2) = 1;
    EXPECT_TRUE(kind_in_use(m, m.glevel));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(kind_in_use(m, m.velocity));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " There are no valid IPS or in-situ velocity measurements. Set bVcon to false.\n");
    EXPECT_FALSE(m.run.bVcon);
    EXPECT_TRUE(m.run.bGcon);
    m.lists.NBSG(2) = 0;
    const std::string stop = stdout_of_exit([&] { kind_in_use(m, m.glevel); }, 0);
    EXPECT_EQ(stop,
              " There are no valid g-level or in-situ density measurements. Set bGcon to false.\n"
              "  STOP!!!!!!!\n  There are no sources for either a velocity\n"
              "  or a g-level deconvolution during this interval\n");
}

// With a density proxy map the filling before the g-level part is skipped in
// pass 0 (the proxy map enters the first model as read) and done later.
TEST(Passes, DensityProxyFillingSkippedInPassZero) {
    auto mp = small_run();
    RunModel& m = *mp;
    MapSet& M = m.maps;
    m.settings.BDPROXY = true;
    const float n0 = 5.0f / (m.settings.RRS * m.settings.RRS);  // within the anti-Earth limits
    arrr4constant(4 * cap::nMap, n0, M.DMAP.data());
    arrr4constant(4 * cap::nMap, 400.0f, M.VMAP.data());
    M.DMAP(20, 5, 2) = badr4();
    testing::internal::CaptureStdout();
    fill_before_glevel(m, 0);
    EXPECT_EQ(M.DMAP(20, 5, 2), badr4());
    EXPECT_EQ(M.VMAPD(20, 5, 2), 0.0f);
    fill_before_glevel(m, 1);
    testing::internal::GetCapturedStdout();
    EXPECT_NEAR(M.DMAP(20, 5, 2), n0, 1e-4 * n0);
    EXPECT_NEAR(M.VMAPD(20, 5, 2), 400.0f, 1e-3);
}

// NITERT passes plus one: a negative count runs none (the hole maps keep the
// binning's values); 0 runs one pass, which is the last (hole maps kept).
TEST(Passes, PassCounts) {
    auto mp = small_run();
    RunModel& m = *mp;
    for (int i = 1; i <= 6; ++i) put_source(m, true, i, 1 + i % 4, 380.0f + 5.0f * i);
    for (int i = 1; i <= 6; ++i) put_source(m, false, i, 1 + i % 4, 1.0f + 0.05f * i);
    m.velocity.NL = m.glevel.NL = 6;
    testing::internal::CaptureStdout();
    binning_phase(m);
    const float hole = m.maps.VMAPHOLE(30, 5, 3);
    m.settings.NITERT = -1;
    iteration_phase(m);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Iteration"), std::string::npos);
    EXPECT_EQ(m.maps.VMAPHOLE(30, 5, 3), hole);

    m.settings.NITERT = 0;
    testing::internal::CaptureStdout();
    iteration_phase(m);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" \n%VORN2020-I-Info, Iteration 0\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Iteration 1"), std::string::npos);
    EXPECT_NE(out.find("%MkDMapn-I-Info"), std::string::npos);
    // The hole maps of the last pass: the updated maps before the clamp.
    for (int t = 1; t <= 4; ++t)
        for (int c = 0; c < cap::nMap; ++c) {
            const float v = (&m.maps.VMAPHOLE(1, 1, t))[c];
            if (v != badr4()) {
                EXPECT_FLOAT_EQ((&m.maps.VMAP(1, 1, t))[c], std::clamp(v, 100.0f, 1500.0f));
            }
        }
}
