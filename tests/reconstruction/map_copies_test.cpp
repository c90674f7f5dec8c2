// Tests of the map copies between time grids, against values worked by hand.
#include "reconstruction/map_copies.hpp"

#include "support/bad_values.hpp"

#include "../support/exit_capture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const float BAD = badr4();
constexpr int kLng = 5, kLat = 4, kCap = 12;  // small maps, up to 12 steps

TimeGrid grid(int nT, double first, double last) {
    TimeGrid g;
    g.NT = nT;
    g.XCtbeg = first;
    g.XCtend = last;
    return g;
}

// Source and target series of kCap steps, the scratch, and the copy call.
struct Copy {
    Copy() : s(kLng * kLat * kCap, BAD), t(kLng * kLat * kCap, -1.0f), f(kLng * kCap), k(kCap) {}
    std::vector<float> s, t, f, k;
    MapSeries S{s.data(), kLng, kLat, kCap};
    MapSeries T{t.data(), kLng, kLat, kCap};
    void run(int mode, const TimeGrid& to, const TimeGrid& from, float c, bool twin = false) {
        Array2<float> fill(f.data(), kLng, kCap);
        Array1<float> steps(k.data(), kCap);
        if (twin)
            copydtodvn(mode, to, from, c, S, T, fill, steps);
        else
            copyvtovdn(mode, to, from, c, S, T, fill, steps);
    }
    // Every cell of step n of S := v.
    void step(int n, float v) {
        for (int j = 1; j <= kLat; ++j)
            for (int i = 1; i <= kLng; ++i) S(i, j, n) = v;
    }
};

TEST(MapCopies, EqualGridsCopyExactly) {
    for (const TimeGrid& g : {grid(3, 100.5, 112.5), grid(kCap - 1, 7.3, 371.9)}) {
        Copy c;
        for (int n = 1; n <= g.NT; ++n)
            for (int j = 1; j <= kLat; ++j)
                for (int i = 1; i <= kLng; ++i) c.S(i, j, n) = 400.0f + 0.37f * i + 10.1f * j + 101.3f * n;
        c.run(1, g, g, 1.0f);
        for (int n = 1; n <= g.NT; ++n)
            for (int j = 1; j <= kLat; ++j)
                for (int i = 1; i <= kLng; ++i) ASSERT_EQ(c.T(i, j, n), c.S(i, j, n)) << g.NT << " " << n;
        EXPECT_EQ(c.T(1, 1, g.NT + 1), -1.0f);  // steps beyond nT' untouched
    }
}

TEST(MapCopies, InterpolationAtTheEdgesAndBetweenSteps) {
    // Source steps at days 10, 12, 14 hold 100, 110, 130 (cell (2, 3) only).
    Copy c;
    c.S(2, 3, 1) = 100.0f;
    c.S(2, 3, 2) = 110.0f;
    c.S(2, 3, 3) = 130.0f;
    const TimeGrid src = grid(3, 10.0, 14.0);
    // Target days 8, 10, 12, 14, 16: source index x = 2 (t - 10)/4 + 1 = 0, 1,
    // 2, 3, 4: one step beyond either end is extrapolated from the edge pair.
    c.run(0, grid(5, 8.0, 16.0), src, 1.0f);
    const float expect1[] = {90.0f, 100.0f, 110.0f, 130.0f, 150.0f};
    for (int m = 1; m <= 5; ++m) EXPECT_FLOAT_EQ(c.T(2, 3, m), expect1[m - 1]) << m;
    // Target days 11 and 13: x = 1.5 and 2.5, halfway.
    c.run(0, grid(2, 11.0, 13.0), src, 1.0f);
    EXPECT_FLOAT_EQ(c.T(2, 3, 1), 105.0f);
    EXPECT_FLOAT_EQ(c.T(2, 3, 2), 120.0f);
    EXPECT_EQ(c.T(1, 1, 1), BAD);  // bad in every source step

    // Target days 6, 8, 10, 12, 14: x = -1 is more than a step outside: bad
    // without filling; filled with mode 1 from the source steps 2, 3 and 4
    // target steps away (2 days per target step): weights e^-4, e^-9, e^-16.
    const TimeGrid wide = grid(5, 6.0, 14.0);
    c.run(0, wide, src, 1.0f);
    EXPECT_EQ(c.T(2, 3, 1), BAD);
    EXPECT_FLOAT_EQ(c.T(2, 3, 2), 90.0f);
    c.run(1, wide, src, 1.0f);
    const double w1 = std::exp(-4.0), w2 = std::exp(-9.0), w3 = std::exp(-16.0);
    EXPECT_FLOAT_EQ(c.T(2, 3, 1), static_cast<float>((100 * w1 + 110 * w2 + 130 * w3) / (w1 + w2 + w3)));
    EXPECT_FLOAT_EQ(c.T(2, 3, 2), 90.0f);  // valid cells keep their values
    EXPECT_EQ(c.T(1, 1, 1), BAD);          // bad in every source step: stays bad

    // A bad neighbour: between steps 1 and 2 the result is bad, on step 1
    // itself it is not read.
    c.S(2, 3, 2) = BAD;
    c.run(0, grid(3, 10.0, 11.0), src, 1.0f);  // days 10, 10.5, 11
    EXPECT_EQ(c.T(2, 3, 1), 100.0f);
    EXPECT_EQ(c.T(2, 3, 2), BAD);
    // The twin gives the same.
    Copy d;
    d.s = c.s;
    d.run(0, grid(3, 10.0, 11.0), src, 1.0f, true);
    EXPECT_TRUE(std::equal(d.t.begin(), d.t.begin() + kLng * kLat * 3, c.t.begin()));
}

