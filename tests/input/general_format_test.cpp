/*
 * Tests read_general, readvipsn8_n and sort_ips_data on hand-made general-format IPS files for
 * five observing systems. Each test reads one or more files, named through a year-wildcard
 * template, into a SrcList, and checks the console text and the stored fields of each source. The
 * tests cover each system's letter, record layout and frequency check, line numbering across
 * yearly files, appending and time sorting, g-level reads, and systems without columns. They also
 * cover lines skipped for bad fields, an Ooty frequency mismatch that only prints a message
 * against a STELab one that ends the run, and save mode resuming across calls. OotyLines and
 * read_ooty build altered Ooty files in a scratch directory.
 */
#include "input/general_format.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "input/source_sort.hpp"
#include "ips_test_support.hpp"
#include "tests/support/exit_capture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace ips_test;

std::string gen_template(const std::string& stem) { return std::string(kDir) + "gen/" + stem + "_????.dat"; }

struct SystemCase {
    int system;
    const char* stem;
    const char* name;
    char letter;
    const char* console;
};
// Entry k - 3 belongs to system k, which the appending tests use to look up stems.
const SystemCase kSystems[] = {
    {3, "ooty", "J3SRC", 'O', "\n In readvipsn8_n. This is an Ooty IPS velocity read\n"},
    {4, "stel", "J4SRC", 'S', "\n In readvipsn8_n. This is a Nagoya IPS velocity read\n"},
    {5, "kswc", "J5SRC", 'K', "\n In readvipsn8_n. This is a KSWC IPS velocity read\n"},
    {6, "mex", "J6SRC", 'M', "\n In readvipsn8_n. This is a MEXART IPS velocity read\n"},
    {7, "push", "J7SRC", 'P', "\n In readvipsn8_n. This is a Pushchino IPS velocity read\n"},
};

TEST(GeneralFormat, EachSystemWithItsColumnsLetterFrequencyAndSize) {
    for (const auto& c : kSystems) {
        SCOPED_TRACE(c.stem);
        SrcListStorage s(20);
        const SrcList& l = s.list();
        int NL = 0;
        testing::internal::CaptureStdout();
        read_general(c.system, ireadgen8_n, iprocessgen8_n, gen_template(c.stem), l, NL);
        const std::string out = testing::internal::GetCapturedStdout();
        // The console output must begin with the system's own line.
        EXPECT_EQ(out.rfind(c.console, 0), 0u) << out;

        // The line with blank speed columns gives no source.
        ASSERT_EQ(NL, 1);
        EXPECT_EQ(text_of(l.CSRC, 1), c.name);
        EXPECT_EQ(l.IREC(1), 1);  // the header line is not counted
        expect_fields(l, 1, "gen" + std::to_string(c.system) + ".1", true);
        const auto text = srclist_view(l.CSRCVG, 1);
        // The system letter sits at column 42 with a blank after it, and the text from column 73
        // on is 42 blanks.
        EXPECT_EQ(text[42], c.letter);
        EXPECT_EQ(text[43], ' ');
        EXPECT_EQ(text.substr(73), std::string(42, ' '));
        if (c.system == 7) {
            // 112 MHz: the message, and 110 stored.
            EXPECT_NE(out.find(" Radio frequency for Pushchino source bad =     1 2004  3  3  9.2580.112E+03   112\n"),
                      std::string::npos)
                << out;
            EXPECT_EQ(l.FREQ(1), 110.0f);
        } else {
            EXPECT_EQ(out.find("Radio frequency"), std::string::npos);
        }
    }
}

TEST(GeneralFormat, RecordTextLayout) {
    SrcListStorage s(20);
    const SrcList& l = s.list();
    int NL = 0;
    testing::internal::CaptureStdout();
    read_general(6, ireadgen8_n, iprocessgen8_n, gen_template("mex"), l, NL);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(NL, 1);
    // MEXART, size -999: size 0.2; speed from columns 139-145 (360, not 999).
    const std::string text(srclist_view(l.CSRCVG, 1).substr(0, 73));
    EXPECT_EQ(text.substr(0, 8), "J6SRC   ");
    // Month, day and year, then the UT hour, then the letter, size, speed, the next field and two
    // values.
    EXPECT_EQ(text.substr(8, 7), "  4 3 6");
    EXPECT_EQ(text.substr(15, 6), " 18.00");
    EXPECT_EQ(text.substr(42, 2), "M ");
    EXPECT_EQ(text.substr(44, 5), "0.200");
    EXPECT_EQ(text.substr(49, 5), "  360");
    EXPECT_EQ(text.substr(54, 5), "   26");
    EXPECT_EQ(text.substr(59, 14), "  1.060  0.060");
    EXPECT_EQ(l.SIZE(1), 0.2f);
}

