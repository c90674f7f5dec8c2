// Tests of mkshiftdnma and mkshiftdnma_pre: where their inputs make them agree
// with mkshiftdn0n (a uniform wind without the second speed) they give its
// matrix; where they differ (the longitude term of the second speed, a
// reference level inside the grid, the normalised ratios) the values worked
// out by hand.
#include "reconstruction/shift_matrix_latitude_variants.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "reconstruction/shift_matrix.hpp"
#include "support/bad_values.hpp"
#include "tests/reconstruction/shift_run.hpp"
#include "tests/support/exit_capture.hpp"
#include "thread_count.hpp"

namespace {

// A run of nLng x nLat cells, nRad + 1 levels and N = nT + 1 slots: slots
// 1 .. nT from day 100 to 100 + span, every window [10, 13]; speeds V1, V2
// the same everywhere (V1 scaled by `grow` per level above level 1), W 0,
// A and B 1.
struct MaRun {
    int nLng, nLat, nRad, N, nLev;
    std::vector<float> xcbe, v, w, a, b, xs, rv, rw, ra, rb, ref, work;
    LevelGrid g;

    MaRun(int lng, int lat, int rad, int nT, double span, float V1, float V2 = 0.0f, float grow = 0.0f)
        : nLng(lng), nLat(lat), nRad(rad), N(nT + 1), nLev(rad + 1) {
        const std::size_t cells = static_cast<std::size_t>(lng) * lat * nLev * N;
        xcbe.resize(2 * static_cast<std::size_t>(N));
        for (int t = 0; t < N; ++t) xcbe[2 * t] = 10.0f, xcbe[2 * t + 1] = 13.0f;
        v.assign(3 * cells, 0.0f), w.assign(3 * cells, 0.0f), a.assign(cells, 1.0f), b.assign(cells, 1.0f);
        xs.assign(3 * cells, -7.0f), rv.assign(3 * cells, -7.0f), rw.assign(3 * cells, -7.0f);
        ra.assign(cells, -7.0f), rb.assign(cells, -7.0f);
        ref.assign(static_cast<std::size_t>(lng) * lat * N * 9, -7.0f);
        work.assign(static_cast<std::size_t>(lng) * lat * N * 3, 0.0f);
        for (int n = 1; n <= nLev; ++n)
            for_cells([&](int i, int j, int t) {
                series().V(i, j, n, t, 1) = V1 * (1.0f + grow * static_cast<float>(n - 1));
                series().V(i, j, n, t, 2) = V2;
            });
        g.XCbe = Array2<const float>(xcbe.data(), 2, N);
        g.T1 = 100.0, g.T2 = 100.0 + span;
        g.nLng = lng, g.nLat = lat, g.nRad = rad, g.N = N;
        g.RRS = 0.1f, g.dRR = 0.1f, g.dRRin = 0.05f, g.L0 = 1, g.p1 = 2.0f, g.p2 = 1.0f;
    }
    template <class F>
    void for_cells(F f) {
        for (int t = 1; t <= N; ++t)
            for (int j = 1; j <= nLat; ++j)
                for (int i = 1; i <= nLng; ++i) f(i, j, t);
    }
    LevelSeries series() {
        return {Array5<float>(v.data(), nLng, nLat, nLev, N, 3), Array5<float>(w.data(), nLng, nLat, nLev, N, 3),
                Array4<float>(a.data(), nLng, nLat, nLev, N), Array4<float>(b.data(), nLng, nLat, nLev, N)};
    }
    LevelShifts shifts() {
        return {Array5<float>(xs.data(), nLng, nLat, nLev, N, 3), Array5<float>(rv.data(), nLng, nLat, nLev, N, 3),
                Array5<float>(rw.data(), nLng, nLat, nLev, N, 3), Array4<float>(ra.data(), nLng, nLat, nLev, N),
                Array4<float>(rb.data(), nLng, nLat, nLev, N)};
    }
    Array4<float> REF() { return {ref.data(), nLng, nLat, N, 9}; }
    int work_slots = 0;  // slots of the scratch view (0: N)
    Array4<float> WORK() { return {work.data(), nLng, nLat, work_slots > 0 ? work_slots : N, 3}; }
    // The call with its console line captured.
    std::string build() {
        testing::internal::CaptureStdout();
        mkshiftdnma(g, series(), shifts(), REF(), WORK());
        return testing::internal::GetCapturedStdout();
    }
    float S(int i, int j, int n, int t, int c) { return shifts().XCSHIFT(i, j, n, t, c); }
};

constexpr double kXC = 68.22133, kT = 1731.4573;  // rotations and days per AU at 1 km/s

}  // namespace

