// angles.hpp - angles in degrees: reduction, and the ten-digit unit factors.
#pragma once

#include <cmath>

// Degrees per radian and radians per degree to ten significant digits, the
// values the orbit, smoothing and line-of-sight computations are given with
// (their results depend on these very digits). Elsewhere the full-precision
// factors of degree_trig.hpp serve.
inline constexpr double kDegPerRad10Digits = 57.29577951;
inline constexpr double kRadPerDeg10Digits = 0.01745329252;

// reduce360 - x brought into [0, 360): remainder, plus a turn, remainder
// again, in the precision of the argument. The second remainder maps a small
// negative x, whose sum with 360 rounds to 360 itself, onto 0.
template <typename Real>
Real reduce360(Real x) {
    return std::fmod(std::fmod(x, Real(360)) + Real(360), Real(360));
}

// sign_on_first_nonzero - the minus sign of a negative sexagesimal value
// (degrees or hours, minutes, seconds, all three given without sign) put on
// its first non-zero part: -0 30 0 stands as 0 -30 0.
inline void sign_on_first_nonzero(int parts[3]) {
    if (parts[0] != 0)
        parts[0] = -parts[0];
    else if (parts[1] != 0)
        parts[1] = -parts[1];
    else
        parts[2] = -parts[2];
}
