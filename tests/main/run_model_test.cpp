/*
 * Checks that a freshly built RunModel has the expected size, preset settings and zeroed arrays,
 * and that the velocity and g-level bundles are views onto the shared lists, weights and maps.
 */
#include "main/run_model.hpp"

#include <gtest/gtest.h>

#include "support/bad_values.hpp"

// The data model is allocated once at its capacities: its footprint stays near
// the sum of the capacities (about 280 MB) and every array starts at zero.
TEST(RunModel, FootprintAndPresets) {
    // Static storage keeps the very large model off the stack.
    static RunModel m;
    // footprint() is in bytes; dividing by 1e6 gives decimal megabytes, checked within a band
    // around 280.
    const double mb = static_cast<double>(m.footprint()) / 1e6;
    EXPECT_GT(mb, 265.0);
    EXPECT_LT(mb, 295.0);

    EXPECT_EQ(m.settings.NITERT, 18);
    EXPECT_FLOAT_EQ(m.settings.RRS, -15.0f);
    EXPECT_FLOAT_EQ(m.settings.XELOWPV, 26.1f);
    EXPECT_FLOAT_EQ(m.settings.XEHIGHG, 80.0f);
    EXPECT_FLOAT_EQ(m.settings.VLIML, 201.0f);
    EXPECT_EQ(m.velocity.grid.NT, 44);
    EXPECT_EQ(m.glevel.grid.NT, 44);
    EXPECT_TRUE(m.bodies.BEXTRACT(3));
    EXPECT_FALSE(m.bodies.BEXTRACT(4));
    EXPECT_EQ(BodyTable::code(CPREFIXF, 16), "67");

    EXPECT_EQ(m.lists.velocity.NLmax, 30000);
    // Indexing is 1-based, so element 30000 is the last of a list whose NLmax is 30000.
    EXPECT_EQ(m.lists.velocity.VOBS(30000), 0.0f);
    EXPECT_EQ(m.maps.VMAP(55, 10, 55), 0.0f);
    EXPECT_EQ(m.points.ITIM(41, 30000), 0);
    // A step of one in the third index moves 550 elements (55 × 10), so storage is column-major
    // with the first index fastest.
    EXPECT_EQ(&m.maps.VMAP(1, 1, 2) - &m.maps.VMAP(1, 1, 1), 550);
    EXPECT_EQ(m.shift.XCSHIFT(44)(55, 10, 31, 44, 3), 0.0f);
}

// Each kind's bundle views the lists, weights and maps of that kind, and
// nothing of the other kind.
TEST(RunModel, KindBundlesViewTheirOwnArrays) {
    static RunModel m;
    const SourceLists& L = m.lists;
    // Each row holds the expected data() addresses, so equality proves the bundle aliases the
    // model's arrays rather than copying them.
    const struct {
        const KindState& k;
        Kind kind;
        const void *read, *list, *NBS, *OBS, *MOD, *SSIG, *W, *W_IN, *map, *hole;
    } cases[] = {
        {m.velocity, Kind::velocity, L.velocity.XE.data(), L.velocity.XE.data(), L.NBSV.data(),
         L.velocity.VOBS.data(), L.VMOD.data(), L.VSSIG.data(), m.weights.WTSV.data(), m.weights.WTSV_IN.data(),
         m.maps.VMAP.data(), m.maps.VMAPHOLE.data()},
        {m.glevel, Kind::glevel, L.gread.XE.data(), L.gwork.XE.data(), L.NBSG.data(), L.GOBSS.data(),
         L.GMOD2.data(), L.GSSIG.data(), m.weights.WTSG.data(), m.weights.WTSD_IN.data(), m.maps.DMAP.data(),
         m.maps.DMAPHOLE.data()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.k.kind, c.kind);
        EXPECT_EQ(c.k.read.XE.data(), c.read);
        EXPECT_EQ(c.k.list.XE.data(), c.list);
        EXPECT_EQ(c.k.NBS.data(), c.NBS);
        EXPECT_EQ(c.k.OBS.data(), c.OBS);
        EXPECT_EQ(c.k.MOD.data(), c.MOD);
        EXPECT_EQ(c.k.SSIG.data(), c.SSIG);
        EXPECT_EQ(c.k.W.data(), c.W);
        EXPECT_EQ(c.k.W_IN.data(), c.W_IN);
        EXPECT_EQ(c.k.map.data(), c.map);
        EXPECT_EQ(c.k.hole.data(), c.hole);
        // A fresh model holds no sources of either kind.
        EXPECT_EQ(c.k.NL + c.k.N_IN, 0);
    }
    // For the g-level kind observed_values yields the work list's GOBS, not the bundle's OBS
    // (GOBSS).
    EXPECT_EQ(&observed_values(m.velocity.list, Kind::velocity), &m.velocity.list.VOBS);
    EXPECT_EQ(&observed_values(m.glevel.list, Kind::glevel), &m.glevel.list.GOBS);
}
