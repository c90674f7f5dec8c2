/*
 * Checks how Time2 values become text through templates, how shorthand templates expand and cut,
 * how the system clock is read, and how a Time2 is built from separate clock numbers. The str
 * helper runs time2str into a buffer of '?' and returns only the written part. It also checks that
 * the returned count ends at the last non-blank, so everything after the text must be blanked.
 * TimeTest puts back the 2000 January 1 millisecond origin before and after each test, which the
 * tests that change the origin depend on.
 */
#include "support/time_templates.hpp"

#include "support/calendar.hpp"
#include "time_test_helpers.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

using time_test::stdout_of_exit;
using time_test::at;
using time_test::TimeTest;

// The '?' fill shows any cell time2str neither writes nor blanks. If the whole buffer came back
// blank, find_last_not_of gives npos and npos + 1 wraps to 0, so a count of 0 also passes.
std::string str(std::string_view templ, const Time2& t, std::size_t len = 80) {
    std::string out(len, '?');
    const int n = time2str(templ, t, out);
    EXPECT_EQ(static_cast<std::size_t>(n), out.find_last_not_of(' ') + 1) << templ;
    return out.substr(0, static_cast<std::size_t>(n));
}

struct Example {
    const char* templ;
    Time2 t;
    std::string expected;
};

// Each template is expanded against one fixed time. 2004 is a leap year, so March 5 is day 31 + 29
// + 5 = 65. The rows for YYYY_DOY_hhmmss.ff and Quil.ff give the same text, which shows that Quil
// stands for that longer form.
TEST_F(TimeTest, TemplateWorkedExamples) {
    const Time2 march5 = at(2004, 3, 5, 7, 8, 9, 123);
    const std::vector<Example> examples = {
        {"YMD", march5, "2004/03/05 07:08:09"},
        {"YDOY.fff", march5, "2004/065 07:08:09.123"},
        {"YYYY_DOY_hhmmss.ff", march5, "2004_065_070809.12"},
        {"Quil.ff", march5, "2004_065_070809.12"},
        {"hhmmss", march5, "070809"},
        {"IJD", at(2000, 1, 1, 12), "2451545"},
        {"RJD", at(2000, 1, 1), "2451544.5000"},
        {"JEPOCH", at(2000, 1, 1, 12), "2000.0000"},
        {"YY", at(1999, 6, 1), "99"},
        {"YY", march5, "04"},
        {"DOW", at(2000, 1, 1), "SAT"},
    };
    for (const auto& e : examples) EXPECT_EQ(str(e.templ, e.t), e.expected) << e.templ;
}

// An empty template gives the YMD form. The year 2026 is not a leap year, so December 14 is day
// 334 + 14 = 348. In "YEAR YYYY" only one YY of the YYYY becomes the two-digit year and the rest
// stays as text. At 18h the day fraction is 0.25, and 0.25 / 365.25 ≈ 0.00068 rounds to the JEPOCH
// digit 2000.0007. Seven milliseconds under a single f rounds to 0.
TEST_F(TimeTest, TemplatesOfTheSystem) {
    const Time2 t = at(2026, 12, 14, 10, 31, 5, 7);
    const std::vector<Example> examples = {
        {"", t, "2026/12/14 10:31:05"},
        {"YYYY/MN/DD hh:mm:ss", t, "2026/12/14 10:31:05"},
        {"YYYY:DOY:hh:mm:ss.fff", t, "2026:348:10:31:05.007"},
        {"Quil", t, "2026_348_103105"},
        {"YDOY", t, "2026/348 10:31:05"},
        {"YMD UT", t, "2026/12/14 10:31:05 UT"},
        {"DD-MON-YEAR (DOW)", t, "14-DEC-2026 (MON)"},
        {"YEAR YYYY", t, "2026 26YY"},
        {"IJD|RJD|JEPOCH|", at(2000, 1, 1, 18), "2451545|2451545.2500|2000.0007|"},
        {"f", t, "0"},
        {"ss.fffffff", t, "05.0070000"},
        {"ss.ffffffffffffffffff", t, "05.007000000000000000"},
        {"MN/DD/YY", at(1987, 7, 4), "07/04/87"},
        {"no tokens here", t, "no tokens here"},
    };
    for (const auto& e : examples) EXPECT_EQ(str(e.templ, e.t), e.expected) << e.templ;
}

