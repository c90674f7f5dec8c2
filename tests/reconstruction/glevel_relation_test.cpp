// Tests of the density / g-level relation, its inverse and the G-level mean
// mapping with values worked by hand.
#include "reconstruction/glevel_relation.hpp"

#include "support/bad_values.hpp"

#include <gtest/gtest.h>

namespace {

// 4^0.7 = exp(0.7 ln 4) = exp(0.9704061) = 2.6390158; 0.25^0.7 = 1 / 4^0.7.
constexpr float k4Pow07 = 2.6390158f;
constexpr float kQuarterPow07 = 0.3789291f;

TEST(GLevelRelation, StandardDensityAndPower) {
    EXPECT_FLOAT_EQ(standard_density(1.0f, 5.0f), 5.0f);
    EXPECT_FLOAT_EQ(standard_density(0.5f, 5.0f), 20.0f);  // 5 / 0.25
    EXPECT_FLOAT_EQ(standard_density(2.0f, 8.0f), 2.0f);   // 8 / 4
    EXPECT_FLOAT_EQ(glevel_power(4.0f, 0.35f), k4Pow07);
    EXPECT_FLOAT_EQ(glevel_power(9.0f, 0.25f), 3.0f);      // 9^0.5
}

// The g-level of a density and back: g = (n r^2 / DEN1AU)^(2 PWG), and
// n = g^(1/(2 PWG)) DEN1AU / r^2.
TEST(GLevelRelation, GLevelOfDensityAndInverse) {
    struct Case {
        float n, r, DEN1AU, PWG, g;
    };
    const Case cases[] = {
        {20.0f, 1.0f, 5.0f, 0.35f, k4Pow07},        // n / n0 = 20 / 5 = 4
        {5.0f, 0.5f, 5.0f, 0.35f, kQuarterPow07},   // n0 = 5 / 0.25 = 20
        {80.0f, 2.0f, 20.0f, 0.5f, 16.0f},          // n0 = 20 / 4 = 5; 16^1
        {3.0f, 1.0f, 3.0f, 0.35f, 1.0f},            // the standard wind itself
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(insitu_glevel(c.n, c.r, c.DEN1AU, c.PWG), c.g) << c.n << " " << c.r;
        EXPECT_FLOAT_EQ(glevel_density(c.g, c.r, c.DEN1AU, c.PWG), c.n) << c.n << " " << c.r;
    }
    // A density that is not above 0, or bad, has no g-level.
    for (const float n : {0.0f, -1.0f, badr4()}) EXPECT_EQ(insitu_glevel(n, 1.0f, 5.0f, 0.35f), badr4()) << n;
}

// The rescaling of a g-level formed for a 1-AU density of 1 to DEN1AU.
TEST(GLevelRelation, Rescale) {
    EXPECT_FLOAT_EQ(glevel_rescale(4.0f, 0.35f), kQuarterPow07);
    EXPECT_FLOAT_EQ(glevel_rescale(4.0f, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(glevel_rescale(1.0f, 0.35f), 1.0f);
    // (20 / 1)^0.7 x 4^-0.7 = (20 / 4)^0.7 = 5^0.7 = 3.0851693
    EXPECT_FLOAT_EQ(insitu_glevel(20.0f, 1.0f, 1.0f, 0.35f) * glevel_rescale(4.0f, 0.35f), 3.0851693f);
}

// GMEAN 0.8 on [GLIMM, GLIMP] = [0.2, 4]: g <= 1 scaled, g above 1 shifted,
// outside unchanged; continuous at 1.
TEST(GLevelRelation, GMeanMapping) {
    struct Case {
        float g, expected;
    } cases[] = {{0.5f, 0.4f}, {1.0f, 0.8f}, {1.5f, 1.3f}, {5.0f, 5.0f}, {0.2f, 0.16f}, {0.1f, 0.1f}, {4.0f, 3.8f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(gmean_mapping(c.g, 0.8f, 0.2f, 4.0f), c.expected) << c.g;
}

}  // namespace
