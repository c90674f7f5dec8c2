// capacities.hpp - the fixed capacities and grid constants of a run.
//
// Every large array of the run has a fixed capacity; these are its numbers.
// All arrays are column-major (first index fastest) and 1-based through
// ArrayView. A map series holds nLng x nLat cells per time step, step k
// starting at element (k-1) x 550 + 1.
#pragma once

#include "input/observatories.hpp"

namespace cap {

inline constexpr int NLmax = 30000;    // entries of each source list (IPS + in-situ)
inline constexpr int NTmax = 55;       // time-grid entries (at most 54 steps, 55 edges)
inline constexpr int nLng = 55;        // map longitudes over the window XCwidth
inline constexpr int nLat = 10;        // map latitudes from -90 to +90 degrees
inline constexpr int nMap = nLng * nLat;  // cells of one map (550)
inline constexpr int nRad = 31;        // radial levels of the shift matrix and 3D matrices
inline constexpr float dRR = 0.1f;     // AU between radial levels, from RRS on
inline constexpr int nShiftLevels = 4;  // levels whose work the shift-matrix build keeps at once
inline constexpr int nLosSeg = 40;     // segments per line of sight
inline constexpr int nLosPnt = 41;     // points per line of sight (41: closest approach)
inline constexpr float dLos = 0.05f;   // line-of-sight step, in observer distances
inline constexpr int NT3Dmax = 220;    // slots of the 3D time series
inline constexpr int nCar = 2000;      // entries of the Carrington start-time table JDCar
inline constexpr int nBodies = 16;     // time-series bodies, in body-code order
inline constexpr int nMagTypes = 16;   // magnetic map types: 4 sources x 4 components
inline constexpr int nWords = 27;      // command-line words
inline constexpr int nWordLength = 256;  // characters per command-line word
inline constexpr int nSystems = kObservatoryCount;  // IPS systems (ISYS slots): one per observatory
inline constexpr int nPasses = 200;    // per-pass records, indexed 0..199
inline constexpr float XCwidth = 3.0f; // rotations spanned by the nLng longitudes of a map
inline constexpr float nLngRot = 18.0f;  // longitudes per rotation, (nLng - 1) / XCwidth
inline constexpr int nHRLng = 221;     // capacity of the high-resolution grid
inline constexpr int nHRLat = 41;
inline constexpr int nHRRad = 125;
inline constexpr int nSide = 9 * nMap; // bytes of the grid-fill neighbour scratch

}  // namespace cap
