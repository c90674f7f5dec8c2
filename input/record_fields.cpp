// record_fields.cpp - small steps shared by the IPS record processors.
#include "input/record_fields.hpp"

#include "science/calendar.hpp"

std::int32_t day_of_year(std::int32_t iYr, std::int32_t iMon, std::int32_t iDay) {
    char month[3] = {' ', ' ', ' '};
    std::int32_t mon = iMon, day = iDay, doy = 0;
    date_doy(0, iYr, month, mon, day, doy);
    return doy;
}
