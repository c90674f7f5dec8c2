// interpolation_variants.hpp - table search, polynomial and rational
// interpolation, and the interpolation of a table at many abscissae by a
// chosen method.
// The program's run does not call them (it interpolates through
// table_interpolation.hpp and splines); only tests do.
//
// Tables are 4-byte reals, counted from 1 in the descriptions below.
// nrPolInt and nrRatInt keep their two work columns (100 and 20 reals) on the
// stack: calls may run at the same time.
#pragma once

// nrhunt - interval of an ordered table that holds X, hunting from a guess.
//
// Given:   N       number of table entries
//          XX      the table, ascending (XX(N) > XX(1)) or descending
//          X       value searched for
// Given and returned:
//          JLO     in: the guess; out: the interval, X between XX(JLO) and
//                  XX(JLO + 1)
// Notes:
//   1. A guess outside 1 ... N starts a bisection over 0 ... N + 1.
//   2. The hunt compares with >=, the bisection with >: a value equal to an
//      element found by bisection ends in the interval below it.
//   3. Results run 0 ... N: 0 only when the guess was invalid and X lies before
//      the table; a value before the first element otherwise yields 1; N when
//      X lies beyond the last element (or on it, reached by the upward hunt).
void nrhunt(int N, const float* XX, float X, int& JLO);

// nrPolInt - polynomial through (XA(i), YA(i)), i = 1 ... N, evaluated at X by
// Neville's algorithm.
//
// Returned:
//          Y       interpolated value
//          DY      error estimate (the last correction added)
// Notes:
//   1. N > 100: "nrPolInt", "E", "Stop", "maximum dimension XA,YA is NMAX=100".
//   2. Two equal abscissae: "nrPolInt", "E", "Stop", "identical input XA values".
//      Both end the run.
void nrPolInt(int N, const float* XA, const float* YA, float X, float& Y, float& DY);

// nrRatInt - diagonal rational function through (XA(i), YA(i)), i = 1 ... N,
// evaluated at X by the Bulirsch-Stoer recurrence.
//
// Returned:
//          Y       interpolated value; that of the abscissa itself, with DY = 0,
//                  when X equals one
//          DY      error estimate (the last correction added)
// Notes:
//   1. N > 20: "nrRatInt", "E", "Stop", "Dimension XA must be less/equal NMAX",
//      which ends the run.
//   2. A pole at X: warning "nrRatInt", "W", "Pole", "function has pole at "
//      followed by X as a 14-character number; Y = 1.0E30 and the call returns.
void nrRatInt(int N, const float* XA, const float* YA, float X, float& Y, float& DY);

// nrinterpol - interpolates the table (X(i), Y(i)), i = 1 ... N, at XI(1 ... M).
//
// Given:   N        number of table entries
//          M, XI    number of abscissae and the abscissae
//          mode     method: 2 average of two quadratics, 3 local cubic,
//                   4 natural cubic spline, 5 polynomial through all points,
//                   6 two-point rational, 7 average of two three-point
//                   rationals, 8 local four-point rational, 9 rational
//                   function through all points, anything else linear.
//                   A negative mode first sorts the table ascending in X
//                   (both caller's arrays reordered), then uses |mode|.
// Given and returned:
//          X, Y     the table
// Returned:
//          YI       values at XI; outside the table extrapolated from the
//                   first or last interval or points
//          Y2       work array of N reals (spline second derivatives)
// Notes:
//   1. Modes 2, 3, 7 and 8 need N >= 3, the others N >= 2. A table of two
//      points is interpolated through both (linear for modes 2 and 3, the
//      two-point rational for modes 7 and 8); with N = 1 every value is Y(1),
//      with N < 1 every value is bad.
//   2. Modes 5 and 9 are bound by the limits of nrPolInt (100) and nrRatInt (20).
void nrinterpol(int N, float* X, float* Y, int M, const float* XI, float* YI, float* Y2, int mode);
