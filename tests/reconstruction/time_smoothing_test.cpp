#include "reconstruction/time_smoothing.hpp"

#include <gtest/gtest.h>

#include <cstring>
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

// A full-size series with holes, smoothed with 1 and with 8 threads in each
// mode: the arrays are bitwise identical.
TEST(TimeSmooth, ThreadCountDoesNotMatter) {
    const float bad = badr4();
    for (int mode : {0, 1, 2}) {
        Series one(55, 10, 44), eight(55, 10, 44);
        for (std::size_t c = 0; c < one.a.size(); ++c) {
            one.a[c] = c % 7 == 3 ? bad : 300.0f + static_cast<float>((c * 37) % 101) * 3.3f;
        }
        eight.a = one.a;
        with_threads(1, [&] { timesmooth(one.A(), mode, 2.5f, 0.0f, one.scratch()); });
        with_threads(8, [&] { timesmooth(eight.A(), mode, 2.5f, 0.0f, eight.scratch()); });
        EXPECT_EQ(std::memcmp(one.a.data(), eight.a.data(), one.a.size() * sizeof(float)), 0) << mode;
    }
}
