// The 131-column general IPS record on a hand-made STELab file
// (fixtures/ips_variants/gen131/stel_2004.dat): a header, a line at 12:58:30
// UT with speed 450 and a line with speed 0.
#include "input/general_131_variants.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "ips_variants_support.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace ips_variants;
using ips_test::UnitFile;

// The file that every test in this part reads.
const std::string kFile = std::string(kDir) + "gen131/stel_2004.dat";

TEST(General131, HeaderThenASourceWithTwoMinutesAdded) {
    UnitFile f(kFile);
    // A read with the last argument 1 takes the header line. Processing it gives answer 0, so no
    // source comes from it.
    ASSERT_EQ(ireadgen8_2(4, f.unit(), 1), 0);  // the header
    EXPECT_EQ(process_err(iprocessgen8_2).answer, 0);

    testing::internal::CaptureStdout();
    ASSERT_EQ(ireadgen8_2(4, f.unit(), 0), 0);
    const Result r = process_err(iprocessgen8_2);
    testing::internal::GetCapturedStdout();
    expect_geometry(r, "g131.1");  // UT 13.00833: 12:58:30 and two minutes
    EXPECT_EQ(r.iRec, 1);          // the header is not counted
    EXPECT_EQ(r.name_string(), "1148-001 ");
    // dV and dG come through as -999, the same value that appears in the record text below.
    EXPECT_FLOAT_EQ(r.dV, -999.0f);
    EXPECT_FLOAT_EQ(r.dG, -999.0f);
    EXPECT_FLOAT_EQ(r.G, 1.234f);

    const std::string t = r.text_string();
    EXPECT_EQ(t.substr(0, 9), "1148-001 ");
    // The record text holds the right ascension and declination as hours or degrees, minutes and
    // seconds at these columns.
    const int ra[3] = {text_int(t, 10), text_int(t, 13), text_int(t, 16)};
    const int dec[3] = {text_int(t, 20), text_int(t, 23), text_int(t, 26)};
    expect_position(ra, dec, "g131.1");
    // Year, month, day, UT in hours, then 0.000, the speed 450, -999 and 1.234.
    EXPECT_EQ(t.substr(28, 38), " 2004 3 4 13.008 0.000  450 -999 1.234");
    // Everything from column 66 on is 49 blanks, which makes a record 115 characters long.
    EXPECT_EQ(t.substr(66), std::string(49, ' '));
}

TEST(General131, ZeroSpeedIsNotTested) {
    UnitFile f(kFile);
    ireadgen8_2(4, f.unit(), 1);
    ireadgen8_2(4, f.unit(), 0);
    // The third read reaches the zero-speed line.
    ASSERT_EQ(ireadgen8_2(4, f.unit(), 0), 0);
    const Result r = process_err(iprocessgen8_2);
    EXPECT_EQ(r.answer, 1);
    EXPECT_EQ(r.iRec, 2);
    EXPECT_TRUE(std::isinf(r.XC));  // never inside a window
    // The zero-speed line was the last line of the file, so the next read reports end of file.
    EXPECT_NE(ireadgen8_2(4, f.unit(), 0), 0);  // end of file
}

TEST(General131, PastTheWindowAnswersStopAndKeepsTheRecord) {
    UnitFile f(kFile);
    ireadgen8_2(5, f.unit(), 1);
    ireadgen8_2(5, f.unit(), 0);
    // With 20.0f as the second argument the answer is 2 (stop). The repeated call shows the answer
    // stays 2, and the call after it shows the record read last is still there after a stop.
    EXPECT_EQ(process_err(iprocessgen8_2, 20.0f).answer, 2);
    EXPECT_EQ(process_err(iprocessgen8_2, 20.0f).answer, 2);  // the line number is not cleared
    expect_geometry(process_err(iprocessgen8_2), "g131.1");
}

