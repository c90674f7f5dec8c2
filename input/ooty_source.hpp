// ooty_source.hpp - the source of an Ooty IPS record, whichever of its two
// layouts (105 and 111 columns) it was read in.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The fields both layouts carry, as read.
struct OotyFields {
    int year = 0, month = 0, day = 0;  // year counted from the layout's year base
    float UT = 0;                      // hours
    int b1950[6] = {};                 // right ascension and declination B1950 (not used)
    int of_date[6] = {};               // right ascension and declination of date
    float elongation = 0, size = 0;    // not used
    int speed = 0;                     // km/s; 0 or below: no source
    float snr = 0, scint = 0;          // not used
    float glevel = 0;
    int line = 0;                      // line number of the record in its file
};

// ooty_source - the source fields of a record given its text and source name
// (as they go into cSrcVG and cSrc), the observation's year being
// year_base + r.year. Answers 0 for a speed of 0 or below or a time outside
// the JDCar table, 2 past XCend, else 1 with V the speed and G the g-level.
int ooty_source(const OotyFields& r, std::string_view text, std::string_view name, std::int32_t year_base, int& iRec,
                int nCar, const double* JDCar, float XCend, float RRS, std::span<char> cSrcVG, std::span<char> cSrc,
                std::int32_t& iYrS, double& DoyS, float& XCE, float& XC, float& YL, float& V, float& G, float& dRA,
                float& XLS, float& Dist, float& XLL, float& XDL, float& XE);
