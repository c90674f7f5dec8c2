// bad_values.hpp - the flags that mark missing data.
//
// A missing 4-byte real holds the current value of badr4() (initially the bit
// pattern FEFFFFFF, -1.7014117E38), a missing 8-byte real that of badr8()
// (initially FFDFFFFFFFFFFFFF), a missing integer badi4() (-2147483647, fixed).
// Cells are tested by exact equality; missing data are never NaN.
#pragma once

#include <cstdint>

float badr4();
double badr8();
constexpr std::int32_t badi4() { return -2147483647; }

// Store a new flag; return the previous one.
float badr4set(float value);
double badr8set(double value);
