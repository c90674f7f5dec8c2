/*
 * Tests the degree-argument trig functions: results at whole multiples of 90 degrees must be exact
 * in double and float, while other angles and the inverse functions only need to be near.
 */
#include "support/degree_trig.hpp"

#include <gtest/gtest.h>

TEST(DegreeTrig, MultiplesOfNinetyAreExact) {
    for (int k = -8; k <= 8; ++k) {
        const double a = 90.0 * k;
        // Keeps the quarter index in 0..3 for negative k. For k = -3, (-3 + 4) % 4 = 1, so -270
        // degrees expects sine 1 and cosine 0.
        const int q = ((k % 4) + 4) % 4;
        const double s[4] = {0, 1, 0, -1}, c[4] = {1, 0, -1, 0};
        EXPECT_EQ(sind(a), s[q]) << a;
        EXPECT_EQ(cosd(a), c[q]) << a;
        EXPECT_EQ(sind(static_cast<float>(a)), static_cast<float>(s[q])) << a;
        EXPECT_EQ(cosd(static_cast<float>(a)), static_cast<float>(c[q])) << a;
    }
}

TEST(DegreeTrig, OtherAnglesAndInverses) {
    EXPECT_NEAR(sind(30.0), 0.5, 1e-15);
    EXPECT_NEAR(cosd(60.0), 0.5, 1e-15);
    EXPECT_NEAR(tand(45.0), 1.0, 1e-15);
    EXPECT_NEAR(asind(0.5), 30.0, 1e-12);
    EXPECT_NEAR(acosd(-1.0), 180.0, 1e-12);
    EXPECT_NEAR(atan2d(1.0, -1.0), 135.0, 1e-12);
    EXPECT_NEAR(sind(30.0f), 0.5f, 1e-7f);
}
