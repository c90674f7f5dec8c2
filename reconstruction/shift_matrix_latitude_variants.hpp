// shift_matrix_latitude_variants.hpp - a shift matrix traced straight back
// level by level from a reference level inside the radial grid, with a
// longitude term of a second speed, the latitude shift carried along and ratio
// arrays normalised at the reference level.
// The program's run does not call it (its matrix comes from mkshiftdn0n,
// traceback_shift.hpp); only tests do.
//
// Arrays run over nLng longitudes, nLat latitudes, nLev = nRad + 1 levels and
// N time slots, first index fastest, the component index last. Level L0 is
// the reference level at the distance RRS; level n > L0 lies at
// RRS + (n - L0) dRR, level n < L0 at RRS - (L0 - n) dRRin. Slots 1 .. N - 1
// lie evenly from T1 to T2 (days), slot N one step beyond; the map window of
// slot t is XCbe(1, t) .. XCbe(2, t).
#pragma once

#include "support/array_view.hpp"

// The grid and levels of a call.
struct LevelGrid {
    Array2<const float> XCbe;  // 2 x N: lower and upper Carrington variable of each slot's window
    double T1 = 0, T2 = 0;     // times of slots 1 and N - 1 (days)
    int nLng = 0, nLat = 0, nRad = 0, N = 0;
    float RRS = 0;             // distance of the reference level (AU)
    float dRR = 0;             // level step above the reference level (AU)
    float dRRin = 0;           // level step at and below it (AU)
    int L0 = 1;                // reference level, 1 .. nRad + 1
    float p1 = 0, p2 = 0;      // radial powers of the two normalised series
};

// The series read (nLng x nLat x nLev x N).
struct LevelSeries {
    Array5<float> V;     // 3 components: 1 the radial speed V1, 2 the speed V2 of the longitude
                         // term (0: no term), both km/s; 3 only carried into the reference table
    Array5<float> W;     // 3 components, carried into the reference table
    Array4<float> A, B;  // the two series normalised
};

// The arrays written (nLng x nLat x nLev x N).
struct LevelShifts {
    Array5<float> XCSHIFT;  // shifts: 1 Carrington variable (rotations), 2 latitude (degrees), 3 time (days)
    Array5<float> RV, RW;   // three-component ratio arrays
    Array4<float> RA, RB;   // one-component ratio arrays
};

// mkshiftdnma - shifts and ratios of every level, traced level by level from
// the reference level.
//
//   g      grid and levels
//   in     series read
//   out    arrays written
//   REF    out: reference table (nLng x nLat x N x 9), the reference level's
//          values: 1-3 the components of V, 4-6 those of W, 7 A, 8 B, 9 zero
//   work   scratch (nLng x nLat x N x 3): the shifts of the level traced from
//
// At the reference level the shifts are 0 and the four ratio arrays 1.
// Every other level n is traced from its neighbour toward the reference level
// (n - 1 above it, n + 1 below it), dR = the distance from that level to
// level n (dRR above, -dRRin below) and r the distance of that level: for
// slot t, row j (latitude theta) and cell i, with V1, V2 the cell's speeds at
// level n,
//   dT  = 1731.4573 dR / V1,
//   dXC = 68.22133 dR / V1 - (1731.4573 dR / V2) / (r cos theta)
//         (the second term left out where V2 or cos theta is 0),
//   y   = time index of T(t) - dT, x = longitude index of XC(i) - dXC in the
//         window of the slot nearest y (both kept inside the grid),
//   shift 1 = F1 - dXC, shift 2 = F2, shift 3 = F3 - dT,
// Fc the bad-aware interpolation (flint, N = -3) of component c of the level
// traced from at (x, j, y). Then at every level but the reference level,
// with the reference position reached by adding the cell's shifts to its
// Carrington variable, latitude and time (the foot point of the cell's flow
// line, kept inside the grid), q = level distance / RRS and Gk the
// interpolation of reference-table component k there:
//   RA = A q^p1 / G7,  RB = B q^p2 / G8,  RV component 1 = V1 / G1.
// RV components 2, 3 and RW are written at the reference level only.
//
// A value that cannot be formed is bad, never a number made of a bad value:
// a cell whose V1 is bad, zero or negative, or whose V2 is bad, or whose
// steps dT, dXC are not finite numbers, gets bad shifts (and so do the cells
// traced from it); a ratio with a bad input, a bad or zero reference value
// or a quotient that is not a finite number is bad.
//
// Writes the console line " Into mkshiftdnma". nRad < 1 is fatal ("MkShiftd",
// "F", "Illegal", "reference distance"); a reference level outside the
// levels, levels below it that reach the Sun, fewer than 3 slots, T2 not
// after T1, fewer than 2 longitudes or latitudes, or arrays smaller than the
// grid end the run with an error. The per-slot loops (copies, cell work,
// reference table, ratios) run in parallel over the slots, statically split;
// each slot is written by one thread, so the results do not depend on the
// thread count.
void mkshiftdnma(const LevelGrid& g, const LevelSeries& in, const LevelShifts& out, Array4<float> REF,
                 Array4<float> work);

// mkshiftdnma_pre - mkshiftdnma with notices around the call.
//
//   print     1: a blank line before " Into mkshiftdnma_pre", and after the
//             call a blank line, the line
//             " Check to see the array disposition after MkShiftdnma KPFM1 ="
//             followed by KPFM1 - 1 in four columns, and two blank lines
//   transfer  1: then the line " Transferring to Kelm shift system after
//             MkShiftdnma #1"
//   KPFM1     the count shown
// The other arguments are those of mkshiftdnma. " Into mkshiftdnma_pre" is
// written in every case.
void mkshiftdnma_pre(int print, int transfer, int KPFM1, const LevelGrid& g, const LevelSeries& in,
                     const LevelShifts& out, Array4<float> REF, Array4<float> work);
