// density_velocity.hpp - relations between g-level, density and speed maps.
//
// Small array routines: g-levels to densities by fixed power laws, and a
// density map from a speed map (or the reverse) under the assumption that
// n V^2 r^p is the same everywhere, anchored by the mean of the near-equatorial
// rows of the other map series.
//
// Arrays are flat runs of N single-precision values (one map of nLng x nLat
// cells at a time) or map series nLng x nLat x nT, first index fastest. A cell
// holding badr4() is never used in a sum and gives badr4() in every output
// cell derived from it; so does a cell whose result would not be a finite
// number (a speed of 0, a negative value under a fractional power, ...): no
// NaN or infinity is ever written.
#pragma once

#include "support/array_view.hpp"

// gtoden - one of the fixed g-level relations (n density, g g-level):
//   code  0  n = g              -1  g = sqrt(n / 9)
//         1  n = 9 g^2          -2  g = (n / 10.4)^0.29411763
//         2  n = 10.4 g^3.4     -3  g = (n / 9.5)^0.19607843
//         3  n = 9.5 g^5.1
// Returns badr4() for any other code, a bad x, or a result that is not a
// finite number (a negative x under a fractional power).
float gtoden(int code, float x);

// convertg2d - densities D(1..N) from g-levels G(1..N) at distance R (AU).
//   mode 0       D = gtoden(2, G) / R^2 (DEN1AU and PW not used)
//   other modes  D = G^(1/PW) x DEN1AU / R^2
// N <= 0 leaves D untouched.
void convertg2d(int mode, int N, const float* G, float* D, float R, float DEN1AU, float PW);

// mk_v2dn - densities D(1..N) from speeds V(1..N): D = k / V^2 with
// k = V0^2 x D0 x (1/R)^P formed once, so that D V^2 R^P = D0 V0^2.
// N <= 0 leaves D untouched.
void mk_v2dn(int N, const float* V, float* D, float V0, float D0, float P, float R);

// mk_d2vn - speeds V(1..N) from densities D(1..N): V = sqrt(k / D), k as in
// mk_v2dn. N <= 0 leaves V untouched.
void mk_d2vn(int N, const float* D, float* V, float D0, float V0, float P, float R);

// veleq3 - mean of the valid values of the near-equatorial rows nLat/2,
// nLat/2 + 1 and nLat/2 + 2 (integer division; rows 5, 6 and 7 of a 10-row
// map, at -10, +10 and +30 degrees) over every longitude and every step 1..nT
// of the series V (extents nLng x nLat x at least nT). Rows outside 1..nLat (a
// map of fewer than 4 rows) are left out. Returns 0 when no value is valid.
float veleq3(int nT, const Array3<float>& V);

// deneq3 - the same mean of the density series D, times R^P; 0 when no value
// is valid or the product is not a finite number.
float deneq3(int nT, const Array3<float>& D, float R, float P);
