#include "main/run_model.hpp"

#include <gtest/gtest.h>

#include "support/bad_values.hpp"

// The data model is allocated once at its capacities: its footprint stays near
// the sum of the capacities (about 245 MB) and every array starts at zero.
TEST(RunModel, FootprintAndPresets) {
    static RunModel m;
    const double mb = static_cast<double>(m.footprint()) / 1e6;
    EXPECT_GT(mb, 230.0);
    EXPECT_LT(mb, 260.0);

    EXPECT_EQ(m.settings.NITERT, 18);
    EXPECT_FLOAT_EQ(m.settings.RRS, -15.0f);
    EXPECT_FLOAT_EQ(m.settings.XELOWPV, 26.1f);
    EXPECT_FLOAT_EQ(m.settings.XEHIGHG, 80.0f);
    EXPECT_FLOAT_EQ(m.settings.VLIML, 201.0f);
    EXPECT_EQ(m.gridV.NT, 44);
    EXPECT_EQ(m.gridG.NT, 44);
    EXPECT_TRUE(m.bodies.BEXTRACT(3));
    EXPECT_FALSE(m.bodies.BEXTRACT(4));
    EXPECT_EQ(BodyTable::code(CPREFIXF, 16), "67");

    EXPECT_EQ(m.lists.velocity.NLmax, 30000);
    EXPECT_EQ(m.lists.velocity.VOBS(30000), 0.0f);
    EXPECT_EQ(m.maps.VMAP(55, 10, 55), 0.0f);
    EXPECT_EQ(m.points.ITIM(41, 30000), 0);
    EXPECT_EQ(&m.maps.VMAP(1, 1, 2) - &m.maps.VMAP(1, 1, 1), 550);
    EXPECT_EQ(m.shift.XCSHIFT(44)(55, 10, 31, 44, 3), 0.0f);
}
