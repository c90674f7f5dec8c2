/*
 * Runs the Kelm-format record reader and processor through the IPS driver on the fixture files,
 * and on scratch copies with single fields changed. The tests check which sources are kept, their
 * fields against the fixture script's values, and direct processor results for a surface traceback
 * and a two-digit year. Reading goes either through read_basic or through a UnitFile. In the
 * direct form each processor call follows a successful read.
 */
#include "input/kelm_records_variants.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ips_test_support.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace ips_test;

TEST(KelmRecords, SourcesWithTheirFields) {
    SrcListStorage s(20);
    const SrcList& l = s.list();
    testing::internal::CaptureStdout();
    // The driver's console output is captured so it stays out of the test log, and then thrown
    // away.
    const int NL = read_basic(ireadkelmn8, iprocesskelmn8, std::string(kDir) + "kelm/kelm.????", l);
    testing::internal::GetCapturedStdout();

    // Quality 20 is skipped, 21 used.
    ASSERT_EQ(NL, 2);
    EXPECT_EQ(text_of(l.CSRC, 1), "Q21");
    EXPECT_EQ(text_of(l.CSRC, 2), "E80");
    // The first kept source is record 2, so record numbers count the skipped first line.
    EXPECT_EQ(l.IREC(1), 2);
    expect_fields(l, 1, "kelm2004.1");
    expect_fields(l, 2, "kelm2004.2");

    // Year field 104 is 2004; day 32, 12:30 is day 32.5208.
    EXPECT_EQ(l.IYRS(1), 2004);
    // 12:30 is 12.5 hours, and 12.5 / 24 = 0.5208 of a day.
    EXPECT_NEAR(l.DOYS(1), 32.0 + 12.5 / 24.0, 1e-12);
    // No g-level in this format.
    EXPECT_EQ(l.GOBS(1), 0.0f);
    EXPECT_EQ(l.GOBS(2), 0.0f);
    // Elongation 80: P at s = 0.3, r = sqrt(0.09 + 1 - 0.6 cos 80) = 0.9929.
    EXPECT_NEAR(expected("kelm2004.2", "R"), std::sqrt(1.09 - 0.6 * std::cos(80.0 * M_PI / 180.0)), 1e-9);
    EXPECT_NEAR(expected("kelm2004.2", "R"), 0.9929, 5e-5);
    // The text keeps the file's form of the surface value.
    const std::string line = read_file(std::string(kDir) + "kelm/kelm.2004");
    // The record text is the 115 columns that follow the first newline of the file, taken as they
    // stand.
    EXPECT_EQ(text_of(l.CSRCVG, 1), line.substr(line.find('\n') + 1, 115));
}

TEST(KelmRecords, ZeroSpeedGivesNoSourceAndGoesOn) {
    const std::string all = read_file(std::string(kDir) + "kelm/kelm.2004");
    std::string line = all.substr(all.find('\n') + 1, 115);
    std::string zero = line;
    // Writes 0.0 into the 9-column field at columns 26-34, which gives the first line a zero
    // speed.
    zero.replace(25, 9, "      0.0");
    ScratchDir d;
    d.write("k.2004", zero + "\n" + line + "\n");
    SrcListStorage s(5);
    testing::internal::CaptureStdout();
    const int NL = read_basic(ireadkelmn8, iprocesskelmn8, d.file("k.????"), s.list());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(NL, 1);
    // Only the untouched second line gives a source, and it keeps its record number 2.
    EXPECT_EQ(s.list().IREC(1), 2);
    expect_fields(s.list(), 1, "kelm2004.1");
}

TEST(KelmRecords, TracebackFromTheSolarSurfaceAndTwoDigitYears) {
    // Surface value 189523.4 (rotation 1895.234), NCoff 1757, RRS 0.1, speed
    // 400: XC = 138.234 + (0.1 - 0.004652406) / 400 x 68.2134744988644 =
    // 138.25026. Year field 98 is 1998 (before the table: no source).
    const auto lines = lines_of(std::string(kDir) + "kelm/kelm.2004");
    std::string line = lines[1], old = lines[1];
    // Columns 84-92 hold the surface value; the new value becomes rotation 1895.234 in the
    // traceback below.
    line.replace(83, 9, " 189523.4");
    old.replace(0, 4, "  98");
    ScratchDir d;
    d.write("k.txt", line + "\n" + old + "\n");
    UnitFile f(d.file("k.txt"));
    const auto process = [] {
        Processed r;
        r.answer = iprocesskelmn8(r.iRec, table().nCar(), table().JDCar.data(), 1757, 74.0f, 0.1f,
                                  std::span<char>(r.text), std::span<char>(r.name), r.iYrS, r.DoyS, r.XCE, r.XC,
                                  r.YL, r.V, r.G, r.dRA, r.XLS, r.Dist, r.XLL, r.XDL, r.XE);
        return r;
    };
    // The second argument is 1 on the first read of the file and 0 on later reads.
    ASSERT_EQ(ireadkelmn8(f.unit(), 1), 0);
    const Processed r = process();
    EXPECT_EQ(r.answer, 1);
    // 1895.234 - 1757 = 138.234. Adding (0.1 - 0.004652406) / 400 x 68.2134744988644 = 0.01626
    // gives 138.25026.
    EXPECT_NEAR(r.XC, 1895.234 - 1757 + (0.1 - 0.004652406) / 400 * 68.2134744988644, 1e-4);
    EXPECT_NEAR(r.XC, 138.2503, 1e-4);
    EXPECT_EQ(r.text_string().substr(83, 9), " 189523.4");

    ASSERT_EQ(ireadkelmn8(f.unit(), 0), 0);
    const Processed o = process();
    // The year is filled in even though no source results.
    EXPECT_EQ(o.answer, 0);
    EXPECT_EQ(o.iYrS, 1998);
}

}  // namespace
