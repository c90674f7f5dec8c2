/*
 * Tests the calendar conversions of support/calendar among year and day of year, Julian Date, MJD,
 * days since 2000, Julian epoch, month and day, and the Time2 forms. An independent reference
 * table is checked in both directions for every row. Worked examples pin exact outputs, further
 * tests cover the 1582 change of calendar and the argument checks that stop the run, and the rest
 * cover hours, epochs and rounding. The Time2 origin is state that lasts between calls, so the
 * worked examples set it before each case and the test that changes it sets it back.
 */
#include "support/calendar.hpp"

#include "time_test_helpers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using time_test::plain_stop_line;
using time_test::stdout_of_exit;
using time_test::TimeTest;

// One line of reference/calendar_reference.txt: a date at k/16 of the day and
// its Julian Date, made by an independent day-counting script.
struct RefDate {
    // doy is the whole day of year of year/month/day and k counts sixteenths of the day (k = 4 is
    // 6h); jd is the Julian Date of that moment.
    int year, month, day, doy, k;
    double jd;
};

// Reads rows until the first one that fails to parse; a missing file gives an empty vector, which
// the row-count assertion then reports.
std::vector<RefDate> load_reference() {
    std::vector<RefDate> rows;
    std::ifstream in("reference/calendar_reference.txt");
    RefDate r{};
    while (in >> r.year >> r.month >> r.day >> r.doy >> r.k >> r.jd) rows.push_back(r);
    return rows;
}

TEST_F(TimeTest, JulianDateStepsOfTheCommonCases) {
    // J2000.0 is 2000 January 1 12h = day of year 1.5 = JD 2451545.0; 1900
    // January 0.5 (day of year 0.5) is JD 2415020.0, epoch 2000 - 36525 / 365.25.
    EXPECT_EQ(julian_date(2000, 1.5), 2451545.0);
    EXPECT_EQ(julian_epoch(2000, 1.5), 2000.0);
    EXPECT_EQ(julian_date(1900, 0.5), 2415020.0);
    EXPECT_EQ(julian_epoch(1900, 0.5), 1900.0);
    std::int32_t year = 0;
    float doy = 0.0f;
    // julian_date_to_doy gives the year and a fractional day of year; the whole part counts from 1
    // on January 1.
    julian_date_to_doy(2451545.0, year, doy);
    EXPECT_EQ(year, 2000);
    EXPECT_EQ(doy, 1.5f);
    // JD 2415020.5 is 1900 January 1 0h, half a day after January 0.5, so the extra 0.25 day gives
    // day of year 1.25.
    julian_date_to_doy(2415020.75, year, doy);  // 1900 January 1, 6h
    EXPECT_EQ(year, 1900);
    EXPECT_EQ(doy, 1.25f);
}

