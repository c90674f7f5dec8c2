#include "input/ooty_records.hpp"

#include <gtest/gtest.h>

#include <string>

#include "ips_test_support.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace ips_test;

TEST(OotyRecords, SourcesWithTheirFields) {
    SrcListStorage s(20);
    const SrcList& l = s.list();
    testing::internal::CaptureStdout();
    const int NL = read_basic(ireadootyn8, iprocessootyn8, std::string(kDir) + "ooty/ooty.????", l);
    testing::internal::GetCapturedStdout();

    // The two lines without a positive speed give no source.
    ASSERT_EQ(NL, 4);
    const char* names[] = {"EAST20", "WEST20", "ELONG80", "SOUTH"};
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(text_of(l.CSRC, i), names[i - 1]);
        EXPECT_EQ(l.IREC(i), i);
        expect_fields(l, i, "ooty2004." + std::to_string(i));
    }
    // East of the Sun is positive; the point P of a source at 20 degrees lies
    // at cos 20 observer distances, at 80 degrees at 0.25 (not cos 80).
    EXPECT_GT(l.XE(1), 19.9f);
    EXPECT_LT(l.XE(2), -19.9f);
    EXPECT_NEAR(expected("ooty2004.1", "S"), 0.9397, 2e-3);
    EXPECT_EQ(expected("ooty2004.3", "S"), 0.25);
}

TEST(OotyRecords, RecordTextHasBlankLeadingColumns) {
    SrcListStorage s(20);
    const SrcList& l = s.list();
    testing::internal::CaptureStdout();
    read_basic(ireadootyn8, iprocessootyn8, std::string(kDir) + "ooty/ooty.????", l);
    testing::internal::GetCapturedStdout();
    const std::string line = read_file(std::string(kDir) + "ooty/ooty.2004").substr(0, 105);
    ASSERT_EQ(line.substr(0, 2), "XX");
    const auto text = srclist_view(l.CSRCVG, 1);
    // The fields written back: columns 1-2 blank, the year " 4".
    EXPECT_EQ(text.substr(0, 105), "   4" + line.substr(4));
    EXPECT_EQ(text.substr(105), std::string(10, ' '));
}

TEST(OotyRecords, YearsAreCountedFrom2000) {
    ScratchDir d;
    d.write("o.txt", "  07 3 5   4.250  LATE        1  2  3  4  5  6   0 18  8  1 57 46   0.00  0.100   410   5.0  0.500  0.800\n");
    UnitFile f(d.file("o.txt"));
    ASSERT_EQ(ireadootyn8(f.unit(), 1), 0);
    const Processed r = process_basic(iprocessootyn8);
    EXPECT_EQ(r.iYrS, 2007);
}

}  // namespace
