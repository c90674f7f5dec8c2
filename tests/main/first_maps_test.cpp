// The binning phase on small hand-made source lists over grids of four steps:
// which sources are binned, weighed and removed, the first maps, the reports,
// and a kind without usable sources.
#include "main/first_maps.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "main/map_fill_chain.hpp"
#include "main/reading_phase.hpp"
#include "support/arrays.hpp"
#include "support/bad_values.hpp"
#include "tests/main/run_fixtures.hpp"
#include "tests/support/exit_capture.hpp"

// Velocity sources in steps 1 and 3 and two after the last step; g-level
// sources, four of them in the first step. The sources after the last step are
// removed; every velocity source of the binned period stays in use (no lower
// bound from the g-level list); weights only for binned sources; first maps
// where sources are, the velocity maps then set to 400 km/s.
TEST(BinningPhase, BinsWeightsRemovalsAndFirstMaps) {
    auto mp = small_run();
    RunModel& m = *mp;
    const SrcList& V = m.lists.velocity;
    const int vsteps[] = {1, 1, 3, 3, 5, 5};
    for (int i = 1; i <= 6; ++i) put_source(m, true, i, vsteps[i - 1], 300.0f + 10.0f * i);
    const int gsteps[] = {1, 1, 1, 1, 2, 2};
    for (int i = 1; i <= 6; ++i) put_source(m, false, i, gsteps[i - 1], 1.0f + 0.05f * i);
    m.velocity.NL = m.glevel.NL = 6;
    m.velocity.N_IN = 2;  // two in-situ speeds, weighed
    m.run.bInsituV = true;
    for (int j = 7; j <= 8; ++j) put_source(m, true, j, 2, 400.0f);

    testing::internal::CaptureStdout();
    binning_phase(m);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_NE(out.find(" NLVEND = 6 NLGEND = 6\n"), std::string::npos) << out;
    EXPECT_EQ(m.velocity.NLEND, 4);
    EXPECT_EQ(m.glevel.NLEND, 6);
    for (int i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.lists.NBSV(i), i <= 4 ? 1 : 0);
        EXPECT_EQ(V.VOBS(i) == badr4(), i > 4);
        EXPECT_EQ(m.weights.WTSV(1, i) != 0.0f, i <= 4);
        EXPECT_NE(m.weights.WTSG(1, i), 0.0f);
        EXPECT_EQ(m.lists.NBSG(i), 1);
    }
    EXPECT_EQ(m.weights.WTSV_IN(1), kInsituWeight);
    EXPECT_EQ(m.weights.WTSV_IN(2), kInsituWeight);
    EXPECT_EQ(m.weights.WTSD_IN(1), 0.0f);  // no density fit
    // Bins: velocity steps 1 and 3, g-level steps 1 and 2 (empty bins print nothing).
    EXPECT_NE(out.find("V loop    1 - S#, K, XCEV, XCintV     2     2"), std::string::npos);
    EXPECT_NE(out.find("V loop    3 - S#, K, XCEV, XCintV     2     4"), std::string::npos);
    EXPECT_EQ(out.find("V loop    2"), std::string::npos);
    EXPECT_NE(out.find("G loop    1 - S#, K, XCEG, XCintG     4     4"), std::string::npos);
    EXPECT_NE(out.find("G loop    2 - S#, K, XCEG, XCintG     2     6"), std::string::npos);
    // First maps: the gridded speeds live on in VMAPHOLE (an empty step's is
    // not written); the velocity maps start from 400 km/s.
    EXPECT_TRUE(map_has_valid_cell(m.maps.VMAPHOLE, 1));
    EXPECT_EQ(m.maps.VMAPHOLE(30, 5, 2), 0.0f);
    float vlo = 0.0f, vhi = 0.0f;
    arrr4getminmax(-cap::nMap, &m.maps.VMAPHOLE(1, 1, 1), vlo, vhi);
    EXPECT_GE(vlo, 310.0f);
    EXPECT_LE(vhi, 320.0f);
    for (int t = 1; t <= 4; ++t)
        for (int c = 0; c < cap::nMap; ++c) EXPECT_FLOAT_EQ((&m.maps.VMAP(1, 1, t))[c], kFirstSpeed);
    // The density maps hold the g-levels' densities at the g-level reference distance R (10.4 g^3.4 / R^2),
    // filled everywhere; the hole state is the density times RRS^2.
    const float rrs2 = m.settings.RRS * m.settings.RRS;
    float lo = 0.0f, hi = 0.0f;
    arrr4getminmax(4 * cap::nMap, m.maps.DMAP.data(), lo, hi);
    EXPECT_NE(lo, badr4());
    EXPECT_GT(lo * rrs2, 10.0f);
    EXPECT_LT(hi * rrs2, 10.4f * std::pow(1.3f, 3.4f) * 1.001f);
    EXPECT_NE(out.find("%vornt_20n_inp-I-Info,  \n-vornt_20n_inp-I-Info,  good V observations         4\n"),
              std::string::npos);
    EXPECT_NE(out.find("-vornt_20n_inp-I-Info,  good g-level observations   6\n"), std::string::npos);
    EXPECT_NE(out.find("-vornt_20n_inp-I-Info,  good in-situ V observations 2\n"), std::string::npos);
    EXPECT_NE(out.find(" The last good IPS velocity value was:\n I =         4 Year = 2010 DOY = 204.00000 IPS "
                       "velocity = 340.000\n"),
              std::string::npos);
}

// Too few good g-level sources and no in-situ density: the g-level sources are
// put out of use, and the kind, left with nothing, is switched off with its
// message and the maps of a run without it. Neither kind usable: the stop.
TEST(BinningPhase, KindWithoutUsableSources) {
    // The stop runs parallel loops: its child process must not be a fork of
    // this one, whose loop threads are not copied.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto mp = small_run();
    RunModel& m = *mp;
    m.settings.NLGMIN = 3;
    for (int i = 1; i <= 4; ++i) put_source(m, true, i, 1 + i % 4, 400.0f);
    for (int i = 1; i <= 2; ++i) put_source(m, false, i, 2, 1.0f);
    m.velocity.NL = 4;
    m.glevel.NL = 2;
    testing::internal::CaptureStdout();
    binning_phase(m);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\n \nThere are too few g-level (  2) remote sources for a good deconvolution.\n"
                       " All remote sources set bad.\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(" There are no valid g-level or in-situ density measurements. Set bGcon to false.\n"),
              std::string::npos);
    EXPECT_FALSE(m.run.bGcon);
    EXPECT_TRUE(m.run.bVcon);
    EXPECT_EQ(m.lists.NBSG(1), 0);
    // The density of a g-level of 1 at the g-level reference distance.
    EXPECT_FLOAT_EQ(m.maps.DMAP(20, 5, 3), 10.4f / (m.glevel.RRS * m.glevel.RRS));

    auto mp2 = small_run();
    RunModel& m2 = *mp2;
    m2.settings.NLGMIN = m2.settings.NLVMIN = 3;
    for (int i = 1; i <= 2; ++i) put_source(m2, true, i, 2, 400.0f);
    for (int i = 1; i <= 2; ++i) put_source(m2, false, i, 2, 1.0f);
    m2.velocity.NL = m2.glevel.NL = 2;
    const std::string stop = stdout_of_exit([&] { binning_phase(m2); }, 0);
    EXPECT_TRUE(stop.ends_with("  STOP!!!!!!!\n  There are no sources for either a velocity\n"
                               "  or a g-level deconvolution during this interval\n"))
        << stop;
}
