// map_observations_variants.hpp - observations made from one map: the map's
// value at the far end of each source's line of sight, with the source's
// fields copied alongside (mkvobstd).
// The program's run does not call it; only tests do.
#pragma once

#include <array>

#include "support/array_view.hpp"

// The per-source fields that mkvobstd carries over unchanged.
inline constexpr int kCarriedFields = 7;
using CarriedFields = std::array<Array1<float>, kCarriedFields>;

// mkvobstd - the value of one map at the last line-of-sight point of each of
// N sources.
//
// Given:
//   XCbeg, XCend  Carrington range of the map (column nLng at XCbeg, column 1
//                 at XCend)
//   map           the map, nLng x nLat (the view's extents); latitude row 1
//                 at -90, row nLat at +90 degrees
//   XC, LAT       Carrington variable and latitude (degrees) of the points,
//                 nLosPnt x N (at least)
//   N             number of sources
//   nLosPnt       points per source; point nLosPnt is the one sampled
//   fields        seven per-source fields (entries 1..N read)
// Returned:
//   count         N
//   out           out(i): the map at point nLosPnt of source i, bilinear
//                 (get2dval); the bad value where a corner in use is bad or
//                 the point lies off the map (also when XCbeg = XCend)
//   copies        copies[f](i) = fields[f](i), i = 1..N
// Refused (say "mkvobstd", severity E, which ends the run) before anything is
// written: nLosPnt or N beyond the point arrays, N beyond out, a field or a
// copy. N <= 0 writes nothing but the count.
void mkvobstd(float XCbeg, float XCend, const Array2<float>& map, const Array2<float>& XC, const Array2<float>& LAT,
              int N, int& count, int nLosPnt, const CarriedFields& fields, Array1<float> out,
              const CarriedFields& copies);