TEST(GeneralFormat, HeadersAndLineNumbersOverTwoYears) {
    SrcListStorage s(20);
    const SrcList& l = s.list();
    int NL = 0;
    testing::internal::CaptureStdout();
    read_general(3, ireadgen8_n, iprocessgen8_n, gen_template("multi"), l, NL);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(NL, 6);
    for (int i = 1; i <= 6; ++i) {
        // Line numbers restart in each yearly file: entries 1 to 3 come from 2004 and 4 to 6 from
        // 2005.
        const int year = i <= 3 ? 2004 : 2005, k = (i - 1) % 3 + 1;
        EXPECT_EQ(l.IREC(i), k);
        EXPECT_EQ(l.IYRF(i), year);
        // A size field other than -999 gets the default size too.
        expect_fields(l, i, "genooty" + std::to_string(year) + "." + std::to_string(k), true);
    }
}

TEST(GeneralFormat, SystemsAppendAndSortInTimeWithTiesInInputOrder) {
    SrcListStorage s(40);
    const SrcList& l = s.list();
    int NL = 0;
    testing::internal::CaptureStdout();
    // Each system's file is appended after the sources already in the list, so the five sources
    // come out in system order.
    for (int k : {3, 4, 5, 6, 7}) read_general(k, ireadgen8_n, iprocessgen8_n, gen_template(kSystems[k - 3].stem), l, NL);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(NL, 5);
    EXPECT_NE(out.find("%ReadVIPSn8-I- obs, 5 sources in"), std::string::npos) << out;
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(text_of(l.CSRC, i), std::string("J") + std::to_string(i + 2) + "SRC");

    std::vector<double> key(40);
    // key is a scratch buffer of 40 values. The sort puts J3SRC before J5SRC only because J3SRC
    // was read first; the second half of the test reverses the reading order and the order of the
    // tie.
    sort_ips_data(NL, 40, Array1<double>(key.data(), 40), l);
    const char* order[] = {"J7SRC", "J4SRC", "J3SRC", "J5SRC", "J6SRC"};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(text_of(l.CSRC, i), order[i - 1]);
        expect_fields(l, i, std::string("gen") + order[i - 1][1] + ".1", true);
    }

    // Read KSWC before Ooty: the tie comes out the other way round.
    SrcListStorage s2(40);
    int NL2 = 0;
    testing::internal::CaptureStdout();
    for (int k : {5, 3}) read_general(k, ireadgen8_n, iprocessgen8_n, gen_template(kSystems[k - 3].stem), s2.list(), NL2);
    testing::internal::GetCapturedStdout();
    sort_ips_data(NL2, 40, Array1<double>(key.data(), 40), s2.list());
    EXPECT_EQ(text_of(s2.list().CSRC, 1), "J5SRC");
    EXPECT_EQ(text_of(s2.list().CSRC, 2), "J3SRC");
}

TEST(GeneralFormat, GlevelReadingNamesItsKind) {
    SrcListStorage s(20);
    int NL = 0;
    testing::internal::CaptureStdout();
    // A negative system gives a g-level read, so the source's g-value is stored.
    read_general(-3, ireadgen8_n, iprocessgen8_n, gen_template("ooty"), s.list(), NL);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("\n In readvipsn8_n. This is an Ooty IPS g-level read\n", 0), 0u) << out;
    ASSERT_EQ(NL, 1);
    EXPECT_NEAR(s.list().GOBS(1), 1.03f, 1e-6);
}

TEST(GeneralFormat, SystemsWithoutColumnsGiveNoSources) {
    SrcListStorage s(20);
    int NL = 0;
    testing::internal::CaptureStdout();
    // The multi template matches two files, and each gives its own NoColumns warning. No banner is
    // printed.
    read_general(1, ireadgen8_n, iprocessgen8_n, gen_template("multi"), s.list(), NL);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(NL, 0);
    // One warning per file.
    std::size_t n = 0;
    for (auto at = out.find("NoColumns"); at != std::string::npos; at = out.find("NoColumns", at + 1)) ++n;
    EXPECT_EQ(n, 2u) << out;
    EXPECT_EQ(out.find("In readvipsn8_n"), std::string::npos);
}

// The header and first data line of the Ooty file, the data line with one
// field replaced (0-based column).
struct OotyLines {
    std::string header, data;
    OotyLines() {
        const std::string good = read_file(std::string(kDir) + "gen/ooty_2004.dat");
        const auto first_nl = good.find('\n');
        // The header keeps its newline. The data line is the second line, newline included,
        // because the length runs up to and including the next '\n'.
        header = good.substr(0, first_nl + 1);
        data = good.substr(first_nl + 1, good.find('\n', first_nl + 1) - first_nl);
    }
    std::string with(std::size_t at, const std::string& field) const {
        // Overwrites field.size() characters in place, so the columns after the field stay where
        // they were.
        return std::string(data).replace(at, field.size(), field);
    }
};

