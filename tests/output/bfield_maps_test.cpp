// Tests of the map-type keys of the command line and the reader pair of
// each map type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "magnetic_test_support.hpp"
#include "output/bfield_maps.hpp"
#include "output/map_file_list.hpp"
#include "output/map_file_read.hpp"
#include "support/block_storage.hpp"
#include "tests/support/scratch_dir.hpp"

using magnetic_test::words_of;

namespace {

// Keeps a BField together with the BlockStorage its arrays come from; store is declared first so
// that it is built before bf takes its memory.
struct Bf {
    BlockStorage store;
    BField bf = BField::allocate(store);
};

// The sixteen map-type keys in type order: entry k-1 is the key of type k. The second test checks
// this against bfield_map_key, and the reader-pair test splits them into types 1-4 and 5-16.
const char* const kKeys[16] = {"wso_rr",   "wso_rc",   "wso_tc",   "wso_nc",   "nso_adrr", "nso_adrc",
                               "nso_adtc", "nso_adnc", "nso_sorr", "nso_sorc", "nso_sotc", "nso_sonc",
                               "nso_gorr", "nso_gorc", "nso_gotc", "nso_gonc"};

}  // namespace

TEST(BFieldChoose, NoMagneticWordLeavesEveryTypeBlankAndSilent) {
    Bf m;
    testing::internal::CaptureStdout();
    // Neither word is one of the sixteen map-type keys, so the call must return false, print
    // nothing and leave every template empty and every flag false.
    const bool any = BField_Choose_3(m.bf, 27, words_of({"nagoya=/tmp/x????.dat", "gen=ooty.txt"}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(any);
    for (int k = 1; k <= 16; ++k) {
        EXPECT_TRUE(m.bf.CWILDMAG(k).empty()) << k;
        EXPECT_FALSE(m.bf.BWILDMAG(k)) << k;
    }
}

TEST(BFieldChoose, EachKeySelectsItsOwnTypeOnly) {
    ScratchDir d;
    Bf m;
    for (int k = 1; k <= 16; ++k) {
        EXPECT_EQ(bfield_map_key(k), kKeys[k - 1]);
        const std::string templ = d.path() + "/m*.fts";
        testing::internal::CaptureStdout();
        // The "quiet" word is passed along, yet the test still expects the line naming the key and
        // its maps to be printed.
        EXPECT_TRUE(BField_Choose_3(m.bf, 27, words_of({"quiet", std::string(kKeys[k - 1]) + "=" + templ})));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("%BField_Choose_3-I-" + std::string(kKeys[k - 1]) + ", maps in "), std::string::npos)
            << out;
        // The same Bf is reused for every k, so this also checks that each call clears the type
        // chosen by the call before it: only type k keeps its flag and template.
        for (int j = 1; j <= 16; ++j) {
            EXPECT_EQ(m.bf.BWILDMAG(j), j == k) << k << " " << j;
            EXPECT_EQ(m.bf.CWILDMAG(j), j == k ? templ : "") << k << " " << j;
        }
    }
}

TEST(BFieldChoose, LastWordOfAKeyWinsAndUpperCaseKeysCount) {
    ScratchDir d;
    Bf m;
    testing::internal::CaptureStdout();
    // wso_rr appears twice and the last word wins (b*.txt); NSO_GONC, in capitals, still selects
    // type 16, and type 4, never named, stays off.
    BField_Choose_3(m.bf, 27,
                    words_of({"wso_rr=" + d.path() + "/a*.txt", "NSO_GONC=" + d.path() + "/g*.fts",
                              "wso_rr=" + d.path() + "/b*.txt"}));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(m.bf.CWILDMAG(1), d.path() + "/b*.txt");
    EXPECT_EQ(m.bf.CWILDMAG(16), d.path() + "/g*.fts");
    EXPECT_TRUE(m.bf.BWILDMAG(16));
    EXPECT_FALSE(m.bf.BWILDMAG(4));
}

TEST(BFieldChoose, ReaderPairOfEveryType) {
    for (int k = 1; k <= 16; ++k) {
        const MapReaderPair p = map_reader_pair(k);
        if (k <= 4) {
            EXPECT_EQ(p.list, &blist_wso) << k;
            EXPECT_EQ(p.read, &BRead_WSO) << k;
        } else {
            EXPECT_EQ(p.list, &BList_NSO_NOAA) << k;
            EXPECT_EQ(p.read, &bread_nso_noaa) << k;
        }
    }
    EXPECT_EQ(map_reader_pair(0).list, nullptr);
    EXPECT_EQ(map_reader_pair(17).read, nullptr);
}

TEST(BFieldChoose, TypeWithoutTemplateReadsNothingAndLeavesTheMaps) {
    Bf m;
    std::vector<float> t(3, 1.0f), maps(3 * 550, 7.0f);
    // No BField_Choose_3 call was made, so no type has a template; both calls must return false
    // and leave every value of maps at its fill of 7.
    EXPECT_FALSE(BField_Get_3(m.bf, 2, 3, t, t, t, maps));
    EXPECT_FALSE(BField_Get_3(m.bf, 5, 1, t, t, t, maps));
    for (float v : maps) ASSERT_EQ(v, 7.0f);
}