TEST(MapCopies, HolesOfOneGridFilledInTime) {
    // One step a day, steps 1-4 of cell (4, 2) hold 10, 20, 30, 40.
    const TimeGrid g = grid(4, 1.0, 4.0);
    struct Case {
        std::vector<int> holes;  // steps made bad
        float c;
        std::vector<float> expected;  // steps 1-4 after the copy
    };
    const double e025 = std::exp(-0.25), e1 = std::exp(-1.0), e225 = std::exp(-2.25);
    const Case cases[] = {
        // Width factor 0.5: step 1 from steps 2, 3, 4 at 1, 2, 3 steps: weights
        // e^-0.25, e^-1, e^-2.25.
        {{1}, 0.5f,
         {static_cast<float>((20 * e025 + 30 * e1 + 40 * e225) / (e025 + e1 + e225)), 20, 30, 40}},
        // Width factor 0: every valid step weighs 1.
        {{3}, 0.0f, {10, 20, (10.0f + 20.0f + 40.0f) / 3.0f, 40}},
        // Two holes are filled from the valid steps only, never from each other.
        {{1, 2}, 0.0f, {35, 35, 30, 40}},
    };
    for (const Case& k : cases) {
        Copy c;
        for (int n = 1; n <= 4; ++n) c.S(4, 2, n) = 10.0f * n;
        for (int h : k.holes) c.S(4, 2, h) = BAD;
        c.run(2, g, g, k.c);
        for (int n = 1; n <= 4; ++n) EXPECT_FLOAT_EQ(c.T(4, 2, n), k.expected[n - 1]) << "c " << k.c << " step " << n;
    }
    // Step 2 from steps 1 and 3 one step away and step 4 two steps away:
    // (10 e^-1 + 30 e^-1 + 40 e^-4) / (2 e^-1 + e^-4).
    Copy c;
    for (int n = 1; n <= 4; ++n) c.S(4, 2, n) = 10.0f * n;
    c.S(4, 2, 2) = BAD;
    c.run(2, g, g, 1.0f);
    const double e4 = std::exp(-4.0);
    EXPECT_FLOAT_EQ(c.T(4, 2, 2), static_cast<float>((10 * e1 + 30 * e1 + 40 * e4) / (2 * e1 + e4)));
}

TEST(MapCopies, DistantStepsAreLeftOut) {
    // Ten steps a day apart, only step 10 valid: (c D)^2 < 50 reaches 7 steps.
    Copy c;
    c.step(10, 5.0f);
    const TimeGrid g = grid(10, 0.0, 9.0);
    c.run(1, g, g, 1.0f);
    EXPECT_EQ(c.T(1, 1, 1), BAD);    // 9 steps: 81
    EXPECT_EQ(c.T(1, 1, 2), BAD);    // 8 steps: 64
    EXPECT_EQ(c.T(1, 1, 3), 5.0f);   // 7 steps: 49
    EXPECT_EQ(c.T(1, 1, 10), 5.0f);
}

TEST(MapCopies, GridsOfFewerThanTwoSteps) {
    const TimeGrid src = grid(3, 10.0, 14.0);
    // One source step: constant in time.
    Copy one;
    one.step(1, 7.0f);
    one.run(0, grid(3, 0.0, 100.0), grid(1, 50.0, 50.0), 1.0f);
    for (int m = 1; m <= 3; ++m) EXPECT_EQ(one.T(3, 3, m), 7.0f);
    // Coinciding centres of a two-step source: its first map.
    one.step(2, 9.0f);
    one.run(0, grid(2, 0.0, 100.0), grid(2, 50.0, 50.0), 1.0f);
    EXPECT_EQ(one.T(3, 3, 2), 7.0f);

    // One target step lies at its first centre: day 12 is source step 2.
    Copy c;
    c.step(1, 100.0f);
    c.step(2, 110.0f);
    c.step(3, 130.0f);
    c.run(1, grid(1, 12.0, 99.0), src, 1.0f);
    EXPECT_EQ(c.T(1, 1, 1), 110.0f);
    // Its hole is filled with every valid source step at weight 1.
    c.step(2, BAD);
    c.run(1, grid(1, 12.0, 12.0), src, 1.0f);
    EXPECT_EQ(c.T(1, 1, 1), 115.0f);
    EXPECT_EQ(c.T(1, 1, 2), -1.0f);

    // No target step: untouched; no source step: the target steps are bad.
    Copy e;
    e.run(1, grid(0, 0.0, 0.0), src, 1.0f);
    EXPECT_EQ(e.t, std::vector<float>(e.t.size(), -1.0f));
    e.run(1, grid(2, 0.0, 1.0), grid(0, 0.0, 0.0), 1.0f);
    EXPECT_EQ(e.T(5, 4, 2), BAD);
    EXPECT_EQ(e.T(1, 1, 3), -1.0f);
}

TEST(MapCopies, SeriesTooSmallForTheGridIsRefused) {
    const std::string out = stdout_of_exit(
        [] {
            Copy c;
            c.run(1, grid(kCap + 1, 0.0, 1.0), grid(3, 0.0, 1.0), 1.0f);
        },
        2);
    EXPECT_EQ(out, "%copyvtovdn-E-Capacity, too small for 3 source and 13 target steps\n");
}

}  // namespace
