// Tests of the T3D header record: word storage, rounding, mode bits, the
// fill entries and the radial powers kept apart from the line-of-sight count.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

#include "output/t3d_record.hpp"
#include "support/bad_values.hpp"

namespace {

// Zeroes all 48 words and the three radial powers; the record keeps its words from one test to the
// next, so each test that reads several words starts here.
void clear_record() {
    const std::array<float, T3D_NWORDS> zero{};
    t3d_set(1, T3D_NWORDS, zero.data());
    t3d_set_radial_powers({0.0f, 0.0f, 0.0f});
}

// Reads a single word as a float; for a word number outside 1-48 the tests expect the bad value
// rather than a read past the record.
float word(int n) {
    float w = 0;
    t3d_get(n, 1, &w);
    return w;
}

TEST(T3DRecord, SetAndGetByWordAndCount) {
    clear_record();
    const float p[] = {7.5f, 8.5f};
    t3d_set(38, 0, p);  // a count below 1 stores one word
    EXPECT_EQ(word(38), 7.5f);
    EXPECT_EQ(word(39), 0.0f);
    const std::int32_t ints[] = {55, 10, 31, 44};
    // The integers land as floats in words 2-5, so all[1] is word 2 (55), all[4] is word 5 (44),
    // and word 6 in all[5] keeps its zero.
    t3d_iset(2, 4, ints);
    std::array<float, T3D_NWORDS> all{};
    t3d_get_all(all);
    EXPECT_EQ(all[1], 55.0f);
    EXPECT_EQ(all[4], 44.0f);
    EXPECT_EQ(all[5], 0.0f);
    // Words outside 1-48 are neither stored nor read from beyond the record.
    t3d_set(49, 1, p);
    EXPECT_EQ(word(49), badr4());
    std::int32_t i = 0;
    t3d_iget(0, 1, &i);
    EXPECT_EQ(i, badi4());
}

TEST(T3DRecord, IntegerReadBackRoundsHalvesAwayAndNeverConvertsBadWords) {
    struct Case {
        float stored;
        std::int32_t expected;
    };
    const Case cases[] = {
        {2.5f, 3},
        {-2.5f, -3},
        {2.49f, 2},
        {1757.0f, 1757},
        {badr4(), badi4()},                                      // the bad value: no integer
        {3.0e9f, badi4()},                                       // beyond the 32-bit range
        {-3.0e9f, badi4()},
        {std::numeric_limits<float>::quiet_NaN(), badi4()},
        {std::numeric_limits<float>::infinity(), badi4()},
    };
    // Every case reuses word 9 without clearing, since only that word is written and read back.
    for (const Case& c : cases) {
        t3d_set(9, 1, &c.stored);
        std::int32_t got = 0;
        t3d_iget(9, 1, &got);
        EXPECT_EQ(got, c.expected) << c.stored;
    }
}

TEST(T3DRecord, ModeBits) {
    clear_record();
    t3d_set_mode(30, 1);
    // Bit n of the mode word is held in word 1 as 2^n: bit 30 gives 1073741824, and adding bit 11
    // adds 2048.
    EXPECT_EQ(word(1), 1073741824.0f);
    EXPECT_EQ(t3d_get_mode(30), 1);
    EXPECT_EQ(t3d_get_mode(11), 0);
    t3d_set_mode(11, 1);
    EXPECT_EQ(word(1), 1073741824.0f + 2048.0f);
    // Only bits 0-31 exist; bit 32 and bit -1 leave word 1 as it was, and reading bit 40 gives 0.
    t3d_set_mode(32, 1);  // no such bit: unchanged
    t3d_set_mode(-1, 1);
    EXPECT_EQ(word(1), 1073741824.0f + 2048.0f);
    EXPECT_EQ(t3d_get_mode(40), 0);
    t3d_set_mode(30, 0);  // clears the bit, keeps the others
    EXPECT_EQ(word(1), 2048.0f);
    EXPECT_EQ(t3d_get_mode(30), 0);
    EXPECT_EQ(t3d_get_mode(11), 1);
    t3d_set_mode(31, 1);  // the top bit fits
    EXPECT_EQ(t3d_get_mode(31), 1);
    EXPECT_EQ(t3d_get_mode(11), 1);
    // A bad word 1 holds no bits; setting one starts from zero.
    const float bad = badr4();
    t3d_set(1, 1, &bad);
    EXPECT_EQ(t3d_get_mode(30), 0);
    t3d_set_mode(30, 1);
    EXPECT_EQ(word(1), 1073741824.0f);
}

TEST(T3DRecord, FillEntriesWriteTheirWords) {
    clear_record();
    T3DSettings s;
    s.PWV = 0.35f, s.PWG = 0.36f, s.PWRV = 0.2f, s.PWRG = 0.21f, s.DEN1AU = 5.0f;
    s.CONRV = 14.0f, s.CONRD = 15.0f, s.CONSTV = 1.0f, s.CONSTG = 1.5f, s.CONVT = 0.65f, s.CONDT = 0.66f;
    s.clip = 90.0f;
    s.SCALE = {0.0f, 1.0f, 2.0f, 3.0f};
    // Arguments land in fixed words: iteration 19 and count 18 in words 7-8, NCoff 1757 in word 6,
    // start 120.5 in word 20, step 0.25 in word 21, the two 0.1 values in 18-19, the dimensions in
    // 2-5 and the settings in 22-37; words 16-17 get -90 and 90 although no latitude is passed.
    t3d_fill_global(19, 18, 1757, 120.5f, 0.25f, 0.1f, 0.1f, 55, 10, 31, 44, s);
    // Time index 7 goes to word 9, the time to word 10 and the four limits to words 12-15; word 11
    // stays zero.
    t3d_fill_time(7, 299.5f, 298.0f, 301.0f, 299.0f, 300.0f);
    std::array<float, T3D_NWORDS> w{};
    t3d_get_all(w);
    const std::array<float, T3D_NWORDS> expected{
        0, 55, 10, 31, 44, 1757, 19, 18, 7, 299.5f,                      // 1-10
        0, 298, 301, 299, 300, -90, 90, 0.1f, 0.1f, 120.5f,             // 11-20
        0.25f, 0.35f, 0.36f, 0.2f, 0.21f, 5, 14, 15, 1, 1.5f,          // 21-30
        0.65f, 0.66f, 90, 0, 1, 2, 3, 0, 0, 0,                           // 31-40
        0, 0, 0, 0, 0, 0, 0, 0};                                         // 41-48
    EXPECT_EQ(w, expected);

    // rstep is 1/step (1/0.25 = 4) and nLng1, nLat1 are one less than the counts; a zero step
    // gives rstep 0 instead of a division by zero.
    T3DGrid g = t3d_get_grid_3();
    EXPECT_EQ(g.start, 120.5f);
    EXPECT_EQ(g.step, 0.25f);
    EXPECT_EQ(g.rstep, 4.0f);
    EXPECT_EQ(g.RRS, 0.1f);
    EXPECT_EQ(g.nLng, 55);
    EXPECT_EQ(g.nTim, 44);
    EXPECT_EQ(g.nLng1, 54);
    EXPECT_EQ(g.nLat1, 9);
    const float zero = 0.0f;
    t3d_set(21, 1, &zero);
    EXPECT_EQ(t3d_get_grid_3().rstep, 0.0f);
}

TEST(T3DRecord, ThirdRadialPowerLeavesTheLineOfSightCountAlone) {
    clear_record();
    const std::int32_t nlv = 1234;
    t3d_iset(T3D_NLV, 1, &nlv);
    // Setting the powers writes only words 38 and 39; the third power is held outside the record,
    // so word 40 keeps 1234 even when that power is the bad value.
    t3d_set_radial_powers({0.0f, 2.0f, badr4()});
    std::int32_t got = 0;
    t3d_iget(T3D_NLV, 1, &got);
    EXPECT_EQ(got, 1234);
    EXPECT_EQ(word(38), 0.0f);
    EXPECT_EQ(word(39), 2.0f);
    EXPECT_EQ(t3d_radial_power3(), badr4());
    t3d_set_radial_powers({0.0f, 2.0f, 1.34f});
    t3d_iget(T3D_NLV, 1, &got);
    EXPECT_EQ(got, 1234);
    EXPECT_EQ(t3d_radial_power3(), 1.34f);
}

}  // namespace