TEST(General131, SystemsWithoutColumnsGiveNoSource) {
    // Neither system has columns in this format. Three reads of the same file still give only one
    // NoColumns warning.
    for (int sys : {3, 7}) {
        UnitFile f(kFile);
        testing::internal::CaptureStdout();
        ireadgen8_2(sys, f.unit(), 1);
        ireadgen8_2(sys, f.unit(), 0);
        ireadgen8_2(sys, f.unit(), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(process_err(iprocessgen8_2).answer, 0) << sys;
        EXPECT_NE(out.find("NoColumns"), std::string::npos) << out;
        EXPECT_EQ(out.find("NoColumns"), out.rfind("NoColumns")) << "one warning per file";
    }
}

TEST(General131, TheSecondPairTakesSystemsFourAndFiveOnly) {
    for (int sys : {4, 5, 6}) {
        UnitFile f(kFile);
        testing::internal::CaptureStdout();
        ireadgen8g1(sys, f.unit(), 1);
        ireadgen8g1(sys, f.unit(), 0);
        testing::internal::GetCapturedStdout();
        const Result r = process_err(iprocessgen8g1);
        // System 6 gives answer 0 from the same line that systems 4 and 5 turn into a source.
        if (sys == 6) {
            EXPECT_EQ(r.answer, 0);
        } else {
            expect_geometry(r, "g131.1");
            EXPECT_FLOAT_EQ(r.dV, -999.0f);
        }
    }
}

TEST(General131, ALineThatDoesNotReadOrIsOutOfRangeIsSkipped) {
    // The data line of the file with letters for its month, minute 61,
    // second 75 or declination -95 degrees (0-based columns 4, 12, 15, 45).
    const std::string good = ips_test::lines_of(kFile)[1];
    const std::pair<std::size_t, const char*> cases[] = {{4, "XX"}, {12, "61"}, {15, "75"}, {45, "-95"}};
    for (const auto& [at, field] : cases) {
        // Each case overwrites the same number of characters it inserts, so no other column moves.
        const std::string line = std::string(good).replace(at, std::strlen(field), field);
        SCOPED_TRACE(line);
        ScratchDir d;
        d.write("bad.dat", line + "\n");
        UnitFile f(d.file("bad.dat"));
        testing::internal::CaptureStdout();
        EXPECT_EQ(ireadgen8_2(4, f.unit(), 1), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("%ireadgen8_2-W-Skipped, line 1"), std::string::npos) << out;
        EXPECT_EQ(process_err(iprocessgen8_2).answer, 0);
    }
}

}  // namespace

// ---- the driver ------------------------------------------------------------

