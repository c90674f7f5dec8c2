/*
 * Runs the Nagoya-format reader and processor, through the IPS driver over yearly fixture files
 * and directly on scratch lines. The driver tests check the source list, with names, record and
 * file numbers, year fields, east-west signs, record text and console summary. The direct tests
 * check the traceback value, two-digit years, zero speeds and a line that does not parse. In the
 * direct form, each iprocessnagoyan8 call follows a successful ireadnagoyan8 on the same unit.
 */
#include "input/nagoya_records.hpp"

#include <gtest/gtest.h>

#include <string>

#include "input/ips_driver.hpp"
#include "ips_test_support.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace ips_test;

const std::string kTemplate = std::string(kDir) + "nagoya/nagoya.????";

TEST(NagoyaRecords, SourcesOfTwoYearsWithTheirFields) {
    SrcListStorage s(50);
    const SrcList& l = s.list();
    testing::internal::CaptureStdout();
    const int NL = read_basic(ireadnagoyan8, iprocessnagoyan8, kTemplate, l);
    const std::string out = testing::internal::GetCapturedStdout();

    // 2003 (two lines), then 2004 (three lines with a speed); 2005 is missing,
    // so 2006 is never read.
    ASSERT_EQ(NL, 5);
    const char* names[] = {"3C001", "3C002", "1148-001", "1148-002", "1148-003"};
    const char* labels[] = {"nagoya2003.1", "nagoya2003.2", "nagoya2004.1", "nagoya2004.2", "nagoya2004.3"};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(text_of(l.CSRC, i), names[i - 1]);
        expect_fields(l, i, labels[i - 1]);
    }
    // IYRF is the year of the file a source came from, and IREC is its record number within that
    // file.
    EXPECT_EQ(l.IYRF(1), 2003);
    EXPECT_EQ(l.IREC(2), 2);
    EXPECT_EQ(l.IYRF(3), 2004);
    EXPECT_EQ(l.IREC(3), 1);
    EXPECT_EQ(l.IREC(5), 3);
    EXPECT_EQ(text_of(l.CFILES, 1), "nagoya.2003");
    EXPECT_EQ(text_of(l.CFILES, 5), "nagoya.2004");
    // No source named LATE is kept in the list.
    EXPECT_EQ(find_source(l, NL, "LATE"), 0);

    // P longitude +30 is west of the Sun, -30 east, 0 counts as west.
    EXPECT_LT(l.XE(3), 0.0f);
    EXPECT_GT(l.XE(4), 0.0f);
    EXPECT_LT(l.XE(5), 0.0f);

    EXPECT_NE(out.find("%ReadVIPSn-I-Reading, "), std::string::npos) << out;
    // The summary line gives the number of sources kept and the year span of the Carrington table.
    EXPECT_NE(out.find("%ReadVIPSn-I- obs, 5 sources in 1986-2058"), std::string::npos) << out;
}

TEST(NagoyaRecords, RecordTextIsTheNormalisedLinePaddedTo115) {
    SrcListStorage s(50);
    const SrcList& l = s.list();
    testing::internal::CaptureStdout();
    read_basic(ireadnagoyan8, iprocessnagoyan8, kTemplate, l);
    testing::internal::GetCapturedStdout();
    const auto text = srclist_view(l.CSRCVG, 3);
    // The text is the record's fields written back in a fixed layout. It is not the raw line: the
    // year prints as " 4", and the text is padded with blanks to 115 columns.
    EXPECT_EQ(text.substr(0, 66), "1148-001  4 115  3.50 0.50   5   30  -3  338 2012  500  40 1.23450");
    EXPECT_EQ(text.substr(66), std::string(49, ' '));
}

TEST(NagoyaRecords, TracebackOfTheRecordsOwnPoint) {
    // Rotation 2056, Carrington longitude 90, distance 0.5, speed 500, RRS 0.1
    // and NCoff 1757: 2056.75 - 1757 + (0.1 - 0.5) x 68.2134744988644 / 500 =
    // 299.69543; the sum is rounded to single precision before the offset is
    // taken off, so agreement is to the single-precision step near 2056.
    ScratchDir d;
    // Per the test's comment, this line holds year 04, Carrington longitude 90, rotation 2056 and
    // speed 500.
    d.write("n.2004", "P1       04 115  3.50 0.50   5   30  -3   90 2056  500  40 1.23450\n");
    UnitFile f(d.file("n.2004"));
    ASSERT_EQ(ireadnagoyan8(f.unit(), 1), 0);
    Processed r;
    // NCoff 1757 and RRS 0.1 are passed directly, not taken from the fixture table.
    r.answer = iprocessnagoyan8(r.iRec, table().nCar(), table().JDCar.data(), 1757, 74.0f, 0.1f, std::span<char>(r.text), std::span<char>(r.name),
                                r.iYrS, r.DoyS, r.XCE, r.XC, r.YL, r.V, r.G, r.dRA, r.XLS, r.Dist, r.XLL, r.XDL,
                                r.XE);
    EXPECT_EQ(r.answer, 1);
    // 2056.75 - 1757 = 299.75, and (0.1 - 0.5) x 68.2134744988644 / 500 = -0.05457, so the result
    // is 299.69543. Single-precision floats near 2056 are about 2.44e-4 apart, hence the 2.5e-4
    // tolerance.
    EXPECT_NEAR(r.XC, 2056.75 - 1757 + (0.1 - 0.5) * 68.2134744988644 / 500, 2.5e-4);
}

TEST(NagoyaRecords, TwoDigitYearsAndSkippedSpeeds) {
    ScratchDir d;
    // The first line has year 98; the second has year 04 and speed 0.
    d.write("n.txt",
            "OLD      98 115  3.50 0.50   5   30  -3   90 1900  500  40 1.23450\n"
            "ZERO     04 115  3.50 0.50   5   30  -3   90 2012    0  40 1.23450\n");
    UnitFile f(d.file("n.txt"));
    ASSERT_EQ(ireadnagoyan8(f.unit(), 1), 0);
    // 1998 lies before the table: no source, but the year is set.
    Processed r = process_basic(iprocessnagoyan8);
    EXPECT_EQ(r.answer, 0);
    EXPECT_EQ(r.iYrS, 1998);
    // For the early year the record number is still set, although the answer is 0.
    EXPECT_EQ(r.iRec, 1);
    EXPECT_EQ(r.text_string().substr(9, 2), "98");

    ASSERT_EQ(ireadnagoyan8(f.unit(), 0), 0);
    Processed z = process_basic(iprocessnagoyan8);
    EXPECT_EQ(z.answer, 0);
    // With speed 0 the processor returns 0 without writing any output, so iRec keeps its default
    // 0.
    EXPECT_EQ(z.iRec, 0);  // no output touched
    EXPECT_NE(ireadnagoyan8(f.unit(), 0), 0);  // end of file
}

TEST(NagoyaRecords, ALineThatDoesNotReadEndsTheFile) {
    ScratchDir d;
    // The "3x" makes a numeric field unreadable. The reader then returns non-zero on the first
    // read, the same as it does at end of file.
    d.write("n.txt", "BAD      04 115  3.50 0.50   5   3x  -3   90 2012  500  40 1.23450\n");
    UnitFile f(d.file("n.txt"));
    EXPECT_NE(ireadnagoyan8(f.unit(), 1), 0);
}

}  // namespace
