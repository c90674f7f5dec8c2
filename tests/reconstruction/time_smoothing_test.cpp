#include "reconstruction/time_smoothing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include "support/bad_values.hpp"
#include "thread_count.hpp"

namespace {

// A small series of nLng x nLat x nT cells and its scratch.
struct Series {
    int nLng, nLat, nT;
    std::vector<float> a, work;
    Series(int l, int j, int t) : nLng(l), nLat(j), nT(t), a(l * j * t, 0.0f), work(l * j * t, -1.0f) {}
    Array3<float> A() { return {a.data(), nLng, nLat, nT}; }
    Array3<float> scratch() { return {work.data(), nLng, nLat, nT}; }
    float& operator()(int i, int j, int t) { return A()(i, j, t); }
};

// One time row (1, 1, 1..4) holding 1, 2, 4, 8; the other longitude holds a
// hole pattern where noted.
Series row_1248() {
    Series s(2, 1, 4);
    const float v[4] = {1, 2, 4, 8};
    for (int t = 1; t <= 4; ++t) s(1, 1, t) = s(2, 1, t) = v[t - 1];
    return s;
}

}  // namespace

// Width 1, cut 0: g = 0.11, every neighbour up to 9 steps away takes part, so
// here all three. Weights e^-1 = 0.36787944, e^-4 = 0.01831564,
// e^-9 = 0.00012341; the centre weighs 1.
//   t=1: S_w = e^-1 + e^-4 + e^-9 = 0.38631849
//        S_v = 2e^-1 + 4e^-4 + 8e^-9 = 0.73575888 + 0.07326256 + 0.00098728
//            = 0.81000872;  (0.81000872 + 1) / 1.38631849 = 1.30562257
//   t=2: S_w = 2e^-1 + e^-4 = 0.75407452
//        S_v = 1e^-1 + 4e^-1 + 8e^-4 = 1.83939721 + 0.14652511 = 1.98592232
//        (1.98592232 + 2) / 1.75407452 = 2.27237912
//   t=3: S_v = 2e^-1 + 8e^-1 + 1e^-4 = 3.67879441 + 0.01831564 = 3.69711005
//        (3.69711005 + 4) / 1.75407452 = 4.38813172
//   t=4: S_v = 4e^-1 + 2e^-4 + 1e^-9 = 1.47151776 + 0.03663128 + 0.00012341
//            = 1.50827245;  (1.50827245 + 8) / 1.38631849 = 6.85864938
TEST(TimeSmooth, FullSeriesIsGaussianAverageInModes0And1) {
    const float want[4] = {1.30562257f, 2.27237912f, 4.38813172f, 6.85864938f};
    for (int mode : {0, 1}) {
        Series s = row_1248();
        timesmooth(s.A(), mode, 1.0f, 0.0f, s.scratch());
        for (int t = 1; t <= 4; ++t) {
            EXPECT_NEAR(s(1, 1, t), want[t - 1], 2e-6f) << "mode " << mode << " t " << t;
            EXPECT_EQ(s(2, 1, t), s(1, 1, t));
        }
        EXPECT_EQ(s.work[6], 8.0f);  // the scratch holds the copy: (1,1,4)
    }
}

// Cut 0.75 with width 1: g = 0.75, m <= 1.33, only the adjacent steps.
//   t=2: (e^-1 (1 + 4) + 2) / (2 e^-1 + 1) = 3.83939721 / 1.73575888 = 2.21194156
TEST(TimeSmooth, CutLimitsTheRange) {
    Series s = row_1248();
    timesmooth(s.A(), 1, 1.0f, 0.75f, s.scratch());
    EXPECT_NEAR(s(1, 1, 2), 2.21194156f, 2e-6f);
}

// Holes: longitude 1 has a hole at t=2, longitude 2 is bad but for t=4.
//   mode 0: the holes stay, the values are smoothed from valid neighbours only;
//   mode 1: the hole at (1,1,2) gets (1 e^-1 + 4 e^-1 + 8 e^-4) / (2 e^-1 + e^-4)
//           = 1.98592232 / 0.75407452 = 2.63358894;
//   mode 2: valid cells keep their values, (1,1,2) as in mode 1, and (2,1,1)
//           gets 8 from its only valid neighbour;
//   with width 0.2 (range m <= 1.8, so 1 step) the cell (2,1,1), three steps
//   from the value, stays bad even in mode 2.
TEST(TimeSmooth, HolesByMode) {
    const float bad = badr4();
    auto holes = [&] {
        Series s = row_1248();
        s(1, 1, 2) = bad;
        for (int t = 1; t <= 3; ++t) s(2, 1, t) = bad;
        return s;
    };
    {
        Series s = holes();
        timesmooth(s.A(), 0, 1.0f, 0.0f, s.scratch());
        EXPECT_EQ(s(1, 1, 2), bad);
        EXPECT_EQ(s(2, 1, 1), bad);
        // (1,1,1): S_w = e^-4 + e^-9, S_v = 4e^-4 + 8e^-9 -> 1.07424984 / 1.01843905 = 1.05480032
        EXPECT_NEAR(s(1, 1, 1), 1.05480032f, 2e-6f);
        EXPECT_EQ(s(2, 1, 4), 8.0f);  // no valid neighbour: (0 + 8) / (0 + 1)
    }
    {
        Series s = holes();
        timesmooth(s.A(), 1, 1.0f, 0.0f, s.scratch());
        EXPECT_NEAR(s(1, 1, 2), 2.63358894f, 2e-6f);
        EXPECT_EQ(s(2, 1, 1), 8.0f);
        for (float v : s.a) EXPECT_NE(v, bad);
    }
    {
        Series s = holes();
        timesmooth(s.A(), 2, 1.0f, 0.0f, s.scratch());
        EXPECT_NEAR(s(1, 1, 2), 2.63358894f, 2e-6f);
        EXPECT_EQ(s(1, 1, 1), 1.0f);
        EXPECT_EQ(s(1, 1, 3), 4.0f);
        EXPECT_EQ(s(2, 1, 4), 8.0f);
        EXPECT_EQ(s(2, 1, 1), 8.0f);
    }
    {
        Series s = holes();
        timesmooth(s.A(), 2, 0.2f, 0.0f, s.scratch());
        EXPECT_EQ(s(2, 1, 1), bad);
        EXPECT_EQ(s(2, 1, 2), bad);
        EXPECT_EQ(s(2, 1, 3), 8.0f);  // one step from the value, weight e^-25
    }
}