namespace {

TEST(General131Driver, GLevelCallNegatesTheSystemAndAppends) {
    SrcListStorage s(10);
    const SrcList& l = s.list();
    // This entry is set before the call so the test can see that the read leaves it alone.
    l.FREQ(2) = 327.0f;
    int NL = 1;
    int iSys = -4;
    const std::string tmpl = std::string(kDir) + "gen131/stel_????.dat";
    testing::internal::CaptureStdout();
    // A negative system asks for a g-level read. On return iSys holds the positive system, and the
    // entries are appended after the existing NL of 1.
    readvipsn8_2(iSys, ireadgen8_2, iprocessgen8_2, tmpl, ips_test::table().nCar(), ips_test::table().JDCar.data(),
                 false, 2.0f, 74.0f, ips_test::table().NCoff, 0.0, ips_test::kRRS, 0.0f, 180.0f, 0, 180.0f, NL, l,
                 ips_test::no_save_list());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(iSys, 4);
    ASSERT_EQ(NL, 2);  // appended after entry 1; the zero-speed line is never in a window
    EXPECT_EQ(ips_test::text_of(l.CSRC, 2), "1148-001");
    EXPECT_EQ(l.IREC(2), 1);
    EXPECT_EQ(l.IYRF(2), 2004);
    EXPECT_EQ(ips_test::text_of(l.CFILES, 2), "stel_2004.d");
    EXPECT_FLOAT_EQ(l.DVOBS(2), -999.0f);
    EXPECT_FLOAT_EQ(l.DGOBS(2), -999.0f);
    EXPECT_FLOAT_EQ(l.FREQ(2), 327.0f);  // the format has no frequency: not written
    EXPECT_NEAR(l.XC(2), expected("g131.1", "XC"), 3e-4);
    // The first call prints the kind of read and a set-up line naming the template.
    EXPECT_EQ(out.rfind(" This is an IPS g-value read\n in readvips 1 " + tmpl + "\n", 0), 0u) << out;
    EXPECT_NE(out.find("%ReadVIPSn8-I- obs, 2 sources in"), std::string::npos) << out;

    // The same template again: no set-up line; a velocity call.
    testing::internal::CaptureStdout();
    // iSys is now 4, so this call is a velocity read. It appends one more entry, the 1148-001 line
    // again.
    readvipsn8_2(iSys, ireadgen8_2, iprocessgen8_2, tmpl, ips_test::table().nCar(), ips_test::table().JDCar.data(),
                 false, 2.0f, 74.0f, ips_test::table().NCoff, 0.0, ips_test::kRRS, 0.0f, 180.0f, 0, 180.0f, NL, l,
                 ips_test::no_save_list());
    const std::string again = testing::internal::GetCapturedStdout();
    EXPECT_EQ(again.rfind(" This is an IPS velocity read\n%bOpenFile-I-", 0), 0u) << again;
    EXPECT_EQ(again.find("in readvips"), std::string::npos);
    EXPECT_EQ(NL, 3);
}

TEST(General131Driver, LineOfSightWindowOfItsOwn) {
    SrcListStorage s(10);
    int NL = 0;
    int iSys = 4;
    const std::string tmpl = std::string(kDir) + "gen131/stel_????.dat";
    // Sets a line-of-sight window that the source fails, and resets it to zeros after the call so
    // that later tests run without it.
    readvipsloscheckn_2(500.0f, 501.0f, 4, 1, 0.25f);
    testing::internal::CaptureStdout();
    readvipsn8_2(iSys, ireadgen8_2, iprocessgen8_2, tmpl, ips_test::table().nCar(), ips_test::table().JDCar.data(),
                 false, 2.0f, 74.0f, ips_test::table().NCoff, 0.0, ips_test::kRRS, 0.0f, 180.0f, 0, 180.0f, NL,
                 s.list(), ips_test::no_save_list());
    const std::string out = testing::internal::GetCapturedStdout();
    readvipsloscheckn_2(0.0f, 0.0f, 0, 0, 0.0f);
    EXPECT_EQ(NL, 0);
    EXPECT_NE(out.find("%ReadVIPSn8-I- obs, 0 sources in 1986-2058  1 ; sources rejected\n"), std::string::npos)
        << out;
    // The stand-alone form is the driver's test.
    for (const int nlos : {0, 4})
        EXPECT_EQ(bloschecklocn8_2(0.0f, 100.0f, nlos, 4, 0.25f, 2004, 10.5, 30.0f, 5.0f, 40.0f, 280.0f, 0.98f),
                  bloschecklocn8(0.0f, 100.0f, nlos, 4, 0.25f, 2004, 10.5, 30.0f, 5.0f, 40.0f, 280.0f, 0.98f));
}

TEST(General131Driver, SystemNumbersOfGLevelCalls) {
    // -5 reads KSWC lines (the columns of system 4); 0 is a g-level call
    // whose system has no columns: no sources.
    const std::string tmpl = std::string(kDir) + "gen131/stel_????.dat";
    // Each tuple gives the iSys passed in, the iSys expected back and the number of sources
    // expected.
    for (const auto& [given, seen, sources] : {std::tuple{-5, 5, 1}, std::tuple{0, 0, 0}}) {
        SrcListStorage s(10);
        int NL = 0;
        int iSys = given;
        testing::internal::CaptureStdout();
        readvipsn8_2(iSys, ireadgen8_2, iprocessgen8_2, tmpl, ips_test::table().nCar(),
                     ips_test::table().JDCar.data(), false, 2.0f, 74.0f, ips_test::table().NCoff, 0.0, ips_test::kRRS,
                     0.0f, 180.0f, 0, 180.0f, NL, s.list(), ips_test::no_save_list());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(iSys, seen) << given;
        EXPECT_EQ(NL, sources) << given;
        // Both calls print the g-value banner, even the one that yields no source.
        EXPECT_EQ(out.rfind(" This is an IPS g-value read\n", 0), 0u) << out;
    }
}

}  // namespace
