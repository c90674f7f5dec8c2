// Tests of the model speeds and g-level measures on hand-made points and
// uniform maps, against values worked by hand.
#include "reconstruction/model_values.hpp"
#include "reconstruction/model_values_variants.hpp"

#include "support/bad_values.hpp"
#include "support/block_storage.hpp"

#include "../support/exit_capture.hpp"
#include "thread_count.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const float BAD = badr4();
constexpr int kLng = 5, kLat = 4, kSteps = 3, kSeg = 40;
constexpr int kSources = 4;  // room for IPS sources and in-situ samples

// A grid of three steps (days 10, 11, 12), each map spanning XC 100 to 103;
// maps of 5 x 4 cells; points and weights of up to four sources.
struct Model {
    Model()
        : pts(LosPoints::allocate(store, kSources)),
          fac(LosFactors::allocate(store, kSources)),
          w(LosWeights::allocate(store, kSources)),
          vcells(kLng * kLat * kSteps, 450.0f),
          dcells(kLng * kLat * kSteps, 20.0f),
          out(kSources, -1.0f),
          gmwti(kSources, -1.0f) {
        grid.NT = kSteps;
        grid.XCtbeg = 10.0;
        grid.XCtend = 12.0;
        for (int m = 1; m <= kSteps; ++m) {
            grid.XCbe(1, m) = 100.0f;
            grid.XCbe(2, m) = 103.0f;
        }
        for (int i = 1; i <= kSources; ++i) {
            for (int k = 1; k <= cap::nLosPnt; ++k) place(i, k, 101.5f, 10.0f, 11.0);
            place_sample(i, 101.5f, 10.0f, 11.0);
            for (int k = 1; k <= cap::nLosPnt; ++k) {
                fac.DFAC(k, i) = 1.0f;
                fac.VFAC(k, i) = 1.0f;
                pts.RPX(k, i) = 1.0f;
            }
            fac.DFAC_IN(i) = fac.VFAC_IN(i) = 1.0f;
            pts.RPX_IN(i) = 1.0f;
            xe[i - 1] = 30.0f;
        }
    }
    void place(int i, int k, float xc, float lat, double t) {
        pts.XLON(k, i) = xc;
        pts.XLPROJ(k, i) = lat;
        pts.XCTPR(k, i) = t;
    }
    void place_sample(int j, float xc, float lat, double t) {
        pts.XLON_IN(j) = xc;
        pts.XLPROJ_IN(j) = lat;
        pts.XCTPR_IN(j) = t;
    }
    int velocity(int NL, int N_IN, float RRS = 0.5f) {
        return mkvmodeltd_in(grid, Array1<float>(xe, kSources), pts, fac, w, 0.35f, NL, N_IN, VMAP, DMAP, RRS,
                             Array1<float>(out.data(), kSources));
    }
    int glevel(int NL, int N_IN, float DEN1AU = 5.0f, float RRS = 0.5f) {
        return MkGModeltd_in(grid, pts, fac, w, 0.35f, DEN1AU, NL, N_IN, DMAP, RRS,
                             Array1<float>(out.data(), kSources), Array1<float>(gmwti.data(), kSources));
    }

    BlockStorage store;
    TimeGrid grid;
    LosPoints pts;
    LosFactors fac;
    LosWeights w;
    std::vector<float> vcells, dcells, out, gmwti;
    float xe[kSources];
    MapSeries VMAP{vcells.data(), kLng, kLat, kSteps};
    MapSeries DMAP{dcells.data(), kLng, kLat, kSteps};
};

// 20^0.7 and 5^0.7: the density weights of n = 20 and n = 5 at power 2 x 0.35.
const double w20 = std::pow(20.0, 0.7), w5 = std::pow(5.0, 0.7);