// The cases where mkshiftdnma traces like mkshiftdn0n: a
// uniform wind, no second speed, the reference level at level 1. Level L of
// both at RRS + (L - 1) 0.1 AU, slots 1..nT against steps 1..nT: the same
// shifts (component 2 zero) and the speed ratio against DVFACT.
TEST(MkShiftdnma, AgreesWithTheLiveMatrixForAUniformWind) {
    struct Case {
        int nLng, nLat, nRad, nT;
        double span;
        float V0;
    };
    const Case cases[] = {{7, 4, 4, 6, 5.0, 400.0f}, {7, 4, 4, 6, 5.0, 1000.0f}, {9, 5, 3, 4, 3.0, 650.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "V0 " << c.V0 << " nLng " << c.nLng);
        ShiftRun live(c.nLng, c.nLat, c.nRad, c.nT, c.span, c.V0, 5.0f);
        live.build();
        MaRun ma(c.nLng, c.nLat, c.nRad - 1, c.nT, c.span, c.V0);
        EXPECT_EQ(ma.build(), " Into mkshiftdnma\n");
        const Array5<float> RV(ma.rv.data(), ma.nLng, ma.nLat, ma.nLev, ma.N, 3);
        for (int L = 1; L <= c.nRad; ++L)
            for (int t = 1; t <= c.nT; ++t)
                for (int j = 1; j <= c.nLat; ++j)
                    for (int i = 1; i <= c.nLng; ++i) {
                        EXPECT_NEAR(ma.S(i, j, L, t, 1), live.xs(i, j, L, t, 1), 2e-7);
                        EXPECT_EQ(ma.S(i, j, L, t, 2), 0.0f);
                        EXPECT_EQ(live.xs(i, j, L, t, 2), 0.0f);
                        EXPECT_NEAR(ma.S(i, j, L, t, 3), live.xs(i, j, L, t, 3), 4e-6);
                        EXPECT_NEAR(RV(i, j, L, t, 1), live.dv(i, j, L, t), 1e-6);
                    }
    }
}

// Where they differ, worked out by hand (7 x 5 cells, rows at -90, -45, 0,
// 45, 90 degrees; 4 levels 0.1 AU apart from RRS = 0.1; V1 = 400 km/s):
// per level dXC = 6.822133/400 = 0.0170553325 rotations, dT = 173.14573/400
// = 0.432864325 days.
//  - A second speed V2 = 500 km/s subtracts (173.14573/500)/(r cos theta)
//    = 0.34629146/(r cos theta) from dXC, r the distance of the level traced
//    from (0.1, 0.2, 0.3): at the equator 3.4629146, 1.7314573, 1.1543049;
//    at 45 degrees those over cos 45; at the poles nothing.
//  - Speeds rising by 10 % per level give the speed ratio 1 + 0.1 (L - 1);
//    A = 1 normalised with power 2 gives (r/RRS)^2 = L^2, B with power 1
//    gives L; the time shift sums dT of each level's speed.
TEST(MkShiftdnma, LongitudeTermAndRatiosWorkedByHand) {
    MaRun ma(7, 5, 3, 4, 3.0, 400.0f, 500.0f);
    ma.build();
    const double base = 0.0170553325, term = 0.34629146;
    struct Row {
        int j;
        double cos_lat;  // 0: no term
    };
    for (const Row& row : {Row{3, 1.0}, Row{4, std::sqrt(0.5)}, Row{1, 0.0}, Row{5, 0.0}}) {
        double expect = 0.0;
        for (int L = 2; L <= 4; ++L) {
            const double r = 0.1 * (L - 1);
            expect += -base + (row.cos_lat == 0.0 ? 0.0 : term / (r * row.cos_lat));
            for (int t = 1; t <= ma.N; ++t)
                for (int i = 1; i <= 7; ++i) {
                    SCOPED_TRACE(testing::Message() << "row " << row.j << " level " << L << " slot " << t);
                    EXPECT_NEAR(ma.S(i, row.j, L, t, 1), expect, 2e-6 * std::fabs(expect) + 2e-7);
                    EXPECT_EQ(ma.S(i, row.j, L, t, 2), 0.0f);
                    EXPECT_NEAR(ma.S(i, row.j, L, t, 3), -(L - 1) * 0.432864325, 4e-6);
                }
        }
    }

    MaRun grow(7, 5, 3, 4, 3.0, 400.0f, 0.0f, 0.1f);
    grow.build();
    const Array5<float> RV(grow.rv.data(), 7, 5, 4, 5, 3);
    const Array4<float> RA(grow.ra.data(), 7, 5, 4, 5), RB(grow.rb.data(), 7, 5, 4, 5);
    double t_shift = 0.0;
    for (int L = 1; L <= 4; ++L) {
        if (L > 1) t_shift -= kT * 0.1 / (400.0 * (1.0 + 0.1 * (L - 1)));
        for (int t = 1; t <= 5; ++t)
            for (int j = 1; j <= 5; ++j)
                for (int i = 1; i <= 7; ++i) {
                    SCOPED_TRACE(testing::Message() << "level " << L << " cell " << i << "," << j << "," << t);
                    EXPECT_NEAR(RV(i, j, L, t, 1), 1.0 + 0.1 * (L - 1), 2e-6);
                    EXPECT_NEAR(RA(i, j, L, t), L * L, 4e-6 * L * L);
                    EXPECT_NEAR(RB(i, j, L, t), L, 2e-6 * L);
                    EXPECT_NEAR(grow.S(i, j, L, t, 3), t_shift, 4e-6);
                }
    }
}

