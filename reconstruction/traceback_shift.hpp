// traceback_shift.hpp - the traceback shift matrix of one time grid.
#pragma once

#include "reconstruction/map_set.hpp"
#include "reconstruction/shift_matrix.hpp"
#include "reconstruction/time_grid.hpp"
#include "science/smoother_team.hpp"
#include "science/sphere_smooth.hpp"
#include "support/array_view.hpp"

// Work arrays of mkshiftdn0n, supplied by the caller (contents of no use
// afterwards). Each is used packed with the call's sizes, inside its capacity.
struct ShiftWork {
    // The work of the last cap::nShiftLevels levels is kept (K below).
    Array1<float> V;        // speed work series, K + 1 slots of nLng x nLat x nT (VTMPV or VTMP)
    MapSeries D;            // density work series, nLng x nLat x nT (DTMP)
    Array1<float> tables;   // nLng x nT x 5 x nLat x K: each level's tables of each latitude (XLTTMP)
    Array3<float> density;  // nLng x nT x nLat: the density work series of each latitude (XLTMP)
    Array1<float> arrivals;  // 3 x nT x nLng x nLat x K: where each level's cells arrive on the next (ARRIVALS)
    SphereSmoother& smoother;  // the run's: reports the hole filling and keeps the grid's tables
    SmootherTeam& team;        // fills the holes of the work series on the sphere, step by step side by side
};

// mkshiftdn0n - build the traceback shift matrix of one time grid.
//
//   grid        the time grid: window XCbe(., t), XCtbeg, XCtend, step count NT
//   XCwidth     window width in rotations
//   nLng, nLat, nRad  map size and radial levels (level k at RRS + (k-1) dRR)
//   SPEED       speed (km/s) given to a wholly bad middle step
//   V, D        speed (km/s) and density map series of the grid (read only)
//   shift       out: XCSHIFT, DVFACT, DDFACT, packed with nLng, nLat, nRad, NT
//   dRR         spacing of the radial levels (AU)
//   CONRV, CONRD  hole-filling widths of the speed and density maps (degrees)
//   VLL, VUL    speed limits (km/s); speeds are clamped into them
//   work        work arrays
//
// The solar wind is carried outward level by level as radial outflow. At each
// level a cell of speed V moves by dXCn/V rotations (dXCn = 68.22133 dRR) and
// dTn/V days (dTn = 1731.4573 dRR) while it rises to the next level; the
// next-level speed of a cell is the mean of the speeds arriving within one
// cell and one step of it, weighted by their bilinear overlap, the speed
// factor and the density at their foot point. Wholly bad next-level steps are
// filled from the middle outward (the middle upper step from SPEED, the others
// from their inner neighbour), holes are filled on the sphere (and, as a last
// resort, by timesmooth); then each next-level cell is traced back one level
// and the shifts and factors there are interpolated:
//   XCSHIFT(., k+1, ., 1) = F1 - dXCn/V,  XCSHIFT(., k+1, ., 2) = 0,
//   XCSHIFT(., k+1, ., 3) = F3 - dTn/V,
//   DVFACT = F4 V/F2,  DDFACT = F5 F2/V,
// F1..F5 the current level's component-1 shift, speed, component-3 shift,
// DVFACT and DDFACT at the traced-back point. Level 1: shifts 0, factors 1.
//
// nRad < 1 is fatal ("MkShiftd", "F", "Illegal", "reference distance"). A
// reference-level step without any valid speed is filled like a wholly bad
// next-level step (reported at height 1), so that no bad speed enters the
// arithmetic. Progress lines of the step repair go to standard output.
//
// The levels are built in one parallel region: each thread keeps a block of
// steps at every level and waits (asleep) only for the steps of its
// neighbours that its work reads or overwrites, not for the whole level. When
// a next-level step turns out wholly bad (the step repair or the fallback has
// to act, which needs the whole level), that build is abandoned and the
// matrix is built level by level: two parallel loops over each level's steps,
// the step repair between them. Every cell is computed by one thread in the
// serial order either way, so the matrix does not depend on the thread count
// nor on the way it was built. The smoother and team of work are used by one
// call at a time.
void mkshiftdn0n(const TimeGrid& grid, float XCwidth, int nLng, int nLat, int nRad, float SPEED,
                 const MapSeries& V, const MapSeries& D, ShiftMatrix& shift, float dRR, float CONRV, float CONRD,
                 float VLL, float VUL, const ShiftWork& work);
