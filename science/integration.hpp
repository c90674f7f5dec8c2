// integration.hpp - integral of a function of one real by Simpson's rule.
#pragma once

#include <algorithm>
#include <cmath>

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

// simpson_by_levels - simpson for a caller that evaluates the new points of a
// halving together (in a vectorised loop, say):
//   FUNC(x)               the function at one point (the limits and the middle)
//   LEVEL(A, h, panels)   the sum of FUNC at A + (j - 0.5) h / panels over
//                         j = 1..panels, added in the order of j
// Every estimate is formed from these values with the same operations as in
// simpson, so a LEVEL that sums the same values in the same order gives the
// same bits as simpson itself.
template <typename Func, typename Level>
float simpson_by_levels(Func&& FUNC, Level&& LEVEL, float A, float B, float& EPS, int NMAX, int& NSTEP) {
    if (EPS <= 0.0f) EPS = 1.0E-4f;
    NSTEP = 1;
    if (A == B) return 0.0f;

    // One panel. T is the midpoint term of the current estimate: the Simpson
    // weight 4/6 times the sum over the panel midpoints.
    const float h = B - A;
    const float fa = FUNC(A);
    const float fb = FUNC(B);
    float t = FUNC((A + B) / 2.0f) * h * 2.0f / 3.0f;
    float s = (fa + fb) * h / 6.0f + t;
    // The one-panel estimate is never accepted on its own (it is compared with
    // (2 EPS + 1) S, which fails), except when it is 0.
    if (s == 0.0f) {
        NSTEP = 2;
        return s;
    }

    const int max_halvings = std::max(2, NMAX) - 2;
    for (int k = 1;; ++k) {
        // Halve the panels: the old midpoints become panel ends, the new
        // midpoints bring in the new function values.
        const float previous = s;
        const int panels = 1 << std::min(k, 29);
        const float p = static_cast<float>(panels);
        const float sum = LEVEL(A, h, panels);
        const float t_new = 2.0f * h * sum / (3.0f * p);
        s = (s - t / 2.0f) / 2.0f + t_new;
        t = t_new;
        if (k > max_halvings) {
            NSTEP = 0;
            return s;
        }
        if (std::fabs(s - previous) <= std::fabs(EPS * s)) {
            NSTEP = 2 * panels;
            return s;
        }
    }
}
