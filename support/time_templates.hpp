// time_templates.hpp - time templates and the system clock.
//
// A time template is a fixed-length text in which tokens stand for the fields
// of a date and time; the rest of the text is copied unchanged. Tokens are
// case-sensitive and only their first occurrence is used:
//   YEAR or YYYY  year, 4 digits (YEAR is looked for first)
//   YY            year - 2000 from 2000 on, year - 1900 before
//   DOY           day of year, 3 digits     MON  month name ("JAN" ... "DEC")
//   MN            month number, 2 digits    DD   day of month, 2 digits
//   DOW           weekday ("SAT" ... "FRI")
//   hh mm ss      hours, minutes, seconds, 2 digits each
//   f...f         a run of k letters f: the first k decimals of the second
//   IJD           integer Julian Date, 7 digits (the text after it moves right)
//   RJD           Julian Date, 7 digits "." 4 decimals
//   JEPOCH        Julian epoch, 4 digits "." 4 decimals
// Numbers are written zero-filled at a fixed width; a value with more digits
// shows only its low-order digits.
//
// Named templates: a blank template or one beginning with "YMD" stands for
// "YYYY/MN/DD hh:mm:ss", "YDOY" for "YYYY/DOY hh:mm:ss", "Quil" for
// "YYYY_DOY_hhmmss"; what follows the name is appended to the expansion.
#pragma once

#include "support/time_values.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Expand a named template into out (blank padded, cut at out's length).
// Returns the trimmed length of out.
int time2template(std::string_view templ, std::span<char> out);

// Write time T into the (expanded) template; out is the caller's fixed-length
// text. Returns the trimmed length of out.
int time2str(std::string_view templ, const Time2& T, std::span<char> out);

// The current local date and time, counted from the current origin.
void time2system(Time2& T);
// The system time plus dH whole hours (dH: the offset of UT from local time).
void time2local2ut(std::int32_t dH, Time2& T);
// The same instant as year and day of year.
void local2ut(std::int32_t dH, std::int32_t& iYr, float& Doy);
// The current local time written into the template; an 80-character text.
std::string ctime2system(std::string_view templ);
// The build tag: processor, operating system, compiler and its version.
// Returns the trimmed length of tag.
int get_compiler(std::span<char> tag);

// The step of time2system after the clock is read: date = (day of month,
// month, year), clock = (hours, minutes, seconds) as the platform gives them.
// A date with month and year 0 is replaced by a substitute date in 2004 and
// reported on standard output.
void time2fromclock(const std::array<std::int32_t, 3>& date, const std::array<std::int32_t, 3>& clock,
                    Time2& T);