TEST(ModelValues, UniformWindGivesItsSpeed) {
    Model m;
    // Source 1, elongation 30: every segment at r = 0.5 = sin 30, the closest
    // approach, where the sky-plane component is the whole speed; weights k.
    for (int k = 1; k <= kSeg; ++k) {
        m.pts.RPX(k, 1) = 0.5f;
        m.w.WTSV(k, 1) = static_cast<float>(k);
    }
    // Source 2, elongation -30: segment 1 at r = 0.5 (n = 20 (0.5/0.5)^2 = 20,
    // full speed), segment 2 at r = 1 (n = 5, half the speed), the rest
    // unweighted: VMOD = 450 (20^0.7 + 0.5 x 5^0.7) / (20^0.7 + 5^0.7).
    m.xe[1] = -30.0f;
    m.pts.RPX(1, 2) = 0.5f;
    m.w.WTSV(1, 2) = m.w.WTSV(2, 2) = 1.0f;
    // Source 3 was never binned: all weights 0.
    // Samples 1 and 2 (sources 4 and 5 of the list: entries NL + j): speed
    // factor 1.1 and weight 1; weight 0.
    m.fac.VFAC_IN(1) = 1.1f;
    m.w.WTSV_IN(1) = 1.0f;
    m.w.WTSV_IN(2) = 0.0f;
    std::vector<float> out(5, -1.0f);
    const int without = mkvmodeltd_in(m.grid, Array1<float>(m.xe, kSources), m.pts, m.fac, m.w, 0.35f, 3, 2,
                                      m.VMAP, m.DMAP, 0.5f, Array1<float>(out.data(), 5));
    EXPECT_EQ(without, 2);
    EXPECT_FLOAT_EQ(out[0], 450.0f);
    for (int k = 1; k <= kSeg; ++k) EXPECT_FLOAT_EQ(m.w.VWTIJ(k, 1), k / 820.0f) << k;
    EXPECT_NEAR(out[1], 450.0 * (w20 + 0.5 * w5) / (w20 + w5), 1e-3);  // 388.17
    EXPECT_NEAR(m.w.VWTIJ(1, 2), w20 / (w20 + 0.5 * w5), 1e-6);
    EXPECT_NEAR(m.w.VWTIJ(2, 2), 0.5 * w5 / (w20 + 0.5 * w5), 1e-6);
    EXPECT_EQ(m.w.VWTIJ(3, 2), 0.0f);
    // No model: the bad value and shares 0, never 0/0.
    EXPECT_EQ(out[2], BAD);
    for (int k = 1; k <= kSeg; ++k) EXPECT_EQ(m.w.VWTIJ(k, 3), 0.0f);
    EXPECT_FLOAT_EQ(out[3], 495.0f);
    EXPECT_EQ(m.w.VWTIJ_IN(1), 1.0f);
    EXPECT_EQ(out[4], BAD);
    EXPECT_EQ(m.w.VWTIJ_IN(2), 0.0f);
}

