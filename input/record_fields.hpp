// record_fields.hpp - small steps shared by the IPS record readers and processors.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "support/padded_text.hpp"

// Copies a record's text into an output text, cut or blank-padded.
inline void copy_record_text(std::span<char> out, std::string_view text) { put_padded(out, text); }

// Warnings of the record readers. A line whose fields do not read gives no
// source ("Skipped", with its line number); the file is read on.
void say_line_skipped(std::string_view reader, int line);
// A system number without columns in the format (format: its name in the
// text): its lines give no source. Said once per file: `warned` is set and,
// while set, nothing is said.
void say_no_columns(std::string_view reader, int iSys, std::string_view format, bool& warned);

// Checks of a record's time and position: a line whose time or position lies
// outside these ranges does not read (it would give no date or no point on
// the sky, and numbers that no later step can turn into whole parts).
// usable_hours - a time of day in hours, 0 to 24.
bool usable_hours(double UT);
// usable_clock - hours 0 to 24, minutes and seconds 0 to 60.
bool usable_clock(int hour, int minute, int second);
// usable_position - a right ascension (hours 0 to 24, minutes and seconds 0
// to 60) and a declination (degrees, minutes, seconds, the sign on any part)
// of at most 90 degrees in size, its minutes and seconds at most 60 in size.
bool usable_position(const int ra[3], const int dec[3]);

// Day of year of a numeric month and day (the calendar routine is given a
// blank month name, so only the numbers count). An invalid date stops the run
// with the calendar routine's message.
std::int32_t day_of_year(std::int32_t iYr, std::int32_t iMon, std::int32_t iDay);