TEST_F(TimeTest, CalendarAgreesWithIndependentTableBothWays) {
    const auto rows = load_reference();
    // A fixed count catches a truncated or missing reference file before the loop silently checks
    // nothing.
    ASSERT_EQ(rows.size(), 3355u);
    int days_of_1582 = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.year) + "-" + std::to_string(r.month) + "-" + std::to_string(r.day));
        // Counts rows dated 1582, capped at 355 (that year's last day of year, as the switch test
        // shows), so the final check proves the table holds at least that many 1582 rows.
        if (r.year == 1582 && days_of_1582 < 355) ++days_of_1582;
        // Sixteenths are exact binary fractions, so doy is exact and the conversions can be
        // compared with EXPECT_EQ instead of a tolerance.
        const double frac = r.k / 16.0;
        const double doy = r.doy + frac;

        // (year, Doy) -> JD, MJD, days since 2000, epoch
        std::int32_t yr = r.year;
        double d8 = doy, day = 0, epoch = 0;
        // Id 0 takes year and day of year and gives the JD and epoch; id 10 gives MJD (JD −
        // 2400000.5) and id 20 days since 2000 January 1 0h (JD − 2451544.5).
        julian8(0, yr, d8, day, epoch);
        EXPECT_EQ(day, r.jd);
        EXPECT_NEAR(epoch, 2000.0 + (r.jd - 2451545.0) / 365.25, 1e-9);
        julian8(10, yr, d8, day, epoch);
        EXPECT_EQ(day, r.jd - 2400000.5);
        julian8(20, yr, d8, day, epoch);
        EXPECT_EQ(day, r.jd - 2451544.5);
        // Day of year up to 366 plus sixteenths fits a float exactly, so the float form must give
        // the same JD.
        float f = static_cast<float>(doy);
        julian(0, yr, f, day, epoch);
        EXPECT_EQ(day, r.jd);

        // JD / MJD -> (year, Doy)
        yr = 0;
        d8 = 0;
        day = r.jd;
        // Id 1 reads a JD from day and writes year and day of year, leaving day as it was; id 11
        // below reads an MJD instead.
        julian8(1, yr, d8, day, epoch);
        EXPECT_EQ(yr, r.year);
        EXPECT_EQ(d8, doy);
        EXPECT_EQ(day, r.jd);
        yr = 0;
        f = 0;
        day = r.jd - 2400000.5;
        julian(11, yr, f, day, epoch);
        EXPECT_EQ(yr, r.year);
        EXPECT_EQ(f, static_cast<float>(doy));

        // month and day <-> day of year
        char mon[3] = {' ', ' ', ' '};
        std::int32_t m = r.month, dd = r.day, n = 0;
        // With a blank name, id 0 takes the numeric month; id 1 fills the name with the upper-case
        // three-letter month, the same text time2monthstr gives.
        date_doy(0, r.year, mon, m, dd, n);
        EXPECT_EQ(n, r.doy);
        m = dd = 0;
        date_doy(1, r.year, mon, m, dd, n);
        EXPECT_EQ(m, r.month);
        EXPECT_EQ(dd, r.day);
        EXPECT_EQ(std::string(mon, 3), time2monthstr(r.month));

        // Time2 forms, counted from 2000 January 1 in milliseconds
        const Time2 expect{static_cast<std::int32_t>(std::floor(r.jd - 2451544.5)), r.k * 5400000};
        Time2 t, td{r.doy, r.k * 5400000};
        yr = r.year;
        // In time2ydoy the Time2 given with the year holds the day of year in its day field; in
        // Time2YMD it holds the day of month.
        time2ydoy(1, t, yr, td);
        EXPECT_EQ(t, expect);
        Time2 tm{r.day, r.k * 5400000};
        m = r.month;
        time2ydoy(0, t, yr, td);
        EXPECT_EQ(yr, r.year);
        EXPECT_EQ(td, (Time2{r.doy, r.k * 5400000}));
        Time2YMD(1, t, yr, m, tm);
        EXPECT_EQ(t, expect);
        yr = m = 0;
        tm = Time2{};
        Time2YMD(0, t, yr, m, tm);
        EXPECT_EQ(yr, r.year);
        EXPECT_EQ(m, r.month);
        EXPECT_EQ(tm, (Time2{r.day, r.k * 5400000}));
    }
    EXPECT_EQ(days_of_1582, 355);
}

// Nine fixed decimals let the worked examples compare exact text.
std::string show(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9f", v);
    return buf;
}

struct Example {
    const char* what;
    std::function<std::string()> run;
    std::string expected;
};

