// Tests of the g-level, density and speed relations with values worked by
// hand.
#include "reconstruction/density_velocity.hpp"

#include "support/bad_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const float BAD = badr4();

TEST(DensityVelocity, GtodenTable) {
    struct Case {
        int code;
        float x, expected;
    };
    const Case cases[] = {
        {0, 3.0f, 3.0f},       {1, 2.0f, 36.0f},       {1, -2.0f, 36.0f},
        {2, 1.0f, 10.4f},      {3, 1.0f, 9.5f},        {-1, 36.0f, 2.0f},
        {-2, 10.4f, 1.0f},     {-3, 9.5f, 1.0f},       {2, 0.0f, 0.0f},
        // 2^3.4 = 8 x 2^0.4 = 8 x 1.3195079 = 10.556063; x 10.4 = 109.78306
        {2, 2.0f, 109.78306f},
        // Not a relation, a bad input, a negative value under a fractional power.
        {5, 2.0f, BAD},        {-4, 2.0f, BAD},        {2, BAD, BAD},
        {0, BAD, BAD},         {2, -1.0f, BAD},        {3, -1.0f, BAD},
        {-1, -9.0f, BAD},      {-2, -10.4f, BAD},      {-3, -9.5f, BAD},
    };
    for (const Case& c : cases) {
        const float got = gtoden(c.code, c.x);
        if (c.expected == BAD)
            EXPECT_EQ(got, BAD) << c.code << " " << c.x;
        else
            EXPECT_NEAR(got, c.expected, 2e-6f * std::fabs(c.expected)) << c.code << " " << c.x;
    }
}

TEST(DensityVelocity, ConvertG2D) {
    std::vector<float> G = {1.0f, BAD, 2.0f, 0.0f}, D(4, 7.0f);
    convertg2d(0, 4, G.data(), D.data(), 0.5f, 99.0f, 99.0f);  // 10.4 g^3.4 / 0.25
    EXPECT_NEAR(D[0], 41.6f, 1e-5f);
    EXPECT_EQ(D[1], BAD);
    EXPECT_NEAR(D[2], 109.78306f * 4.0f, 1e-3f);
    EXPECT_EQ(D[3], 0.0f);
    // Other modes: G^(1/PW) x DEN1AU / R^2; 4^2 x 5 / 4 = 20.
    G = {4.0f, -4.0f};
    convertg2d(1, 2, G.data(), D.data(), 2.0f, 5.0f, 0.5f);
    EXPECT_FLOAT_EQ(D[0], 20.0f);
    EXPECT_FLOAT_EQ(D[1], 20.0f);  // (-4)^2: an even power
    convertg2d(1, 2, G.data(), D.data(), 2.0f, 5.0f, 0.3f);
    EXPECT_EQ(D[1], BAD);          // (-4)^(1/0.3) is not a number
    // R = 0 gives no infinities; N <= 0 leaves D untouched.
    G = {1.0f, 0.0f};
    convertg2d(0, 2, G.data(), D.data(), 0.0f, 5.0f, 0.35f);
    EXPECT_EQ(D[0], BAD);
    EXPECT_EQ(D[1], BAD);
    D = {7.0f, 7.0f};
    convertg2d(0, 0, G.data(), D.data(), 1.0f, 5.0f, 0.35f);
    convertg2d(0, -2, G.data(), D.data(), 1.0f, 5.0f, 0.35f);
    EXPECT_EQ(D, std::vector<float>(2, 7.0f));
}

