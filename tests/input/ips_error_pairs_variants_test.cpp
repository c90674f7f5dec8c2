// The Kelm and Nagoya pairs with speed and g-level errors, on the record
// fixtures of the IPS readers (fixtures/ips/).
#include "input/ips_error_pairs_variants.hpp"

#include <gtest/gtest.h>

#include <string>

#include "input/kelm_records_variants.hpp"
#include "input/nagoya_records.hpp"
#include "ips_variants_support.hpp"

namespace {

using namespace ips_variants;
using ips_test::UnitFile;

TEST(ErrorPairs, NagoyaSpeedErrorFromItsRecord) {
    UnitFile f(std::string(ips_test::kDir) + "nagoya/nagoya.2004");
    UnitFile g(std::string(ips_test::kDir) + "nagoya/nagoya.2004");
    // A second unit on the same file lets the plain reader process the same first line for
    // comparison.
    ASSERT_EQ(ireadnagoyan8g(4, f.unit(), 1), 0);
    const Result r = process_err(iprocessnagoyan8g);
    ASSERT_EQ(ireadnagoyan8(g.unit(), 1), 0);
    const ips_test::Processed plain = ips_test::process_basic(iprocessnagoyan8);
    ASSERT_EQ(r.answer, 1);
    // The Nagoya record carries a speed error but no g-level error, so dG takes -999 while G and
    // XC match the plain reader.
    EXPECT_FLOAT_EQ(r.dV, 40.0f);  // columns 55-58 of "... 500  40 1.23450"
    EXPECT_EQ(r.text_string().substr(54, 4), "  40");
    EXPECT_FLOAT_EQ(r.dG, -999.0f);
    EXPECT_FLOAT_EQ(r.G, plain.G);
    EXPECT_FLOAT_EQ(r.XC, plain.XC);
}

TEST(ErrorPairs, KelmSpeedErrorAndNoGLevel) {
    UnitFile f(std::string(ips_test::kDir) + "kelm/kelm.2004");
    ireadkelmn8g(1, f.unit(), 1);
    // The first Kelm record is read but not accepted; the next read, with 0, gives an accepted
    // record whose G and dG are both zero.
    Result r = process_err(iprocesskelmn8g);  // quality 20: skipped
    EXPECT_EQ(r.answer, 0);
    ASSERT_EQ(ireadkelmn8g(1, f.unit(), 0), 0);
    r = process_err(iprocesskelmn8g);
    ASSERT_EQ(r.answer, 1);
    EXPECT_FLOAT_EQ(r.dV, 25.0f);  // columns 35-43
    EXPECT_FLOAT_EQ(r.G, 0.0f);
    EXPECT_FLOAT_EQ(r.dG, 0.0f);
}

}  // namespace
