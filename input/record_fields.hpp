// record_fields.hpp - small steps shared by the IPS record processors.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Copies a record's text into an output text, cut or blank-padded.
void copy_record_text(std::span<char> out, std::string_view text);

// Day of year of a numeric month and day (the calendar routine is given a
// blank month name, so only the numbers count). An invalid date stops the run
// with the calendar routine's message.
std::int32_t day_of_year(std::int32_t iYr, std::int32_t iMon, std::int32_t iDay);