TEST(DensityVelocity, ConstantMassFluxRelations) {
    const float V0 = 400.0f, D0 = 5.0f;
    std::vector<float> V = {400.0f, 800.0f, BAD, 0.0f}, D(4, 7.0f);
    mk_v2dn(4, V.data(), D.data(), V0, D0, 2.0f, 1.0f);
    EXPECT_EQ(D[0], D0);                // V = V0 at R = 1: D0
    EXPECT_FLOAT_EQ(D[1], D0 / 4.0f);   // twice as fast, a quarter as dense
    EXPECT_EQ(D[2], BAD);
    EXPECT_EQ(D[3], BAD);               // a speed of 0 gives no infinity
    mk_v2dn(1, V.data(), D.data(), V0, D0, 2.0f, 2.0f);  // (1/2)^2: D V^2 R^2 = D0 V0^2
    EXPECT_FLOAT_EQ(D[0], D0 / 4.0f);

    std::vector<float> N = {5.0f, 20.0f, BAD, 0.0f, -5.0f}, W(5, 7.0f);
    mk_d2vn(5, N.data(), W.data(), D0, V0, 2.0f, 1.0f);
    EXPECT_EQ(W[0], V0);
    EXPECT_FLOAT_EQ(W[1], V0 / 2.0f);
    EXPECT_EQ(W[2], BAD);
    EXPECT_EQ(W[3], BAD);               // density 0
    EXPECT_EQ(W[4], BAD);               // negative density
    W.assign(5, 7.0f);
    mk_d2vn(0, N.data(), W.data(), D0, V0, 2.0f, 1.0f);
    mk_v2dn(-3, V.data(), W.data(), V0, D0, 2.0f, 1.0f);
    EXPECT_EQ(W, std::vector<float>(5, 7.0f));
}

// A series nLng x nLat x nT with 1000 everywhere but the given rows.
struct Series {
    Series(int nLng, int nLat, int nT) : cells(static_cast<std::size_t>(nLng * nLat * nT), 1000.0f),
                                         F(cells.data(), nLng, nLat, nT) {}
    std::vector<float> cells;
    Array3<float> F;
};

TEST(DensityVelocity, EquatorialMeans) {
    // 3 longitudes, 10 latitudes, 2 steps: rows 5, 6, 7 hold 100 + step x 10 +
    // row, two cells bad; the other rows hold 1000 and must not count.
    Series s(3, 10, 2);
    float sum = 0.0f;
    int count = 0;
    for (int t = 1; t <= 2; ++t)
        for (int j = 5; j <= 7; ++j)
            for (int i = 1; i <= 3; ++i) {
                s.F(i, j, t) = 100.0f + 10.0f * t + j;
                sum += s.F(i, j, t);
                ++count;
            }
    s.F(2, 6, 1) = BAD;
    s.F(3, 7, 2) = BAD;
    sum -= (116.0f + 127.0f);
    count -= 2;
    EXPECT_EQ(count, 16);
    EXPECT_FLOAT_EQ(veleq3(2, s.F), sum / 16.0f);  // (1044 + 1134 - 116 - 127) / 16
    EXPECT_FLOAT_EQ(sum / 16.0f, 120.9375f);
    EXPECT_FLOAT_EQ(deneq3(2, s.F, 2.0f, 2.0f), 120.9375f * 4.0f);
    // Only step 1: rows 5-7 of step 1, one bad: (115 x 3 + 116 x 2 + 117 x 3) / 8.
    EXPECT_FLOAT_EQ(veleq3(1, s.F), (345.0f + 232.0f + 351.0f) / 8.0f);

    // Bad everywhere in the three rows: 0. No steps: 0.
    for (int t = 1; t <= 2; ++t)
        for (int j = 5; j <= 7; ++j)
            for (int i = 1; i <= 3; ++i) s.F(i, j, t) = BAD;
    EXPECT_EQ(veleq3(2, s.F), 0.0f);
    EXPECT_EQ(deneq3(2, s.F, 2.0f, 2.0f), 0.0f);
    EXPECT_EQ(veleq3(0, s.F), 0.0f);

    // Maps of one to three rows: only rows inside the map count.
    Series one(2, 1, 1), two(2, 2, 1), three(2, 3, 1);
    one.F(1, 1, 1) = 1.0f;
    one.F(2, 1, 1) = 3.0f;
    EXPECT_FLOAT_EQ(veleq3(1, one.F), 2.0f);       // rows 0, 1, 2: row 1
    two.F(1, 1, 1) = two.F(2, 1, 1) = 2.0f;
    two.F(1, 2, 1) = two.F(2, 2, 1) = 4.0f;
    EXPECT_FLOAT_EQ(veleq3(1, two.F), 3.0f);       // rows 1, 2, 3: rows 1 and 2
    for (float& c : three.cells) c = 6.0f;
    EXPECT_FLOAT_EQ(veleq3(1, three.F), 6.0f);     // rows 1, 2, 3
    // A product that is not a number gives 0.
    EXPECT_EQ(deneq3(1, three.F, -2.0f, 0.5f), 0.0f);
}

}  // namespace
