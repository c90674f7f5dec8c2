// Tests of the heapsorts Sort2R4 and indexr4.
#include "science/sorting.hpp"

#include "numerics_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

using numerics_test::expect_stop;

namespace {

// With ties, the uniform values in (-50, 50) are divided by 10 and rounded to the integers -5 ...
// 5, so larger n holds many equal keys.
std::vector<float> random_keys(int n, unsigned seed, bool with_ties) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> u(-50.0f, 50.0f);
    std::vector<float> v(n);
    for (auto& x : v) x = with_ties ? std::round(u(gen) / 10.0f) : u(gen);
    return v;
}

TEST(Sort2R4, SortsAndCarriesTheSecondArray) {
    for (const int n : {1, 2, 3, 7, 64, 1000}) {
        for (const bool ties : {false, true}) {
            const auto keys = random_keys(n, 17u + n, ties);
            std::vector<float> ra = keys, rb(n);
            // After the sort, rb[k] is the original index of the key now in ra[k], so rb must be a
            // permutation of 0 ... n-1. Stability among ties is not checked.
            std::iota(rb.begin(), rb.end(), 0.0f);  // each key's original position
            Sort2R4(1, n, 1, n, ra.data(), rb.data());
            auto want = keys;
            std::sort(want.begin(), want.end());
            EXPECT_EQ(ra, want) << "n " << n;
            for (int k = 0; k < n; ++k) EXPECT_EQ(keys[static_cast<int>(rb[k])], ra[k]);
            auto perm = rb;
            std::sort(perm.begin(), perm.end());
            for (int k = 0; k < n; ++k) EXPECT_EQ(perm[k], static_cast<float>(k));
        }
    }
}

// The first two arguments are the section, the next two the array's bounds: section 2 ... 4 of
// bounds 1 ... 5 is zero-based 1 ... 3, so {5, 3, 4} becomes {3, 4, 5}, and rb moves along with
// it.
TEST(Sort2R4, SortsOnlyTheSection) {
    float ra[] = {9, 5, 3, 4, 0};
    float rb[] = {90, 50, 30, 40, 0};
    Sort2R4(2, 4, 1, 5, ra, rb);
    EXPECT_EQ(std::vector<float>(ra, ra + 5), (std::vector<float>{9, 3, 4, 5, 0}));
    EXPECT_EQ(std::vector<float>(rb, rb + 5), (std::vector<float>{90, 30, 40, 50, 0}));
}

TEST(Sort2R4, SectionOfAnArrayWithOtherBounds) {
    // Bounds -2 ... 4: element k at position k + 3; section 0 ... 3.
    float ra[] = {7, 6, 5, 4, 3, 2, 1};
    float rb[] = {7, 6, 5, 4, 3, 2, 1};
    Sort2R4(0, 3, -2, 4, ra, rb);
    // Element k is stored at index k + 2, since the lower bound -2 sits at index 0, so indices 2
    // ... 5 hold 5, 4, 3, 2 and become 2, 3, 4, 5.
    EXPECT_EQ(std::vector<float>(ra, ra + 7), (std::vector<float>{7, 6, 2, 3, 4, 5, 1}));
    EXPECT_EQ(std::vector<float>(rb, rb + 7), (std::vector<float>{7, 6, 2, 3, 4, 5, 1}));
}

TEST(Sort2R4, EmptySectionIsLeftAlone) {
    float ra[] = {3, 2, 1};
    float rb[] = {1, 2, 3};
    // i1 > i2 is an empty section: nothing moves and nothing stops.
    Sort2R4(3, 2, 1, 3, ra, rb);
    EXPECT_EQ(std::vector<float>(ra, ra + 3), (std::vector<float>{3, 2, 1}));
    EXPECT_EQ(std::vector<float>(rb, rb + 3), (std::vector<float>{1, 2, 3}));
}

TEST(Sort2R4DeathTest, SectionOutsideTheBoundsStops) {
    float ra[5] = {}, rb[5] = {};
    // Section 0 ... 4 starts below the lower bound 1 and 1 ... 6 ends past the upper bound 5; each
    // stops with exit code 0. The lambda copies i1 and i2 because C++17 lambdas cannot capture
    // structured bindings.
    for (const auto& [i1, i2] : {std::pair{0, 4}, std::pair{1, 6}})
        expect_stop([&, i1 = i1, i2 = i2] { Sort2R4(i1, i2, 1, 5, ra, rb); }, 0,
                    " STOP: Sort2R4: error in array dimensions\n");
}

TEST(Indexr4, OrdersTheIndicesAndLeavesTheKeys) {
    for (const int n : {1, 2, 5, 100, 1000}) {
        for (const bool ties : {false, true}) {
            const auto keys = random_keys(n, 99u + n, ties);
            auto ra = keys;
            std::vector<int> indx(n, -1);
            // indexr4 leaves ra unchanged and fills indx with positions in the array's own
            // numbering (here 1-based), ordered so the keys are non-decreasing.
            indexr4(1, n, 1, n, ra.data(), indx.data());
            EXPECT_EQ(ra, keys);
            for (int k = 1; k < n; ++k) EXPECT_LE(ra[indx[k - 1] - 1], ra[indx[k] - 1]);
            auto perm = indx;
            std::sort(perm.begin(), perm.end());
            for (int k = 0; k < n; ++k) EXPECT_EQ(perm[k], k + 1);
        }
    }
}

TEST(Indexr4, SectionOfAnArrayWithOtherBounds) {
    // Bounds 0 ... 5; section 2 ... 4 holds 30, 10, 20.
    const float ra[] = {0, 99, 30, 10, 20, -5};
    int indx[] = {-1, -1, -1, -1, -1, -1};
    indexr4(2, 4, 0, 5, ra, indx);
    // With bounds 0 ... 5, the order is 10 at position 3, 20 at 4, then 30 at 2. Only indx entries
    // 2 ... 4 are written; the rest keep -1.
    EXPECT_EQ(std::vector<int>(indx, indx + 6), (std::vector<int>{-1, -1, 3, 4, 2, -1}));
}

TEST(Indexr4, OneElementAndEmptySections) {
    const float ra[] = {4, 2};
    int indx[] = {0, 0};
    // A one-element section writes its own position. The following empty section (2 ... 1) writes
    // nothing.
    indexr4(2, 2, 1, 2, ra, indx);
    EXPECT_EQ(indx[1], 2);
    indexr4(2, 1, 1, 2, ra, indx);
    EXPECT_EQ(indx[0], 0);
    EXPECT_EQ(indx[1], 2);
}

}  // namespace
