// nearest_int.hpp - rounding of reals to integers without undefined results.
//
// nint rounds to the nearest integer with halves away from zero (as Fortran's
// NINT does). A value beyond the range of int saturates at INT_MIN or
// INT_MAX, and NaN gives 0, so that a huge or bad value never reaches a plain
// float-to-int conversion. nint_clamped rounds the same way and keeps the result
// within [lo, hi] (NaN gives lo): the form of every computed grid index.
#pragma once

#include <climits>
#include <cmath>

inline int nint(double x) {
    if (std::isnan(x)) return 0;
    if (x >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (x <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(std::lround(x));
}

inline int nint(float x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0f) return INT_MAX;
    if (x <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(std::lround(x));
}

inline int nint_clamped(double x, int lo, int hi) {
    if (std::isnan(x)) return lo;
    if (x <= lo) return lo;
    if (x >= hi) return hi;
    return static_cast<int>(std::lround(x));
}

inline int nint_clamped(float x, int lo, int hi) { return nint_clamped(static_cast<double>(x), lo, hi); }
