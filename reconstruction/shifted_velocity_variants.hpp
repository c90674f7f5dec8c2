// shifted_velocity_variants.hpp - a map series times a 4D series taken at the
// longitude that the traceback shift moves by whole rotations (MkVeltd).
// The program's run does not call it; only tests do.
#pragma once

#include "reconstruction/map_set.hpp"
#include "reconstruction/shift_matrix.hpp"
#include "support/array_view.hpp"

// MkVeltd - for every cell (i, j, level, step) of an nLng x nLat x nRad x nT
// matrix:
//     R(i, j, level, step) = F(i, j, step) x G(i', j, level, step),
// i' the longitude moved by m whole rotations, m the whole part (truncated
// toward zero) of shift component 1 (XC, rotations) of the cell:
//     x = m (nLng - 1) / XCwidth + i   (single precision),
//     x + nLng when x is not positive, then truncated to i'.
//
// Given:
//   nLng, nLat, nRad, nT  matrix sizes; the shift matrix is read packed with
//                         them (ShiftMatrix::XCSHIFT(nLng, nLat, nRad, nT))
//   shift                 the traceback shift matrix
//   F                     map series (at least nLng x nLat x nT)
//   G                     4D series (at least nLng x nLat x nRad x nT)
// Returned:
//   R                     the result (at least nLng x nLat x nRad x nT)
// Notes:
//   1. First the console line " Bad is" and the bad value. Then, per cell in
//      order (i fastest), " big problem w/ XCshift1 in MkVeltd" when m <= -1
//      and " big problem w/ XCshift3 in MkVeltd" when the whole part of
//      component 3 (time) is <= -1.
//   2. R is the bad value where F or G(i', ...) is bad.
//   3. Sound forms of cases without a meaning: a shift component 1 that is
//      the bad value or not a finite number gives R bad (it cannot be turned
//      into a whole number of rotations); i' is clamped to 1..nLng, so a
//      shift of a rotation or more that moves beyond the map reads its edge
//      column, never outside G.
//   4. Refused (say "MkVeltd", severity E, which ends the run) before any
//      output: sizes below 1, or beyond the shift matrix, F, G or R.
// Serial; nothing is allocated.
void MkVeltd(int nLng, int nLat, int nRad, int nT, const ShiftMatrix& shift, const MapSeries& F,
             const Array4<float>& G, Array4<float> R);
