// radec_records.hpp - the common steps of the processors of IPS records that
// give the line of sight by its right ascension and declination of date.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// What a record gives: its text and source name, the observation's four-digit
// year, month, day and UT (hours), its line number, the position of date
// (h, m, s; d, m, s with the minus sign on the first non-zero part) and the
// speed of the traceback.
struct RadecRecord {
    std::string_view text;
    std::string_view name;
    std::int32_t year;
    int month, day;
    float UT;
    int line;
    const int* ra;
    const int* dec;
    float speed;
};

// radec_record_source - text and name to the outputs (blank-padded), iYrS and
// DoyS (day of year + UT / 24), Earth's Carrington variable XCE; answers 0
// when XCE is outside the JDCar table, 2 when it is past XCend; otherwise
// iRec := the line number, the geometry of the line of sight and its point P
// (radec_source) and answer 1.
int radec_record_source(const RadecRecord& r, int nCar, const double* JDCar, float XCend, float RRS, int& iRec,
                        std::span<char> cSrcVG, std::span<char> cSrc, std::int32_t& iYrS, double& DoyS, float& XCE,
                        float& XC, float& YL, float& dRA, float& XLS, float& Dist, float& XLL, float& XDL,
                        float& XE);
