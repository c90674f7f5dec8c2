/*
 * Checks the angle conversions: declination in degrees, minutes and seconds to degrees with the
 * sign taken from the first non-zero part, right ascension in hours, minutes and seconds to
 * degrees, and the reduction of right-ascension offsets into -180 to 180.
 */
#include "input/ips_geometry.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(IpsGeometry, DeclinationSignOnTheFirstNonZeroPart) {
    struct Case {
        std::int32_t dms[3];
        float degrees;
    };
    // Worked cases: {0, -30, 0} has zero degrees, so the minus on the minutes makes -0.5; {-10, 0,
    // 36} is -(10 + 36/3600) = -10.01.
    const Case cases[] = {{{0, -30, 0}, -0.5f},        {{0, 0, -30}, -30.0f / 3600.0f}, {{-1, 30, 0}, -1.5f},
                          {{1, 30, 0}, 1.5f},          {{0, -5, 0}, -5.0f / 60.0f},     {{-10, 0, 36}, -10.01f},
                          {{23, 26, 21}, 23.439167f}};
    for (const auto& c : cases) EXPECT_NEAR(dec_dms_degrees(c.dms), c.degrees, 2e-6f) << c.dms[0] << " " << c.dms[1];
}

TEST(IpsGeometry, RightAscensionInDegrees) {
    const std::int32_t ra[3] = {6, 30, 36};
    // 6h 30m 36s is 6.51 hours, and 6.51 x 15 = 97.65 degrees.
    EXPECT_NEAR(ra_hms_degrees(ra), 97.65f, 1e-5f);
}

TEST(IpsGeometry, OffsetsAreBroughtIntoPlusMinus180) {
    EXPECT_EQ(ra_offset_reduce(190.0f), -170.0f);
    EXPECT_EQ(ra_offset_reduce(-190.0f), 170.0f);
    // Both 180 and -180 come back as given, so the two ends of the range are kept and not mapped
    // onto each other.
    EXPECT_EQ(ra_offset_reduce(180.0f), 180.0f);
    EXPECT_EQ(ra_offset_reduce(-180.0f), -180.0f);
    EXPECT_EQ(ra_offset_reduce(-350.0f), 10.0f);
    EXPECT_EQ(ra_offset_reduce(12.5f), 12.5f);
}

}  // namespace
