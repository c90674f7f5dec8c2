// subsecond.hpp - the arithmetic of the sub-second digits of time templates
// (a run of letters "f"), shared by the writing and the reading of times.
#pragma once

#include <cmath>
#include <cstdint>

// 10 to the power k (k >= 0).
inline std::int64_t power_of_ten(int k) {
    std::int64_t p = 1;
    for (int i = 0; i < k; ++i) p *= 10;
    return p;
}

// n / d between sub-second digits and time units: exact when d divides n,
// otherwise rounded to the nearest (halves away from zero) in single
// precision.
inline std::int64_t subsecond_quotient(std::int64_t n, std::int64_t d) {
    if (n % d == 0) return n / d;
    return std::lround(static_cast<float>(n) / static_cast<float>(d));
}
