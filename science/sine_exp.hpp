// sine_exp.hpp - sine and exponential of single-precision arguments for
// loops that evaluate many of them.
//
// The kernels work in double precision without branches or calls, so that a
// loop applying them to an array of arguments vectorises; the result is the
// double value rounded to single precision, which is the correctly rounded
// value except in rare near-ties. Evaluated one at a time (sine, exponential)
// or in a vectorised loop (sin_kernel, exp_kernel within their limits) they
// give the same bits, as the arithmetic is the same.
//
//   sin_kernel(x)   sin x,   |x| <= kSinLimit
//   exp_kernel(a)   e^a,     |a| <= kExpLimit
//   sine(x)         sin x as a 4-byte real, any x (beyond the limit: std::sin)
//   exponential(a)  e^a as a 4-byte real, any a (beyond the limit: std::exp)
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace sine_exp {

constexpr double kSinLimit = 1.0e5;
constexpr double kExpLimit = 700.0;

// Adding and subtracting 1.5 * 2^52 rounds a double below 2^51 in magnitude to
// the nearest integer; the sum's low significand bits hold that integer
// (modulo 2^51, two's complement for a negative one).
constexpr double kRoundToInteger = 0x1.8p52;

// pi/2 in three parts: the first two 33 bits wide, so that n times them is
// exact for the quadrant counts n below 2^20 that kSinLimit allows.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// ln 2 in two parts, the first 40 bits wide (k times it exact for |k| < 2^13).
constexpr double kLn2High = 0x1.62e42fefa4p-1;
constexpr double kLn2Low = -0x1.8432a1b0e2634p-43;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;

// sin x for |x| <= kSinLimit: x less the nearest multiple n of pi/2 leaves r
// in [-pi/4, pi/4] (x - n times the first part is exact; the other two parts
// carry the remainder to well below double precision of r); the Taylor series
// of sin r to r^15 and of cos r to r^16 leave under 1e-16 out; the quadrant
// n mod 4 picks sin r or cos r and the sign by bit operations.
inline double sin_kernel(double x) {
    const double shifted = x * kTwoOverPi + kRoundToInteger;
    const double n = shifted - kRoundToInteger;
    const std::uint64_t quadrant = std::bit_cast<std::uint64_t>(shifted);
    const double r = ((x - n * kHalfPi1) - n * kHalfPi2) - n * kHalfPi3;
    const double z = r * r;
    const double sin_r =
        r + r * z *
                (-1.0 / 6.0 +
                 z * (1.0 / 120.0 +
                      z * (-1.0 / 5040.0 +
                           z * (1.0 / 362880.0 +
                                z * (-1.0 / 39916800.0 + z * (1.0 / 6227020800.0 + z * (-1.0 / 1307674368000.0)))))));
    const double cos_r =
        1.0 - z / 2.0 +
        z * z *
            (1.0 / 24.0 +
             z * (-1.0 / 720.0 +
                  z * (1.0 / 40320.0 +
                       z * (-1.0 / 3628800.0 +
                            z * (1.0 / 479001600.0 + z * (-1.0 / 87178291200.0 + z * (1.0 / 20922789888000.0)))))));
    // Quadrants 1 and 3 take the cosine, 2 and 3 the opposite sign.
    const std::uint64_t take_cos = 0 - (quadrant & 1u);
    const std::uint64_t bits =
        (std::bit_cast<std::uint64_t>(sin_r) & ~take_cos) | (std::bit_cast<std::uint64_t>(cos_r) & take_cos);
    return std::bit_cast<double>(bits ^ ((quadrant & 2u) << 62));
}

// e^a for |a| <= kExpLimit: a = k ln 2 + r with k the nearest integer to
// a / ln 2 and |r| <= ln 2 / 2; the Taylor series of e^r to r^13 leaves under
// 1e-17 out, and 2^k is put together from its exponent bits.
inline double exp_kernel(double a) {
    const double shifted = a * kInvLn2 + kRoundToInteger;
    const double k = shifted - kRoundToInteger;
    const std::uint64_t scale = (std::bit_cast<std::uint64_t>(shifted) + 1023u) << 52;
    const double r = (a - k * kLn2High) - k * kLn2Low;
    const double p =
        1.0 +
        r * (1.0 +
             r * (1.0 / 2.0 +
                  r * (1.0 / 6.0 +
                       r * (1.0 / 24.0 +
                            r * (1.0 / 120.0 +
                                 r * (1.0 / 720.0 +
                                      r * (1.0 / 5040.0 +
                                           r * (1.0 / 40320.0 +
                                                r * (1.0 / 362880.0 +
                                                     r * (1.0 / 3628800.0 +
                                                          r * (1.0 / 39916800.0 +
                                                               r * (1.0 / 479001600.0 +
                                                                    r * (1.0 / 6227020800.0)))))))))))));
    return p * std::bit_cast<double>(scale);
}

inline float sine(float x) {
    return std::fabs(x) <= static_cast<float>(kSinLimit) ? static_cast<float>(sin_kernel(x)) : std::sin(x);
}

inline float exponential(float a) {
    return std::fabs(a) <= static_cast<float>(kExpLimit) ? static_cast<float>(exp_kernel(a)) : std::exp(a);
}

}  // namespace sine_exp
