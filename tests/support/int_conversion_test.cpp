/*
 * Checks round_to_int and trunc_to_int against a table of doubles. Each call must return whether
 * its result fits in int and write the output only when it does. The 7 preset in r and t shows
 * that a refused value, whether too large, NaN or infinite, leaves the output as it was.
 */
#include "support/int_conversion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(IntConversion, RoundsAndTruncatesWithinInt) {
    struct Case {
        double x;
        bool ok;
        int rounded, truncated;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {2.5, true, 3, 2},     {-2.5, true, -3, -2},  {2.49, true, 2, 2},  {-0.7, true, -1, 0},
        {2147483647.4, true, 2147483647, 2147483647}, {-2147483648.0, true, -2147483648, -2147483648},
        {2147483648.0, false, 0, 0},                  {-2147483649.0, false, 0, 0},
        {2e23, false, 0, 0},   {nan, false, 0, 0},    {-inf, false, 0, 0},
    };
    for (const auto& c : cases) {
        int r = 7, t = 7;
        EXPECT_EQ(round_to_int(c.x, r), c.ok) << c.x;
        EXPECT_EQ(trunc_to_int(c.x, t), c.ok) << c.x;
        EXPECT_EQ(r, c.ok ? c.rounded : 7) << c.x;  // untouched when refused
        EXPECT_EQ(t, c.ok ? c.truncated : 7) << c.x;
    }
    int r = 0;
    // 2147483647.5 rounds half away from zero to 2147483648, one past the int maximum, so rounding
    // refuses it. Truncation gives 2147483647 and succeeds, because the limit applies to the
    // result and not to the input.
    EXPECT_FALSE(round_to_int(2147483647.5, r));  // rounds to 2^31
    EXPECT_TRUE(trunc_to_int(2147483647.5, r));
    EXPECT_EQ(r, 2147483647);
}

}  // namespace