TEST(ModelValues, NegativeAndZeroDensitiesOnAVelocityLine) {
    Model m;
    m.w.WTSV(1, 1) = m.w.WTSV(2, 1) = m.w.WTSV(3, 1) = 1.0f;
    m.fac.DFAC(1, 1) = 0.0f;   // n = 0: weight 0, not counted
    m.fac.DFAC(2, 1) = -1.0f;  // n < 0: 0.001, counted
    m.pts.RPX(3, 1) = 0.5f;    // n = 20 at the closest approach
    testing::internal::CaptureStdout();
    EXPECT_EQ(m.velocity(1, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " 1  L.O.S. density values in MkVmodeltd are below zero\n");
    const double wf = std::pow(0.001, 0.7);
    // u: segment 2 at r = 1 (f / r = 0.5), segment 3 at r = 0.5 (f / r = 1).
    EXPECT_NEAR(m.out[0], 450.0 * (0.5 * wf + w20) / (wf + w20), 1e-3);
    EXPECT_EQ(m.w.VWTIJ(1, 1), 0.0f);
}

TEST(ModelValues, UniformDensityGivesTheStandardWindRatio) {
    // n = D (RRS / r)^2: D = 20, RRS = 0.5 is the standard wind 5 / r^2 and
    // gives GMOD2 = 1; D = 40 gives 2^0.7 = 1.6245 whatever the weights.
    for (const float D : {20.0f, 40.0f}) {
        Model m;
        for (float& c : m.dcells) c = D;
        for (int k = 1; k <= kSeg; ++k) {
            m.w.WTSG(k, 1) = static_cast<float>(k);
            m.pts.RPX(k, 1) = 0.2f + 0.04f * k;
        }
        // Source 2: segments 1 and 2 at r = 0.5 and 1 with weight 1: shares
        // 20^0.7 / (20^0.7 + 5^0.7) and 5^0.7 / (...), standard sum (20^0.7 + 5^0.7).
        m.pts.RPX(1, 2) = 0.5f;
        m.w.WTSG(1, 2) = m.w.WTSG(2, 2) = 1.0f;
        // Source 3: never binned. Sample 1: density factor 2 at r = 0.8; sample 2: weight 0.
        m.fac.DFAC_IN(1) = 2.0f;
        m.pts.RPX_IN(1) = 0.8f;
        m.w.WTSD_IN(1) = 3.0f;
        std::vector<float> g(5, -1.0f), s(5, -1.0f);
        const int without = MkGModeltd_in(m.grid, m.pts, m.fac, m.w, 0.35f, 5.0f, 3, 2, m.DMAP, 0.5f,
                                          Array1<float>(g.data(), 5), Array1<float>(s.data(), 5));
        const double expected = std::pow(D / 20.0, 0.7);
        EXPECT_EQ(without, 2);
        EXPECT_NEAR(g[0], expected, 2e-6 * expected) << D;
        EXPECT_NEAR(g[1], expected, 2e-6 * expected) << D;
        EXPECT_NEAR(s[1], w20 + w5, 1e-5);
        EXPECT_NEAR(m.w.GWTIJ(1, 2), w20 / (w20 + w5), 1e-6);
        EXPECT_NEAR(m.w.GWTIJ(2, 2), w5 / (w20 + w5), 1e-6);
        EXPECT_NEAR(m.w.WTPD(2, 2), w5, 1e-5);
        float sum = 0.0f;
        for (int k = 1; k <= kSeg; ++k) sum += m.w.GWTIJ(k, 1);
        EXPECT_NEAR(sum, 1.0f, 1e-6f);
        EXPECT_EQ(g[2], BAD);
        EXPECT_EQ(s[2], 0.0f);
        EXPECT_EQ(m.w.GWTIJ(1, 3), 0.0f);
        // Sample: (n r^2 / DEN1AU)^0.7 with n r^2 = D x 0.25 x 2.
        EXPECT_NEAR(g[3], std::pow(D * 0.5 / 5.0, 0.7), 2e-6 * g[3]) << D;
        EXPECT_EQ(m.w.GWTIJ_IN(1), 1.0f);
        EXPECT_NEAR(s[3], std::pow(5.0 / 0.64, 0.7) * 3.0, 1e-4);
        EXPECT_EQ(g[4], BAD);
        EXPECT_EQ(m.w.GWTIJ_IN(2), 0.0f);
    }
}

TEST(ModelValues, FlooredDensitiesOnGLevelLines) {
    Model m;
    for (float& c : m.dcells) c = 0.0f;  // zero density everywhere
    m.w.WTSG(1, 1) = 1.0f;
    m.w.WTSD_IN(1) = 1.0f;
    testing::internal::CaptureStdout();
    EXPECT_EQ(m.glevel(1, 1), 0);
    // 40 segments and the sample, each floored to 0.001.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " 41  L.O.S. density values in MkGmodeltdn are below zero\n");
    // Line: 0.001 against the standard 5 at r = 1; sample: floored before the
    // scaling (RRS / r)^2 = 0.25: (0.00025 / 5)^0.7.
    EXPECT_NEAR(m.out[0], std::pow(0.001 / 5.0, 0.7), 1e-9);
    EXPECT_NEAR(m.out[1], std::pow(0.00025 / 5.0, 0.7), 1e-9);
}

TEST(ModelValues, BadMapValuesStopTheRun) {
    struct Case {
        bool velocity_kind;
        int what;  // 0: density on a line, 1: speed on a line, 2: speed at a sample
        const char* text;
    };
    const Case cases[] = {
        {true, 0, " STOP:  Bad density in MAKE_VMODEL\n"},
        {true, 1, " STOP: Bad velocity in MAKE_VMODEL\n"},
        {true, 2, " STOP: Bad in-situ velocity in MAKE_VMODEL\n"},
        {false, 0, " STOP: Bad density in MkGModeltd_in\n"},
        {false, 2, " STOP: Bad density in MkGModeltd_in\n"},
    };
    for (const Case& c : cases) {
        const std::string out = stdout_of_exit(
            [&] {
                Model m;
                m.w.WTSV(1, 1) = m.w.WTSG(1, 1) = 1.0f;
                m.w.WTSV_IN(1) = m.w.WTSD_IN(1) = 1.0f;
                std::vector<float>& cells = c.what == 0 || !c.velocity_kind ? m.dcells : m.vcells;
                // The traced point of segment 7 or of the sample moves into a
                // bad cell's reach.
                cells[0] = BAD;  // cell (1, 1, 1): XC 103, latitude -90, day 10
                if (c.what == 2)
                    m.place_sample(1, 103.0f, -90.0f, 10.0);
                else
                    m.place(1, 7, 103.0f, -90.0f, 10.0);
                if (c.velocity_kind)
                    m.velocity(1, 1);
                else
                    m.glevel(1, 1);
            },
            0);
        EXPECT_EQ(out, c.text);
    }
}

}  // namespace