// time2template writes the expanded template and returns its length, cut to the buffer. Here 12
// cells keep only "YYYY/MN/DD h". Trailing blanks in the template are ignored: "Quil   " gives the
// 15-character YYYY_DOY_hhmmss. A template of only blanks gives the 19-character default. The
// lowercase "quil" is copied as it stands.
TEST_F(TimeTest, TemplateExpansionAndCutting) {
    std::string out(12, '?');
    EXPECT_EQ(time2template("YMD", out), 12);
    EXPECT_EQ(out, "YYYY/MN/DD h");
    out.assign(30, '?');
    EXPECT_EQ(time2template("YDOY_x", out), 19);
    EXPECT_EQ(out, "YYYY/DOY hh:mm:ss_x           ");
    EXPECT_EQ(time2template("Quil   ", out), 15);
    EXPECT_EQ(time2template("    ", out), 19);
    EXPECT_EQ(out.substr(0, 19), "YYYY/MN/DD hh:mm:ss");
    EXPECT_EQ(time2template("quil", out), 4);
    EXPECT_EQ(out.substr(0, 5), "quil ");

    // The text after IJD moves right; what passes the end is lost.
    EXPECT_EQ(str("IJD abc", at(2000, 1, 1, 12), 10), "2451545 ab");
    EXPECT_EQ(str("hh:mm:ss", at(2000, 1, 1, 12), 4), "12:m");  // a token cut off is not written
}

// 59.999 s at two digits rounds to 60.00. The carry runs through the minute, hour, day and year,
// so 2003/12/31 becomes 2004/01/01. 59.994 stays at .99.
TEST_F(TimeTest, TemplateFractionsAndResolution) {
    // A fraction that rounds up to the whole second carries into the time.
    EXPECT_EQ(str("YMD.ff", at(2003, 12, 31, 23, 59, 59, 999)), "2004/01/01 00:00:00.00");
    EXPECT_EQ(str("YMD.ff", at(2003, 12, 31, 23, 59, 59, 994)), "2003/12/31 23:59:59.99");
    // RJD fraction 0.99996 of a day carries into the day.
    EXPECT_EQ(str("RJD", Time2{0, 43200000 + 86396544}), "2451546.0000");
    // A clock in seconds has no sub-second digits.
    time2setorigin2000(86400);
    // With 86400 units per day each unit is one second, so 3661 = 1 h 1 min 1 s and the fraction
    // digits can only be zero.
    EXPECT_EQ(str("hh:mm:ss.fff", Time2{0, 3661}), "01:01:01.000");
    // Finer units than milliseconds round in the last digit.
    time2setorigin2000(864000000);  // 10000 units per second
    // 864000000 units per day is 10000 per second, so 51236 units is 5.1236 s. Three digits round
    // this to .124 and four show it exactly.
    EXPECT_EQ(str("ss.fff", Time2{0, 5 * 10000 + 1236}), "05.124");
    EXPECT_EQ(str("ss.ffff", Time2{0, 5 * 10000 + 1236}), "05.1236");
    // Another origin: the Julian Date origin in milliseconds.
    time2setoriginjd(0);
    // A units argument of 0 gives milliseconds. Under the JD origin, day 2451545 with part 0 is
    // noon of 2000 January 1.
    EXPECT_EQ(str("YMD", Time2{2451545, 0}), "2000/01/01 12:00:00");
}

TEST_F(TimeTest, BuildTagHasNoOtherCompilerMarker) {
    std::string tag(80, ' ');
    // get_compiler writes a build tag into the blank buffer and returns its length. The test only
    // needs some text and no "_pgi" in it.
    const int n = get_compiler(tag);
    EXPECT_GT(n, 0);
    EXPECT_EQ(tag.find("_pgi"), std::string::npos);
}

// The current local time by the standard library, as a Time2 value.
Time2 local_now(std::time_t now) {
    std::tm tm{};
    localtime_r(&now, &tm);
    return at(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday), tm.tm_hour,
              tm.tm_min, tm.tm_sec);
}