TEST_F(TimeTest, CalendarWorkedExamples) {
    auto j8 = [](int id, std::int32_t yr, double doy) {
        double day = 0, epoch = 0;
        julian8(id, yr, doy, day, epoch);
        return show(day);
    };
    auto jd_to_date = [](double jd) {
        std::int32_t yr = 0;
        double doy = 0, epoch = 0;
        julian8(1, yr, doy, jd, epoch);
        return std::to_string(yr) + " " + show(doy);
    };
    auto to_doy = [](std::int32_t yr, std::string name, std::int32_t mon, std::int32_t day) {
        std::int32_t doy = 0;
        date_doy(0, yr, name, mon, day, doy);
        return std::to_string(doy) + " " + name;
    };
    auto from_doy = [](std::int32_t yr, std::int32_t doy) {
        std::string name = "   ";
        std::int32_t mon = 0, day = 0;
        date_doy(1, yr, name, mon, day, doy);
        return name + " " + std::to_string(day);
    };
    // Builds a time of day as a Time2, moves it to a fixed day, rounds it to the step and splits
    // it back, so a step can carry the result into the next day (23:59 to the hour gives day 1001
    // at 0h).
    auto round = [](Time2HMS step, std::int32_t h, std::int32_t m, std::int32_t s) {
        Time2 t;
        Time2HMS hms{h, m, s, 0};
        time2hms(1, t, hms);
        t.day += 1000;  // 2002 September 27
        Time2 out;
        time2round(step, t, out);
        time2hms(0, out, hms);
        return std::to_string(out.day) + " " + std::to_string(hms.hours) + ":" + std::to_string(hms.minutes) + ":" +
               std::to_string(hms.seconds) + "." + std::to_string(hms.units);
    };
    // JD 2299159.5 and 2299160.5 are consecutive days, days 277 and 278 of 1582, which date_doy
    // names October 4 and 15. Day 366.5 of 2001, a 365-day year, runs on to 2002 day 1.5.
    // Lower-case month names are accepted and returned in upper case. The 1583 case shows a 1582
    // call leaves no gap behind: October 31 is day 304 of a common year. time2month gives 0 for an
    // unknown name, and time2monthstr clamps 0 to JAN and 13 to DEC.
    const std::vector<Example> examples = {
        {"julian8 JD of 2000 day 1", [&] { return j8(0, 2000, 1.0); }, "2451544.500000000"},
        {"julian8 epoch of 2000 day 1",
         [] { std::int32_t y = 2000; double d = 1.0, day, ep; julian8(0, y, d, day, ep); return show(ep).substr(0, 11); },
         "1999.998631"},
        {"julian8 MJD of 2000 day 1", [&] { return j8(10, 2000, 1.0); }, "51544.000000000"},
        {"julian8 days since 2000 of 2000 day 1", [&] { return j8(20, 2000, 1.0); }, "0.000000000"},
        {"JD 2299160.5", [&] { return jd_to_date(2299160.5); }, "1582 278.000000000"},
        {"JD 2299159.5", [&] { return jd_to_date(2299159.5); }, "1582 277.000000000"},
        {"julian Doy past the year's end runs on",
         [] {
             std::int32_t y = 2001; float d = 366.5f; double a, b, e;
             julian(0, y, d, a, e);
             y = 2002; d = 1.5f;
             julian(0, y, d, b, e);
             return std::string(a == b ? "equal " : "differ ") + show(a);
         },
         "equal 2452276.000000000"},
        {"date_doy feb 29 2004", [&] { return to_doy(2004, "feb", 0, 29); }, "60 FEB"},
        {"date_doy 1582 day 278", [&] { return from_doy(1582, 278); }, "OCT 15"},
        {"date_doy 1582 October 15", [&] { return to_doy(1582, "OCT", 0, 15); }, "278 OCT"},
        {"date_doy 1583 October 31 after a 1582 call", [&] { return to_doy(1583, "OCT", 0, 31); }, "304 OCT"},
        {"time2month Dec", [] { return std::to_string(time2month("Dec")); }, "12"},
        {"time2month XYZ", [] { return std::to_string(time2month("XYZ")); }, "0"},
        {"time2monthstr 0", [] { return time2monthstr(0); }, "JAN"},
        {"time2monthstr 13", [] { return time2monthstr(13); }, "DEC"},
        {"round 10:07:31 to 15 minutes", [&] { return round({0, 15, 0, 0}, 10, 7, 31); }, "1000 10:15:0.0"},
        {"round 23:59 to an hour", [&] { return round({1, 0, 0, 0}, 23, 59, 0); }, "1001 0:0:0.0"},
    };
    for (const auto& e : examples) {
        // The origin is set before each case so no example depends on what an earlier one or the
        // fixture left.
        time2putorigin(Time2Origin{0, 0, 86400000});
        EXPECT_EQ(e.run(), e.expected) << e.what;
    }
}

