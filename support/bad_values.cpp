/*
 * Holds the missing-data flags for 4- and 8-byte reals in file-local variables; each set call
 * stores a new flag and returns the one it replaces.
 */
#include "support/bad_values.hpp"

#include <bit>

namespace {
float bad_r4 = std::bit_cast<float>(std::uint32_t{0xFEFFFFFFu});
double bad_r8 = std::bit_cast<double>(std::uint64_t{0xFFDFFFFFFFFFFFFFull});
}  // namespace

float badr4() { return bad_r4; }
double badr8() { return bad_r8; }

float badr4set(float value) {
    const float old = bad_r4;
    bad_r4 = value;
    return old;
}

double badr8set(double value) {
    const double old = bad_r8;
    bad_r8 = value;
    return old;
}