// The reads are bracketed by two std::time calls. If the second ticks in between, the local time
// cannot be known for sure, so the test retries, at most three times. Only then does it fail.
TEST_F(TimeTest, ClockReadsTheRealClock) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::time_t before = std::time(nullptr);
        Time2 t;
        time2system(t);
        const std::string text = ctime2system("YYYY/MN/DD hh:mm:ss");
        const std::time_t after = std::time(nullptr);
        if (before != after) continue;  // the second changed: read again
        // at() is called with no milliseconds, so this equality also requires time2system to give
        // whole seconds.
        EXPECT_EQ(t, local_now(before));
        char expected[32];
        std::tm tm{};
        localtime_r(&before, &tm);
        std::strftime(expected, sizeof expected, "%Y/%m/%d %H:%M:%S", &tm);
        EXPECT_EQ(text.size(), 80u);
        // ctime2system returns 80 cells: the 19-character date and time, then blanks.
        EXPECT_EQ(text, std::string(expected) + std::string(80 - 19, ' '));

        Time2 ut;
        time2local2ut(-5, ut);
        Time2 expect_ut = local_now(before);
        // The expected UT is local time minus 5 hours, with a borrow. For example, local 03:00
        // (10800000 < 18000000) moves back one day, and the part becomes 10800000 − 18000000 +
        // 86400000 = 79200000, which is 22:00.
        expect_ut.day -= (expect_ut.part < 5 * 3600000) ? 1 : 0;
        expect_ut.part = (expect_ut.part - 5 * 3600000 + 86400000) % 86400000;
        EXPECT_EQ(ut, expect_ut);

        std::int32_t yr = 0;
        float doy = 0;
        local2ut(3, yr, doy);
        Time2 ref = local_now(before);
        ref.part += 3 * 3600000;
        Time2 td;
        // The reference is local time plus 3 hours with no standardising. The year and fractional
        // day from local2ut must match what time2ydoy gives for it. The tolerance of 1e-4 day
        // (about 8.6 s) allows for the float.
        time2ydoy(0, ref, yr, td);
        std::int32_t y2 = 0;
        local2ut(3, y2, doy);
        EXPECT_EQ(y2, yr);
        EXPECT_NEAR(doy, td.day + td.part / 86400000.0, 1e-4);
        return;
    }
    FAIL() << "clock kept changing second";
}

TEST_F(TimeTest, ClockNumbersToTime) {
    Time2 t;
    // The date goes in as day, month, year. A two-digit year 4 is read as 2004. Under the MJD
    // origin, 1858 November 17 at 6 h is day 0 with 21600000 ms.
    time2fromclock({14, 12, 2026}, {10, 31, 5}, t);
    EXPECT_EQ(t, at(2026, 12, 14, 10, 31, 5));
    time2fromclock({1, 3, 4}, {0, 0, 0}, t);  // two-digit year
    EXPECT_EQ(t, at(2004, 3, 1));
    time2setoriginmjd(0);
    time2fromclock({17, 11, 1858}, {6, 0, 0}, t);
    EXPECT_EQ(t, (Time2{0, 21600000}));
}

TEST_F(TimeTest, ZeroDateFromTheClockIsBogus) {
    // Runs in a child whose stdout is captured and which must exit 0. A zero date prints the
    // "bogus system time" line, then 2004 January 1, while the given 12:00 is kept.
    const std::string out = stdout_of_exit(
        [] {
            Time2 t;
            time2fromclock({0, 0, 0}, {12, 0, 0}, t);
            std::printf("%s\n", str("YMD", t).c_str());
            std::fflush(stdout);
            std::exit(0);
        },
        0);
    EXPECT_EQ(out, "OSSystemTime: returning bogus system time 2004/ 1/ 1\n2004/01/01 12:00:00\n");
    const std::string out2 = stdout_of_exit(
        [] {
            Time2 t;
            // A day of 7 with zero month and year comes back as 2004 July 1 under the same
            // message, as the expected text shows.
            time2fromclock({7, 0, 0}, {0, 0, 0}, t);
            std::printf("%s\n", str("YMD", t).c_str());
            std::exit(0);
        },
        0);
    EXPECT_EQ(out2, "OSSystemTime: returning bogus system time 2004/ 7/ 1\n2004/07/01 00:00:00\n");
}

}  // namespace