// A reference level inside the grid: L0 = 3 of 5 levels at RRS = 0.3, 0.1 AU
// apart above it and dRRin = 0.05 below it. Above, the uniform-wind shifts of
// the levels beyond it; below, shifts forward in time and longitude by
// 0.05 AU per level: +(3 - L) 68.22133 x 0.05/400 = (3 - L) 0.00852766625
// rotations and +(3 - L) 0.216432163 days. The reference level's ratios are
// 1 and its table holds the reference values.
TEST(MkShiftdnma, ReferenceLevelInsideTheGrid) {
    MaRun ma(7, 4, 4, 6, 5.0, 400.0f);
    ma.g.L0 = 3;
    ma.g.RRS = 0.3f;
    for (int n = 1; n <= 5; ++n) ma.for_cells([&](int i, int j, int t) { ma.series().A(i, j, n, t) = 4.0f; });
    ma.build();
    const Array4<float> RA(ma.ra.data(), 7, 4, 5, 7), REF = ma.REF();
    for (int L = 1; L <= 5; ++L)
        for (int t = 1; t <= ma.N; ++t)
            for (int j = 1; j <= 4; ++j)
                for (int i = 1; i <= 7; ++i) {
                    SCOPED_TRACE(testing::Message() << "level " << L << " cell " << i << "," << j << "," << t);
                    const double steps = L >= 3 ? -(L - 3) * 0.1 : (3 - L) * 0.05;  // AU, signed back toward L0
                    EXPECT_NEAR(ma.S(i, j, L, t, 1), steps * kXC / 400.0, 2e-7);
                    EXPECT_NEAR(ma.S(i, j, L, t, 3), steps * kT / 400.0, 4e-6);
                    const double r = L >= 3 ? 0.3 + (L - 3) * 0.1 : 0.3 - (3 - L) * 0.05;
                    EXPECT_NEAR(RA(i, j, L, t), (r / 0.3) * (r / 0.3), 4e-6);
                }
    for (int t = 1; t <= ma.N; ++t) {
        EXPECT_EQ(REF(4, 2, t, 1), 400.0f);
        EXPECT_EQ(REF(4, 2, t, 7), 4.0f);
        EXPECT_EQ(REF(4, 2, t, 8), 1.0f);
        EXPECT_EQ(REF(4, 2, t, 9), 0.0f);
        EXPECT_EQ(ma.S(4, 2, 3, t, 1), 0.0f);
        EXPECT_EQ(RA(4, 2, 3, t), 1.0f);
    }
}