// ---- Variants for lines of sight only ----

namespace {

// Three lines of sight over a map whose values change from cell to cell, with
// one floored density: what both the live routines and the variants see.
void varied_lines(Model& m) {
    for (std::size_t c = 0; c < m.dcells.size(); ++c) {
        m.dcells[c] = 10.0f + static_cast<float>(c % 7);
        m.vcells[c] = 400.0f + 10.0f * static_cast<float>(c % 5);
    }
    for (int i = 1; i <= 2; ++i)
        for (int k = 1; k <= kSeg; ++k) {
            m.place(i, k, 100.2f + 0.07f * k, -60.0f + 3.0f * k + i, 10.1 + 0.04 * k);
            m.pts.RPX(k, i) = 0.2f + 0.03f * k;
            m.w.WTSV(k, i) = m.w.WTSG(k, i) = static_cast<float>(k % 9 + i);
        }
    m.fac.DFAC(5, 2) = -1.0f;
    m.xe[1] = -70.0f;
    m.w.WTSV_IN(1) = m.w.WTSD_IN(1) = 1.0f;
    // Line 3 was never binned; its last segment lies at r = 0.5.
    m.pts.RPX(kSeg, 3) = 0.5f;
}

TEST(ModelVariants, VelocityLinesOnlyAsTheLiveRoutine) {
    Model live, lines;
    varied_lines(live);
    varied_lines(lines);
    lines.w.VWTIJ_IN(1) = 7.0f;
    testing::internal::CaptureStdout();
    const int live_without = live.velocity(3, 1);
    const std::string live_text = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    const int lines_without = MkVmodeltd(lines.grid, Array1<float>(lines.xe, kSources), lines.pts, lines.fac,
                                         lines.w, 0.35f, 3, lines.VMAP, lines.DMAP, 0.5f,
                                         Array1<float>(lines.out.data(), kSources));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), live_text);
    EXPECT_EQ(live_without, 1);  // line 3
    EXPECT_EQ(lines_without, 1);
    EXPECT_EQ(live_text, " 1  L.O.S. density values in MkVmodeltd are below zero\n");
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(lines.out[i - 1], live.out[i - 1]) << i;
        for (int k = 1; k <= kSeg; ++k) EXPECT_EQ(lines.w.VWTIJ(k, i), live.w.VWTIJ(k, i)) << i << " " << k;
    }
    // The sample after the lines is left alone.
    EXPECT_EQ(lines.out[3], -1.0f);
    EXPECT_EQ(lines.w.VWTIJ_IN(1), 7.0f);
}

