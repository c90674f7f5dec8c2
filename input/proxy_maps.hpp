// proxy_maps.hpp - longitude-latitude maps of one Carrington rotation prepared
// outside the system, kept as 2D array text files in $HOME/dat/proxy/.
//
//   id  kind      file name            fill value   written as
//   1   velocity  "v" + rotation F8.3  -999.999     (F10.3), "Velocity proxy array"
//   2   density   "d" + rotation F8.3  -999999      (F12.1), "Density proxy array"
//   3   g-level   "g" + nint(rotation) -99.9999     (F10.4), "G-level proxy array"
//                 as I4 + ".map"
// (rotation 1904.5: v1904.500, d1904.500, g1905.map). In a file, cells without
// data hold the kind's fill value; in memory they are bad.
#pragma once

// ireadproxymapn - read the proxy map of kind id for rotation r into
// MAP(nLng, nLat) (first index fastest); fill values become bad. Returns the
// length of the file name, 0 when the file cannot be opened or read (or the
// kind is not 1 to 3).
int ireadproxymapn(int id, float r, int nLng, int nLat, float* MAP);

// iwriteproxymapn - write MAP(nLng, nLat) as the proxy map of kind id for
// rotation r (an existing file is replaced); bad cells become the fill value,
// also in MAP. Returns 0.
int iwriteproxymapn(int id, float r, int nLng, int nLat, float* MAP);

// fncwz - a + b.
float fncwz(float a, float b);
