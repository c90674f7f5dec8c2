#include "support/time_parse.hpp"

#include "support/calendar.hpp"
#include "support/time_templates.hpp"
#include "time_test_helpers.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using time_test::plain_stop_line;
using time_test::stdout_of_exit;
using time_test::at;
using time_test::TimeTest;

Time2 split(std::string_view templ, std::string_view text) {
    Time2 t{-99, -99};
    Time2Split(templ, text, t);
    return t;
}

struct Example {
    const char* templ;
    const char* text;
    Time2 expected;
};

TEST_F(TimeTest, SplitWorkedExamples) {
    const std::vector<Example> examples = {
        {"Quil", "2004_065_070809", at(2004, 3, 5, 7, 8, 9)},
        {"YYYY/MON/DD", "2004/Mar/05", at(2004, 3, 5)},
        {"YYYY/MON/DD", "2004/mar/05", at(2004, 3, 5)},
        {"hh:mm:ss", "13:14:15", Time2{0, 47655000}},
    };
    for (const auto& e : examples) EXPECT_EQ(split(e.templ, e.text), e.expected) << e.templ;
}

TEST_F(TimeTest, SplitFieldsAndPrecedence) {
    const std::vector<Example> examples = {
        {"YMD", "1999/12/31 23:59:59", at(1999, 12, 31, 23, 59, 59)},
        {"YMD", "1999/12/31", at(1999, 12, 31)},  // the text is blank past its end
        {"YDOY.fff", "2004/065 07:08:09.123", at(2004, 3, 5, 7, 8, 9, 123)},
        {"YY/MN/DD", "51/02/03", at(1951, 2, 3)},
        {"YY/MN/DD", "50/02/03", at(2050, 2, 3)},
        {"YEAR DD", "1987 04", at(1987, 1, 4)},          // no month: January
        {"YYYY DOY MN DD", "2004 065 12 31", at(2004, 3, 5)},  // DOY wins
        {"YYYY MON MN DD", "2004 FEB 12 29", at(2004, 2, 29)}, // MON before MN
        {"YYYY/MN/DD hh", "2004/ 3/ 5  7", at(2004, 3, 5, 7)},  // blanks ignored
        {"ss.ff", "09.5", Time2{0, 9050}},                 // "5 " reads 5: blanks are ignored
        {"ss.ffff", "09.1236", Time2{0, 9124}},             // rounds to the unit
        {"ss.ffffffffffff", "09.123456789999", Time2{0, 9123}},  // nine digits read
        {"YYYY DD", "1582 15", Time2{-152647, 0}},         // Julian 1582 January 15
    };
    for (const auto& e : examples) EXPECT_EQ(split(e.templ, e.text), e.expected) << e.templ << " " << e.text;

    // A coarser clock: hundredths of a second at 8640000 units per day.
    time2setorigin2000(8640000);
    EXPECT_EQ(split("ss.fff", "01.125"), (Time2{0, 113}));
    EXPECT_EQ(split("ss.ff", "01.12"), (Time2{0, 112}));
}

TEST_F(TimeTest, SplitReadsBackWhatTime2StrWrites) {
    struct Layout {
        const char* templ;
        int ms_step;      // resolution the template shows, in milliseconds
        bool time_only;   // no date fields
    };
    const std::vector<Layout> layouts = {
        {"Quil", 1000, false},
        {"YYYY:DOY:hh:mm:ss.fff", 1, false},
        {"YMD", 1000, false},
        {"YDOY", 1000, false},
        {"YMD.fff", 1, false},
        {"YDOY.ff", 10, false},
        {"Quil.fff", 1, false},
        {"DD-MON-YYYY hh:mm:ss", 1000, false},
        {"YYYY/MN/DD hh:mm:ss", 1000, false},
        {"hhmmss", 1000, true},
    };
    std::mt19937 rng(20261214);
    std::uniform_int_distribution<std::int32_t> day(-36524, 36523);  // 1900 .. 2099
    std::uniform_int_distribution<std::int32_t> part(0, 86399999);
    for (const auto& l : layouts) {
        for (int i = 0; i < 300; ++i) {
            Time2 t{day(rng), part(rng)};
            t.part -= t.part % l.ms_step;
            if (l.time_only) t.day = 0;
            std::string text(80, ' ');
            time2str(l.templ, t, text);
            EXPECT_EQ(split(l.templ, text), t) << l.templ << " " << text;
        }
    }
    // Under another origin and resolution.
    time2setoriginmjd(86400);
    const Time2 t{60000, 45296};
    std::string text(80, ' ');
    time2str("Quil", t, text);
    EXPECT_EQ(text.substr(0, 15), "2023_056_123456");
    EXPECT_EQ(split("Quil", text), t);
}

TEST_F(TimeTest, SplitFailures) {
    // A field that does not read is a fatal message (exit status 4).
    EXPECT_EQ(stdout_of_exit([] { split("YMD", "2004/ab/05 07:08:09"); }, 4),
              "%Time2Split-F-YYYY/MN/DD hh:mm:ss, 2004/ab/05 07:08:09\n");
    EXPECT_EQ(stdout_of_exit([] { split("hh:mm", "12:3x and more text"); }, 4),
              "%Time2Split-F-hh:mm, 12:3x\n");
    // Every field is read before the date is checked: an unreadable hour is
    // reported even when the date is invalid too.
    EXPECT_EQ(stdout_of_exit([] { split("YMD", "2003/02/29 0x:00:00"); }, 4),
              "%Time2Split-F-YYYY/MN/DD hh:mm:ss, 2003/02/29 0x:00:00\n");
    // A month name that names no month stops in Time2YMD.
    EXPECT_EQ(stdout_of_exit([] { split("YYYY/MON/DD", "2004/Xyz/05"); }, 0),
              plain_stop_line("Time2YMD: invalid month"));
    EXPECT_EQ(stdout_of_exit([] { split("YMD", "2003/02/29"); }, 0),
              plain_stop_line("Time2YMD: invalid day of month"));
}

}  // namespace
