// arrays.hpp - filling, copying, scaling, clamping and summing arrays.
//
// Arrays are passed as pointers to the caller's storage; element i (counted
// from 1) is p[i - 1]. Every routine with a count follows the signed-count rule:
//   n > 0  all n elements are treated;
//   n < 0  |n| elements are treated, and bad elements (equal to badr4(), badi4()
//          or badr8()) are left alone: not changed, not copied, not counted in
//          minima, maxima or totals; a result computed from a bad input is bad;
//   n = 0  nothing is done.
// The exceptions are noted at each routine.
//
// Source and destination may overlap: copies and element-wise operations run
// forward or backward as arrayloc2 / ArrayLoc3 choose from the addresses, so
// that no input element is overwritten before it is read. A copy onto the very
// same array does nothing.
#pragma once

#include <cstdint>

// ---- Filling -------------------------------------------------------------

// a(i) := badr4() / badi4(); nothing for n <= 0.
void arrr4bad(int n, float* a);
void arri4bad(int n, std::int32_t* a);

// a(i) := 0 (n < 0: only where a(i) is not bad).
void arrr4zero(int n, float* a);
void arri4zero(int n, std::int32_t* a);

// a(i) := value (n < 0: only where a(i) is not bad).
void arrr4constant(int n, float value, float* a);
void arri4constant(int n, std::int32_t value, std::int32_t* a);

// a(i) := start + (i - 1) * step, each element computed on its own in single
// precision (n < 0: only where a(i) is not bad).
void arrr4step(float start, float step, int n, float* a);

// a(i) := max(low, min(high, a(i))) (n < 0: only where a(i) is not bad).
// With low above high every treated element becomes low.
void arrr4setminmax(int n, float* a, float low, float high);

// ---- Reducing --------------------------------------------------------------

// Smallest and largest element. n > 0: over all elements, bad ones included
// (a bad element is then the minimum); n < 0: over the elements that are not
// bad, both badr4() when there are none; n = 0: both badr4().
void arrr4getminmax(int n, const float* a, float& amin, float& amax);

// Sum of the elements (single precision), count := how many were summed.
// n < 0 leaves bad elements out; n = 0 gives sum 0 and count 0.
float arrr4total(int n, const float* a, int& count);

// Number of elements exactly equal to value; 0 for n <= 0.
int iarrr4valuepresent(int n, const float* a, float value);

// Fractional index at which value falls in the ascending array a(1..n):
// 1.0 when value equals a(1); otherwise k - (a(k) - value) / (a(k) - a(k-1))
// for the first k >= 2 with value <= a(k). badr4() when value lies outside
// [a(1), a(n)], and for n < 1.
float arrr4interpolate(int n, const float* a, float value);

// ---- Copying and element-wise operations ---------------------------------

// b(i) := a(i) (n < 0: bad elements of a are not copied, b keeps its value).
void arrr4copy(int n, const float* a, float* b);
void arri4copy(int n, const std::int32_t* a, std::int32_t* b);
void arrr8copy(int n, const double* a, double* b);

// arrr4copy(n, a1, b1), then arrr4copy(n, a2, b2).
void arrr4copy2(int n, const float* a1, const float* a2, float* b1, float* b2);

// b(i) := a(i) * factor (n < 0: b(i) := badr4() where a(i) is bad). Nothing
// when a and b are the same array and factor is exactly 1.
void arrr4timesconstant(int n, const float* a, float factor, float* b);

// r(i) := a(i) / b(i); badr4() where b(i) is 0 (n < 0: also where a(i) or
// b(i) is bad).
void arrr4dividebyarrr4(int n, const float* a, const float* b, float* r);

// For each i: when n < 0 and b(i) is bad, nothing. Otherwise the pair
// (addEq, mulEq) applies when a(i) == value, else (addNe, mulNe); the pair
// (0, 1) leaves b(i) alone, a pair with addend badr4() sets b(i) := badr4(),
// any other pair sets b(i) := mul * b(i) + add.
void arrr4mask(int n, const float* a, float value, float addEq, float mulEq, float addNe,
               float mulNe, float* b);

// b(i) := a(n + 1 - i); a and b may be the same array. Nothing for n <= 0.
void arrr4reverse(int n, const float* a, float* b);

// ---- Rearranging -------------------------------------------------------------

// Rearranges in place the nx by ny array of 4-byte words a (first index
// fastest): mode 1 reverses each row (a(i,j) <-> a(nx+1-i,j)), mode 2 reverses
// the order of the rows (a(i,j) <-> a(i,ny+1-j)), mode 3 does both (a turn by
// 180 degrees). Any other mode does nothing.
void flipflop(int mode, int nx, int ny, void* a);

// buffer holds ngroups consecutive groups of `group` bytes, each made of
// group / size elements of `size` bytes. In every group the order of the
// elements is reversed; the bytes inside an element keep their order.
// cvswap(1, 4, n, buf) turns the byte order of n 4-byte words around.
void cvswap(int size, int group, int ngroups, void* buffer);

// ---- Loop direction for overlapping arrays ----------------------------------

// Direction of a copy of n elements from source to destination: when the
// source's address lies below the destination's, start = n, end = 1, step = -1;
// otherwise start = 1, end = n, step = +1. The element size is not used.
void arrayloc2(const void* source, const void* destination, int n, int elsize, int& start,
               int& end, int& step);

// Direction of an element-wise operation r(i) := f(a(i), b(i)) on n elements
// of elsize bytes. When r overlaps both inputs in a way no single direction
// can serve, writes the warning
//   %ArrayLoc3-W-!!!!, array operation may give wrong results
// and returns the direction the rule gives.
void ArrayLoc3(const void* a, const void* b, const void* r, int n, int elsize, int& start,
               int& end, int& step);