TEST_F(TimeTest, Calendar1582Switch) {
    // October 22 to 31 of 1582 exist (285 to 294); the month after has day 295 on.
    for (std::int32_t d = 15; d <= 31; ++d) {
        std::string name = "OCT";
        std::int32_t mon = 0, day = d, doy = 0;
        date_doy(0, 1582, name, mon, day, doy);
        // After the switch the day of year is the day of month plus 263: October 15 is day 278.
        EXPECT_EQ(doy, d + 263) << d;
    }
    std::string name = "   ";
    std::int32_t mon = 0, day = 0, doy = 295;
    date_doy(1, 1582, name, mon, day, doy);
    EXPECT_EQ(name + std::to_string(day), "NOV1");
    doy = 355;
    date_doy(1, 1582, name, mon, day, doy);
    EXPECT_EQ(name + std::to_string(day), "DEC31");
    doy = 277;
    date_doy(1, 1582, name, mon, day, doy);
    EXPECT_EQ(name + std::to_string(day), "OCT4");
    // The numeric month is used only when the name names no month.
    name = "mar";
    mon = 7;
    day = 1;
    date_doy(0, 2001, name, mon, day, doy);
    EXPECT_EQ(doy, 60);
    EXPECT_EQ(mon, 3);
    EXPECT_EQ(name, "MAR");
    // Julian leap years before 1582 include the centuries.
    EXPECT_EQ((name = "FEB", mon = 0, day = 29, date_doy(0, 1500, name, mon, day, doy), doy), 60);
}

struct StopCase {
    const char* text;
    std::function<void()> call;
};

// Each bad call must end the run with exactly its stop line. The cases are February 29 of the
// common year 2003 named by the numeric month, day 0, month 13, October 5 and 14 of 1582 (days
// that do not exist), day 366 of a 365-day year, day 0, and day 356 of the 355-day 1582. February
// 29, 1900 also fails, since Gregorian 1900 is not a leap year.
TEST_F(TimeTest, CalendarArgumentChecksStop) {
    auto dd = [](int id, std::int32_t yr, std::string name, std::int32_t mon, std::int32_t day, std::int32_t doy) {
        return [=]() mutable { date_doy(id, yr, name, mon, day, doy); };
    };
    auto ymd = [](std::int32_t yr, std::int32_t mon, std::int32_t day) {
        return [=]() mutable { Time2 t; Time2 tm{day, 0}; Time2YMD(1, t, yr, mon, tm); };
    };
    const std::vector<StopCase> cases = {
        {"DATE_DOY: invalid ID", dd(2, 2000, "JAN", 1, 1, 1)},
        {"DATE_DOY: invalid iDay", dd(0, 2003, "   ", 2, 29, 0)},
        {"DATE_DOY: invalid iDay", dd(0, 2003, "APR", 0, 0, 0)},
        {"DATE_DOY: invalid month", dd(0, 2003, "   ", 13, 1, 0)},
        {"DATE_DOY: date in gap between calendars", dd(0, 1582, "OCT", 0, 5, 0)},
        {"DATE_DOY: date in gap between calendars", dd(0, 1582, "OCT", 0, 14, 0)},
        {"DATE_DOY: invalid iDoy", dd(1, 2003, "   ", 0, 0, 366)},
        {"DATE_DOY: invalid iDoy", dd(1, 2004, "   ", 0, 0, 0)},
        {"DATE_DOY: invalid iDoy for 1582", dd(1, 1582, "   ", 0, 0, 356)},
        {"Time2YMD: invalid month", ymd(2004, 0, 1)},
        {"Time2YMD: invalid day of month", ymd(1900, 2, 29)},
        {"Time2YMD: date in gap between calendars", ymd(1582, 10, 10)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stdout_of_exit(c.call, 0), plain_stop_line(c.text)) << c.text;
    }
}

