// calendar.hpp - calendar dates, day of year, Julian Dates and Julian epochs.
//
// Calendar: Julian up to and including 1582, Gregorian from 1583. A year is a
// leap year when divisible by 4, except, for years after 1581, a year divisible
// by 100 and not by 400. 1582 has 355 days: October 4 is followed by October 15,
// so day of year 278 of 1582 is October 15.
//
// Doy is a fractional day of year: 1.0 = January 1 0h UT. Wherever a Doy is
// turned into a day count it may lie outside its year: the count runs on from
// January 1 of the given year.
//
// Day numbers: Julian Date (JD), Modified Julian Date (MJD = JD - 2400000.5),
// days since 2000 January 1 0h UT (= JD - 2451544.5). Julian epoch =
// 2000 + (JD - 2451545.0) / 365.25.
//
// Argument checks end the run with a console line " STOP: " + reason and exit
// status 0.
#pragma once

#include "support/time_values.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The Julian Date of MJD 0.
inline constexpr double kMJDZero = 2400000.5;

// Hours, minutes, seconds and sub-second units (units of the current origin).
struct Time2HMS {
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    std::int32_t units = 0;
    friend bool operator==(const Time2HMS&, const Time2HMS&) = default;
};

// is_leap - whether year iYr is a leap year by the rule above.
bool is_leap(std::int32_t iYr);

// julian8(ID, iYr, Doy8, Day, Epoch)
// The tens digit of ID selects the day number: 0 JD, 1 MJD, 2 or more days
// since 2000 January 1 0h. The units digit selects the direction:
//   0  (iYr, Doy8) -> Day, Epoch
//   2  Epoch -> Day, iYr, Doy8
//   3  a fixed date (Epoch := 0.0413975715637207) converted as for 2
//   other (1 in use)  Day -> Epoch, iYr, Doy8 (Day rewritten)
void julian8(int ID, std::int32_t& iYr, double& Doy8, double& Day, double& Epoch);
// The same with a single-precision Doy.
void julian(int ID, std::int32_t& iYr, float& Doy, double& Day, double& Epoch);

// The steps of julian8 and julian most callers need: the Julian Date and the
// Julian epoch of (iYr, Doy8) (ID 0), and the year and single-precision day of
// year of a Julian Date (ID 1; jd itself is left as it is).
double julian_date(std::int32_t iYr, double Doy8);
double julian_epoch(std::int32_t iYr, double Doy8);
void julian_date_to_doy(double jd, std::int32_t& iYr, float& Doy);

// date_doy(ID, iYr, cMon, iMon, iDay, iDoy)
// ID 0: month and day -> iDoy. cMon (3 characters) is upper-cased in place;
//       when it names a month that month is used, otherwise iMon (1..12) is
//       used and its name is written to cMon.
// ID 1: iDoy -> iMon, iDay and the month name in cMon.
// Any other ID, or an invalid date, stops the run.
void date_doy(int ID, std::int32_t iYr, std::span<char> cMon, std::int32_t& iMon,
              std::int32_t& iDay, std::int32_t& iDoy);

// id != 0: year iYr and day-of-year time TD = (day of year, part) -> T, counted
// from the current origin (TD is standardised in place first).
// id = 0: T -> iYr and TD (part of the day since 0h UT).
void time2ydoy(int id, Time2& T, std::int32_t& iYr, Time2& TD);

// id != 0: year, month and day-of-month time TM = (day of month, part) -> T.
// id = 0: T -> iYr, iMon and TM. An invalid date stops the run.
void Time2YMD(int id, Time2& T, std::int32_t& iYr, std::int32_t& iMon, Time2& TM);

// id != 0: the duration T made of HMS.
// id = 0: T is standardised in place and HMS receives the hours, minutes,
//         seconds and units of its part of the day.
void time2hms(int id, Time2& T, Time2HMS& HMS);

// id 0: T -> absolute Julian epoch; 2: T -> epoch - 2000;
// 1: absolute epoch -> T; 3: epoch relative to 2000 -> T.
void time2jepoch(int id, Time2& T, double& Epoch);

// Month number 1-12 of a three-letter name in any case; 0 for any other text.
std::int32_t time2month(std::string_view cMon);
// Upper-case three-letter name of month iMon (clamped to 1..12).
std::string time2monthstr(std::int32_t iMon);

// Tout = T rounded to a multiple of the step: a step shorter than a day rounds
// the time of day, a step of whole days rounds the (1-based) day of year; a
// step with both days and a part of a day leaves T as it is.
void time2round(const Time2HMS& step, const Time2& T, Time2& Tout);
