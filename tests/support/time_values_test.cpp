/*
 * Checks the Time2 arithmetic and conversions: a day count plus a part counted in the origin's
 * units per day. The tests cover standardising, changing units, moving between the 2000, JD and
 * MJD origins, day numbers in double and float, one-word durations, and weekday names. The origin
 * is process-wide state set by the time2setorigin* and time2putorigin calls. The fixture resets it
 * to 2000 January 1 in milliseconds, and WorkedExamples resets it again before each row because
 * some rows change it.
 */
#include "support/time_values.hpp"

#include "time_test_helpers.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using time_test::TimeTest;

std::string show(const Time2& t) { return "(" + std::to_string(t.day) + "," + std::to_string(t.part) + ")"; }
std::string show(const Time2Origin& o) {
    return "(" + std::to_string(o.day) + "," + std::to_string(o.part) + "," + std::to_string(o.units) + ")";
}

struct Example {
    const char* what;
    std::function<std::string()> run;
    std::string expected;
};

// A part of −1 borrows one day, giving (4, 86399999). A part of exactly one day carries into the
// next day. 43199999 ms is 43199.999 s, which rounds to 43200 s. At (3, 86399999) the rounding
// reaches 86400 s, and that full day is left in the part. JD 0 is 2451544.5 days before the
// origin, stored as −2451545 days plus 43200 s. The day8 conversion of −1.25 leaves a negative
// part, and adding (0,0) standardises it to (−2, 64800000).
TEST_F(TimeTest, WorkedExamples) {
    const std::vector<Example> examples = {
        {"standardize (5,-1)", [] { Time2 t; time2standardize({5, -1}, t); return show(t); }, "(4,86399999)"},
        {"standardize (5,86400000)", [] { Time2 t; time2standardize({5, 86400000}, t); return show(t); }, "(6,0)"},
        {"convertunits ms->s rounds",
         [] { Time2 t; time2convertunits(86400000, 86400, {0, 43199999}, t); return show(t); }, "(0,43200)"},
        {"convertunits s->ms exact multiple",
         [] { Time2 t; time2convertunits(86400, 86400000, {0, 43200}, t); return show(t); }, "(0,43200000)"},
        {"convertunits rounding up to a full day stays unstandardised",
         [] { Time2 t; time2convertunits(86400000, 86400, {3, 86399999}, t); return show(t); }, "(3,86400)"},
        {"jd of (0,0)", [] { Time2 t; time2jd(0, {0, 0}, t); return show(t); }, "(2451544,43200000)"},
        {"setorigin2000(86400)",
         [] { time2setorigin2000(86400); Time2Origin o; time2getorigin(o); return show(o); }, "(0,0,86400)"},
        {"setoriginjd(86400)",
         [] { time2setoriginjd(86400); Time2Origin o; time2getorigin(o); return show(o); }, "(-2451545,43200,86400)"},
        {"dow 2000 January 1", [] { return time2dow({0, 0}); }, "SAT"},
        {"dow 1999 December 31", [] { return time2dow({-1, 0}); }, "FRI"},
        {"day8 of -1.25", [] { Time2 t; double d = -1.25; time2day8(1, t, d); return show(t); }, "(-1,-21600000)"},
        {"day8 of -1.25 plus (0,0)",
         [] { Time2 t; double d = -1.25; time2day8(1, t, d); time2add(t, {0, 0}, t); return show(t); },
         "(-2,64800000)"},
    };
    for (const auto& e : examples) {
        time2putorigin(Time2Origin{0, 0, 86400000});
        EXPECT_EQ(e.run(), e.expected) << e.what;
    }
}

// The get routines report the fixed JD, MJD and 2000 origins without changing the current one. A
// units argument of 0 to setoriginmjd or setoriginjd gives 86400000 units per day, even after
// units of 1000. An offset of 10 days minus 3600 s standardises to (9, 82800). time2changeunits(0)
// does nothing. time2changeunits(24) turns the JD half-day part of 43200000 ms into 12 of 24
// units.
TEST_F(TimeTest, OriginEntryPoints) {
    Time2Origin o;
    time2getorigin(o);
    EXPECT_EQ(o, (Time2Origin{0, 0, 86400000}));
    time2getoriginjd(o);
    EXPECT_EQ(o, (Time2Origin{-2451545, 43200000, 86400000}));
    time2getoriginmjd(o);
    EXPECT_EQ(o, (Time2Origin{-51544, 0, 86400000}));
    time2getorigin2000(o);
    EXPECT_EQ(o, (Time2Origin{0, 0, 86400000}));

    // The get routines leave the current origin alone.
    time2putorigin(Time2Origin{7, 5, 1000});
    time2getoriginmjd(o);
    time2getorigin(o);
    EXPECT_EQ(o, (Time2Origin{7, 5, 1000}));
    EXPECT_EQ(time2units(), 1000);

    time2setoriginmjd(0);
    time2getorigin(o);
    EXPECT_EQ(o, (Time2Origin{-51544, 0, 86400000}));
    time2setoriginjd(0);
    time2getorigin(o);
    EXPECT_EQ(o, (Time2Origin{-2451545, 43200000, 86400000}));

    // Offsets given in another resolution are standardised under their units.
    time2setoriginin2000(Time2Origin{10, -3600, 86400});
    time2getorigin(o);
    EXPECT_EQ(o, (Time2Origin{9, 82800, 86400}));

    // Changing units converts the part offset; 0 does nothing.
    time2setoriginjd(0);
    time2changeunits(0);
    EXPECT_EQ(time2units(), 86400000);
    time2changeunits(24);
    time2getorigin(o);
    EXPECT_EQ(o, (Time2Origin{-2451545, 12, 24}));
}