// Width 0 takes no neighbours; a mode outside 0..2 stores nothing; a single
// step keeps its values. The scratch receives the copy in every case.
TEST(TimeSmooth, NothingChanges) {
    const float bad = badr4();
    for (auto [mode, width, nT] : {std::tuple{1, 0.0f, 4}, std::tuple{2, 0.0f, 4}, std::tuple{3, 1.0f, 4},
                                   std::tuple{-1, 1.0f, 4}, std::tuple{1, 1.0f, 1}}) {
        Series s(2, 1, nT);
        for (int t = 1; t <= nT; ++t) s(1, 1, t) = 10.0f * t;
        for (int t = 1; t <= nT; ++t) s(2, 1, t) = t % 2 ? bad : 5.0f;
        const std::vector<float> before = s.a;
        timesmooth(s.A(), mode, width, 0.0f, s.scratch());
        EXPECT_EQ(s.a, before) << "mode " << mode << " width " << width;
        EXPECT_EQ(s.work, before);
    }
}

namespace {

// The smoothing as stated, one cell at a time: the weights exp(-(m/w)^2)
// taken for every cell, the neighbours in the order m = 1, 2, ..., the
// earlier before the later one.
void smooth_by_definition(std::vector<float>& a, int nLng, int nLat, int nT, int mode, float width, float cut) {
    const float bad = badr4();
    const std::vector<float> S = a;
    const float reach = std::fabs(width) / std::max(cut, 0.11f);
    const auto at = [&](int c, int t) { return S[static_cast<std::size_t>(c + (t - 1) * nLng * nLat)]; };
    for (int c = 0; c < nLng * nLat; ++c)
        for (int t = 1; t <= nT; ++t) {
            const float centre = at(c, t);
            if ((mode == 0 && centre == bad) || (mode == 2 && centre != bad)) continue;
            float sw = 0.0f, sv = 0.0f;
            for (int m = 1; m <= nT - 1 && static_cast<float>(m) <= reach; ++m) {
                const float q = static_cast<float>(m) / width, w = std::exp(-(q * q));
                for (int u : {t - m, t + m})
                    if (u >= 1 && u <= nT && at(c, u) != bad) {
                        sw += w;
                        sv += w * at(c, u);
                    }
            }
            a[static_cast<std::size_t>(c + (t - 1) * nLng * nLat)] =
                centre != bad ? (sv + centre) / (sw + 1.0f) : sw != 0.0f ? sv / sw : bad;
        }
}

}  // namespace

// Random series with holes smoothed in each mode with 1, 3 and 8 threads: bit
// for bit what the cell-by-cell smoothing gives. A run's series (55 x 10 cells,
// 44 steps), a step larger than a map, and more steps than the weight table
// holds (a reach of 81 steps).
TEST(TimeSmooth, SameBitsAsCellByCellAtAnyThreadCount) {
    const float bad = badr4();
    set_ftz_daz_all_threads();  // the reference too runs as the program does
    struct Case {
        int nLng, nLat, nT;
        float width, cut;
    };
    const Case cases[] = {{55, 10, 44, 0.65f, 0.0f}, {55, 10, 44, 2.5f, 0.4875f}, {61, 12, 9, 1.5f, 0.0f},
                          {37, 3, 80, 9.0f, 0.11f}};
    std::mt19937 gen(29);
    std::uniform_real_distribution<float> value(-50.0f, 900.0f);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (const Case& c : cases)
        for (int mode : {0, 1, 2}) {
            Series start(c.nLng, c.nLat, c.nT);
            for (float& v : start.a) v = u(gen) < 0.3f ? bad : value(gen);
            std::vector<float> want = start.a;
            smooth_by_definition(want, c.nLng, c.nLat, c.nT, mode, c.width, c.cut);
            for (int threads : {1, 3, 8}) {
                Series s = start;
                with_threads(threads, [&] { timesmooth(s.A(), mode, c.width, c.cut, s.scratch()); });
                EXPECT_EQ(std::memcmp(s.a.data(), want.data(), want.size() * sizeof(float)), 0)
                    << c.nLng << "x" << c.nLat << "x" << c.nT << " mode " << mode << ", " << threads << " threads";
                EXPECT_EQ(s.work, start.a);
            }
        }
}
