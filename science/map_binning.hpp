// map_binning.hpp - binning scattered values onto a longitude-latitude map.
#pragma once

// mapgrid - mean, standard deviation and count of the values near each map cell.
//
//   XCbeg, XCend   Carrington window: column nLng at XCbeg, column 1 at XCend
//   LATbeg, LATend latitudes of rows 1 and nLat (in/out: clamped to [-90, 90])
//   nRot           (in/out, at least 1) each source at XC is also binned at
//                  XC - 1, ..., XC - (nRot - 1)
//   M              signed number of sources: M < 0 skips values equal to
//                  badr4(); M = 0 returns at once, writing nothing
//   XC, LAT, V     the sources: Carrington variable, latitude (degrees), value
//   type           0: box binning, equal weights within width cell spacings of
//                  a cell centre (both directions strict); 1, 2, 3: weights of
//                  that SphereWeight profile, the profile width being width x
//                  the longitude cell width in degrees, over the cells within
//                  half a rotation
//   width          in cell spacings
//   nLng, nLat     map size
//   MEAN, SDEV     out: mean and population standard deviation per cell, badr4()
//                  where the count or weight sum stays below 1 (box, block
//                  profile) or e^-1 (the Gaussian profiles)
//   COUNT          out: number of sources or sum of weights per cell
//   MEANmin, MEANmax, SDEVmin, SDEVmax  out: ranges of the valid cells
void mapgrid(float XCbeg, float XCend, float& LATbeg, float& LATend, int& nRot, int M, const float* XC,
             const float* LAT, const float* V, int type, float width, int nLng, int nLat, float* MEAN, float* SDEV,
             float* COUNT, float& MEANmin, float& MEANmax, float& SDEVmin, float& SDEVmax);