// 86000000 + 800000 ms = 86800000, which is one day plus 400000, so the days add up to 1 + 2 + 1 =
// 4. time2delta gives the first argument minus the second. For example, (0,0) − (3,5) is −3 days −
// 5 ms, standardised to (−4, 86399995). The output may be the same object as the inputs.
TEST_F(TimeTest, ArithmeticAndOneWordDurations) {
    Time2 t;
    time2add({1, 86000000}, {2, 800000}, t);
    EXPECT_EQ(t, (Time2{4, 400000}));
    time2delta({1, 0}, {0, 1}, t);
    EXPECT_EQ(t, (Time2{0, 86399999}));
    time2delta({0, 0}, {3, 5}, t);
    EXPECT_EQ(t, (Time2{-4, 86399995}));
    t = Time2{2, 10};
    time2add(t, t, t);  // in place
    EXPECT_EQ(t, (Time2{4, 20}));

    std::int32_t n = 0;
    // −2 days + 1000 ms = −172800000 + 1000 = −172799000 ms in one int32. 13.5 days = 1166400000
    // still fits below 2147483647.
    time2to1({-2, 1000}, n);
    EXPECT_EQ(n, -172799000);
    time1to2(n, t);
    EXPECT_EQ(t, (Time2{-2, 1000}));
    time2to1({13, 43200000}, n);  // Carrington half rotation fits
    EXPECT_EQ(n, 1166400000);
}

TEST_F(TimeTest, DayCountsBothPrecisions) {
    Time2 t;
    double d = 2.75;
    time2day8(1, t, d);
    EXPECT_EQ(t, (Time2{2, 64800000}));
    d = 0;
    time2day8(0, t, d);
    EXPECT_EQ(d, 2.75);
    float f = -0.5f;
    time2day(1, t, f);
    EXPECT_EQ(t, (Time2{0, -43200000}));
    t = Time2{100, 21600000};
    time2day(0, t, f);
    EXPECT_EQ(f, 100.25f);
    // Halves of a unit round away from zero.
    time2setorigin2000(2);
    d = 0.25;
    time2day8(1, t, d);
    EXPECT_EQ(t, (Time2{0, 1}));
    d = -0.25;
    time2day8(1, t, d);
    EXPECT_EQ(t, (Time2{0, -1}));
}

// Direction 0 converts from the current origin to the named one, and 1 converts back. Under the JD
// origin in seconds, time2jd(0, …) returns its input unchanged because both sides are the same
// origin.
TEST_F(TimeTest, ConversionBetweenOrigins) {
    Time2 t, back;
    // 2000 January 1 0h is MJD 51544.0 and JD 2451544.5.
    time2mjd(0, {0, 0}, t);
    EXPECT_EQ(t, (Time2{51544, 0}));
    time2mjd(1, t, back);
    EXPECT_EQ(back, (Time2{0, 0}));
    time2jd(1, {2451545, 0}, t);
    EXPECT_EQ(t, (Time2{0, 43200000}));

    // Under the JD origin counted in seconds, (0,0) is JD 0 = 2000 origin -2451544.5 d.
    time2setoriginjd(86400);
    time2twothousand(0, {0, 0}, t);
    EXPECT_EQ(t, (Time2{-2451545, 43200}));
    time2twothousand(1, t, back);
    EXPECT_EQ(back, (Time2{0, 0}));
    time2jd(0, {2451545, 0}, t);
    EXPECT_EQ(t, (Time2{2451545, 0}));

    // A general origin record in its own units.
    time2setorigin2000(0);
    const Time2Origin o{1, 3600, 86400};  // 2000 January 2 1h
    // After setorigin2000(0) the current origin counts milliseconds. Day 1 plus 3600000 ms is 2000
    // January 2 at 1 h, the zero point of o, so the result is (0,0).
    time2standardorigin(o, 0, {1, 3600000}, t);
    EXPECT_EQ(t, (Time2{0, 0}));
    time2standardorigin(o, 1, {0, 0}, t);
    EXPECT_EQ(t, (Time2{1, 3600000}));
}

TEST_F(TimeTest, WeekdaysCycleBothWays) {
    const char* names[] = {"SAT", "SUN", "MON", "TUE", "WED", "THU", "FRI"};
    for (int d = -30; d <= 30; ++d) {
        // Adding 7 after % keeps the index in 0..6 for negative days. For example, d = −1 gives −1
        // % 7 = −1, then 6, which is FRI.
        EXPECT_EQ(time2dow({d, 43200000}), names[((d % 7) + 7) % 7]) << d;
    }
    EXPECT_EQ(time2dow({-11122, 0}), "SUN");  // 1969 July 20
    time2setoriginmjd(0);
    // Under the MJD origin, day 51544 is 2000 January 1, so the name matches day 0 of the default
    // origin.
    EXPECT_EQ(time2dow({51544, 0}), "SAT");
}

}  // namespace