// Reads the text as the Ooty file of 2004; returns the console output.
std::string read_ooty(const std::string& content, SrcListStorage& s, int& NL) {
    ScratchDir d;
    d.write("g_2004.dat", content);
    testing::internal::CaptureStdout();
    read_general(3, ireadgen8_n, iprocessgen8_n, d.file("g_????.dat"), s.list(), NL);
    return testing::internal::GetCapturedStdout();
}

TEST(GeneralFormat, ALineThatDoesNotReadOrIsOutOfRangeIsSkipped) {
    const OotyLines o;
    // a letter in the first speed field; minute 61, second 75, declination
    // 95 degrees, a speed of 1e10 km/s
    const std::pair<std::size_t, std::string> cases[] = {
        {104, "x"}, {12, "61"}, {15, "75"}, {60, " 95"}, {101, "  1e+10"}};
    for (const auto& [at, field] : cases) {
        SCOPED_TRACE(field);
        SrcListStorage s(20);
        int NL = 0;
        const std::string out = read_ooty(o.header + o.with(at, field) + o.data, s, NL);
        ASSERT_EQ(NL, 1);
        EXPECT_EQ(s.list().IREC(1), 2);
        EXPECT_NE(out.find("%ireadgen8_n-W-Skipped, line 1: its fields do not read"), std::string::npos) << out;
    }
}

TEST(GeneralFormat, AFrequencyBeyondAnyIntegerIsAMismatch) {
    // Ooty does not stop on a mismatch: the line gives its source with the
    // expected 327 MHz; the message's whole-MHz field holds asterisks.
    const OotyLines o;
    SrcListStorage s(20);
    int NL = 0;
    // Only the altered data line follows the header, so the one source must come from the
    // mismatched line.
    const std::string out = read_ooty(o.header + o.with(28, "1e30"), s, NL);
    ASSERT_EQ(NL, 1);
    EXPECT_EQ(s.list().FREQ(1), 327.0f);
    EXPECT_NE(out.find(" Radio frequency for Ooty source bad =     1 2004  3  5 12.0000.100E+31******\n"),
              std::string::npos)
        << out;
}

TEST(GeneralFormatDeathTest, StelabOnAnotherFrequencyStopsTheRun) {
    ExitCapture capture;
    // Reading STELab data at 200 MHz makes the process exit with code 0. Output is redirected
    // inside the exiting child and read back afterwards, and no "obs," summary is printed.
    EXPECT_EXIT(
        {
            capture.redirect();
            SrcListStorage s(20);
            int NL = 0;
            read_general(4, ireadgen8_n, iprocessgen8_n, gen_template("stelbad"), s.list(), NL);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string out = capture.text();
    EXPECT_NE(out.find(" Radio frequency for STELab source bad =     1 2004  3  4  6.5000.200E+03   200\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("obs,"), std::string::npos);
}

TEST(GeneralFormat, SaveModeGoesOnWithTheRecordThatStoppedTheCall) {
    SrcListStorage wide(20);
    int all = 0;
    testing::internal::CaptureStdout();
    read_general(3, ireadgen8_n, iprocessgen8_n, gen_template("multi"), wide.list(), all);
    ASSERT_EQ(all, 6);
    // A window end halfway between the first two sources' XCE values, so the first call stops at
    // the second line.
    const float split = 0.5f * (wide.list().XCE(1) + wide.list().XCE(2));

    SrcListStorage s(20), save(20);
    const SrcList& l = s.list();
    // Each call starts from NL 0 and writes into the same list, with the save list carried between
    // calls.
    const auto read = [&](bool bSave, float XCend) {
        int NL = 0;
        readvipsn8_n(3, ireadgen8_n, iprocessgen8_n, gen_template("multi"), table().nCar(), table().JDCar.data(),
                     bSave, 2.0f, XCend, table().NCoff, 0.0, kRRS, 0.0f, 180.0f, 0, 180.0f, NL, l, save.list());
        return NL;
    };
    const int first = read(true, split);
    const int second = read(true, 74.0f);
    read(false, 74.0f);  // closes the file
    testing::internal::GetCapturedStdout();

    // The first call stops at the second line; the second call serves the
    // saved first line, then the line that stopped the first call and the
    // rest, numbered as in their files.
    EXPECT_EQ(first, 1);
    ASSERT_EQ(second, 6);
    const int lines[] = {1, 2, 3, 1, 2, 3};
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(text_of(l.CSRC, i), text_of(wide.list().CSRC, i));
        EXPECT_EQ(l.IREC(i), lines[i - 1]);
        EXPECT_EQ(l.XC(i), wide.list().XC(i));
    }
}

}  // namespace
