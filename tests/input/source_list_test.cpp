// The factor on the g-level excursions from 1 of a run of list entries.
#include "input/source_list.hpp"

#include <gtest/gtest.h>

#include "support/bad_values.hpp"

// Entries 2..4 of five are scaled by 0.5: 1.4 -> 1.2, 0.6 -> 0.8 and a bad
// g-level stays bad; errors 0.2 -> 0.1, and errors of 0 or below stay. The
// entries outside the run keep their values.
TEST(SourceList, GlevelExcursionsScaledWithinTheRun) {
    SrcListStorage store(5, false, false);
    const SrcList& l = store.list();
    const float g[] = {1.4f, 1.4f, 0.6f, badr4(), 0.6f};
    const float dg[] = {0.2f, 0.2f, 0.0f, -999.0f, 0.2f};
    for (int i = 1; i <= 5; ++i) {
        l.GOBS(i) = g[i - 1];
        l.DGOBS(i) = dg[i - 1];
    }
    srclist_scale_glevels(l, 2, 4, 0.5f);
    const float g_want[] = {1.4f, 1.2f, 0.8f, badr4(), 0.6f};
    const float dg_want[] = {0.2f, 0.1f, 0.0f, -999.0f, 0.2f};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FLOAT_EQ(l.GOBS(i), g_want[i - 1]) << i;
        EXPECT_FLOAT_EQ(l.DGOBS(i), dg_want[i - 1]) << i;
    }
}
