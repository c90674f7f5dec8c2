// The old 115-column general record with B1950 positions on a hand-made file
// (fixtures/ips_variants/oldgen/old_2004.dat): a header; a line whose UT
// (9.50) stands one column too far left; a line with UT 11.25; a line with
// speed 0.
#include "input/old_general_records_variants.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ips_variants_support.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace ips_variants;
using ips_test::UnitFile;

const std::string kFile = std::string(kDir) + "oldgen/old_2004.dat";

TEST(OldGeneral, RepairShiftsOnlyAnEarlyUT) {
    char copy[kOldGeneralLength];
    old_general_repair("0531+21   4 3 5  9.5028.00", copy);
    EXPECT_EQ(std::string(copy, 27), "0531+21   4 3 5   9.5028.00");
    old_general_repair("1148-00   4 3 7  11.2535.00", copy);
    EXPECT_EQ(std::string(copy, 27), "1148-00   4 3 7  11.2535.00");
    // Columns 106-107 give way to the inserted blank.
    std::string line(115, ' ');
    line.replace(15, 7, "   9.50");
    line.replace(104, 11, "ABCDEFGHIJK");
    old_general_repair(line, copy);
    EXPECT_EQ(std::string(copy + 104, 11), " A DEFGHIJK");
}

TEST(OldGeneral, HeaderIsCountedAndShiftedLineReadAfterRepair) {
    UnitFile f(kFile);
    testing::internal::CaptureStdout();
    ASSERT_EQ(ireadgen8_ins(f.unit(), 1), 0);  // header: counted only
    EXPECT_EQ(process_step(iprocessgen8_ins).answer, 0);
    ASSERT_EQ(ireadgen8_ins(f.unit(), 0), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    const Result r = process_step(iprocessgen8_ins);
    expect_geometry(r, "old.1");
    EXPECT_EQ(r.iRec, 2);  // one more than the header
    EXPECT_EQ(r.name_string(), "0531+21  ");

    const std::string t = r.text_string();
    EXPECT_EQ(t.substr(0, 30), "0531+21    4  3  5   9.5028.00");
    EXPECT_EQ(t.substr(30, 40), std::string(19, ' ') + "  77  420     1.25000");
    const int ra[3] = {text_int(t, 71, 6), text_int(t, 77), text_int(t, 80)};
    const int dec[3] = {text_int(t, 83, 4), text_int(t, 87), text_int(t, 90)};
    expect_position(ra, dec, "old.1");
    EXPECT_EQ(t.substr(92), std::string(23, ' '));

    // The two console lines: the fields with the B1950 position (line number
    // before this line is counted: 1), then the position of date under it.
    const auto nl = out.find('\n');
    ASSERT_NE(nl, std::string::npos) << out;
    EXPECT_EQ(out.substr(0, 47), "   1 0531+21    4  3  5   9.5028.00 -   77  420") << out;
    EXPECT_EQ(out.substr(nl + 1, 59), std::string(59, ' '));
    const std::string second = out.substr(nl + 1);
    EXPECT_EQ(text_int(second, 60, 4), ra[0]);
    EXPECT_EQ(text_int(second, 64), ra[1]);
    EXPECT_EQ(text_int(second, 67), ra[2]);
    EXPECT_EQ(text_int(second, 70, 4), dec[0]);
    EXPECT_EQ(text_int(second, 74), dec[1]);
    EXPECT_EQ(text_int(second, 77), dec[2]);
}

TEST(OldGeneral, UnshiftedLineAndSpeedZero) {
    UnitFile f(kFile);
    testing::internal::CaptureStdout();
    ireadgen8_ins(f.unit(), 1);
    ireadgen8_ins(f.unit(), 0);
    ASSERT_EQ(ireadgen8_ins(f.unit(), 0), 0);
    const Result r = process_step(iprocessgen8_ins);
    ASSERT_EQ(ireadgen8_ins(f.unit(), 0), 0);
    const Result zero = process_step(iprocessgen8_ins);
    testing::internal::GetCapturedStdout();
    expect_geometry(r, "old.2");
    EXPECT_EQ(r.iRec, 3);
    EXPECT_EQ(zero.answer, 0);
}

TEST(OldGeneral, ATimeOrPositionOutOfRangeMakesTheLineUnreadable) {
    // The second data line of the file with one field changed (1-based
    // columns); the first case is a line whose UT reads 2e23 hours.
    const std::string good =
        "1148-00   4 3 7  11.2535.00                     78  380     0.75000    20 58  5 -19 15 38";
    struct Case {
        int column;
        const char* field;
    };
    const Case cases[] = {{17, " 25.00"}, {17, " -0.01"}, {68, "    25"}, {74, " 61"},
                          {80, " -91"},   {80, "  90 15  0"}, {87, "-61"}};
    std::vector<std::string> lines = {"NAME     040301  2+23"};
    for (const auto& c : cases) lines.push_back(std::string(good).replace(c.column - 1, std::strlen(c.field), c.field));
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        ScratchDir d;
        d.write("old.dat", line + "\n");
        UnitFile f(d.file("old.dat"));
        testing::internal::CaptureStdout();
        EXPECT_EQ(ireadgen8_ins(f.unit(), 1), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "%ireadgen8_ins-W-Skipped, line 1: its fields do not read\n");
        EXPECT_EQ(process_step(iprocessgen8_ins).answer, 0);
    }
}

}  // namespace