TEST_F(TimeTest, HoursMinutesSecondsAndEpochs) {
    Time2 t;
    Time2HMS hms{25, 30, 15, 250};
    time2hms(1, t, hms);
    // 1h 30m 15.250s is 3600000 + 1800000 + 15000 + 250 = 5415250 ms; the 25th hour carries into
    // day 1.
    EXPECT_EQ(t, (Time2{1, 5415250}));
    t = Time2{0, -1};
    time2hms(0, t, hms);
    // A negative millisecond count is normalized into the previous day.
    EXPECT_EQ(t, (Time2{-1, 86399999}));
    EXPECT_EQ(hms, (Time2HMS{23, 59, 59, 999}));
    // Fewer units than seconds: the smaller fields are 0.
    time2setorigin2000(96);
    t = Time2{0, 95};
    time2hms(0, t, hms);
    EXPECT_EQ(hms, (Time2HMS{23, 0, 0, 0}));
    // Restores the default origin so the epoch and rounding checks below use it.
    time2setorigin2000(0);

    double ep = 0;
    // Day 0 at 12h is JD 2451545.0, epoch 2000.0; id 2 gives years since 2000, and 2000 December
    // 31 18h is exactly one Julian year later.
    time2jepoch(0, t = Time2{0, 43200000}, ep);
    EXPECT_EQ(ep, 2000.0);
    time2jepoch(2, t = Time2{365, 43200000 + 21600000}, ep);
    EXPECT_EQ(ep, 1.0);
    ep = 2001.0;
    time2jepoch(1, t, ep);
    EXPECT_EQ(t, (Time2{365, 64800000}));
    ep = -1.0;
    // Id 3 goes back from years since 2000: −365.25 days from day 0 at 12h is day −365 at 6h.
    time2jepoch(3, t, ep);
    EXPECT_EQ(t, (Time2{-365, 21600000}));
    // A step of a day and a part does not round; whole days round the day of year.
    Time2 out;
    time2round({24, 0, 1, 0}, Time2{3, 100}, out);
    EXPECT_EQ(out, (Time2{3, 100}));
    time2round({48, 0, 0, 0}, Time2{3, 43200000}, out);  // day of year 4.5 -> 4
    EXPECT_EQ(out, (Time2{3, 0}));
}

TEST_F(TimeTest, JulianFromEpochAndFixedDate) {
    // Epoch 2001.0 is JD 2451910.25: 2000 December 31 18h (2000 is a leap year).
    std::int32_t yr = 0;
    double doy = 0, day = 0, epoch = 2001.0;
    julian8(2, yr, doy, day, epoch);
    EXPECT_EQ(day, 2451910.25);
    EXPECT_EQ(yr, 2000);
    EXPECT_EQ(doy, 366.75);
    EXPECT_EQ(epoch, 2001.0);
    // Id 22 takes the epoch and gives days since 2000 January 1 0h, so epoch 2000.0 (noon) is 0.5;
    // id 12 below gives MJD.
    julian8(22, yr, doy, day, epoch = 2000.0);
    EXPECT_EQ(day, 0.5);
    float f = 0;
    julian(12, yr, f, day, epoch = 1999.0);
    EXPECT_EQ(day, 51544.5 - 365.25);
    EXPECT_EQ(yr, 1999);
    EXPECT_EQ(f, 1.25f);  // 1999 January 1 6h

    // The fixed date: the epoch is set and converted as from an epoch.
    std::int32_t y3 = 0;
    double d3 = 0, day3 = 0, ep3 = 123.0;
    // Id 3 overwrites the epoch with a fixed value whatever it held (here 123.0) and then converts
    // as id 2 does, which the next call with id 2 checks field by field.
    julian8(3, y3, d3, day3, ep3);
    EXPECT_EQ(ep3, 0.0413975715637207);
    yr = 0;
    epoch = 0.0413975715637207;
    julian8(2, yr, doy, day, epoch);
    EXPECT_EQ(day3, day);
    EXPECT_EQ(y3, yr);
    EXPECT_EQ(d3, doy);
    EXPECT_EQ(y3, 0);  // early January of the year 0
    EXPECT_NEAR(d3, 3.62, 0.01);
}

}  // namespace
