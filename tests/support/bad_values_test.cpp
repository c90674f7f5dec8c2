/*
 * Checks the flags of support/bad_values: the float and double flags have fixed bit patterns and
 * are finite numbers, not NaN. Each set call installs a new flag and returns the one it replaces,
 * so setting the old value back restores the exact original bits.
 */
#include "support/bad_values.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

TEST(BadValues, FlagsHaveTheirBitPatterns) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(badr4()), 0xFEFFFFFFu);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(badr8()), 0xFFDFFFFFFFFFFFFFull);
    EXPECT_EQ(badi4(), -2147483647);
    // -(2 - 2^-23) x 2^126 and -(2 - 2^-52) x 2^1022: finite numbers, not NaN.
    EXPECT_EQ(badr4(), -std::ldexp(2.0f - std::ldexp(1.0f, -23), 126));
    EXPECT_EQ(badr8(), -std::ldexp(2.0 - std::ldexp(1.0, -52), 1022));
    EXPECT_FALSE(std::isnan(badr4()));
    EXPECT_FALSE(std::isnan(badr8()));
}

TEST(BadValues, SetReturnsThePreviousFlag) {
    const float r4 = badr4();
    EXPECT_EQ(badr4set(-999.0f), r4);
    EXPECT_EQ(badr4(), -999.0f);
    EXPECT_EQ(badr4set(r4), -999.0f);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(badr4()), 0xFEFFFFFFu);

    const double r8 = badr8();
    EXPECT_EQ(badr8set(-1.0e30), r8);
    EXPECT_EQ(badr8(), -1.0e30);
    EXPECT_EQ(badr8set(r8), -1.0e30);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(badr8()), 0xFFDFFFFFFFFFFFFFull);
}
