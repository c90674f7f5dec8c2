// time_parse.hpp - reading a time back from a text laid out by a time template.
#pragma once

#include "support/time_values.hpp"

#include <string_view>

// Time2Split(template, text, T)
// Reads the time that `text` holds in the layout of the template (named
// templates expanded as by time2template, at most 80 characters) into T,
// counted from the current origin. Fields are read at their tokens' positions:
// YEAR or YYYY (4 digits; else YY, above 50 meaning 19yy, else 20yy; else year
// 0), DOY, MON (month name, any case), MN, DD, hh, mm, ss and a run of up to 9
// letters f (decimals of the second). DOY wins over DD, MON and MN; with
// neither DOY nor DD only the time of day is read, counted from the origin.
// A field that does not read as an integer is a fatal message; an invalid
// date stops the run in Time2YMD.
void Time2Split(std::string_view templ, std::string_view text, Time2& T);
