// roots.hpp - root of a function of one real inside a bracket.
#pragma once

#include "science/real_function.hpp"

// nrZBrent - root of FUNC between X1 and X2 by Brent's method (inverse
// quadratic interpolation or secant steps, falling back to bisection).
//
// Given:   FUNC    the function (4-byte real to 4-byte real)
//          X1, X2  the bracket: FUNC(X1) and FUNC(X2) must not have the same sign
//          TOL     wanted accuracy of the root
// Returned (function value):
//          the root
// Notes:
//   1. FUNC is evaluated at X1, then at X2. Values of the same sign end the run:
//      "nrZBrent", "E", "Stop", "root is not bracketed".
//   2. At each of at most 100 iterations the convergence tolerance is
//      0.5 TOL + 6.0E-8 |b|, b the best estimate; b is returned when half the
//      bracket is within it or FUNC(b) is exactly 0, and after 100 iterations
//      without a message.
float nrZBrent(RealFunction FUNC, float X1, float X2, float TOL);
