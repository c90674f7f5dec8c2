// shift_composition_variants.hpp - one-level shifts composed into shifts
// accumulated over the levels.
// The program's run does not call it; only tests do.
#pragma once

#include "support/array_view.hpp"

// xc3dtshift - compose the shifts of a shift array over its levels.
//
//   nLng, nLat, nMap, nT  longitudes, latitudes, levels and time steps used
//   R1, R2, dR            the one-level shifts are scaled by (R2 - R1)/dR
//   XCbe                  2 x nT map windows; the first step's window is used
//   T1, T2                times of the first and last step (days)
//   XS                    in/out: shifts (nLng x nLat x levels x time
//                         capacity x 3; components Carrington variable,
//                         latitude, time), at least nMap levels and nT steps
//   work                  scratch, nLng x nLat x nT x 3, supplied by the caller
//
// Every level moves up by one (level m takes level m - 1, m = nMap .. 2).
// The one-level shifts, now at level 2, are scaled by (R2 - R1)/dR and kept
// there and in the scratch copy. Then for every cell i (XC(i) in the first
// step's window), row j (latitude theta), level m = 3 .. nMap and step k the
// cell's shifts S give the displaced point
//   XC = min(window end, max(window begin, XC(i) + S1)), latitude theta + S2,
//   time = min(T2, max(T1, T(k) + S3)),
// and each component of the scaled one-level shifts interpolated there
// (flint, bad-aware, 2e-5) is added to S; a component whose interpolation is
// bad (the point more than one cell beyond the table, in latitude) becomes
// bad, and a cell with a bad shift keeps all three bad. Level 1 is left as
// it was.
//
// Writes a blank console line and "Inside xc3dtshift, nLng, nLat, nMap, nT"
// followed by the four counts in five columns each. Fewer than 2 longitudes,
// latitudes or steps, T2 not after T1, dR of 0, or arrays smaller than the
// counts end the run with an error. Serial; nothing is allocated.
void xc3dtshift(int nLng, int nLat, int nMap, int nT, float R1, float R2, float dR, Array2<const float> XCbe,
                double T1, double T2, Array5<float> XS, Array4<float> work);