TEST(ModelVariants, GLevelLinesOnlyAsTheLiveRoutineForAnyThreadCount) {
    Model live, one, eight;
    for (Model* m : {&live, &one, &eight}) varied_lines(*m);
    const auto lines_only = [](Model& m) {
        return MkGmodeltdn(m.grid, m.pts, m.fac, m.w, 0.35f, 5.0f, 3, m.DMAP, 0.5f,
                           Array1<float>(m.out.data(), kSources), Array1<float>(m.gmwti.data(), kSources));
    };
    int without[3] = {0, 0, 0};
    testing::internal::CaptureStdout();
    without[0] = live.glevel(3, 1);
    const std::string live_text = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    with_threads(1, [&] { without[1] = lines_only(one); });
    const std::string one_text = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    with_threads(8, [&] { without[2] = lines_only(eight); });
    const std::string eight_text = testing::internal::GetCapturedStdout();
    for (const int n : without) EXPECT_EQ(n, 1);  // line 3

    // Line 3's standard-wind sum is 0: its number, the standard density of its
    // last segment 5 / 0.5^2 = 20, PWG and its first and last weights; then
    // the floored count as in the live routine.
    EXPECT_EQ(live_text, " 1  L.O.S. density values in MkGmodeltdn are below zero\n");
    EXPECT_EQ(one_text, " 3 20 0.35 0 0\n" + live_text);
    EXPECT_EQ(eight_text, one_text);
    for (const Model* m : {&one, &eight}) {
        EXPECT_EQ(m->out[2], BAD);
        EXPECT_EQ(m->out[3], -1.0f);  // no sample entry
        EXPECT_EQ(m->gmwti[3], -1.0f);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(m->out[i - 1], live.out[i - 1]) << i;
            EXPECT_EQ(m->gmwti[i - 1], live.gmwti[i - 1]) << i;
            for (int k = 1; k <= kSeg; ++k) {
                EXPECT_EQ(m->w.GWTIJ(k, i), live.w.GWTIJ(k, i)) << i << " " << k;
                EXPECT_EQ(m->w.WTPD(k, i), live.w.WTPD(k, i)) << i << " " << k;
            }
        }
    }
}

TEST(ModelVariants, BadMapValuesStopTheLinesOnlyRoutines) {
    struct Case {
        bool velocity_kind;
        bool speed;  // the bad value in the speed map, else in the density map
        const char* text;
    };
    const Case cases[] = {
        {true, false, " STOP:  Bad density in MAKE_VMODEL\n"},
        {true, true, " STOP: Bad velocity in MAKE_VMODEL\n"},
        {false, false, " STOP: Bad density in MkGModeltdn\n"},
    };
    for (const Case& c : cases) {
        const std::string printed = stdout_of_exit(
            [&] {
                Model m;
                m.w.WTSV(1, 1) = m.w.WTSG(1, 1) = 1.0f;
                (c.speed ? m.vcells : m.dcells)[0] = BAD;  // cell (1, 1, 1)
                m.place(1, 7, 103.0f, -90.0f, 10.0);
                Array1<float> out(m.out.data(), kSources), gmwti(m.gmwti.data(), kSources);
                if (c.velocity_kind)
                    MkVmodeltd(m.grid, Array1<float>(m.xe, kSources), m.pts, m.fac, m.w, 0.35f, 1, m.VMAP, m.DMAP,
                               0.5f, out);
                else
                    MkGmodeltdn(m.grid, m.pts, m.fac, m.w, 0.35f, 5.0f, 1, m.DMAP, 0.5f, out, gmwti);
            },
            0);
        EXPECT_EQ(printed, c.text);
    }
}

}  // namespace
