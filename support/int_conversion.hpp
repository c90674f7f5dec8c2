// int_conversion.hpp - reals to integers, checked.
//
// A real taken from a file may be anything: huge, or not a number. Converting
// such a value to an integer directly is undefined; these routines convert
// only a value whose integer lies within int and say whether they did.
#pragma once

#include <climits>
#include <cmath>

// round_to_int - x rounded to the nearest integer, halves away from zero.
// Returns false, leaving n as it was, when x is not a number or the rounded
// value lies outside int.
inline bool round_to_int(double x, int& n) {
    const double r = std::round(x);
    if (!(r >= INT_MIN && r <= INT_MAX)) return false;
    n = static_cast<int>(r);
    return true;
}

// trunc_to_int - x truncated toward zero (the integer part); false as above.
inline bool trunc_to_int(double x, int& n) {
    const double t = std::trunc(x);
    if (!(t >= INT_MIN && t <= INT_MAX)) return false;
    n = static_cast<int>(t);
    return true;
}
