// angles.hpp - reduction of angles in degrees.
#pragma once

#include <cmath>

// reduce360 - x brought into [0, 360): remainder, plus a turn, remainder
// again, in the precision of the argument. The second remainder maps a small
// negative x, whose sum with 360 rounds to 360 itself, onto 0.
template <typename Real>
Real reduce360(Real x) {
    return std::fmod(std::fmod(x, Real(360)) + Real(360), Real(360));
}
