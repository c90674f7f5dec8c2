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

// Day of year of a numeric month and day (the calendar routine is given a
// blank month name, so only the numbers count). An invalid date stops the run
// with the calendar routine's message.
std::int32_t day_of_year(std::int32_t iYr, std::int32_t iMon, std::int32_t iDay);
