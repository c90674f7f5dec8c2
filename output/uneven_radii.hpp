// uneven_radii.hpp - a radial grid whose first interval differs from the
// others, and interpolation in 4-D series on it.
//
// Level 1 lies at distance RADMS, level 2 at RAD1, and from level 2 on the
// levels are dRR apart:
//   RRhght(k) = RADMS                      k = 1
//             = RAD1 + (k - 2) dRR         k >= 2
//   RRindx(r) = (r - RADMS)/(RAD1 - RADMS) + 1    r < RAD1
//             = (r - RAD1)/dRR + 2                r >= RAD1
// so that RRindx(RRhght(k)) = k, and RRindx is continuous at RAD1 (level 2).
//
// The grid is one record shared by the routines that work on it (the
// magnetic writer Write3D_bbtm4d_3 sets all of it, the field series
// extractdvdmhd_3 only dRR): the caller owns it and hands it to them. A new
// record holds zeros, as before any writer call.
#pragma once

// The shared radial grid (AU).
struct UnevenRadii {
    float RADMS = 0.0f;  // distance of level 1
    float RAD1 = 0.0f;   // distance of level 2
    float dRR = 0.0f;    // spacing of the levels from level 2 on
};

// RRhght - the distance of level k (AU).
float RRhght(const UnevenRadii& g, int k);

// RRindx - the fractional level of distance r. A distance without a finite
// level (an interval of no width: RAD1 = RADMS below RAD1, dRR = 0 from RAD1
// on; or r not a number) gives the bad value, which lies outside every grid,
// never an infinity or a NaN.
float RRindx(const UnevenRadii& g, float r);

// rrindxx - the same as RRindx.
float rrindxx(const UnevenRadii& g, float r);

// get4dval_3 - get4dval (science/table_interpolation.hpp) on the uneven
// radial grid: the points' radial levels are RRindx of their distances R;
// there is no first distance or step. nS series of nLng x nLat x nRad x nT
// matrices F sharing the windows XCBE (2 x nT) and the times T0..T1; M
// points at times T, Carrington variables XC, latitudes LAT, distances R;
// OUT(nS, M) receives the values (bad for a point outside the grid or a bad
// corner with weight).
void get4dval_3(const UnevenRadii& g, int nS, const float* XCBE, double T0, double T1, int nLng, int nLat, int nRad,
                int nT, const float* F, int M, const double* T, const float* XC, const float* LAT, const float* R,
                float* OUT);
