// The 111-column Ooty record on hand-made lines
// (fixtures/ips_variants/ooty111/): a source of 2004 March 5 6:15 UT with
// speed 400, a line with speed 0, and two-digit years 49 and 50.
#include "input/ooty_111_records_variants.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ips_variants_support.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace ips_variants;
using ips_test::UnitFile;

const std::string kFile = std::string(kDir) + "ooty111/ooty_2004.dat";

std::string first_line(const std::string& path) {
    std::ifstream in(path);
    std::string l;
    std::getline(in, l);
    return l;
}

TEST(Ooty111, SourceOfThePseudoSourceDriversPair) {
    UnitFile f(kFile);
    ASSERT_EQ(ireadootyn8_ins(f.unit(), 1), 0);
    const Result r = process_step(iprocessootyn8_ins);
    expect_geometry(r, "o111.1");
    EXPECT_EQ(r.iRec, 1);
    EXPECT_EQ(r.name_string(), "0318+164 ");
    // The text is the line rebuilt with its layout (the same here), padded.
    EXPECT_EQ(r.text_string(), first_line(kFile) + std::string(4, ' '));
    EXPECT_EQ(r.text_string().substr(10, 4), " 615");  // hour and minute carried into the record text

    ASSERT_EQ(ireadootyn8_ins(f.unit(), 0), 0);
    EXPECT_EQ(process_step(iprocessootyn8_ins).answer, 0);  // speed 0
    EXPECT_NE(ireadootyn8_ins(f.unit(), 0), 0);              // end of the file
}

TEST(Ooty111, PairWithErrorsHasAnEightCharacterName) {
    UnitFile f(kFile);
    ASSERT_EQ(ireadootyn8g(3, f.unit(), 1), 0);
    const Result r = process_err(iprocessootyn8g);
    expect_geometry(r, "o111.1");
    EXPECT_EQ(r.name_string(), "0318+164 ");
    EXPECT_FLOAT_EQ(r.dV, -999.0f);
    EXPECT_FLOAT_EQ(r.dG, -999.0f);
}

TEST(Ooty111, TwoDigitYears) {
    UnitFile f(std::string(kDir) + "ooty111/years.dat");
    ASSERT_EQ(ireadootyn8_ins(f.unit(), 1), 0);
    Result r = process_step(iprocessootyn8_ins);
    EXPECT_EQ(r.iYrS, 2049);
    EXPECT_EQ(r.answer, 0);  // outside the Carrington table
    EXPECT_EQ(r.text_string().substr(2, 2), "49");
    ASSERT_EQ(ireadootyn8_ins(f.unit(), 0), 0);
    r = process_step(iprocessootyn8_ins);
    EXPECT_EQ(r.iYrS, 1950);
    EXPECT_EQ(r.answer, 0);
}

TEST(Ooty111, AFieldThatDoesNotReadEndsTheRead) {
    ScratchDir d;
    std::string line = first_line(kFile);
    line[88] = 'x';  // in the speed field
    d.write("o.dat", line + "\n");
    UnitFile f(d.file("o.dat"));
    EXPECT_NE(ireadootyn8_ins(f.unit(), 1), 0);
}

}  // namespace
