// integration.hpp - integral of a function of one real by Simpson's rule.
#pragma once

#include "science/real_function.hpp"

// simpson - integral of FUNC from A to B by Simpson's rule, halving the panels
// until the estimate settles.
//
// Given:   FUNC    the function (4-byte real to 4-byte real)
//          A, B    limits of integration
//          NMAX    limit on the number of halvings (at least 2 counts)
// Given and returned:
//          EPS     relative accuracy; a value <= 0 is replaced by 1.0E-4
// Returned:
//          NSTEP   number of Simpson intervals of the accepted estimate, 0 when
//                  the estimate did not settle within max(2, NMAX) - 2 halvings,
//                  2 when the one-panel estimate is 0, 1 when A = B
// Returned (function value):
//          the latest estimate of the integral (0 when A = B)
// Notes:
//   1. An estimate S is accepted when |S - previous S| <= |EPS S|; at least one
//      halving is always made, unless the one-panel estimate is 0.
//   2. FUNC is evaluated 3 + 2 + 4 + ... + 2^k times for k halvings.
float simpson(RealFunction FUNC, float A, float B, float& EPS, int NMAX, int& NSTEP);
