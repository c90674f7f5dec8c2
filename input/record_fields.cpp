// record_fields.cpp - small steps shared by the IPS record processors.
#include "input/record_fields.hpp"

#include <algorithm>

#include "science/calendar.hpp"

void copy_record_text(std::span<char> out, std::string_view text) {
    const std::size_t n = std::min(out.size(), text.size());
    std::copy_n(text.data(), n, out.data());
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), ' ');
}

std::int32_t day_of_year(std::int32_t iYr, std::int32_t iMon, std::int32_t iDay) {
    char month[3] = {' ', ' ', ' '};
    std::int32_t mon = iMon, day = iDay, doy = 0;
    date_doy(0, iYr, month, mon, day, doy);
    return doy;
}