// A cell without a usable speed (bad, or 0) has bad shifts and ratios, not
// numbers made of the bad value; its neighbours are unaffected.
TEST(MkShiftdnma, CellWithoutSpeedIsBad) {
    const float bad = badr4();
    for (const float V1 : {bad, 0.0f}) {
        MaRun ma(7, 4, 2, 6, 5.0, 400.0f);
        ma.series().V(4, 2, 2, 3, 1) = V1;
        ma.build();
        for (int c = 1; c <= 3; ++c) EXPECT_EQ(ma.S(4, 2, 2, 3, c), bad) << c;
        EXPECT_EQ(Array4<float>(ma.ra.data(), 7, 4, 3, 7)(4, 2, 2, 3), bad);
        EXPECT_EQ(Array5<float>(ma.rv.data(), 7, 4, 3, 7, 3)(4, 2, 2, 3, 1), bad);
        EXPECT_NEAR(ma.S(4, 1, 2, 3, 1), -0.0170553325, 2e-7);
    }
}

// The per-slot loops are parallel: varied speeds give the same arrays with 1
// and 8 threads.
TEST(MkShiftdnma, ThreadCountDoesNotMatter) {
    auto run = [](int threads) {
        auto ma = std::make_unique<MaRun>(11, 6, 4, 8, 7.0, 400.0f, 900.0f);
        ma->g.L0 = 2;
        ma->g.RRS = 0.2f;
        for (std::size_t c = 0; c < ma->v.size() / 3; ++c) ma->v[c] = 300.0f + static_cast<float>((c * 53) % 97) * 5.0f;
        with_threads(threads, [&] { ma->build(); });
        return ma;
    };
    const auto one = run(1), eight = run(8);
    EXPECT_EQ(one->xs, eight->xs);
    EXPECT_EQ(one->ra, eight->ra);
    EXPECT_EQ(one->rb, eight->rb);
    EXPECT_EQ(one->rv, eight->rv);
    EXPECT_EQ(one->ref, eight->ref);
}

// mkshiftdnma_pre: its notices by switch, around mkshiftdnma's line.
TEST(MkShiftdnma, PreNotices) {
    struct Case {
        int print, transfer;
        const char* out;
    };
    const Case cases[] = {
        {0, 0, " Into mkshiftdnma_pre\n Into mkshiftdnma\n"},
        {1, 0,
         " \n Into mkshiftdnma_pre\n Into mkshiftdnma\n \n"
         " Check to see the array disposition after MkShiftdnma KPFM1 =   4\n \n \n"},
        {0, 1, " Into mkshiftdnma_pre\n Into mkshiftdnma\n Transferring to Kelm shift system after MkShiftdnma #1\n"},
        {2, 2, " Into mkshiftdnma_pre\n Into mkshiftdnma\n"},
    };
    for (const Case& c : cases) {
        MaRun ma(7, 4, 2, 6, 5.0, 400.0f);
        MaRun plain(7, 4, 2, 6, 5.0, 400.0f);
        plain.build();
        testing::internal::CaptureStdout();
        mkshiftdnma_pre(c.print, c.transfer, 5, ma.g, ma.series(), ma.shifts(), ma.REF(), ma.WORK());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
        EXPECT_EQ(ma.xs, plain.xs);  // the call itself is mkshiftdnma's
    }
}

// The run ends before any work on an impossible call: no levels (fatal),
// a reference level outside the levels, levels below it reaching the Sun,
// too few slots, too small a scratch.
TEST(MkShiftdnmaDeathTest, ImpossibleCallsEndTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        void (*spoil)(MaRun&);
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"no levels", [](MaRun& m) { m.g.nRad = 0; }, 4, "%MkShiftd-F-Illegal, reference distance"},
        {"L0 0", [](MaRun& m) { m.g.L0 = 0; }, 2, "%MkShiftd-E-Illegal, reference level outside the levels"},
        {"L0 above", [](MaRun& m) { m.g.L0 = 5; }, 2, "%MkShiftd-E-Illegal, reference level outside the levels"},
        {"below the Sun", [](MaRun& m) { m.g.L0 = 3, m.g.dRRin = 0.05f; }, 2,
         "%MkShiftd-E-Illegal, levels below the reference level reach the Sun"},
        {"two slots", [](MaRun& m) { m.g.N = 2; }, 2, "%MkShiftd-E-Invalid, fewer than 3 time slots"},
        {"scratch", [](MaRun& m) { m.work_slots = 6; }, 2, "%MkShiftd-E-work=6, parameter too small"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = stdout_of_exit(
            [&] {
                MaRun ma(7, 4, 3, 6, 5.0, 400.0f);
                c.spoil(ma);
                mkshiftdnma(ma.g, ma.series(), ma.shifts(), ma.REF(), ma.WORK());
            },
            c.status);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}
