/*
 * Checks the Array3 and Array5 views, which use one-based indices over storage they do not own,
 * with the first index varying fastest; for example, a(1,1,2) of a 2×3×4 view is element (2-1)·2·3
 * = 6.
 */
#include "support/array_view.hpp"

#include <gtest/gtest.h>

#include <vector>

TEST(ArrayView, FirstIndexVariesFastest) {
    std::vector<int> store(2 * 3 * 4);
    for (int k = 0; k < 24; ++k) store[k] = k;
    Array3<int> a(store.data(), 2, 3, 4);
    EXPECT_EQ(a(1, 1, 1), 0);
    EXPECT_EQ(a(2, 1, 1), 1);
    EXPECT_EQ(a(1, 2, 1), 2);
    EXPECT_EQ(a(1, 1, 2), 6);
    EXPECT_EQ(a(2, 3, 4), 23);
    EXPECT_EQ(a.size(), 24);
    EXPECT_EQ(a.extent(3), 4);
    EXPECT_TRUE(a.contains(2, 3, 4));
    EXPECT_FALSE(a.contains(0, 1, 1));
    EXPECT_FALSE(a.contains(1, 4, 1));
}

TEST(ArrayView, WritesGoToTheSharedStorage) {
    std::vector<float> store(55 * 10 * 2 * 3 * 2, 0.0f);
    Array5<float> a(store.data(), 55, 10, 2, 3, 2);
    // Writes through the view land in the vector itself, at the last and third elements.
    a(55, 10, 2, 3, 2) = 7.5f;
    a(3, 1, 1, 1, 1) = 1.5f;
    EXPECT_EQ(store.back(), 7.5f);
    EXPECT_EQ(store[2], 1.5f);
}
