// record_fields.cpp - small steps shared by the IPS record readers and processors.
#include "input/record_fields.hpp"

#include <string>

#include "support/calendar.hpp"
#include "support/say.hpp"

void say_line_skipped(std::string_view reader, int line) {
    say(reader, "W", "Skipped", "line " + std::to_string(line) + ": its fields do not read");
}

void say_no_columns(std::string_view reader, int iSys, std::string_view format, bool& warned) {
    if (warned) return;
    say(reader, "W", "NoColumns",
        "system " + std::to_string(iSys) + " has no columns in the " + std::string(format) +
            "; its lines give no sources");
    warned = true;
}

std::int32_t day_of_year(std::int32_t iYr, std::int32_t iMon, std::int32_t iDay) {
    char month[3] = {' ', ' ', ' '};
    std::int32_t mon = iMon, day = iDay, doy = 0;
    date_doy(0, iYr, month, mon, day, doy);
    return doy;
}
