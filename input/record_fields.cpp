// record_fields.cpp - small steps shared by the IPS record readers and processors.
#include "input/record_fields.hpp"

#include <cstdlib>
#include <string>

#include "support/calendar.hpp"
#include "support/say.hpp"

void say_line_skipped(std::string_view reader, int line) {
    say(reader, "W", "Skipped", "line " + std::to_string(line) + ": its fields do not read");
}

// The flag belongs to the caller, so one warning is given per file, however many lines use the
// system.
void say_no_columns(std::string_view reader, int iSys, std::string_view format, bool& warned) {
    if (warned) return;
    say(reader, "W", "NoColumns",
        "system " + std::to_string(iSys) + " has no columns in the " + std::string(format) +
            "; its lines give no sources");
    warned = true;
}

// Both ends are included, so 24.0 is accepted.
bool usable_hours(double UT) { return UT >= 0.0 && UT <= 24.0; }

namespace {
bool within(int v, int low, int high) { return v >= low && v <= high; }
}  // namespace

// The ranges include 24 and 60, so 24:00:00 and 12:60:60 both pass.
bool usable_clock(int hour, int minute, int second) {
    return within(hour, 0, 24) && within(minute, 0, 60) && within(second, 0, 60);
}

bool usable_position(const int ra[3], const int dec[3]) {
    if (!within(ra[0], 0, 24) || !within(ra[1], 0, 60) || !within(ra[2], 0, 60)) return false;
    if (!within(dec[0], -90, 90) || !within(dec[1], -60, 60) || !within(dec[2], -60, 60)) return false;
    // Each part can be in range while the total is not: {90, 0, 1} gives 90.00028 and fails, while
    // {89, 30, 0} gives 89.5 and passes.
    return std::abs(dec[0]) + std::abs(dec[1]) / 60.0 + std::abs(dec[2]) / 3600.0 <= 90.0;
}

std::int32_t day_of_year(std::int32_t iYr, std::int32_t iMon, std::int32_t iDay) {
    char month[3] = {' ', ' ', ' '};
    std::int32_t mon = iMon, day = iDay, doy = 0;
    // The blank month name makes date_doy take mon and day as numbers; the copies keep the
    // caller's arguments unchanged.
    date_doy(0, iYr, month, mon, day, doy);
    return doy;
}
